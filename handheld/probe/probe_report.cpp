/*
 * Collects the steps of a probe and words them as lines, a verdict and an exit code. Verdict and
 * ProbeExitCode both look at handheld_answered first and then at FirstProblem, so a change to one
 * needs the same change in the other to keep words and code in agreement.
 */
#include "probe_report.h"

#include <cstdio>
#include <utility>

#include "exit_codes.h"

namespace handheld::probe {

namespace {

// Step names are padded to one column, so that the findings line up.
constexpr std::size_t kNameColumn = 14;

const ProbeStep* FirstProblem(const ProbeReport& report) {
  for (const ProbeStep& step : report.steps) {
    if (step.finding != Finding::kOk) return &step;
  }
  return nullptr;
}

}  // namespace

void AddStep(ProbeReport& report, std::string name, Finding finding, std::string text) {
  report.steps.push_back({std::move(name), finding, std::move(text)});
  if (report.live != nullptr) {
    std::string line = StepLine(report.steps.back()) + "\n";
    std::fwrite(line.data(), 1, line.size(), report.live);
    // Flushed per step, so that a line is on show before the next step starts to wait.
    std::fflush(report.live);
  }
}

std::string StepLine(const ProbeStep& step) {
  std::string name = step.name + ":";
  // "device:" has 7 characters and gets 7 spaces; a longer name than the column is left whole,
  // since resize would cut it.
  if (name.size() < kNameColumn) name.resize(kNameColumn, ' ');
  return name + (step.finding == Finding::kOk ? "ok: " : "") + step.text;
}

std::string Verdict(const ProbeReport& report) {
  if (report.handheld_answered) return "The handheld answers on " + report.port + ": FT_PORT=" + report.ft_port;
  const ProbeStep* problem = FirstProblem(report);
  // No step failed, yet none saw an answer: ProbeExitCode gives kExitNotResponding here too.
  if (problem == nullptr) return "No handheld answered on " + report.port;
  if (problem->finding == Finding::kPortUnusable) return "The port cannot be used: " + problem->text;
  return "The port works, but no handheld answers: " + problem->text;
}

int ProbeExitCode(const ProbeReport& report) {
  if (report.handheld_answered) return kExitOk;
  const ProbeStep* problem = FirstProblem(report);
  return problem != nullptr && problem->finding == Finding::kPortUnusable ? kExitPortUnavailable
                                                                          : kExitNotResponding;
}

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", byte);
  return text;
}

// 5000000 microseconds print as "5.0" and lose the ".0"; a wait of 30000 rounds to "0.0" and reads
// "0 s".
std::string Seconds(std::chrono::microseconds wait) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(wait.count()) / 1e6);
  std::string seconds = text;
  if (seconds.ends_with(".0")) seconds.resize(seconds.size() - 2);
  return seconds + " s";
}

}  // namespace handheld::probe
