// The pause before each byte that the PC sends over the pins, and what it
// makes of a send, in one run: 100,000 bytes from the PC to a handheld over
// simulated lines (the handheld on a thread of its own), with the PC's pauses
// as ft keeps them on a real cable.
//
//   the pause      each pause before a byte, timed around the host clock's
//                  Pause: minimum, median and 99th percentile, each against
//                  the protocol's 50 microseconds
//   the send       bytes a second of the whole send against the floor that
//                  the pauses set (one byte each 50 microseconds, and the
//                  50 ms after each block's ready)
//   sleeping       the same send with the pause slept (sleep_for), as the
//                  host clock paused before, for the speed-up
//
// The goals: minimum >= 50, median <= 55, 99th percentile <= 70
// microseconds; the send at least twice as fast as the sleeping one.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "handheld_pins.h"
#include "pins_link.h"
#include "simulated_wires.h"

namespace {

using namespace handheld;
using std::chrono::microseconds;
using Steady = std::chrono::steady_clock;

constexpr std::size_t kBytes = 100000;
constexpr std::size_t kBlock = 0x7000;

double Micros(Steady::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The host clock, with every pause before a byte timed as the link sees it.
class TimingClock : public Clock {
 public:
  explicit TimingClock(Clock& inner, microseconds timed) : inner_(inner), timed_(timed) {}
  Steady::time_point Now() override { return inner_.Now(); }
  void Pause(microseconds length) override {
    auto start = Steady::now();
    inner_.Pause(length);
    if (length == timed_) pauses.push_back(Micros(Steady::now() - start));
  }
  std::vector<double> pauses;

 private:
  Clock& inner_;
  microseconds timed_;
};

// How the host clock paused before: a sleep, however late it wakes.
class SleepingClock : public Clock {
 public:
  Steady::time_point Now() override { return Steady::now(); }
  void Pause(microseconds length) override {
    if (length.count() > 0) std::this_thread::sleep_for(length);
  }
};

// The whole send in seconds; 0 when it failed.
double Send(Clock& clock) {
  SimulatedWires wires;
  const PinsSettings settings = PcPins(std::chrono::seconds(5));
  PinsLink pc(wires.pc(), clock, settings);
  PinsLink far(wires.handheld(), SystemClock(), HandheldPins(std::chrono::seconds(5), std::chrono::milliseconds(200)));
  std::vector<std::uint8_t> data(kBytes);
  for (std::size_t i = 0; i < kBytes; ++i) data[i] = static_cast<std::uint8_t>(i * 131);
  const std::size_t blocks = (kBytes + kBlock - 1) / kBlock;
  bool received = true;
  std::thread handheld_side([&] {
    std::vector<std::uint8_t> got;
    for (std::size_t i = 0; i < blocks && received; ++i) received = far.ReceiveBlock(got, kBlock).ok();
  });
  // Getting in step with the idle stream is not what is measured.
  bool ok = pc.Synchronise().ok();
  auto started = Steady::now();
  for (std::size_t at = 0; ok && at < kBytes; at += kBlock) {
    LinkStatus status = pc.SendBlock(std::span(data).subspan(at, std::min(kBlock, kBytes - at)));
    if (!status.ok()) {
      std::fprintf(stderr, "send failed: %s\n", status.detail.c_str());
      ok = false;
    }
  }
  double took = std::chrono::duration<double>(Steady::now() - started).count();
  handheld_side.join();
  return ok && received ? took : 0;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
  return values[at];
}

}  // namespace

int main() {
  const PinsSettings settings = PcPins(std::chrono::seconds(5));
  const double pause_floor = static_cast<double>(settings.before_byte.count());
  TimingClock timing(SystemClock(), settings.before_byte);
  const double took = Send(timing);
  SleepingClock sleeping;
  const double slept = Send(sleeping);
  if (took == 0 || slept == 0 || timing.pauses.size() < kBytes) {
    std::fprintf(stderr, "a send failed\n");
    return 1;
  }

  // Each block's bytes: the start byte, two length bytes, the data and the check byte.
  const std::size_t blocks = (kBytes + kBlock - 1) / kBlock;
  const double sent_bytes = static_cast<double>(kBytes + 4 * blocks);
  const double after_ready = static_cast<double>(settings.pauses.after_ready.count());
  const double floor_seconds = (sent_bytes * pause_floor + static_cast<double>(blocks) * after_ready) / 1e6;
  const double minimum = Percentile(timing.pauses, 0);
  const double median = Percentile(timing.pauses, 0.5);
  const double p99 = Percentile(timing.pauses, 0.99);
  std::printf("pause before a byte (%zu pauses of %.0f us):\n", timing.pauses.size(), pause_floor);
  std::printf("  minimum           %7.1f us  %.2fx the floor\n", minimum, minimum / pause_floor);
  std::printf("  median            %7.1f us  %.2fx the floor\n", median, median / pause_floor);
  std::printf("  99th percentile   %7.1f us  %.2fx the floor\n", p99, p99 / pause_floor);
  std::printf("send of %zu bytes   %7.0f bytes/s  %.2fx the floor's time (%.0f bytes/s)\n", kBytes, kBytes / took,
              took / floor_seconds, kBytes / floor_seconds);
  std::printf("with a sleeping pause %5.0f bytes/s  %.2fx the floor's time; now %.2fx as fast\n", kBytes / slept,
              slept / floor_seconds, slept / took);
  const bool met = minimum >= pause_floor && median <= 55 && p99 <= 70 && slept / took >= 2;
  std::printf("goal (min >= 50, median <= 55, p99 <= 70 us, twice as fast): %s\n", met ? "met" : "missed");
  return 0;
}
