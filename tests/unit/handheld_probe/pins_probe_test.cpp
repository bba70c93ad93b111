// The probe's two steps on the four lines, over simulated wires with a
// handheld at the far end that serves, is off, has a broken data wire, or
// never sees the PC's clock.

// Test label: threaded

#include <gtest/gtest.h>

#include "pins_probe.h"
#include "probe_fixture.h"

namespace {

using namespace handheld;
using namespace handheld::probe;
using probe_test::FormatReport;
using probe_test::FarEnd;

// The expected reports depend on this value: the line "no clock edge from the handheld within 5 s"
// holds only while the timeout is 5,000,000 microseconds.
constexpr std::chrono::microseconds kTimeout{5'000'000};

// The rows fill these fields by position, so a new field or another order has to be carried
// through each row of the table.
struct PinsCase {
  const char* name;
  FarEnd far_end;
  // Compared whole with FormatReport's text, so each line ends in a newline, the verdict too. The
  // verdict repeats the first step that is not ok: with the handheld off both steps fail, and it
  // quotes the input lines.
  const char* steps;  // the report's lines, the verdict last
  int exit_code;
};

// The first step passes whenever the clock is low and still, whatever the data level: the noise
// row has data high and is still ok. Its bytes are one repeated pattern seen at shifted positions:
// C3h rotated left by two bits is 0Fh, then 3Ch, then F0h, then C3h again.
const PinsCase kPinsCases[] = {
    {"a handheld in its transfer server", FarEnd::kServing,
     "input lines:  ok: input clock low and still, input data low: a handheld waits for the PC\n"
     "in step:      ok: after 20 clock cycles\n"
     "The handheld answers on /dev/parport0: FT_PORT=/dev/parport0\n",
     0},
    {"a handheld that is off", FarEnd::kOff,
     "input lines:  input clock high and still, input data low: no handheld in its transfer server, or the cable "
     "is not connected: start the transfer server from the handheld's setup menu and check the cable\n"
     "in step:      no clock edge from the handheld within 5 s: it is off, not in its transfer server, or not "
     "connected\n"
     "The port works, but no handheld answers: input clock high and still, input data low: no handheld in its "
     "transfer server, or the cable is not connected: start the transfer server from the handheld's setup menu "
     "and check the cable\n",
     3},
    {"a broken data wire", FarEnd::kDataStuckLow,
     "input lines:  ok: input clock low and still, input data low: a handheld waits for the PC\n"
     "in step:      the input data line stays low while 5Ah is due (41 clock cycles): a broken data wire (DB25 pin "
     "13)\n"
     "The port works, but no handheld answers: the input data line stays low while 5Ah is due (41 clock "
     "cycles): a broken data wire (DB25 pin 13)\n",
     3},
    {"a broken clock wire", FarEnd::kPcClockBroken,
     "input lines:  ok: input clock low and still, input data low: a handheld waits for the PC\n"
     "in step:      no input clock edge after the PC's: a broken clock wire (DB25 pin 3 or 12), or on a "
     "Raspberry Pi a missing level shifter on the inputs\n"
     "The port works, but no handheld answers: no input clock edge after the PC's: a broken clock wire (DB25 "
     "pin 3 or 12), or on a Raspberry Pi a missing level shifter on the inputs\n",
     3},
    {"something that is no handheld", FarEnd::kNoise,
     "input lines:  ok: input clock low and still, input data high: a handheld waits for the PC\n"
     "in step:      the bytes on the lines (C3h 0Fh 3Ch F0h C3h 0Fh 3Ch F0h) are not the handheld's idle stream 5Ah: "
     "is something else connected?\n"
     "The port works, but no handheld answers: the bytes on the lines (C3h 0Fh 3Ch F0h C3h 0Fh 3Ch F0h) are not "
     "the handheld's idle stream 5Ah: is something else connected?\n",
     3},
};

TEST(PinsProbeTest, EachFarEndHasItsStepsAndVerdict) {
  for (const PinsCase& row : kPinsCases) {
    SCOPED_TRACE(row.name);
    // The constructor returns once the far end has pulled its clock low, or after 10 s, so the
    // probe's first look does not race the thread's start. The destructor makes the far end's next
    // read fail and joins the thread.
    probe_test::WiredHandheld handheld(row.far_end);
    // With no answer to come, each look at the time adds 50 microseconds, so the 5 s timeout ends
    // after at most 100,000 looks instead of real seconds.
    probe_test::SkippingClock clock(handheld.Answers());
    ProbeReport report{"/dev/parport0", "/dev/parport0"};
    // Taken from the probe's clock and not the host's, because pauses are skipped there: only this
    // clock shows how long the probe believes it waited.
    auto started = clock.Now();
    ProbePins(handheld.pc(), clock, kTimeout, started, report);
    EXPECT_EQ(FormatReport(report), row.steps);
    EXPECT_EQ(ProbeExitCode(report), row.exit_code);
    // The synchronisation only reads: the PC's data line stays low.
    EXPECT_FALSE(handheld.pc_data_went_high());
    // Two seconds of listening and the timeout at most, on the probe's clock.
    EXPECT_LE(clock.Now() - started, kListenTime + kTimeout + std::chrono::milliseconds(100));
  }
}

}  // namespace
