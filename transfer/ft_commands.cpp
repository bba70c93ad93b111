/*
 * Puts the caller's text unchanged between FT's fixed words; only the listing command redirects
 * its output, to the file that is read back afterwards.
 */
#include "ft_commands.h"

namespace transfer {

platform::String TransmitCommand(std::string_view pc_file) {
  platform::String line = "FT /T ";
  line += pc_file;
  return line;
}

platform::String ReceiveCommand(std::string_view handheld_name) {
  platform::String line = "FT /R ";
  line += handheld_name;
  return line;
}

platform::String ListingCommand(std::string_view mask) {
  platform::String line = "FT ";
  line += mask;
  line += " /L > ";
  line += kListingFile;
  return line;
}

}  // namespace transfer
