#include "child_pump.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "console.h"
#include "keys.h"
#include "pty_reader.h"
#include "service_vector.h"
#include "video.h"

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

// How soon a key reaches the child.
constexpr auto kKeyInterval = milliseconds(10);

constexpr std::uint8_t kCtrlC = 0x03;

bool stop_asked = false;

void HandToVector(const std::uint8_t* bytes, std::uint16_t count) {
  Registers registers;
  registers.ah = service::kWriteHandle;
  registers.bx = 1;
  registers.cx = count;
  registers.ds_dx = bytes;
  CallService(registers);
}

// Each Ctrl-Break asks harder: an interrupt, then a termination, then a kill.
void StopChild(PtyChild& child, int& breaks) {
  ++breaks;
  stop_asked = true;
  child.SignalGroup(breaks == 1 ? SIGINT : breaks == 2 ? SIGTERM : SIGKILL);
}

// The character byte of each waiting key goes to the child's terminal, where
// the line discipline turns Ctrl-C into an interrupt. Extended keys have no
// byte on a dumb terminal.
void PassKeys(Console& console, PtyChild& child, int& breaks) {
  InputEvent event;
  while (console.PollEvent(event, 0)) {
    if (event.kind != InputEvent::Kind::kKey) continue;
    if (event.key == key::kCtrlBreak) {
      StopChild(child, breaks);
      continue;
    }
    std::uint8_t byte = KeyChar(event.key);
    if (byte == 0) continue;
    if (byte == kCtrlC) stop_asked = true;
    ssize_t ignored = write(child.MasterFd(), &byte, 1);
    (void)ignored;
  }
}

bool VideoChanged() { return Video().damaged_rows != 0 || Video().cursor_moved; }

int MillisecondsUntil(Clock::time_point when, Clock::time_point now) {
  if (when <= now) return 0;
  return static_cast<int>(std::chrono::ceil<milliseconds>(when - now).count());
}

}  // namespace

bool StopAsked() { return stop_asked; }

bool PumpChild(PtyChild& child) {
  Console& console = ActiveConsole();
  // A console without an input descriptor has no keyboard: its queued keys
  // belong to the program and stay there.
  const int input_fd = console.InputFd();
  const int master_fd = child.MasterFd();
  // A child that reads no input must not stall us when the user types on.
  fcntl(master_fd, F_SETFL, fcntl(master_fd, F_GETFL) | O_NONBLOCK);
  PtyReader reader(master_fd);
  int breaks = 0;
  stop_asked = false;

  // What the program drew for the run (its window, the marks so far) shows
  // at once, before the child writes anything or even when it never does.
  console.Present();
  Clock::time_point now = Clock::now();
  Clock::time_point last_present = now;
  Clock::time_point last_reap_check = now;
  Clock::time_point last_key_check = now;
  Clock::time_point reaped_at{};
  Clock::time_point last_output = now;
  // Once the terminal is closed the child is about to end: look again soon,
  // then less and less often (it may go on without a terminal).
  Clock::duration reap_interval = kReapInterval;
  bool drained = false;

  for (;;) {
    if (!drained && reader.AtEnd()) {
      drained = true;
      reap_interval = milliseconds(0);
    }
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

    // Wake for the next frame when output waits to be shown, for the
    // keyboard, and often enough to notice the end of a child whose
    // terminal stays open.
    int timeout_ms = MillisecondsUntil(last_reap_check + reap_interval, now);
    if (child.Reaped()) timeout_ms = MillisecondsUntil(std::max(reaped_at, last_output) + kDrainGap, now);
    if (VideoChanged()) timeout_ms = std::min(timeout_ms, MillisecondsUntil(last_present + kFrame, now));
    if (input_fd >= 0) timeout_ms = std::min(timeout_ms, MillisecondsUntil(last_key_check + kKeyInterval, now));

    if (!drained) {
      std::size_t count = 0;
      const std::uint8_t* bytes = reader.Wait(timeout_ms, count);
      if (count > 0) {
        for (std::size_t done = 0; done < count;) {
          std::size_t piece = std::min<std::size_t>(count - done, 0xFFFF);
          HandToVector(bytes + done, static_cast<std::uint16_t>(piece));
          done += piece;
        }
        reader.Consume(count);
        last_output = Clock::now();
      }
    } else {
      pollfd key_fd{input_fd, POLLIN, 0};
      poll(&key_fd, input_fd >= 0 ? 1 : 0, timeout_ms);
    }

    now = Clock::now();
    if (input_fd >= 0 && now - last_key_check >= kKeyInterval) {
      last_key_check = now;
      pollfd key_fd{input_fd, POLLIN, 0};
      if (poll(&key_fd, 1, 0) > 0) PassKeys(console, child, breaks);
    }
    // A new size or an ending signal is taken up at once; changes in video
    // memory at most once a frame.
    if (console.Pending() || (VideoChanged() && now - last_present >= kFrame)) {
      console.Present();
      last_present = now;
    }
  }
  reader.Stop();
  child.CloseMaster();
  console.Present();
  return breaks > 0;
}

}  // namespace platform
