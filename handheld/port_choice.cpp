/*
 * Turns the text of FT_PORT into a PortChoice by trying its forms in a fixed order. The first
 * prefix that matches settles the kind, and a malformed rest falls through to the one error line
 * at the end. The choice is filled in on the way, so after a false return its kind and device are
 * not to be used.
 */
#include "port_choice.h"

#include <charconv>

#include "adapter_port.h"

namespace handheld {

namespace {

bool ParseNumber(std::string_view text, unsigned& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, since from_chars stops at the first character that is no
  // digit: "17x" is refused, and so is a number too big for unsigned.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseGpioLines(std::string_view text, std::array<unsigned, 4>& lines) {
  for (int i = 0; i < 4; ++i) {
    std::size_t comma = text.find(',');
    std::string_view number = i < 3 ? text.substr(0, comma) : text;
    // The first three numbers end at a comma and the last takes all that is left: "17,4,27" lacks
    // its third comma, and "17,4,27,22,5" fails on "22,5".
    if ((i < 3 && comma == std::string_view::npos) || !ParseNumber(number, lines[i])) return false;
    if (i < 3) text.remove_prefix(comma + 1);
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      if (lines[i] == lines[j]) return false;
    }
  }
  return true;
}

}  // namespace

bool ParsePort(std::string_view text, PortChoice& choice, std::string& error) {
  choice = {};
  choice.text = text.empty() ? "sim" : std::string(text);
  if (text.empty() || text == "sim") return true;
  if (IsAdapterPort(text, choice.device)) {
    choice.kind = PortKind::kAdapter;
    return true;
  }
  if (text.starts_with("unix:")) {
    choice.kind = PortKind::kSocket;
    choice.device = std::string(text.substr(5));
    if (!choice.device.empty()) return true;
  } else if (text.starts_with("/dev/parport")) {
    choice.kind = PortKind::kParallel;
    choice.device = std::string(text);
    return true;
  } else {
    std::string_view chip = text;
    if (chip.starts_with("/dev/")) chip.remove_prefix(5);
    if (chip.starts_with("gpiochip")) {
      std::size_t colon = chip.find(':');
      unsigned number = 0;
      choice.kind = PortKind::kGpio;
      choice.device = "/dev/" + std::string(chip.substr(0, colon));
      choice.lines = kDefaultGpioLines;
      // "gpiochip" is 8 characters long: in "gpiochip0:17,4,27,22" the colon is at 9, so the
      // chip's number is the 1 character "0".
      if (ParseNumber(chip.substr(8, colon == std::string_view::npos ? colon : colon - 8), number) &&
          (colon == std::string_view::npos || ParseGpioLines(chip.substr(colon + 1), choice.lines))) {
        return true;
      }
    }
  }
  error = "FT_PORT=" + std::string(text) +
          " is none of: sim, /dev/parportN, gpiochipN:A,B,C,D (four different line numbers), unix:PATH, "
          "serial:PATH or a terminal device such as /dev/ttyUSB0";
  return false;
}

}  // namespace handheld
