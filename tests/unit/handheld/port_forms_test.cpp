// FT_PORT's forms, one row each: which kind of port a value names, what ft
// takes from it and how messages say it, or the one message for a value of
// no form; and the forms as --help lists them.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ft_child.h"
#include "port_choice.h"
#include "temp_folder.h"

namespace {

using handheld::PortChoice;
using handheld::PortKind;

// The lines a bare gpiochip0 must get, in the order the help text gives them: output data, output
// clock, input clock, input data.
constexpr std::array<unsigned, 4> kPiLines = {17, 4, 27, 22};

// One value of FT_PORT and what ParsePort must make of it. A row with taken false stops there: its
// other members are zero or null, and the test goes on to the next row before it would read them.
struct FormCase {
  const char* text;
  bool taken;
  PortKind kind;
  const char* device;
  std::array<unsigned, 4> lines;
  const char* words;
};

TEST(PortForms, EachFormNamesItsKindDeviceAndWords) {
  const FormCase cases[] = {
      {"", true, PortKind::kSimulated, "", {}, "the simulated handheld"},
      {"sim", true, PortKind::kSimulated, "", {}, "the simulated handheld"},
      {"/dev/parport0", true, PortKind::kParallel, "/dev/parport0", {}, "/dev/parport0"},
      {"gpiochip0", true, PortKind::kGpio, "/dev/gpiochip0", kPiLines, "/dev/gpiochip0 lines 17,4,27,22"},
      {"/dev/gpiochip1:5,6,7,8", true, PortKind::kGpio, "/dev/gpiochip1", {5, 6, 7, 8}, "/dev/gpiochip1 lines 5,6,7,8"},
      {"gpiochip0:17,17,27,22", false},  // a line twice
      {"gpiochip0:1,2,3", false},
      {"gpiochip0:1,2,3,x", false},
      {"gpiochipA", false},
      {"unix:/run/hh.sock", true, PortKind::kSocket, "/run/hh.sock", {}, "the socket /run/hh.sock"},
      {"unix:", false},
      {"serial:/dev/pts/3", true, PortKind::kAdapter, "/dev/pts/3", {}, "the adapter board on /dev/pts/3"},
      {"serial:", false},
      {"/dev/ttyUSB0", true, PortKind::kAdapter, "/dev/ttyUSB0", {}, "the adapter board on /dev/ttyUSB0"},
      {"/dev/serial/by-id/usb-Board_Serial-if00-port0", true, PortKind::kAdapter,
       "/dev/serial/by-id/usb-Board_Serial-if00-port0", {},
       "the adapter board on /dev/serial/by-id/usb-Board_Serial-if00-port0"},
      {"/dev/tty", false},
      {"com1", false},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh for each row, so that lines or a device from the row before cannot pass for this
    // one's.
    PortChoice choice;
    std::string error;
    // A wrong verdict ends the whole test, as choice then holds nothing worth comparing.
    ASSERT_EQ(handheld::ParsePort(c.text, choice, error), c.taken) << error;
    if (!c.taken) {
      // Every refused value gets this same message, which quotes it as it was given: com1 gives
      // "FT_PORT=com1 is none of: ...".
      EXPECT_EQ(error, "FT_PORT=" + std::string(c.text) +
                           " is none of: sim, /dev/parportN, gpiochipN:A,B,C,D (four different line numbers), "
                           "unix:PATH, serial:PATH or a terminal device such as /dev/ttyUSB0");
      continue;
    }
    EXPECT_EQ(choice.kind, c.kind);
    // An empty value is kept as "sim", so the first two rows must give the same choice.
    EXPECT_EQ(choice.text, c.text[0] == '\0' ? "sim" : c.text);
    EXPECT_EQ(choice.device, c.device);
    // Only the GPIO rows name lines; for the other kinds all four must be zero.
    EXPECT_EQ(choice.lines, c.lines);
    EXPECT_EQ(handheld::PortInWords(choice), c.words);
  }
}

TEST(PortForms, HelpListsEveryForm) {
  test_support::TempFolder folder;
  ft_child::Outcome help = ft_child::Run({"--help"}, folder.Root(), {});
  ASSERT_EQ(help.exit_code, 0) << help.err;
  // The text begins with a line break and runs on into FT_DIR, so the whole FT_PORT entry must
  // match: a form added, dropped or wrapped differently in the help fails here until this text is
  // changed too.
  EXPECT_NE(help.out.find("\n"
                          "FT_PORT      sim (the default: a simulated handheld over FT_STORE), /dev/parportN,\n"
                          "             gpiochipN:A,B,C,D (output data, output clock, input clock, input data;\n"
                          "             gpiochip0:17,4,27,22 on a Raspberry Pi), unix:PATH, or the USB adapter:\n"
                          "             serial:PATH, /dev/ttyUSBn, /dev/ttyACMn\n"
                          "FT_DIR "),
            std::string::npos)
      << help.out;
}

}  // namespace
