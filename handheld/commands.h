#pragma once
// FT /T, FT /R and FT mask /L as the PC's side of the protocol, each one
// exchange with the handheld at the far end of a link, each answering ft's
// exit code. Files on the PC are written the safe way: through a temporary
// file, flushed and then put in place, never over an alias or a read-only
// file, with the handheld's date and time.

#include <string>

#include "exchange_record.h"
#include "link.h"
#include "settings.h"

namespace handheld {

struct Handheld {
  Link& link;
  bool simulated = false;  // the heading and the progress say "simulated handheld"
  std::string port;        // FT_PORT as given, for the listing's heading
  ExchangeRecord* record = nullptr;  // kept around each exchange; none: no record
};

// FT /T: the PC file (a DOS path through the drive mapping, or else the
// PC's own name of a file) to send_as, or with send_as empty to FT_DIR + its
// DOS name. A send_as with a drive or a backslash is the handheld path as
// written, a bare one goes into FT_DIR.
int TransmitFile(Handheld& handheld, const Settings& settings, const std::string& pc_file,
                 const std::string& send_as = {});
// FT /R: a name with a drive or a backslash as written, a bare one from
// FT_DIR, into the current directory under its last component.
int ReceiveFile(Handheld& handheld, const Settings& settings, const std::string& name);
// FT mask /L: four heading lines, one name a line as FT /R takes it, a
// closing line with the count, CR LF.
int WriteListing(Handheld& handheld, const Settings& settings, const std::string& mask);

}  // namespace handheld
