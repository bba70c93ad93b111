#include "write_target.h"

#include <sys/stat.h>

#include "dos.h"

namespace handheld {

namespace dos = platform::dos;

int ResolveWriteTarget(const std::string& host_folder, std::string_view dos_name, WriteTarget& target) {
  std::string existing;
  if (dos::FindHostName(host_folder, dos_name, existing) && dos::UpperAscii(existing) == dos::UpperAscii(dos_name)) {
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
  target.host_name = dos::UpperAscii(dos_name);
  target.replaces = false;
  return 0;
}

}  // namespace handheld
