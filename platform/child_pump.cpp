#include "platform/child_pump.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/service_vector.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kFrame = std::chrono::microseconds(16667);
// While a child runs without output: how often we look whether it has ended
// (its terminal may be held open by a descendant).
constexpr auto kReapInterval = milliseconds(50);
// After the child has ended: output still coming within this gap is taken...
constexpr auto kDrainGap = milliseconds(20);
// ...but for no longer than this in all.
constexpr auto kDrainLimit = milliseconds(250);

// Service 40h takes a 16-bit count.
std::uint8_t chunk[0xFFFF];

void HandToVector(const std::uint8_t* bytes, std::uint16_t count) {
  Registers registers;
  registers.ah = service::kWriteHandle;
  registers.bx = 1;
  registers.cx = count;
  registers.ds_dx = bytes;
  CallService(registers);
}

// The character byte of each waiting key goes to the child's terminal, where
// the line discipline turns Ctrl-C into an interrupt. Extended keys have no
// byte on a dumb terminal. Ctrl-Break interrupts too.
void PassKeys(Console& console, int master_fd) {
  InputEvent event;
  while (console.PollEvent(event, 0)) {
    if (event.kind != InputEvent::Kind::kKey) continue;
    std::uint8_t byte = event.key == key::kCtrlBreak ? 0x03 : KeyChar(event.key);
    if (byte == 0) continue;
    ssize_t ignored = write(master_fd, &byte, 1);
    (void)ignored;
  }
}

int MillisecondsUntil(Clock::time_point when, Clock::time_point now) {
  if (when <= now) return 0;
  return static_cast<int>(std::chrono::ceil<milliseconds>(when - now).count());
}

}  // namespace

void PumpChild(PtyChild& child) {
  Console& console = ActiveConsole();
  // A console without an input descriptor has no keyboard: its queued keys
  // belong to the program and stay there.
  const int input_fd = console.InputFd();
  const int master_fd = child.MasterFd();

  // Reads are tried first and poll is asked only when the terminal has
  // nothing: while output streams, each chunk costs one read.
  fcntl(master_fd, F_SETFL, fcntl(master_fd, F_GETFL) | O_NONBLOCK);
  bool readable = true;
  bool drained = false;
  bool unshown = false;
  Clock::time_point now = Clock::now();
  Clock::time_point last_present = now;
  Clock::time_point last_reap_check = now;
  Clock::time_point last_key_check = now;
  Clock::time_point reaped_at{};
  Clock::time_point last_output = now;
  // Once the terminal is closed the child is about to end: look again soon,
  // then less and less often (it may go on without a terminal).
  Clock::duration reap_interval = kReapInterval;

  for (;;) {
    if (!child.Reaped() && now - last_reap_check >= reap_interval) {
      last_reap_check = now;
      if (child.Reap(false)) reaped_at = now;
      if (drained) {
        reap_interval = std::clamp<Clock::duration>(reap_interval * 2, milliseconds(1), kReapInterval);
      }
    }
    if (child.Reaped()) {
      if (drained) break;
      Clock::time_point since = std::max(reaped_at, last_output);
      if (now - since >= kDrainGap || now - reaped_at >= kDrainLimit) break;
    }

    if (readable && !drained) {
      ssize_t got = read(master_fd, chunk, sizeof chunk);
      if (got > 0) {
        HandToVector(chunk, static_cast<std::uint16_t>(got));
        unshown = true;
        last_output = Clock::now();
      } else if (got < 0 && errno == EAGAIN) {
        readable = false;
      } else if (got == 0 || errno != EINTR) {
        // EIO: every holder of the child's side has closed it.
        drained = true;
        reap_interval = milliseconds(0);
      }
    } else {
      // Wake for the next frame when output waits to be shown, and often
      // enough to notice the end of a child whose terminal stays open.
      int timeout_ms = MillisecondsUntil(last_reap_check + reap_interval, now);
      if (child.Reaped()) timeout_ms = MillisecondsUntil(std::max(reaped_at, last_output) + kDrainGap, now);
      if (unshown) timeout_ms = std::min(timeout_ms, MillisecondsUntil(last_present + kFrame, now));

      pollfd fds[2];
      int count = 0;
      int master_slot = -1;
      int input_slot = -1;
      if (!drained) {
        master_slot = count;
        fds[count++] = pollfd{master_fd, POLLIN, 0};
      }
      if (input_fd >= 0) {
        input_slot = count;
        fds[count++] = pollfd{input_fd, POLLIN, 0};
      }
      int ready = poll(fds, static_cast<nfds_t>(count), timeout_ms);
      if (ready < 0 && errno != EINTR) break;
      if (ready > 0 && master_slot >= 0 && fds[master_slot].revents != 0) readable = true;
      if (ready > 0 && input_slot >= 0 && fds[input_slot].revents != 0) {
        PassKeys(console, master_fd);
        last_key_check = Clock::now();
      }
    }

    now = Clock::now();
    // While output streams poll is not reached: look at the keyboard once a frame.
    if (readable && input_fd >= 0 && now - last_key_check >= kFrame) {
      last_key_check = now;
      pollfd key_fd{input_fd, POLLIN, 0};
      if (poll(&key_fd, 1, 0) > 0) PassKeys(console, master_fd);
    }
    if (unshown && now - last_present >= kFrame) {
      console.Present();
      last_present = now;
      unshown = false;
    }
  }
  child.CloseMaster();
  console.Present();
}

}  // namespace platform
