#pragma once
// A test that runs a program as another user (unprivileged.h, the
// end-to-end as_nobody.h) needs that user to reach the program: a build tree
// under /root or in a home of mode 0700 is closed to everyone else. Such a
// test runs a copy made, while it is still root, in a folder of its own that
// everyone may enter.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

// Copies program into folder (made, opened to everyone) under its own name,
// runnable by everyone. Answers the copy's path, or empty when it cannot be
// made. The folders above folder must let the other user in as well; a
// test's temporary folder does once the test opens it.
inline std::string CopyForEveryone(const std::filesystem::path& program, const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || chmod(folder.c_str(), 0755) != 0) return "";
  std::filesystem::path copy = folder / program.filename();
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec || chmod(copy.c_str(), 0755) != 0) return "";
  return copy.string();
}

}  // namespace test_support
