#pragma once
// A probe of one port: one line per step, "ok" or the problem and what to
// do, then the verdict. The first problem decides the verdict and the exit
// code: a port that cannot be used (10), or a port that works with no
// handheld answering on it (3); 0 only when the handheld answered.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace handheld::probe {

enum class Finding {
  kOk,
  kNoHandheld,    // the port works, the handheld does not answer on it
  kPortUnusable,  // the port itself cannot be used
};

struct ProbeStep {
  std::string name;  // "device", "rights", ...
  Finding finding = Finding::kOk;
  std::string text;  // after "ok: ", or the problem and what to do
};

struct ProbeReport {
  std::string port;     // the port in words: "/dev/parport0", "/dev/gpiochip0 lines 17,4,27,22"
  std::string ft_port;  // the FT_PORT value that names it
  std::vector<ProbeStep> steps;
  bool handheld_answered = false;
  std::FILE* live = nullptr;  // when set, each step's line goes there as soon as it is known
};

void AddStep(ProbeReport& report, std::string name, Finding finding, std::string text);

std::string StepLine(const ProbeStep& step);
std::string Verdict(const ProbeReport& report);
int ProbeExitCode(const ProbeReport& report);

// A byte as the protocol's pages write it: "5Ah".
std::string Hex(std::uint8_t byte);
// A wait in words, to a tenth of a second: "5 s", "0.5 s".
std::string Seconds(std::chrono::microseconds wait);

}  // namespace handheld::probe
