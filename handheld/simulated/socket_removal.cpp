#include "socket_removal.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace handheld::simulated {

namespace {

// What the handler needs, set before it is installed: it may use nothing
// but async-signal-safe calls.
char socket_path[4096];
dev_t socket_device = 0;
ino_t socket_inode = 0;

void RemoveAndEnd(int signal_number) {
  struct stat info {};
  if (lstat(socket_path, &info) == 0 && info.st_dev == socket_device && info.st_ino == socket_inode) {
    unlink(socket_path);
  }
  // The handler was reset on entry: the signal now ends the process.
  raise(signal_number);
}

}  // namespace

void RemoveSocketOnSignal(const std::string& path) {
  struct stat info {};
  if (path.size() >= sizeof socket_path || lstat(path.c_str(), &info) != 0) return;
  std::memcpy(socket_path, path.c_str(), path.size() + 1);
  socket_device = info.st_dev;
  socket_inode = info.st_ino;
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGINT);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace handheld::simulated
