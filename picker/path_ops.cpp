// The text side of the path operations: parts of a path and joining them.

#include "path_ops.h"

namespace picker {

using platform::String79;

namespace {

// The position of the last ':' or '\', npos without one.
std::size_t LastSeparator(std::string_view path) { return path.find_last_of(":\\"); }

}  // namespace

FileNamePart PathFileName(std::string_view path) {
  std::size_t cut = LastSeparator(path);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

String79 PathDirectory(std::string_view path) {
  std::size_t cut = LastSeparator(path);
  if (cut == std::string_view::npos) return String79();
  if (cut == 0) return path.substr(0, 1);
  if (path[cut] == ':') return path.substr(0, cut + 1);
  if (path[cut - 1] == ':') return path.substr(0, cut + 1);  // the root: C:\ keeps its '\'
  return path.substr(0, cut);
}

String79 AppendSeparator(std::string_view path) {
  String79 out = path;
  if (!path.empty() && path.back() != ':' && path.back() != '\\') out += '\\';
  return out;
}

String79 JoinPath(std::string_view directory, std::string_view name) {
  String79 out = AppendSeparator(directory);
  out += name.substr(0, FileName::kMaxLength);
  return out;
}

bool HasWildcards(std::string_view path) {
  return PathFileName(path).View().find_first_of("*?") != std::string_view::npos;
}

String79 AddAllFilesPattern(std::string_view path) {
  return HasWildcards(path) ? String79(path) : JoinPath(path, AllFilesPattern);
}

Extension ExtensionOf(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return Extension();
  std::string_view rest = path.substr(dot + 1);
  if (rest.find('\\') != std::string_view::npos) return Extension();
  return rest;
}

}  // namespace picker
