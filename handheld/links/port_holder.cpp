/*
 * Finds out whether a port is taken and by whom, from a trial lock, the kernel's lock list under
 * /proc and the GPIO chip's line information. The answers travel as a PortHolder, which
 * PortInUseLine turns into a message. A lookup that cannot be made, such as a GPIO chip that does
 * not open, counts as not held.
 */
#include "port_holder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/gpio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace handheld {

namespace {

constexpr std::string_view kModemManager = "ModemManager";

// A device opened for a moment: busy when another program keeps it to
// itself (exclusive mode), else the lock tells.
PortHolder DeviceHolder(const std::string& device, int flags, SystemCalls& calls) {
  platform::OwnedFd fd(calls.Open(device.c_str(), flags), &calls);
  // Only EBUSY counts as held; a missing device or a refused permission does not. No pid is known
  // here, so the message says "another program".
  if (!fd.valid()) return {errno == EBUSY, {}, -1};
  bool held = LockPort(fd.fd(), calls) == PortLock::kHeld;
  // Closing also lets go of the lock if the trial just took it. The lookup that follows goes by
  // path and needs no descriptor.
  fd.Close();
  return held ? LockedPortHolder(device) : PortHolder{};
}

// One line of the locks file: "1: FLOCK  ADVISORY  WRITE 4242 fe:00:1234 0
// EOF", the file as major:minor (hex) of its file system and its inode. A
// waiter's line ("1: -> FLOCK ...") holds nothing.
bool LockLineHolds(const std::string& line, unsigned device_major, unsigned device_minor, unsigned long inode,
                   int& pid) {
  std::istringstream fields(line);
  std::string number, kind, mode, access, file;
  if (!(fields >> number >> kind) || kind == "->") return false;
  if (!(fields >> mode >> access >> pid >> file)) return false;
  unsigned file_major = 0, file_minor = 0;
  unsigned long file_inode = 0;
  if (std::sscanf(file.c_str(), "%x:%x:%lu", &file_major, &file_minor, &file_inode) != 3) return false;
  // The example line gives major 254, minor 0 and inode 1234, the inode being decimal. A pid of 0
  // or less names no process that could be looked up.
  return file_major == device_major && file_minor == device_minor && file_inode == inode && pid > 0;
}

bool AllDigits(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

}  // namespace

PortLock LockPort(int fd, SystemCalls& calls) {
  // LOCK_NB makes a held lock fail at once instead of waiting. A flock belongs to the opening, so
  // a second opening in the same process is refused too.
  if (calls.Flock(fd, LOCK_EX | LOCK_NB) == 0) return PortLock::kTaken;
  return errno == EWOULDBLOCK ? PortLock::kHeld : PortLock::kFailed;
}

bool FindLockHolder(const std::string& device, PortHolder& holder, const std::string& proc) {
  struct stat info {};
  if (stat(device.c_str(), &info) != 0) return false;
  std::ifstream locks(proc + "/locks");
  for (std::string line; std::getline(locks, line);) {
    int pid = 0;
    // st_dev and st_ino identify the device's node in its file system, which is what the locks
    // file lists; st_rdev would be the device behind the node and would not match.
    if (!LockLineHolds(line, major(info.st_dev), minor(info.st_dev), info.st_ino, pid)) continue;
    // If the process has ended by now, the name stays empty but the pid is still reported.
    std::ifstream comm(proc + "/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    holder.held = true;
    holder.name = name;
    holder.pid = pid;
    return true;
  }
  return false;
}

PortHolder LockedPortHolder(const std::string& device) {
  PortHolder holder{true, {}, -1};
  // The result can be ignored: held is already true, and a failed search leaves holder as it is.
  FindLockHolder(device, holder);
  return holder;
}

PortHolder LockedSerialPortHolder(const std::string& device) {
  PortHolder holder{true, {}, -1};
  // The fallback sets a name without a pid, which marks it as a likely holder and not a proven
  // one.
  if (!FindLockHolder(device, holder)) holder.name = LikelySerialPortHolder();
  return holder;
}

std::string LikelySerialPortHolder() { return ProgramRuns(kModemManager) ? std::string(kModemManager) : ""; }

PortHolder ParallelPortHolder(const std::string& device, SystemCalls& calls) {
  return DeviceHolder(device, O_RDWR, calls);
}

PortHolder GpioLineHolder(int chip_fd, unsigned line, SystemCalls& calls) {
  // Zeroed because the kernel refuses a request whose padding is not zero.
  gpio_v2_line_info info{};
  info.offset = line;
  if (calls.Ioctl(chip_fd, GPIO_V2_GET_LINEINFO_IOCTL, &info) != 0) return {};
  if ((info.flags & GPIO_V2_LINE_FLAG_USED) == 0) return {};
  info.consumer[sizeof info.consumer - 1] = '\0';
  return {true, info.consumer, static_cast<int>(line)};
}

PortHolder GpioLinesHolder(int chip_fd, const std::array<unsigned, 4>& lines, SystemCalls& calls) {
  for (unsigned line : lines) {
    PortHolder holder = GpioLineHolder(chip_fd, line, calls);
    if (holder.held) return holder;
  }
  return {};
}

PortHolder GpioLinesHolder(const std::string& chip, const std::array<unsigned, 4>& lines, SystemCalls& calls) {
  platform::OwnedFd chip_fd(calls.Open(chip.c_str(), O_RDWR), &calls);
  if (!chip_fd.valid()) return {};
  return GpioLinesHolder(chip_fd.fd(), lines, calls);
}

std::string PortInUseLine(const std::string& port, const PortHolder& holder) {
  std::string line = port + " is in use by ";
  // A name is printed here only with a pid: "ft" and 4242 give "ft (pid 4242)", an empty name
  // "another program (pid 4242)". Without a pid, a named holder is also "another program".
  if (holder.pid > 0) {
    line += (holder.name.empty() ? "another program" : holder.name) + " (pid " + std::to_string(holder.pid) + ")";
  } else {
    line += "another program";
  }
  if (holder.name == kModemManager) {
    line +=
        ", probably by ModemManager: stop it with sudo systemctl stop ModemManager, or add a udev rule "
        "ENV{ID_MM_DEVICE_IGNORE}=\"1\" for the board";
  }
  return line;
}

// The kernel cuts comm to 15 characters, so a longer name would not match; "ModemManager" has 12.
bool ProgramRuns(std::string_view name, const std::string& proc) {
  DIR* folder = opendir(proc.c_str());
  if (folder == nullptr) return false;
  bool runs = false;
  while (!runs) {
    const dirent* entry = readdir(folder);
    if (entry == nullptr) break;
    if (!AllDigits(entry->d_name)) continue;
    std::ifstream comm(proc + "/" + entry->d_name + "/comm");
    std::string command;
    // A process that ends during the scan has no comm left to read; it counts as no match and the
    // scan goes on.
    runs = std::getline(comm, command) && command == name;
  }
  closedir(folder);
  return runs;
}

}  // namespace handheld
