#pragma once
// One port, one user. ft locks a port's device (a non-blocking flock) as
// soon as it has opened it, so that a second ft on the same port is refused
// at once instead of mixing its bytes with the first one's. GPIO lines need
// no lock of ours: the kernel gives a line to one holder only. The same
// questions, asked without keeping the port, say who has a port.

#include <array>
#include <string>
#include <string_view>

#include "system_calls.h"

namespace handheld {

enum class PortLock {
  kTaken,
  kHeld,    // another opening of the device has the lock
  kFailed,  // the device takes no lock (its file system keeps none)
};

// Takes the lock on an open device and keeps it until fd is closed.
PortLock LockPort(int fd, SystemCalls& calls);

// Whether someone else has a port, and who when that shows.
struct PortHolder {
  bool held = false;
  // The holder's name: a GPIO line's consumer label; for a serial port
  // "ModemManager" while it runs, the usual taker of new serial ports.
  std::string name;
  int line = -1;  // for GPIO lines: the line that is held
  int pid = 0;    // for a locked device: the lock's holder, where the PC shows it
};

// The holder of the lock on a device (or any file), as proc's locks file
// shows it (by the device's file system and inode), with its name from
// <pid>/comm: false when the lock's holder is not shown there (a holder in
// another PID namespace, a lock that is already gone).
bool FindLockHolder(const std::string& device, PortHolder& holder, const std::string& proc = "/proc");

// A device whose lock another opening has: held, by whom where that shows.
PortHolder LockedPortHolder(const std::string& device);
// The same for a serial port; where the lock's holder does not show,
// ModemManager while it runs.
PortHolder LockedSerialPortHolder(const std::string& device);

// Who probably has a serial port that is held: "ModemManager" while it
// runs, else "" (nobody known).
std::string LikelySerialPortHolder();
// A parallel port's device, opened for a moment and let go: held when its
// lock is taken or another program has it open exclusively.
PortHolder ParallelPortHolder(const std::string& device, SystemCalls& calls);
// Whether one line is in use, with its consumer label (chip_fd open).
PortHolder GpioLineHolder(int chip_fd, unsigned line, SystemCalls& calls);
// The first of the lines that is in use, with its consumer label, asked of
// the chip (chip_fd open) or of the chip's device.
PortHolder GpioLinesHolder(int chip_fd, const std::array<unsigned, 4>& lines, SystemCalls& calls);
PortHolder GpioLinesHolder(const std::string& chip, const std::array<unsigned, 4>& lines, SystemCalls& calls);

// "<port> is in use by another program", "<port> is in use by ft (pid 4242)"
// when the holder is known, and for ModemManager how to stop it.
std::string PortInUseLine(const std::string& port, const PortHolder& holder);

// True when a process of that name runs, as proc's <pid>/comm files (which
// everyone may read) show.
bool ProgramRuns(std::string_view name, const std::string& proc = "/proc");

}  // namespace handheld
