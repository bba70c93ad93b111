#include "port_holder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/gpio.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace handheld {

namespace {

constexpr std::string_view kModemManager = "ModemManager";

// A device opened for a moment: busy when another program keeps it to
// itself (exclusive mode), else the lock tells.
PortHolder DeviceHolder(const std::string& device, int flags, SystemCalls& calls) {
  int fd = calls.Open(device.c_str(), flags);
  if (fd < 0) return {errno == EBUSY, {}, -1};
  bool held = LockPort(fd, calls) == PortLock::kHeld;
  calls.Close(fd);
  return {held, {}, -1};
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
  if (calls.Flock(fd, LOCK_EX | LOCK_NB) == 0) return PortLock::kTaken;
  return errno == EWOULDBLOCK ? PortLock::kHeld : PortLock::kFailed;
}

std::string LikelySerialPortHolder() { return ProgramRuns(kModemManager) ? std::string(kModemManager) : ""; }

PortHolder ParallelPortHolder(const std::string& device, SystemCalls& calls) {
  return DeviceHolder(device, O_RDWR, calls);
}

PortHolder GpioLineHolder(int chip_fd, unsigned line, SystemCalls& calls) {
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
  int chip_fd = calls.Open(chip.c_str(), O_RDWR);
  if (chip_fd < 0) return {};
  PortHolder holder = GpioLinesHolder(chip_fd, lines, calls);
  calls.Close(chip_fd);
  return holder;
}

std::string PortInUseLine(const std::string& port, const PortHolder& holder) {
  std::string line = port + " is in use by another program";
  if (holder.name == kModemManager) {
    line +=
        ", probably by ModemManager: stop it with sudo systemctl stop ModemManager, or add a udev rule "
        "ENV{ID_MM_DEVICE_IGNORE}=\"1\" for the board";
  }
  return line;
}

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
    runs = std::getline(comm, command) && command == name;
  }
  closedir(folder);
  return runs;
}

}  // namespace handheld
