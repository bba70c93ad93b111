#include "write_target.h"

#include <sys/stat.h>

#include "dos.h"

namespace handheld {

namespace dos = platform::dos;

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
    if (x != y) return false;
  }
  return true;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

int ResolveWriteTarget(const std::string& host_folder, std::string_view dos_name, WriteTarget& target) {
  std::string existing;
  if (dos::FindHostName(host_folder, dos_name, existing) && SameIgnoringCase(existing, dos_name)) {
    std::string path = host_folder + "/" + existing;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return dos::kAccessDenied;
    if (dos::IsReadOnlyHostEntry(path)) return dos::kAccessDenied;
    target.host_name = existing;
    target.replaces = true;
    return 0;
  }
  // Nothing has that name of its own (an alias of a long name may answer to
  // it): a new file, under which the long one shows with another alias.
  target.host_name = UpperAscii(dos_name);
  target.replaces = false;
  return 0;
}

}  // namespace handheld
