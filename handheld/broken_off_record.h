#pragma once
// The record of an exchange that did not end whole: a PC that stops in the
// middle of a block leaves the handheld inside it, and only its user can
// bring it back (leaving its transfer server and starting it again). The
// record outlives the run, and the PC itself, in the user's state folder
// ($XDG_STATE_HOME/quorvel), so that the next run on that port can say what
// happened instead of sending its user to check the cable.
//
// One record a port, keyed by the device's number, so that two names of one
// device (/dev/ttyUSB0 and its /dev/serial/by-id/ name) are one port. The
// folder is made private (0700) and used only when it is the user's own; a
// record is written through a temporary file and a rename, and nothing in
// the folder is followed through a symbolic link.

#include <ctime>
#include <optional>
#include <string>

#include "owned_fd.h"

namespace handheld {

struct BrokenOffRecord {
  std::string port;     // the port as the run named it: /dev/ttyUSB0
  std::string command;  // the request in flight: FT /T BIG.BIN
  std::time_t when = 0;
};

// The folder when XDG_STATE_HOME is an absolute path (a relative one is
// ignored, as the XDG base directory rules say): $XDG_STATE_HOME/quorvel,
// else $HOME/.local/state/quorvel, with the home from the password database
// when HOME is unset or empty. Null stands for an unset variable. Empty when
// there is no home at all.
std::string DefaultStateFolder(const char* xdg_state_home, const char* home);

// The folder, opened without following a link, and with make first made
// when it is missing (mode 0700, with the folders it needs); -1 with the
// reason when it cannot be used (missing, not a folder, a symbolic link,
// another user's).
platform::OwnedFd OpenStateFolder(const std::string& folder, bool make, std::string& reason);

// The record's name in the folder for the device at path: its device
// number (a terminal, a parallel port, a GPIO chip), or for anything else
// its file's identity. Empty when path cannot be looked at.
std::string RecordName(const std::string& device);

bool WriteRecord(int folder_fd, const std::string& name, const BrokenOffRecord& record, std::string& error);
std::optional<BrokenOffRecord> ReadRecord(int folder_fd, const std::string& name);
void RemoveRecord(int folder_fd, const std::string& name);

// "FT /T BIG.BIN at 18:20": the record as the messages name it.
std::string RecordInWords(const BrokenOffRecord& record);

}  // namespace handheld
