// ft --probe with a port, whole: the device, its rights, the lines and the
// handheld behind them, over a fixture tree, fake device ioctls and
// simulated wires; the verdict and the exit code of each.

// Test label: threaded

#include <grp.h>
#include <pwd.h>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "port_probe.h"
#include "probe_fixture.h"
#include "unprivileged.h"

namespace {

using namespace handheld;
using namespace handheld::probe;
using probe_test::FormatReport;
using probe_test::FakeDeviceCalls;
using probe_test::FarEnd;
using probe_test::FixtureTree;

// The row with the handheld switched off expects "within 5 s" in its report, so a change here
// changes that text as well.
constexpr std::chrono::microseconds kTimeout{5'000'000};

// Turns a port's text into the choice ProbePort takes. The check is an EXPECT because gtest's
// ASSERT macros need a function that returns void; text that does not parse fails the test, but
// the caller still gets a choice.
PortChoice Port(const std::string& text) {
  PortChoice choice;
  std::string error;
  EXPECT_TRUE(ParsePort(text, choice, error)) << error;
  return choice;
}

struct PortCase {
  const char* name;
  // Written as a user would give it: a full path, a bare chip name, or a chip with four line
  // numbers. The report shows the full path in each case, so "gpiochip0" appears as
  // /dev/gpiochip0.
  const char* port;
  // Matters only in rows that get as far as the input lines. Rows that stop earlier still name
  // one, and kServing there shows that a handheld ready to answer does not change the verdict on
  // an unusable port.
  FarEnd far_end;
  // Runs on a fresh tree and fresh calls before the probe starts, to create the device and set
  // what the fake ioctls answer. A std::function takes both the named functions and the lambdas of
  // the table.
  std::function<void(const FixtureTree&, FakeDeviceCalls&)> build;
  const char* report;
  int exit_code;
};

// The device is an empty regular file with mode 0666. That is enough for the real open to succeed
// read-write, while the ioctls on it are answered by FakeDeviceCalls.
void ParallelPort(const FixtureTree& tree, FakeDeviceCalls&) { tree.Add("/dev/parport0"); }
void GpioChip(const FixtureTree& tree, FakeDeviceCalls&) { tree.Add("/dev/gpiochip0"); }

// A step that makes the port unusable ends the report, and the verdict repeats its text with exit
// code 10. A failed look at the input lines does not end it: the synchronisation is still tried,
// and the exit code is 3.
const PortCase kPortCases[] = {
    {"a handheld on the parallel port", "/dev/parport0", FarEnd::kServing, ParallelPort,
     "device:       ok: /dev/parport0 exists\n"
     "rights:       ok: it opens read-write\n"
     "held:         ok: no other program holds it\n"
     "input lines:  ok: input clock low and still, input data low: a handheld waits for the PC\n"
     "in step:      ok: after 20 clock cycles\n"
     "The handheld answers on /dev/parport0: FT_PORT=/dev/parport0\n",
     0},
    {"a handheld switched off, on GPIO lines", "gpiochip0", FarEnd::kOff, GpioChip,
     "device:       ok: /dev/gpiochip0 exists\n"
     "rights:       ok: it opens read-write\n"
     "held:         ok: no other program holds it\n"
     "input lines:  input clock high and still, input data low: no handheld in its transfer server, or the cable "
     "is not connected: start the transfer server from the handheld's setup menu and check the cable\n"
     "in step:      no clock edge from the handheld within 5 s: it is off, not in its transfer server, or not "
     "connected\n"
     "The port works, but no handheld answers: input clock high and still, input data low: no handheld in its "
     "transfer server, or the cable is not connected: start the transfer server from the handheld's setup menu "
     "and check the cable\n",
     3},
    {"a broken data wire, on other GPIO lines", "/dev/gpiochip0:5,6,13,19", FarEnd::kDataStuckLow, GpioChip,
     "device:       ok: /dev/gpiochip0 exists\n"
     "rights:       ok: it opens read-write\n"
     "held:         ok: no other program holds it\n"
     "input lines:  ok: input clock low and still, input data low: a handheld waits for the PC\n"
     "in step:      the input data line stays low while 5Ah is due (41 clock cycles): a broken data wire (DB25 "
     "pin 13)\n"
     "The port works, but no handheld answers: the input data line stays low while 5Ah is due (41 clock "
     "cycles): a broken data wire (DB25 pin 13)\n",
     3},
    {"a GPIO line held by another consumer", "gpiochip0", FarEnd::kServing,
     [](const FixtureTree& tree, FakeDeviceCalls& calls) {
       tree.Add("/dev/gpiochip0");
       calls.held_lines[27] = "spi0 CS1";
     },
     "device:       ok: /dev/gpiochip0 exists\n"
     "rights:       ok: it opens read-write\n"
     "held:         line 27 is held by \"spi0 CS1\": stop that program, or wire the cable to four free lines "
     "and name them, FT_PORT=gpiochipN:A,B,C,D (gpioinfo lists the lines and who holds them)\n"
     "The port cannot be used: line 27 is held by \"spi0 CS1\": stop that program, or wire the cable to four "
     "free lines and name them, FT_PORT=gpiochipN:A,B,C,D (gpioinfo lists the lines and who holds them)\n",
     10},
    {"GPIO lines the chip does not have", "gpiochip0:1,2,3,40", FarEnd::kServing,
     [](const FixtureTree& tree, FakeDeviceCalls& calls) {
       tree.Add("/dev/gpiochip0");
       calls.chip_lines = 32;
     },
     "device:       ok: /dev/gpiochip0 exists\n"
     "rights:       ok: it opens read-write\n"
     "lines:        line 40 is not on the chip (it has 32 lines): name lines the chip has, "
     "FT_PORT=gpiochipN:A,B,C,D (gpioinfo lists them)\n"
     "The port cannot be used: line 40 is not on the chip (it has 32 lines): name lines the chip has, "
     "FT_PORT=gpiochipN:A,B,C,D (gpioinfo lists them)\n",
     10},
    {"a parallel port another ft has", "/dev/parport0", FarEnd::kServing,
     [](const FixtureTree& tree, FakeDeviceCalls& calls) {
       tree.Add("/dev/parport0");
       // Only the lock is refused, with EWOULDBLOCK. Opening the device still works, which is why
       // the rights step is ok and the held step is the one that fails.
       calls.locked = true;
     },
     "device:       ok: /dev/parport0 exists\n"
     "rights:       ok: it opens read-write\n"
     "held:         /dev/parport0 is in use by another program\n"
     "The port cannot be used: /dev/parport0 is in use by another program\n",
     10},
    {"no parallel port device, ppdev not loaded", "/dev/parport0", FarEnd::kOff,
     [](const FixtureTree& tree, FakeDeviceCalls&) { tree.Add("/sys/bus/pnp/devices/00:06/id", "PNP0400\n"); },
     "device:       /dev/parport0 does not exist: the PC has a parallel port (PNP0400 in /sys/bus/pnp): the ppdev "
     "module is not loaded: sudo modprobe ppdev\n"
     "The port cannot be used: /dev/parport0 does not exist: the PC has a parallel port (PNP0400 in "
     "/sys/bus/pnp): the ppdev module is not loaded: sudo modprobe ppdev\n",
     10},
    {"another parallel port than the one named", "/dev/parport1", FarEnd::kOff, ParallelPort,
     "device:       /dev/parport1 does not exist: this PC has /dev/parport0 (ft --probe lists the ports)\n"
     "The port cannot be used: /dev/parport1 does not exist: this PC has /dev/parport0 (ft --probe lists the "
     "ports)\n",
     10},
    {"a GPIO chip that is not there", "gpiochip4", FarEnd::kOff, [](const FixtureTree& tree, FakeDeviceCalls&) { tree.AddFolder("/dev"); },
     "device:       /dev/gpiochip4 does not exist: this PC has no GPIO chip\n"
     "The port cannot be used: /dev/gpiochip4 does not exist: this PC has no GPIO chip\n",
     10},
    {"an adapter board that is not plugged in", "/dev/ttyUSB0", FarEnd::kOff, [](const FixtureTree&, FakeDeviceCalls&) {},
     "device:       /dev/ttyUSB0 does not exist: is the adapter board plugged in? (ls /dev/ttyUSB* /dev/ttyACM*; "
     "ft --probe lists the serial ports)\n"
     "The port cannot be used: /dev/ttyUSB0 does not exist: is the adapter board plugged in? (ls /dev/ttyUSB* "
     "/dev/ttyACM*; ft --probe lists the serial ports)\n",
     10},
};

// Tree, calls, wires and clock are made anew for each row, so a device or a held line from one row
// cannot be seen by the next.
TEST(PortProbeTest, EachPortHasItsStepsVerdictAndExitCode) {
  for (const PortCase& row : kPortCases) {
    SCOPED_TRACE(row.name);
    FixtureTree tree;
    FakeDeviceCalls calls;
    probe_test::WiredHandheld handheld(row.far_end);
    // Must be set before ProbePort runs: with a null pointer the fake refuses to claim the port or
    // hand out lines. It is a bare pointer into handheld, which therefore has to live through the
    // probe.
    calls.lines = &handheld.pc();
    row.build(tree, calls);
    probe_test::SkippingClock clock(handheld.Answers());
    ProbeReport report;
    ProbePort({tree.root(), calls, clock}, Port(row.port), kTimeout, report);
    EXPECT_EQ(FormatReport(report), row.report);
    EXPECT_EQ(ProbeExitCode(report), row.exit_code);
  }
}

// The rights step, run as a user who is not root (root opens every
// device): the device's group from the fixture's group file, and whether
// this login or only the group file has the user in it.
struct RightsCase {
  const char* name;
  const char* group_file;  // NOBODY_GID stands for the user nobody's own group
  bool nobody_group;       // the device belongs to nobody's group, else to gid 4242
  // 0666 also marks the one row in which the open must succeed; the check in the test expects a
  // refusal for any other mode.
  mode_t mode;
  const char* rights;  // the rights step's line
};

// The owner is root throughout, so only the group and other bits count for nobody. In the row with
// mode 0640 the group is nobody's own, which grants reading but not writing. A gid with no entry
// in the file is reported by its number, 4242.
const RightsCase kRightsCases[] = {
    {"open to the user", "lp:x:4242:\n", false, 0666, "rights:       ok: it opens read-write"},
    {"a group the user is not in", "root:x:0:\nlp:x:4242:daemon\n", false, 0660,
     "rights:       cannot open /dev/parport0 read-write (Permission denied): it belongs to group lp, which you "
     "are not in: sudo usermod -aG lp $USER, then log out and in again (a new login brings the group in)"},
    {"a group joined since the login", "lp:x:4242:daemon,nobody\n", false, 0660,
     "rights:       cannot open /dev/parport0 read-write (Permission denied): it belongs to group lp, which you "
     "joined after this login began: log out and in again (a new login brings the group in)"},
    {"the user's own group without the right to write", "nogroup:x:NOBODY_GID:\n", true, 0640,
     "rights:       cannot open /dev/parport0 read-write (Permission denied): you are in its group nogroup, but "
     "the group may not read and write it (mode 0640): ask your administrator for a udev rule that gives the "
     "group both"},
    {"a group missing from the group file", "", false, 0660,
     "rights:       cannot open /dev/parport0 read-write (Permission denied): it belongs to group 4242, which you "
     "are not in: sudo usermod -aG 4242 $USER, then log out and in again (a new login brings the group in)"},
};

// Root prepares the files, since giving them to another group needs it, and the probe then runs as
// an ordinary user, whom the mode bits do bind.
TEST(PortProbeTest, TheRightsStepNamesTheGroupAndWhatToDo) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a device to another group needs root";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
  for (const RightsCase& row : kRightsCases) {
    SCOPED_TRACE(row.name);
    FixtureTree tree;
    std::string group_file = row.group_file;
    if (std::size_t at = group_file.find("NOBODY_GID"); at != std::string::npos) {
      // The id of nobody's group differs between systems, so it is put in at run time; 10 is the
      // length of the placeholder. With gid 65534 the entry becomes "nogroup:x:65534:".
      group_file.replace(at, 10, std::to_string(nobody->pw_gid));
    }
    tree.Add("/etc/group", group_file, 0644);
    std::string device = tree.Add("/dev/parport0", "", row.mode);
    // Uses the host path that Add returned, so the fixture's file changes hands and not a real
    // device. If this fails the test stops, because the rights that follow would mean nothing.
    ASSERT_EQ(chown(device.c_str(), 0, row.nobody_group ? nobody->pw_gid : 4242), 0);
    std::string expected = row.rights;
    // The callback reports by number: 0 for a match, 1 for a wrong line or finding, 2 when the
    // probe ended before the rights step.
    int result = unprivileged::Run([&] {
      // No wires are connected, so steps after the rights may fail even in the row that opens;
      // only the second step is judged.
      FakeDeviceCalls calls;
      probe_test::SkippingClock clock;
      ProbeReport report;
      ProbePort({tree.root(), calls, clock}, Port("/dev/parport0"), kTimeout, report);
      if (report.steps.size() < 2) return 2;
      std::string line = StepLine(report.steps[1]);
      // The number alone would not tell what the probe said, so the actual line goes to stderr.
      std::fprintf(stderr, "%s\n", line.c_str());
      bool refused = report.steps[1].finding == Finding::kPortUnusable && ProbeExitCode(report) == 10;
      // The text and the outcome must both agree: with 0666 refused has to be false, with 0660 or
      // 0640 it has to be true.
      return line == expected && refused == (row.mode != 0666) ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
  }
}

}  // namespace
