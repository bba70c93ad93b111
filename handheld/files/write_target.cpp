#include "write_target.h"

#include <sys/stat.h>

#include "code_page_437.h"
#include "dos.h"

namespace handheld {

namespace dos = platform::dos;

namespace {

// An existing host entry as the target: refused when it is a folder or read-only.
int Replacing(const std::string& host_folder, const std::string& host_name, WriteTarget& target) {
  std::string path = host_folder + "/" + host_name;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return dos::kAccessDenied;
  if (dos::IsReadOnlyHostEntry(path)) return dos::kAccessDenied;
  target.host_name = host_name;
  target.replaces = true;
  return 0;
}

bool HasCodePageBytes(std::string_view name) {
  for (unsigned char c : name) {
    if (c >= 0x80) return true;
  }
  return false;
}

}  // namespace

int ResolveWriteTarget(const std::string& host_folder, std::string_view dos_name, WriteTarget& target) {
  // Bytes 80h-FFh are code page 437, which no 8.3 host name holds: the file
  // is written under the name's UTF-8 form, and only one of that very name
  // is replaced.
  if (HasCodePageBytes(dos_name)) {
    std::string host_name = platform::Cp437ToUtf8(dos::UpperAscii(dos_name));
    struct stat info {};
    if (lstat((host_folder + "/" + host_name).c_str(), &info) == 0) return Replacing(host_folder, host_name, target);
    target.host_name = host_name;
    target.replaces = false;
    return 0;
  }
  std::string existing;
  if (dos::FindHostName(host_folder, dos_name, existing) && dos::UpperAscii(existing) == dos::UpperAscii(dos_name)) {
    return Replacing(host_folder, existing, target);
  }
  // Nothing has that name of its own (an alias of a long name may answer to
  // it): a new file, under which the long one shows with another alias.
  target.host_name = dos::UpperAscii(dos_name);
  target.replaces = false;
  return 0;
}

}  // namespace handheld
