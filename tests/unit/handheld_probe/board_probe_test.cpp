// The probe's steps on the adapter board: over a serial line in memory on
// the fake clock (no real time passes), a board that answers, boots slowly,
// is silent, runs other firmware, finds no handheld or goes away; and over
// the simulated board on a pseudo-terminal, through the whole port probe.

// Test label: threaded

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../handheld_links/memory_serial.h"
#include "adapter_bytes.h"
#include "board_probe.h"
#include "board_simulator.h"
#include "port_probe.h"
#include "probe_fixture.h"
#include "store_handheld.h"

namespace {

using namespace handheld;
using namespace handheld::probe;
using probe_test::FormatReport;
using std::chrono::milliseconds;

// A board of firmware 1.2 that has booted once the clock passes boot, and
// answers Wait with wait_answer.
MemorySerial::Board Board(test_support::FakeClock& clock, milliseconds boot,
                          std::initializer_list<std::uint8_t> init, std::initializer_list<std::uint8_t> wait_answer) {
  // The returned board outlives this call, while an initializer_list only points at an array that
  // may be gone by then, so both answers are copied into vectors that the lambda owns. The clock
  // is held by reference and must outlive the board.
  std::vector<std::uint8_t> init_answer(init), wait(wait_answer);
  return [&clock, boot, init_answer, wait](std::span<const std::uint8_t> written, MemorySerial& line) {
    // A write before the boot is dropped, not kept for later. With nothing to read, the line's
    // Read moves the clock on by its wait, and that is how the probe's repeated tries ever reach
    // boot. Boot counts on the clock alone, so a reset of the line does not start it again.
    if (clock.Elapsed() < boot) return;
    if (Is(written, {kBoardSyn})) line.Answer({kBoardSyn});
    if (Is(written, {kBoardSoh, kBoardInit})) line.Answer(init_answer);
    // An empty answer queues no bytes, so the read after it times out.
    if (Is(written, {kBoardSoh, kBoardWait})) line.Answer(wait);
  };
}

// The answer to Init in the order the firmware line shows it: 1 and 2 give "firmware 1.2", 60
// gives "packets of 60 bytes", and the bytes between STX and ETX are the name, "Pofo".
const std::initializer_list<std::uint8_t> kInit12 = {kBoardSoh, 1, 2, 60, kBoardStx, 'P', 'o', 'f', 'o', kBoardEtx};

// A row holds a function that makes the board, not the board itself, because a board is tied to a
// clock and the test makes a new clock for each row.
struct BoardCase {
  const char* name;
  std::function<MemorySerial::Board(test_support::FakeClock&)> board;
  const char* steps;  // WINDOW stands for the time the board was given to answer SYN
  // 0 when the handheld answers, 3 when the port works but no handheld does, 10 when the port
  // cannot be used.
  int exit_code;
};

// Puts the time in place of each WINDOW; 6 is the length of that word. The silent board's text has
// it twice, in its step and in the verdict. Text without the word comes back unchanged.
std::string WithWindow(std::string text, std::chrono::microseconds window) {
  for (std::size_t at; (at = text.find("WINDOW")) != std::string::npos;) text.replace(at, 6, Seconds(window));
  return text;
}

// The boot times choose the SYN outcome: 0 answers at once, 1.5 s is still answered without a
// reset, 2.5 s only after one, and 3,600,000 ms is an hour, far beyond the 23 s the test allows,
// so that board stays silent throughout.
const BoardCase kBoardCases[] = {
    {"a board and a handheld that answer",
     [](test_support::FakeClock& clock) { return Board(clock, milliseconds(0), kInit12, {kBoardAck}); },
     "board:        ok: it answers SYN at once\n"
     "firmware:     ok: firmware 1.2, packets of 60 bytes (\"Pofo\")\n"
     "handheld:     ok: the board is in step with the handheld (Wait: ACK)\n"
     "The handheld answers on the adapter board on /dev/ttyUSB0: FT_PORT=/dev/ttyUSB0\n",
     0},
    {"a board that boots for 1.5 s",
     [](test_support::FakeClock& clock) { return Board(clock, milliseconds(1500), kInit12, {kBoardAck}); },
     "board:        ok: it answers SYN after 1.5 s (its boot: opening the port reset it)\n"
     "firmware:     ok: firmware 1.2, packets of 60 bytes (\"Pofo\")\n"
     "handheld:     ok: the board is in step with the handheld (Wait: ACK)\n"
     "The handheld answers on the adapter board on /dev/ttyUSB0: FT_PORT=/dev/ttyUSB0\n",
     0},
    {"a board that answers only once ft resets it",
     [](test_support::FakeClock& clock) { return Board(clock, milliseconds(2500), kInit12, {kBoardAck}); },
     "board:        ok: it answers SYN after 2.5 s, once ft reset it\n"
     "firmware:     ok: firmware 1.2, packets of 60 bytes (\"Pofo\")\n"
     "handheld:     ok: the board is in step with the handheld (Wait: ACK)\n"
     "The handheld answers on the adapter board on /dev/ttyUSB0: FT_PORT=/dev/ttyUSB0\n",
     0},
    {"a silent board",
     [](test_support::FakeClock& clock) { return Board(clock, milliseconds(3'600'000), kInit12, {}); },
     "board:        no answer to SYN in WINDOW, nor after a reset: is it plugged in and running the adapter "
     "firmware? flash the adapter firmware 1.2 (the README, Using the USB adapter, has the avrdude command for "
     "each board)\n"
     "The port cannot be used: no answer to SYN in WINDOW, nor after a reset: is it plugged in and running the "
     "adapter firmware? flash the adapter firmware 1.2 (the README, Using the USB adapter, has the avrdude "
     "command for each board)\n",
     10},
    {"other firmware",
     [](test_support::FakeClock& clock) {
       // Version bytes 2 and 0, and no name between STX and ETX. Wait would be acknowledged, so a
       // probe that went on past the wrong firmware would add a handheld line and fail the
       // comparison.
       return Board(clock, milliseconds(0), {kBoardSoh, 2, 0, 60, kBoardStx, kBoardEtx}, {kBoardAck});
     },
     "board:        ok: it answers SYN at once\n"
     "firmware:     firmware 2.0, ft speaks 1.x: flash the adapter firmware 1.2 (the README, Using the USB "
     "adapter, has the avrdude command for each board)\n"
     "The port cannot be used: firmware 2.0, ft speaks 1.x: flash the adapter firmware 1.2 (the README, Using "
     "the USB adapter, has the avrdude command for each board)\n",
     10},
    {"no handheld behind the board",
     [](test_support::FakeClock& clock) { return Board(clock, milliseconds(0), kInit12, {kBoardNak, 1}); },
     "board:        ok: it answers SYN at once\n"
     "firmware:     ok: firmware 1.2, packets of 60 bytes (\"Pofo\")\n"
     "handheld:     the adapter board timed out waiting for the handheld: switch the handheld "
     "on, start its transfer server from the setup menu, and check the cable between the board and the "
     "handheld\n"
     "The port works, but no handheld answers: the adapter board timed out waiting for the handheld: "
     "switch the handheld on, start its transfer server from the setup menu, and check the cable "
     "between the board and the handheld\n",
     3},
    {"something else on the board's lines",
     [](test_support::FakeClock& clock) { return Board(clock, milliseconds(0), kInit12, {kBoardNak, 3}); },
     "board:        ok: it answers SYN at once\n"
     "firmware:     ok: firmware 1.2, packets of 60 bytes (\"Pofo\")\n"
     "handheld:     the adapter board answered NAK 3, unexpected byte: the board read other bytes than the "
     "handheld's idle stream: check the wires (D2, D3, D7, D8 and ground)\n"
     "The port works, but no handheld answers: the adapter board answered NAK 3, unexpected byte: the board "
     "read other bytes than the handheld's idle stream: check the wires (D2, D3, D7, D8 and ground)\n",
     3},
};

TEST(BoardProbeTest, EachBoardHasItsStepsVerdictAndExitCode) {
  for (const BoardCase& row : kBoardCases) {
    SCOPED_TRACE(row.name);
    // Declared before the board and the line, which both refer to it, and new for each row, so
    // that Elapsed() counts this row's probe only.
    test_support::FakeClock clock;
    // What the probe wrote, kept beyond the line, which the probe owns.
    std::vector<std::vector<std::uint8_t>> writes;
    MemorySerial::Board board = row.board(clock);
    auto line = std::make_unique<MemorySerial>(clock, [&](std::span<const std::uint8_t> bytes, MemorySerial& to) {
      // Recorded before the board sees it, so writes that a booting board drops are checked below
      // too.
      writes.emplace_back(bytes.begin(), bytes.end());
      board(bytes, to);
    });
    // The verdict is built from these two: the first follows "The handheld answers on", the second
    // follows "FT_PORT=".
    ProbeReport report{"the adapter board on /dev/ttyUSB0", "/dev/ttyUSB0"};
    ProbeBoardOn(std::move(line), "/dev/ttyUSB0", clock, std::chrono::seconds(5), report);
    // The board gets SYN, Init and Wait, and nothing that would reach the handheld.
    EXPECT_FALSE(writes.empty());
    // With no writes this loop would check nothing, hence the check for an empty list before it.
    for (const auto& bytes : writes) {
      EXPECT_TRUE(Is(bytes, {kBoardSyn}) || Is(bytes, {kBoardSoh, kBoardInit}) || Is(bytes, {kBoardSoh, kBoardWait}))
          << testing::PrintToString(bytes);
    }
    // The whole elapsed time can stand for WINDOW because the silent board's probe ends with its
    // SYN step; time spent waiting anywhere else would make the two texts differ.
    EXPECT_EQ(FormatReport(report), WithWindow(row.steps, clock.Elapsed()));
    EXPECT_EQ(ProbeExitCode(report), row.exit_code);
    // The SYN window and Wait's deadline at most.
    EXPECT_LE(clock.Elapsed(), std::chrono::seconds(10 + 2 + 11));
  }
}

// The whole probe over the simulated board on a pseudo-terminal, the
// simulated handheld behind it: the steps each case gets, the last line
// and the exit code. The board's boot takes its real time here, so it is
// short: long enough not to be "at once".
TEST(BoardProbeTest, TheSimulatedBoardThroughTheWholeProbe) {
  struct Case {
    const char* name;
    adapter_sim::BoardFaults faults;
    std::vector<std::string> steps;  // each step's name and the start of its finding
    int exit_code;
  };
  adapter_sim::BoardFaults slow;
  slow.reset_time = milliseconds(200);
  adapter_sim::BoardFaults other_firmware;
  // Only the high number changes, so the finding reads 2.2 here, where the board in memory above
  // says 2.0.
  other_firmware.version_high = 2;
  adapter_sim::BoardFaults no_handheld;
  no_handheld.nak_step = adapter_sim::Step::kWait;
  // The same NAK 1 as in the table above, so the same finding is expected: the board timed out
  // waiting for the handheld.
  no_handheld.nak_code = 1;
  no_handheld.nak_block = -1;  // Wait comes before the first block command
  // Only the starts of findings are given, since real times vary. The first case stops at "it
  // answers SYN " and so accepts both "at once" and "after"; the slow board must say "after".
  const Case cases[] = {
      {"a board and a handheld that answer", {},
       {"device:       ok: ", "rights:       ok: ", "held:         ok: ", "board:        ok: it answers SYN ",
        "firmware:     ok: firmware 1.2, packets of 60 bytes", "handheld:     ok: "},
       0},
      {"a board that boots for 0.2 s", slow,
       {"device:       ok: ", "rights:       ok: ", "held:         ok: ", "board:        ok: it answers SYN after ",
        "firmware:     ok: ", "handheld:     ok: "},
       0},
      {"other firmware", other_firmware,
       {"device:       ok: ", "rights:       ok: ", "held:         ok: ", "board:        ok: ",
        "firmware:     firmware 2.2, ft speaks 1.x: flash the adapter firmware 1.2"},
       10},
      {"no handheld behind the board", no_handheld,
       {"device:       ok: ", "rights:       ok: ", "held:         ok: ", "board:        ok: ",
        "firmware:     ok: ", "handheld:     the adapter board timed out waiting for the handheld: switch"},
       3},
  };
  probe_test::FixtureTree store;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    adapter_sim::StoreHandheld handheld(store.root());
    // Declared after the handheld it is given, so it is destroyed first, at the end of each case.
    adapter_sim::BoardSimulator board(handheld, c.faults);
    std::string error;
    ASSERT_TRUE(board.Start(error)) << error;
    // The "serial:" form of the port is kept in the choice and comes back in the verdict's
    // FT_PORT, unlike the bare path in the test above.
    PortChoice choice;
    ASSERT_TRUE(ParsePort("serial:" + board.DevicePath(), choice, error)) << error;
    ProbeReport report;
    // The report starts empty here and the probe fills it. Going through the whole port probe puts
    // the device, rights and held steps before the board's own.
    ProbePort(ThisPc(), choice, std::chrono::seconds(5), report);
    // Ends the test on a mismatch, because the loop below uses one index for both lists. It also
    // shows that the probe stops after wrong firmware: five steps, not six.
    ASSERT_EQ(report.steps.size(), c.steps.size()) << FormatReport(report);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_TRUE(StepLine(report.steps[i]).starts_with(c.steps[i])) << StepLine(report.steps[i]);
    }
    EXPECT_EQ(ProbeExitCode(report), c.exit_code) << FormatReport(report);
    // The verdict is compared in full only for a handheld that answers; the other cases are told
    // apart by their last step and exit code.
    if (c.exit_code == 0) {
      EXPECT_EQ(Verdict(report), "The handheld answers on the adapter board on " + board.DevicePath() +
                                     ": FT_PORT=serial:" + board.DevicePath());
    }
  }
}

}  // namespace
