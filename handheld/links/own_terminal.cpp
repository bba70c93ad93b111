#include "own_terminal.h"

#include <linux/major.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace handheld {
namespace {

// The controlling terminal's device from /proc/self/stat (its seventh
// field, after the command name in parentheses, which may hold spaces);
// 0 when there is none.
dev_t ControllingTerminal() {
  std::ifstream stat_file("/proc/self/stat");
  std::string line;
  if (!std::getline(stat_file, line)) return 0;
  std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(line.substr(name_end + 1));
  std::string state;
  long long parent = 0, group = 0, session = 0;
  unsigned long long terminal = 0;
  if (!(fields >> state >> parent >> group >> session >> terminal)) return 0;
  return static_cast<dev_t>(terminal);
}

bool SameDevice(dev_t a, dev_t b) { return major(a) == major(b) && minor(a) == minor(b); }

}  // namespace

bool IsOwnTerminal(dev_t device) {
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat info {};
    if (isatty(fd) && fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && SameDevice(info.st_rdev, device)) return true;
  }
  dev_t controlling = ControllingTerminal();
  if (controlling == 0) return false;
  return SameDevice(controlling, device) || SameDevice(device, makedev(TTYAUX_MAJOR, 0));
}

}  // namespace handheld
