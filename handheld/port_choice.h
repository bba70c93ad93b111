#pragma once
// FT_PORT: which handheld ft talks to.
//   unset or "sim"        the simulated handheld over FT_STORE, in this process
//   /dev/parportN         the parallel port, through ppdev
//   gpiochipN:A,B,C,D     GPIO lines: output data, output clock, input clock, input data
//   unix:PATH             a handheld at the end of a Unix socket (ft --serve unix:PATH)
//   serial:PATH, or a terminal device such as /dev/ttyUSB0 or /dev/ttyACM0:
//                         the USB adapter board on that serial port
// Each kind's forms, words and opening are its row in port_kinds.cpp.

#include <array>
#include <string>
#include <string_view>

namespace handheld {

// The wiring of cables built for the Raspberry Pi: BCM 17, 4, 27, 22.
constexpr std::array<unsigned, 4> kDefaultGpioLines = {17, 4, 27, 22};

enum class PortKind { kSimulated, kParallel, kGpio, kSocket, kAdapter };

struct PortChoice {
  PortKind kind = PortKind::kSimulated;
  std::string text = "sim";  // FT_PORT as given ("sim" when unset)
  std::string device;        // /dev/parport0, /dev/gpiochip0, or the socket's path
  std::array<unsigned, 4> lines{};  // GPIO line offsets in the order above
};

// False, with a one-line reason, for a form that is none of the above.
bool ParsePort(std::string_view text, PortChoice& choice, std::string& error);

// The port in words, for messages: "/dev/gpiochip0 lines 17,4,27,22", "the
// adapter board on /dev/ttyUSB0", "the socket /run/handheld.sock".
std::string PortInWords(const PortChoice& choice);

// FT_PORT's paragraph of ft --help: every kind's forms, one line after
// another under the settings' column.
std::string PortFormsHelp();

}  // namespace handheld
