#pragma once
// A temporary folder tree for one test, removed with everything in it when
// the object goes.

#include <string>
#include <string_view>

namespace e2e {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The tree's root, an absolute host path without a trailing slash.
  const std::string& Root() const { return root_; }
  // The host path of a path relative to the root.
  std::string Path(std::string_view relative) const;
  // Makes a folder (and the folders on the way); returns its host path.
  std::string AddFolder(std::string_view relative) const;
  // Writes a file (making the folders on the way); returns its host path.
  std::string AddFile(std::string_view relative, std::string_view content = "") const;
  // The whole content of a file under the root; empty when it cannot be read.
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

 private:
  std::string root_;
};

}  // namespace e2e
