/*
 * Builds the whole listing in memory, then writes it to standard output in one go, so a single
 * check covers every line. With no matching names it still prints the headings and a count of 0,
 * and succeeds.
 */
#include "listing.h"

#include <cstdio>
#include <vector>

#include "exit_codes.h"
#include "store.h"

namespace handheld {

int WriteListing(const std::string& store, const std::string& mask) {
  std::vector<std::string> names = ListStoredFiles(store, mask);
  std::string text;
  text += "FT simulated handheld\r\n";
  text += "\r\n";
  text += "Files matching " + MaskNamePart(mask) + "\r\n";
  text += "\r\n";
  for (const std::string& name : names) text += name + "\r\n";
  text += std::to_string(names.size()) + " file(s)\r\n";
  std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  // A buffered write can succeed and fail only when flushed, as on a full disk, so both are
  // checked.
  if (written != text.size() || std::fflush(stdout) != 0) {
    ReportFailure("Write error on the listing");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace handheld
