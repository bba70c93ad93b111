#pragma once
// FT /T, FT /R and FT mask /L as the PC's side of the protocol, each one
// exchange with the handheld at the far end of a link, each answering ft's
// exit code. Files on the PC are written the safe way: through a temporary
// file, flushed and then put in place, never over an alias or a read-only
// file, with the handheld's date and time.
//
// Each exchange with the handheld begins at its protocol call below
// (protocol::SendFile, FetchFile, ListFiles) and ends when that returns:
// whole when it is done or the handheld answered it (not found, refused),
// broken off when the link failed in it.

#include <string>
#include <vector>

#include "exchange_record.h"
#include "file_outcome.h"
#include "link.h"
#include "overwrite_question.h"
#include "settings.h"
#include "text_choice.h"

namespace handheld {

struct Handheld {
  Link& link;
  bool simulated = false;  // the heading and the progress say "simulated handheld"
  std::string port;        // FT_PORT as given, for the listing's heading
  ExchangeRecord* record = nullptr;  // kept around each exchange; none: no record
};

// One PC file to send: the file (a DOS path through the drive mapping, or
// else the PC's own name of a file) and where it goes. send_as with a drive
// or a backslash is the handheld path as written, a bare one goes into
// FT_DIR; with send_as empty the file goes as its DOS name into folder
// (C:\NOTES\, ending with a backslash or a colon), or into FT_DIR when that
// is empty too.
struct SendRequest {
  std::string pc_file;
  std::string send_as;
  std::string folder;
};

// Each of these says its file's progress and result line, or its failure's
// line on the standard error, and answers what became of it; an existing
// file is asked about with answers (Y/N/A in a run of several files). text
// says whether the file moves as text (text_choice.h), by the DOS name it
// is stored under: kNoConversion moves it as it is.
FileOutcome SendPcFile(Handheld& handheld, const Settings& settings, const TextChoice& text,
                       const SendRequest& request, OverwriteAnswers& answers);
// A name with a drive or a backslash as written, a bare one from FT_DIR,
// into the current directory under its last component.
FileOutcome FetchHandheldFile(Handheld& handheld, const Settings& settings, const TextChoice& text,
                              const std::string& name, OverwriteAnswers& answers);
// The names the handheld lists for mask, each as FT /R takes it (the mask's
// own folder leading it, a bare mask's names bare, from FT_DIR), only those
// that FT /R fetches under that very name; pattern is what was asked for
// (C:\*.TXT). A failure is reported, and its outcome named after the mask.
FileOutcome ListMatches(Handheld& handheld, const Settings& settings, const std::string& mask,
                        std::string& pattern, std::vector<std::string>& names);

// FT /T pcfile [name], one file, with today's question.
int TransmitFile(Handheld& handheld, const Settings& settings, const TextChoice& text, const std::string& pc_file,
                 const std::string& send_as = {});
// FT /R name, one file.
int ReceiveFile(Handheld& handheld, const Settings& settings, const TextChoice& text, const std::string& name);
// FT mask /L: four heading lines, one name a line as FT /R takes it, a
// closing line with the count, CR LF.
int WriteListing(Handheld& handheld, const Settings& settings, const std::string& mask);

}  // namespace handheld
