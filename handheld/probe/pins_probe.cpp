/*
 * Checks the four open lines in two steps: it listens to the inputs, then tries the
 * synchronisation a transfer would do. Both steps go through one WatchedLines, which counts clock
 * edges and enforces a single deadline for the two together. Listening must come first, while the
 * PC's clock has not moved, or a change on the input clock would prove nothing. If the
 * synchronisation fails, SyncProblem sets its status and trace beside the edge counts to name the
 * likely cause.
 */
#include "pins_probe.h"

#include <string>

#include "pins_link.h"

namespace handheld::probe {

namespace {

// How often the inputs are read while listening.
constexpr std::chrono::microseconds kListenInterval{1000};

std::string Level(bool high) { return high ? "high" : "low"; }

// The probe's view of the lines: it counts the edges either way, so that a
// silence can be told apart (nothing ever moved, or nothing answered the
// PC's edge), and it ends every wait at the probe's own deadline.
class WatchedLines : public Lines {
 public:
  // The lines and the clock are borrowed and must outlive this object. The deadline is a point in
  // time, so it does not start afresh with the second step.
  WatchedLines(Lines& lines, Clock& clock, std::chrono::steady_clock::time_point deadline)
      : lines_(lines), clock_(clock), deadline_(deadline) {}

  LinkStatus Write(bool data, bool clock) override {
    // Writing data alone is no edge. The count of answers is reset before the write goes out, so
    // that it covers just what follows the PC's latest edge.
    if (clock != out_clock_) {
      out_clock_ = clock;
      ++out_edges_;
      in_edges_since_out_ = 0;
    }
    return lines_.Write(data, clock);
  }
  LinkStatus Read(bool& clock, bool& data) override {
    // The deadline is checked here so that a loop polling the inputs ends through an ordinary
    // failed status and needs no time check of its own.
    if (clock_.Now() >= deadline_) return LinkFailure(LinkError::kNotResponding, "the probe's time is up");
    LinkStatus status = lines_.Read(clock, data);
    if (!status.ok()) return status;
    // The first read has nothing to be compared with: a line that was low from the start would
    // otherwise count as an edge against the initial true.
    if (read_ && clock != in_clock_) {
      ++in_edges_;
      ++in_edges_since_out_;
    }
    read_ = true;
    in_clock_ = clock;
    return status;
  }
  int out_edges() const { return out_edges_; }
  int in_edges() const { return in_edges_; }
  int in_edges_since_out() const { return in_edges_since_out_; }
  bool in_clock() const { return in_clock_; }

 private:
  Lines& lines_;
  Clock& clock_;
  std::chrono::steady_clock::time_point deadline_;
  bool out_clock_ = true;  // the idle level the lines were opened with
  bool in_clock_ = true;
  bool read_ = false;
  int out_edges_ = 0;
  int in_edges_ = 0;
  int in_edges_since_out_ = 0;
};

// Step "input lines". False when the lines cannot be read at all.
bool Listen(Lines& lines, Clock& clock, ProbeReport& report) {
  auto until = clock.Now() + kListenTime;
  bool clock_in = false, data_in = false;
  int clock_changes = 0, data_changes = 0;
  // The first round runs whatever the time is, so the levels reported below have been read at
  // least once. At one read in 1 ms, a pulse that comes and goes between two reads is not seen.
  for (bool first = true; first || clock.Now() < until; first = false) {
    bool clock_now = false, data_now = false;
    LinkStatus status = lines.Read(clock_now, data_now);
    if (!status.ok()) {
      AddStep(report, "input lines", Finding::kPortUnusable, "the lines cannot be read: " + status.detail);
      return false;
    }
    if (!first) {
      // A comparison adds 0 or 1, so this counts the reads that differ from the one before.
      clock_changes += clock_now != clock_in;
      data_changes += data_now != data_in;
    }
    clock_in = clock_now;
    data_in = data_now;
    clock.Pause(kListenInterval);
  }
  std::string levels = "input clock " + Level(clock_in) + " and still, input data " + Level(data_in);
  // A moving clock is judged first, because its last level would mean nothing. A still clock then
  // decides by level: high is an idle line, low is a handheld that waits.
  if (clock_changes > 0) {
    AddStep(report, "input lines", Finding::kNoHandheld,
            "the input clock changed " + std::to_string(clock_changes) +
                " times in 2 s while the PC's stood still: that is no handheld waiting for the PC "
                "(a loose wire, or another device on the lines)");
  } else if (clock_in) {
    AddStep(report, "input lines", Finding::kNoHandheld,
            levels + ": no handheld in its transfer server, or the cable is not connected: start the "
                     "transfer server from the handheld's setup menu and check the cable");
  } else {
    AddStep(report, "input lines", Finding::kOk, levels + (data_changes > 0 ? " (it moved)" : "") +
                                                     ": a handheld waits for the PC");
  }
  // True means that the lines can be read, even after a finding of no handheld: the
  // synchronisation is still tried and may name the cause more closely.
  return true;
}

std::string SyncProblem(const LinkStatus& status, const SyncTrace& trace, const WatchedLines& watched,
                        std::chrono::microseconds timeout, Finding& finding) {
  finding = Finding::kNoHandheld;
  // Wrong bytes mean that the clock works, so the data line is examined: the same level throughout
  // points to the wire, a mixture to another device.
  if (status.error == LinkError::kTransmission) {
    bool all_low = true, all_high = true;
    for (std::uint8_t byte : trace.bytes) {
      all_low = all_low && byte == 0x00;
      all_high = all_high && byte == 0xFF;
    }
    if (all_low || all_high) {
      // all_high serves as the level: when all bytes were 00h it is false, which gives "low".
      return "the input data line stays " + Level(all_high) + " while 5Ah is due (" +
             std::to_string(trace.cycles) + " clock cycles): a broken data wire (DB25 pin 13)";
    }
    std::string bytes;
    for (std::uint8_t byte : trace.bytes) {
      if (!bytes.empty()) bytes += ' ';
      bytes += Hex(byte);
    }
    return "the bytes on the lines (" + bytes + ") are not the handheld's idle stream 5Ah: is something "
           "else connected?";
  }
  if (status.error == LinkError::kPortClosed) {
    finding = Finding::kPortUnusable;
    return "the lines cannot be used: " + status.detail;
  }
  // From here on the failure is a silence, and the counts tell how far things got. This case comes
  // first: if the PC's clock never moved, a missing answer to it says nothing.
  if (watched.out_edges() == 0) {
    return "no clock edge from the handheld within " + Seconds(timeout) + ": it is off, not in its transfer server, or "
           "not connected";
  }
  // The cycles must be 0 as well, because the count restarts at each edge of the PC. A handheld
  // that stops after 3 cycles may also show no edge since the last one, and belongs to the message
  // below.
  if (watched.in_edges_since_out() == 0 && trace.cycles == 0) {
    return "no input clock edge after the PC's: a broken clock wire (DB25 pin 3 or 12), or on a Raspberry "
           "Pi a missing level shifter on the inputs";
  }
  return "the handheld stopped clocking after " + std::to_string(trace.cycles) + " clock cycles";
}

}  // namespace

void ProbePins(Lines& lines, Clock& clock, std::chrono::microseconds timeout, std::chrono::steady_clock::time_point began,
               ProbeReport& report) {
  // Time spent on opening comes out of the synchronisation: with a timeout of 5 s the deadline is
  // began + 7 s, so an opening of 1 s and the listening of 2 s leave 4 s.
  WatchedLines watched(lines, clock, began + kListenTime + timeout);
  if (!Listen(watched, clock, report)) return;
  // The link gets the watched lines and not the bare ones; otherwise the edge counts would stay at
  // 0 and the deadline would not reach it.
  PinsLink link(watched, clock, PcPins(timeout));
  SyncTrace trace;
  LinkStatus status = link.Synchronise(&trace);
  if (status.ok()) {
    AddStep(report, "in step", Finding::kOk, "after " + std::to_string(trace.cycles) + " clock cycles");
    report.handheld_answered = true;
    return;
  }
  Finding finding = Finding::kNoHandheld;
  std::string problem = SyncProblem(status, trace, watched, timeout, finding);
  AddStep(report, "in step", finding, problem);
}

}  // namespace handheld::probe
