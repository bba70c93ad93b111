#pragma once
// Writes one file into a host folder so that no failure destroys anything:
// the bytes go to a temporary file beside the target, are flushed to the
// disk, and only then is the file put in place, replacing the target only
// when the write target says so. A temporary file is named
// ".ft-PID-XXXXXX": the leading dot keeps it out of the listings, and the
// writer's pid lets a later writer remove what a killed one left behind.
// The target folder is opened once, at the start, and every step happens
// in it through that descriptor: a folder renamed meanwhile gets the file
// all the same, and nothing is left behind where the path used to lead.

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "owned_fd.h"
#include "write_target.h"

namespace handheld {

struct SafeWrite {
  platform::OwnedFd folder_fd;  // the target's folder, open from the start to the end of the write
  WriteTarget target;
  std::string temporary;  // the temporary file's name in the folder, empty when there is none
  platform::OwnedFd fd;
  mode_t mode = 0;  // the finished file's mode
};

// From now on an ending signal (Ctrl-C, a closed terminal, SIGTERM,
// SIGQUIT) puts back the modes of a terminal held (held_terminal.h),
// removes the temporary file under way, if any, writes the last files
// (last_files.h), says the stop line of an exchange broken off
// (stop_line.h) and the last words of a run (last_words.h), and then ends
// ft by that signal all the same. A signal ignored when ft started stays
// ignored.
void GuardEndingSignals();

// The pid in a temporary file's name; false for any other name.
bool TemporaryWriter(std::string_view host_name, pid_t& pid);
// Removes the temporary files in the open folder whose writer is no longer running.
void RemoveStaleTemporaries(int folder_fd);

// Opens folder, removes its stale temporary files, then opens a new
// temporary file in it.
// Until the write is finished or abandoned, an interrupting signal (Ctrl-C,
// a closed terminal, SIGTERM) removes it. On failure error holds the reason.
bool BeginSafeWrite(const std::string& folder, const WriteTarget& target, SafeWrite& write,
                    std::string& error);
bool WriteBytes(SafeWrite& write, const char* data, std::size_t size, std::string& error);
// Gives the file its mode and the modification time modified, flushes it,
// and puts it in place: over the target when it replaces one, otherwise
// under a name that nothing may hold yet. The temporary file is gone
// afterwards, whether this succeeds or not.
bool FinishSafeWrite(SafeWrite& write, const struct timespec& modified, std::string& error);
// Removes the temporary file of a write that is given up.
void AbandonSafeWrite(SafeWrite& write);

}  // namespace handheld
