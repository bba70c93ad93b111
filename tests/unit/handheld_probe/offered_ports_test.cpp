// ft --probe without a port: what a PC offers, read from fixture trees of
// /dev, /sys and /proc, the GPIO chips answering through fake ioctls.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "offered_ports.h"
#include "probe_fixture.h"
#include "unprivileged.h"

namespace {

using namespace handheld::probe;
using probe_test::FakeDeviceCalls;
using probe_test::FixtureTree;

// A row starts from an empty tree and default device calls; build adds what the PC has, and lines
// is the complete answer in its order.
struct OfferCase {
  const char* name;
  std::function<void(const FixtureTree&, FakeDeviceCalls&)> build;
  std::vector<std::string> lines;
};

// The rows go through one kind of port at a time, then the last one mixes them. A line ends with
// the FT_PORT setting to use, except where no setting would work, and there it says what to do
// instead.
const OfferCase kOfferCases[] = {
    {"nothing at all", [](const FixtureTree& tree, FakeDeviceCalls&) { tree.AddFolder("/dev"); },
     {"No port for the handheld on this PC: no parallel port, GPIO chip, USB serial port or USB printer adapter"}},
    {"parallel ports in the order of their numbers",
     [](const FixtureTree& tree, FakeDeviceCalls&) {
       // Only a number after the name makes a port: parport and parportx must give no line. The
       // two real ports are added with 10 before 0 and must still be listed with 0 first.
       tree.Add("/dev/parport10");
       tree.Add("/dev/parport0");
       tree.Add("/dev/parport");
       tree.Add("/dev/parportx");
     },
     {"/dev/parport0: a parallel port: FT_PORT=/dev/parport0",
      "/dev/parport10: a parallel port: FT_PORT=/dev/parport10"}},
    {"a plug and play parallel port without ppdev",
     [](const FixtureTree& tree, FakeDeviceCalls&) {
       // The id that counts, PNP0401, is the second line of the second device, so all the ids of
       // all the devices have to be read. PNP0c02 and PNP0501 must not be taken for a parallel
       // port.
       tree.Add("/sys/bus/pnp/devices/00:05/id", "PNP0c02\n");
       tree.Add("/sys/bus/pnp/devices/00:06/id", "PNP0501\nPNP0401\n");
     },
     {"a parallel port (PNP0401 in /sys/bus/pnp) without /dev/parportN: the ppdev module is not loaded: "
      "sudo modprobe ppdev"}},
    {"a parallel port the parport driver knows, without ppdev",
     [](const FixtureTree& tree, FakeDeviceCalls&) { tree.AddFolder("/proc/sys/dev/parport/parport0"); },
     {"a parallel port (parport0 in /proc/sys/dev/parport) without /dev/parportN: the ppdev module is not "
      "loaded: sudo modprobe ppdev"}},
    {"a GPIO chip with the default wiring free", [](const FixtureTree& tree, FakeDeviceCalls&) { tree.Add("/dev/gpiochip0"); },
     {"/dev/gpiochip0: a GPIO chip \"pinctrl-bcm2711\" of 58 lines; the default wiring 17,4,27,22: 17 free, 4 free, "
      "27 free, 22 free: FT_PORT=gpiochip0"}},
    {"a GPIO chip with a line of the default wiring held",
     [](const FixtureTree& tree, FakeDeviceCalls& calls) {
       tree.Add("/dev/gpiochip0");
       // A holder with a name is quoted in the answer, while an empty name becomes "another
       // program". As soon as one default line is held, the setting offered is no longer plain
       // gpiochip0 but one with four lines to fill in.
       calls.held_lines[4] = "onewire@0";
       calls.held_lines[22] = "";
     },
     {"/dev/gpiochip0: a GPIO chip \"pinctrl-bcm2711\" of 58 lines; the default wiring 17,4,27,22: 17 free, 4 "
      "held by \"onewire@0\", 27 free, 22 held by another program: FT_PORT=gpiochip0:A,B,C,D with four free "
      "lines (gpioinfo lists them)"}},
    {"a GPIO chip too small for the default wiring",
     [](const FixtureTree& tree, FakeDeviceCalls& calls) {
       tree.Add("/dev/gpiochip1");
       calls.chip_label = "ftdi-cbus";
       // A chip of 4 lines has the numbers 0 to 3, so none of 17, 4, 27 and 22 is on it. The
       // answer names only the first of them, 17.
       calls.chip_lines = 4;
     },
     {"/dev/gpiochip1: a GPIO chip \"ftdi-cbus\" of 4 lines; the default wiring 17,4,27,22: line 17 is not on "
      "the chip (it has 4 lines): FT_PORT=gpiochip1:A,B,C,D with four free lines (gpioinfo lists them)"}},
    {"USB serial ports, the adapter board's chips told by their ids",
     [](const FixtureTree& tree, FakeDeviceCalls&) {
       // The ids decide the text: known chips "can be the adapter board", while 067b:2303 is
       // listed without that promise. An empty product name leaves out the quotes. The ttyACM
       // ports are added between the ttyUSB ports, yet all ttyUSB lines must come first.
       tree.AddUsbSerial("ttyUSB0", "1a86", "7523", "USB2.0-Serial");
       tree.AddUsbSerial("ttyUSB1", "067b", "2303", "");
       tree.AddUsbSerial("ttyACM0", "2341", "0043", "Arduino Uno");
       tree.AddUsbSerial("ttyACM1", "2a03", "0042", "");
       tree.AddUsbSerial("ttyUSB2", "0403", "6001", "FT232R USB UART");
       tree.AddUsbSerial("ttyUSB3", "10c4", "ea60", "");
       // A device file with no entry in /sys is still offered, just without an id.
       tree.Add("/dev/ttyUSB4");
     },
     {"/dev/ttyUSB0: a USB serial port 1a86:7523 \"USB2.0-Serial\" (CH340, the chip of many clone boards): can be "
      "the adapter board: FT_PORT=/dev/ttyUSB0",
      "/dev/ttyUSB1: a USB serial port 067b:2303 (no chip the adapter board is known to use): FT_PORT=/dev/ttyUSB1",
      "/dev/ttyUSB2: a USB serial port 0403:6001 \"FT232R USB UART\" (FTDI FT232R): can be the adapter board: "
      "FT_PORT=/dev/ttyUSB2",
      "/dev/ttyUSB3: a USB serial port 10c4:ea60 (CP210x): can be the adapter board: FT_PORT=/dev/ttyUSB3",
      "/dev/ttyUSB4: a USB serial port (its USB id is not in /sys): FT_PORT=/dev/ttyUSB4",
      "/dev/ttyACM0: a USB serial port 2341:0043 \"Arduino Uno\" (Arduino): can be the adapter board: "
      "FT_PORT=/dev/ttyACM0",
      "/dev/ttyACM1: a USB serial port 2a03:0042 (Arduino): can be the adapter board: FT_PORT=/dev/ttyACM1"}},
    {"a USB printer adapter", [](const FixtureTree& tree, FakeDeviceCalls&) { tree.Add("/dev/usb/lp0"); },
     {"/dev/usb/lp0: a USB printer adapter: it cannot drive the cable's four lines; use the adapter board (see "
      "the README, Using the USB adapter)"}},
    {"one of each, parallel ports first",
     [](const FixtureTree& tree, FakeDeviceCalls&) {
       // Added in the reverse of the expected order, so the order of the answer cannot come from
       // the order in which the tree was filled.
       tree.Add("/dev/usb/lp0");
       tree.AddUsbSerial("ttyACM0", "2341", "0043", "");
       tree.Add("/dev/gpiochip0");
       tree.Add("/dev/parport0");
     },
     {"/dev/parport0: a parallel port: FT_PORT=/dev/parport0",
      "/dev/gpiochip0: a GPIO chip \"pinctrl-bcm2711\" of 58 lines; the default wiring 17,4,27,22: 17 free, 4 free, "
      "27 free, 22 free: FT_PORT=gpiochip0",
      "/dev/ttyACM0: a USB serial port 2341:0043 (Arduino): can be the adapter board: FT_PORT=/dev/ttyACM0",
      "/dev/usb/lp0: a USB printer adapter: it cannot drive the cable's four lines; use the adapter board (see "
      "the README, Using the USB adapter)"}},
};

TEST(OfferedPortsTest, EachFixtureListsWhatThePcOffers) {
  for (const OfferCase& row : kOfferCases) {
    SCOPED_TRACE(row.name);
    // Tree and calls are made anew for each row, so a held line or a device of one row cannot show
    // up in the next.
    FixtureTree tree;
    FakeDeviceCalls calls;
    row.build(tree, calls);
    probe_test::SkippingClock clock;
    // Comparing the whole lists also catches a line too many, a line too few and a wrong order.
    EXPECT_EQ(OfferedPorts({tree.root(), calls, clock}), row.lines);
  }
}

// A chip that this user may not open still shows, with what to do (as a
// user who is not root: root opens every device).
TEST(OfferedPortsTest, AGpioChipThatCannotBeOpenedSaysWhatToDo) {
  FixtureTree tree;
  // Mode 0600 leaves the chip to its owner, the user who runs the test, so the user nobody is
  // refused when opening it.
  tree.Add("/dev/gpiochip0", "", 0600);
  std::vector<std::string> expected = {
      "/dev/gpiochip0: a GPIO chip that cannot be read (Permission denied): sudo usermod -aG gpio $USER, then log "
      "in again: FT_PORT=gpiochip0"};
  // The listing runs as the other user and only a number comes back, 0 for equal and 1 for
  // different. The lines are therefore printed, or a failure would not show what was listed.
  int result = unprivileged::Run([&] {
    FakeDeviceCalls calls;
    probe_test::SkippingClock clock;
    std::vector<std::string> lines = OfferedPorts({tree.root(), calls, clock});
    for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
    return lines == expected ? 0 : 1;
  });
  // Checked before the result is judged: where the user cannot be changed, nothing was tested, and
  // the case counts as skipped, not failed.
  if (result == unprivileged::kCannotDrop) GTEST_SKIP() << "no user nobody to run as";
  EXPECT_EQ(result, 0);
}

}  // namespace
