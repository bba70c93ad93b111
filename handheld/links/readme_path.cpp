/*
 * Builds the path of the installed README from where the running program lies, and falls back to a
 * plain phrase that still fits a message.
 */
#include "readme_path.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace handheld {

namespace {
constexpr const char* kReadmeNames[] = {"README.md", "README.md.gz"};
}  // namespace

std::string ReadmeFor(std::string_view program_path, std::string_view doc_folder) {
  if (!program_path.starts_with('/')) return "the README";
  // With /usr/bin/ft and ../share/doc/ft, the first candidate becomes /usr/share/doc/ft/README.md.
  const std::filesystem::path folder = std::filesystem::path(program_path).parent_path() / doc_folder;
  for (const char* name : kReadmeNames) {
    const std::filesystem::path readme = (folder / name).lexically_normal();
    std::error_code error;
    if (std::filesystem::is_regular_file(readme, error)) return readme.string();
  }
  return "the README";
}

std::string Readme() {
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "the README";
  // readlink writes no terminating zero, so the length must bound the view.
  return ReadmeFor(std::string_view(self, static_cast<std::size_t>(length)), QUORVEL_DOC_FOLDER);
}

}  // namespace handheld
