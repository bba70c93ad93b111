#pragma once
// Running a child program, the kit's command-running facility. The child gets
// a new pseudo-terminal (see child_process.h); what it writes reaches the
// program through the DOS service vector as service 40h on handle 1, and the
// user's keys reach the child. RunCommand itself draws nothing and moves no
// cursor.

#include <string_view>

namespace platform {

// With interpreter_flag (or an empty line) runs the command interpreter named
// by COMSPEC with the tail "/C " + line; a COMSPEC starting with "/" is a host
// path, any other a DOS path; unset, the quorvel-command built with the
// program (interpreter_path.h). Without the flag the line's first word is the program
// (a host path when it starts with "/", otherwise a DOS file name through the
// drive mapping) and the rest, split at blanks, its arguments.
//
// Returns when the child has ended and its output is drained: 0 the program
// was loaded and has finished (whatever its exit code), or the DOS error of
// the load: 2 not found, 3 a directory on the way not found, 5 not
// executable, 8 no resources for the pty or the process.
int RunCommand(std::string_view line, bool interpreter_flag);

// The exit code of the last child that RunCommand loaded (128 + n for one
// ended by signal n); -1 when the last load failed.
int LastChildExitCode();

// True when the user stopped the last child with Ctrl-Break (child_pump.h).
bool LastRunStopped();

// The size of the terminal that the following children get: the rectangle
// their output is shown in. 80x25 until set; 0 for either puts it back.
void SetChildTerminalSize(int columns, int rows);

}  // namespace platform
