#include "unix_socket.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <stdio.h>

#include <cerrno>
#include <cstring>

namespace handheld {

namespace {

constexpr std::chrono::milliseconds kConnectRetry{50};

bool MakeAddress(const std::string& path, sockaddr_un& address, std::string& error) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    error = "the socket path is empty or too long";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Anything but a refused connection counts as a listener, a full backlog too.
bool SomeoneListens(const sockaddr_un& address) {
  platform::OwnedFd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!probe.valid()) return false;
  return connect(probe.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
         (errno != ECONNREFUSED && errno != ENOENT);
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string UserName(uid_t uid) {
  const passwd* user = getpwuid(uid);
  return user != nullptr ? user->pw_name : "uid " + std::to_string(uid);
}

// Who owns the socket at path when that is not us; empty otherwise.
std::string OtherOwner(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid == geteuid()) return "";
  return UserName(info.st_uid);
}

OpenedSocket Failed(std::string error, ConnectFailure failure = ConnectFailure::kNone) {
  OpenedSocket failed;
  failed.failure = failure;
  failed.error = std::move(error);
  return failed;
}

// A new socket bound to address and listening. Its mode comes from the
// umask at bind: 0600, the owner's only.
OpenedSocket ListeningSocket(const sockaddr_un& address) {
  OpenedSocket made;
  made.fd = platform::OwnedFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!made.ok()) return Failed(std::strerror(errno));
  mode_t umask_before = umask(0177);
  int bound = bind(made.fd.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  int reason = errno;
  umask(umask_before);
  if (bound == 0 && listen(made.fd.fd(), 4) == 0) return made;
  if (bound != 0) return Failed(std::strerror(reason));
  reason = errno;
  unlink(address.sun_path);
  return Failed(std::strerror(reason));
}

// Gives the socket at from the name to, unless something has that name:
// renamed without replacing, or linked where the file system cannot.
bool PutInPlace(const std::string& from, const std::string& to, std::string& error) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  int reason = errno;
  if (reason == EINVAL || reason == ENOSYS) {
    if (link(from.c_str(), to.c_str()) == 0) {
      unlink(from.c_str());
      return true;
    }
    reason = errno;
  }
  if (reason != EEXIST) {
    error = std::strerror(reason);
    return false;
  }
  struct stat info {};
  bool socket_there = lstat(to.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
  error = std::string(std::strerror(EADDRINUSE)) +
          (socket_there ? " (a handheld already serves there)" : " (something that is not a socket has the name)");
  return false;
}

// Back to blocking, as the socket channel expects after the connection.
bool MakeBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

OpenedSocket ConnectUnixSocket(const std::string& path, std::chrono::microseconds timeout, Clock& clock,
                               WaitWatcher* watcher) {
  sockaddr_un address;
  std::string error;
  if (!MakeAddress(path, address, error)) return Failed(error, ConnectFailure::kNoHandheld);
  platform::OwnedFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return Failed(std::strerror(errno), ConnectFailure::kNoHandheld);
  auto give_up = clock.Now() + timeout;
  bool waiting = false;
  auto wait_over = [&](bool answered) {
    if (waiting && watcher) watcher->WaitEnds(answered);
  };
  // A Unix socket connects at once or not at all: a full queue answers
  // EAGAIN rather than a connection in progress.
  while (connect(fd.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int reason = errno;
    if (reason == EINTR) continue;
    if (reason == EAGAIN && clock.Now() < give_up) {
      if (!waiting && watcher) watcher->WaitBegins();
      waiting = true;
      clock.Pause(kConnectRetry);
      continue;
    }
    wait_over(false);
    std::string owner = reason == EACCES ? OtherOwner(path) : "";
    if (reason == EAGAIN) {
      return Failed("the handheld on unix:" + path + " took no connection within FT_TIMEOUT (it is serving others)",
                    ConnectFailure::kNoRoom);
    }
    if (!owner.empty()) {
      return Failed(std::string(std::strerror(reason)) + ": the socket belongs to another user (" + owner + ")",
                    ConnectFailure::kOtherUser);
    }
    return Failed(std::strerror(reason), ConnectFailure::kNoHandheld);
  }
  wait_over(true);
  // Who serves, as the kernel saw it when the server listened.
  ucred peer{};
  socklen_t length = sizeof peer;
  bool asked = getsockopt(fd.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
  if (!asked || peer.uid != geteuid()) {
    return Failed("the handheld at " + path + " is served by another user (" +
                      (asked ? UserName(peer.uid) : std::string("unknown")) + "): not used",
                  ConnectFailure::kServedByOther);
  }
  if (!MakeBlocking(fd.fd())) return Failed(std::strerror(errno), ConnectFailure::kNoHandheld);
  OpenedSocket connected;
  connected.fd = std::move(fd);
  return connected;
}

OpenedSocket ListenUnixSocket(const std::string& path) {
  sockaddr_un address;
  std::string error;
  if (!MakeAddress(path, address, error)) return Failed(error);
  // Whoever may write the folder may put a socket of their own in place of
  // ours, unless the folder is sticky.
  std::string folder = FolderOf(path);
  struct stat folder_info {};
  if (stat(folder.c_str(), &folder_info) == 0 && (folder_info.st_mode & S_IWOTH) != 0 &&
      (folder_info.st_mode & S_ISVTX) == 0) {
    return Failed("other users may write the folder " + folder + " and it is not sticky: choose a folder of your own");
  }
  // Only a socket is replaced, never a file that happens to have the name,
  // and only one that nobody answers on: taking a live server's name would
  // leave that server running where no one can reach it.
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
    if (SomeoneListens(address)) {
      return Failed(std::string(std::strerror(EADDRINUSE)) + " (a handheld already serves there)");
    }
    unlink(path.c_str());
  }
  // Bound under a name of its own and put in place once it listens: a
  // client that finds the name is never refused, however soon after the
  // server started it comes. Put in place without replacing, so that a
  // handheld that took the name meanwhile keeps it. Where no second name
  // can be had (a folder too deep for it, the name taken by someone else)
  // the name itself is bound.
  std::string unplaced = (folder == "/" ? "" : folder) + "/.ft-serve-" + std::to_string(getpid());
  sockaddr_un unplaced_address;
  std::string ignored;
  if (MakeAddress(unplaced, unplaced_address, ignored)) {
    // One an earlier server of this process id left behind.
    if (lstat(unplaced.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) unlink(unplaced.c_str());
    if (OpenedSocket unplaced_listener = ListeningSocket(unplaced_address); unplaced_listener.ok()) {
      if (PutInPlace(unplaced, path, error)) return unplaced_listener;
      unlink(unplaced.c_str());
      return Failed(error);
    }
  }
  return ListeningSocket(address);
}

OpenedSocket AcceptOwnersConnection(int listener) {
  for (;;) {
    OpenedSocket accepted;
    accepted.fd = platform::OwnedFd(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    if (!accepted.ok()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return Failed(std::strerror(errno));
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(accepted.fd.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid()) {
      return accepted;
    }
    // Another user's connection closes with accepted.
  }
}

}  // namespace handheld
