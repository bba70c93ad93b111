#pragma once
// What a GPIO chip says about itself, through its ioctls: its label, how
// many lines it has, and for the four lines the cable would take, whether
// the chip has them and who holds one. Only reads: no line is requested.

#include <array>
#include <string>

#include "port_holder.h"
#include "probe_host.h"

namespace handheld::probe {

struct GpioChipInfo {
  int error = 0;  // errno of a chip that could not be opened or asked, 0 when read
  std::string label;
  unsigned line_count = 0;
  int missing_line = -1;  // the first of the lines that the chip does not have
  std::array<PortHolder, 4> line_holders;  // for each line, in the order of FT_PORT
  PortHolder holder;                        // the first of the lines that is held
};

// chip is the PC's path (/dev/gpiochip0); lines in the order of FT_PORT.
GpioChipInfo ReadGpioChip(const ProbeHost& host, const std::string& chip, const std::array<unsigned, 4>& lines);

// "lines 17, 4, 27 and 22 free", or the first line that is missing or held.
std::string GpioLinesInWords(const GpioChipInfo& info, const std::array<unsigned, 4>& lines);
bool GpioLinesFree(const GpioChipInfo& info);
// Each line in turn: "17 free, 4 held by \"onewire@0\", 27 free, 22 free"
// (or the line the chip does not have).
std::string EachGpioLineInWords(const GpioChipInfo& info, const std::array<unsigned, 4>& lines);

}  // namespace handheld::probe
