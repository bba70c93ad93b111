/*
 * Splits a DOS path from a request into upper-case folder parts and a name, refusing it as a whole
 * when a part does not fit. The result is emptied first and filled only at the end, so a refused
 * path leaves it empty.
 */
#include "handheld_path.h"

#include "dos.h"

namespace handheld::simulated {

namespace {

// A pattern is an 8.3 name in which '*' and '?' stand for characters; a
// trailing dot asks for names without an extension.
bool IsValidPattern(const std::string& pattern) {
  // With each wildcard read as an X, the ordinary name check can judge a pattern: *.TXT is tested
  // as X.TXT.
  std::string probe = pattern;
  for (char& c : probe) {
    if (c == '*' || c == '?') c = 'X';
  }
  return platform::dos::IsValidShortName(platform::dos::WithoutClosingDot(probe));
}

constexpr std::string_view kDeviceNames[] = {"CON",  "NUL",  "AUX",  "PRN",  "COM1", "COM2",
                                             "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

}  // namespace

bool IsDeviceName(std::string_view name) {
  // Without a dot the whole name is compared. NUL.TXT is judged as NUL, so an extension does not
  // hide a device.
  std::string_view base = name.substr(0, name.find('.'));
  for (std::string_view device : kDeviceNames) {
    if (base == device) return true;
  }
  return false;
}

bool ParseHandheldPath(std::string_view path, bool wildcards, HandheldPath& parsed) {
  parsed = {};
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'C' && path[0] != 'c') return false;
    path.remove_prefix(2);
  }
  if (path.starts_with('\\')) path.remove_prefix(1);
  if (path.empty()) return false;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find('\\', start);
    // A doubled or final backslash gives an empty part, which the check below refuses.
    parts.push_back(platform::dos::UpperAscii(path.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    if (part.empty() || part == "." || part == "..") return false;
    // As in DOS, a closing dot names the name without an extension.
    if (!(last && wildcards)) part = std::string(platform::dos::WithoutClosingDot(part));
    bool valid = last && wildcards ? IsValidPattern(part) : platform::dos::IsValidShortName(part);
    if (!valid) return false;
  }
  // A pattern may spell a device name; StoreDrive::List leaves devices out of its matches itself.
  if (!wildcards && IsDeviceName(parts.back())) return false;
  parsed.name = parts.back();
  parts.pop_back();
  parsed.folders = std::move(parts);
  return true;
}

}  // namespace handheld::simulated
