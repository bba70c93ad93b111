/*
 * Keeps a uniquely named temporary folder for as long as the object lives and deletes it with all
 * its content afterwards. The constructor sets root_, and the other methods resolve their relative
 * names against it through Path. Failing to create the root or open a file for writing throws,
 * whereas reading or probing something absent gives an empty or false answer.
 */
#include "temp_tree.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace e2e {

TempTree::TempTree() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "quorvel-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  // Resolves symbolic links, so the root compares equal to the working directory a program started
  // in it gets from the system.
  root_ = std::filesystem::canonical(pattern).string();
}

TempTree::~TempTree() {
  // The error_code form is used because an exception leaving a destructor would end the test
  // process.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::string TempTree::Path(std::string_view relative) const {
  if (relative.empty()) return root_;
  return root_ + "/" + std::string(relative);
}

std::string TempTree::AddFolder(std::string_view relative) const {
  std::string path = Path(relative);
  std::filesystem::create_directories(path);
  return path;
}

std::string TempTree::AddFile(std::string_view relative, std::string_view content) const {
  std::string path = Path(relative);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TempTree::ReadFile(std::string_view relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // A missing file and an empty one both give an empty string; Exists tells them apart.
  return content.str();
}

bool TempTree::Exists(std::string_view relative) const {
  std::error_code ec;
  return std::filesystem::exists(Path(relative), ec);
}

}  // namespace e2e
