/*
 * Asks a GPIO chip through its ioctls for its label, its number of lines and the holders of four
 * given lines, and words the result for messages. ReadGpioChip fills a GpioChipInfo that the other
 * functions only read; its error must be checked before the wording functions are used, as they do
 * not look at it.
 */
#include "gpio_chip_info.h"

#include <fcntl.h>
#include <linux/gpio.h>

#include <cerrno>
#include <cstring>

namespace handheld::probe {

GpioChipInfo ReadGpioChip(const ProbeHost& host, const std::string& chip, const std::array<unsigned, 4>& lines) {
  GpioChipInfo info;
  // Reading the chip's description needs no right to write it.
  int fd = host.calls.Open(UnderRoot(host, chip).c_str(), O_RDONLY);
  if (fd < 0) {
    info.error = errno;
    return info;
  }
  gpiochip_info chip_info{};
  if (host.calls.Ioctl(fd, GPIO_GET_CHIPINFO_IOCTL, &chip_info) != 0) {
    // errno is saved before Close, which may change it.
    info.error = errno;
    host.calls.Close(fd);
    return info;
  }
  // strnlen keeps the read inside the array even if the label fills it without a terminating zero.
  info.label = std::string(chip_info.label, strnlen(chip_info.label, sizeof chip_info.label));
  info.line_count = chip_info.lines;
  for (unsigned line : lines) {
    if (line >= info.line_count) {
      info.missing_line = static_cast<int>(line);
      break;
    }
  }
  // Skipped altogether when a line is missing; line_holders then stays at its defaults, which is
  // why both wording functions test missing_line first.
  for (std::size_t i = 0; i < lines.size() && info.missing_line < 0; ++i) {
    info.line_holders[i] = GpioLineHolder(fd, lines[i], host.calls);
    if (info.line_holders[i].held && !info.holder.held) info.holder = info.line_holders[i];
  }
  host.calls.Close(fd);
  return info;
}

bool GpioLinesFree(const GpioChipInfo& info) { return info.error == 0 && info.missing_line < 0 && !info.holder.held; }

namespace {

std::string HolderInWords(const PortHolder& holder) {
  return "held by " + (holder.name.empty() ? std::string("another program") : "\"" + holder.name + "\"");
}

}  // namespace

std::string EachGpioLineInWords(const GpioChipInfo& info, const std::array<unsigned, 4>& lines) {
  if (info.missing_line >= 0) return GpioLinesInWords(info, lines);
  std::string words;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!words.empty()) words += ", ";
    words += std::to_string(lines[i]) + " " + (info.line_holders[i].held ? HolderInWords(info.line_holders[i]) : "free");
  }
  return words;
}

std::string GpioLinesInWords(const GpioChipInfo& info, const std::array<unsigned, 4>& lines) {
  if (info.missing_line >= 0) {
    return "line " + std::to_string(info.missing_line) + " is not on the chip (it has " +
           std::to_string(info.line_count) + " lines)";
  }
  // Names only the first held line; EachGpioLineInWords is the one that goes through all four.
  if (info.holder.held) {
    return "line " + std::to_string(info.holder.line) + " is " + HolderInWords(info.holder);
  }
  return "lines " + std::to_string(lines[0]) + ", " + std::to_string(lines[1]) + ", " + std::to_string(lines[2]) +
         " and " + std::to_string(lines[3]) + " free";
}

}  // namespace handheld::probe
