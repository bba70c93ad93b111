/*
 * Checks a Unix socket in three stages: the path is a socket, a connection to it succeeds, and the
 * first byte received is the ready. Each stage adds one step to the report, a failure ends the
 * probe there, and only the last stage can set handheld_answered.
 */
#include "socket_probe.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "block_rules.h"
#include "socket_link.h"
#include "unix_socket.h"

namespace handheld::probe {

void ProbeSocket(const std::string& path, Clock& clock, std::chrono::microseconds timeout, ProbeReport& report) {
  std::string serve = "start a handheld there with: ft --serve unix:" + path;
  struct stat info {};
  // lstat looks at the path itself, so a symbolic link that leads to a socket is reported as no
  // socket.
  if (lstat(path.c_str(), &info) != 0) {
    AddStep(report, "socket", Finding::kPortUnusable,
            "there is no socket at " + path + " (" + std::strerror(errno) + "): " + serve);
    return;
  }
  if (!S_ISSOCK(info.st_mode)) {
    AddStep(report, "socket", Finding::kPortUnusable, path + " is no socket: name the socket of ft --serve");
    return;
  }
  AddStep(report, "socket", Finding::kOk, path + " is a socket");
  auto started = clock.Now();
  OpenedSocket socket = ConnectUnixSocket(path, timeout, clock);
  if (!socket.ok()) {
    const std::string& error = socket.error;
    // Filed as kNoHandheld, unlike the other connect failures, so the exit code becomes
    // kExitNotResponding and not kExitPortUnavailable.
    if (socket.failure == ConnectFailure::kNoRoom) {
      AddStep(report, "connect", Finding::kNoHandheld, error);
    } else if (socket.failure == ConnectFailure::kServedByOther) {
      AddStep(report, "connect", Finding::kPortUnusable, error);
    } else if (socket.failure == ConnectFailure::kOtherUser) {
      AddStep(report, "connect", Finding::kPortUnusable, "cannot connect (" + error + ")");
    } else {
      // The refusal is recognised by its text, so the hint about a left-behind socket depends on
      // socket.error being exactly what strerror gives for ECONNREFUSED.
      std::string advice = error == std::strerror(ECONNREFUSED)
                               ? "nobody serves on it (left behind by a server that ended): " + serve
                               : serve;
      AddStep(report, "connect", Finding::kPortUnusable, "cannot connect (" + error + "): " + advice);
    }
    return;
  }
  AddStep(report, "connect", Finding::kOk, "connected");
  SocketChannel channel(socket.fd.Release(), clock, timeout);
  // Connecting and the ready share the timeout.
  auto left = std::chrono::duration_cast<std::chrono::microseconds>(started + timeout - clock.Now());
  std::uint8_t byte = 0;
  LinkStatus status = channel.ReceiveByte(byte, left.count() > 0 ? left : std::chrono::microseconds(0));
  if (status.ok() && byte == kReadyByte) {
    AddStep(report, "handheld", Finding::kOk, "it offers its ready (5Ah)");
    // This flag, not the ok finding, is what makes the verdict and the exit code a success.
    report.handheld_answered = true;
  } else if (status.ok()) {
    AddStep(report, "handheld", Finding::kNoHandheld,
            "the other end sent " + Hex(byte) + ", not the handheld's ready (5Ah): is it ft --serve?");
  } else if (status.error == LinkError::kNotResponding) {
    AddStep(report, "handheld", Finding::kNoHandheld,
            "no ready (5Ah) within " + Seconds(timeout) + ": the server there is busy with another PC or is no handheld");
  } else {
    AddStep(report, "handheld", Finding::kNoHandheld, "the other end hung up without a ready (5Ah): " + status.detail);
  }
}

}  // namespace handheld::probe
