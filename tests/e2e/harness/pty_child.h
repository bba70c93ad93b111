#pragma once
// A program started on a new pseudo-terminal of a given size, with its own
// session and an environment built from this process's one plus changes.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// One change to the child's environment: set name to value, or unset it.
struct EnvSetting {
  std::string name;
  std::optional<std::string> value;
};

struct ChildSpec {
  std::string program;             // a path, or a name searched in the child's PATH
  std::vector<std::string> args;   // after argv[0]
  std::string working_directory;   // empty: this process's one
  std::vector<EnvSetting> env;     // applied in order
  int rows = 25;
  int cols = 80;
};

class PtyChild {
 public:
  PtyChild() = default;
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // Starts the child. On failure (no pty, no fork, the program could not be
  // executed) error says why and nothing is left running.
  bool Start(const ChildSpec& spec, std::string& error);

  // Waits up to timeout_ms for output and appends what is there to out.
  // False once the pty has reached its end (every holder of it has closed it).
  bool Read(int timeout_ms, std::string& out);
  bool AtEnd() const { return at_end_; }
  // Writes all of bytes to the program's terminal.
  bool Write(const std::string& bytes);

  // Sets the terminal's size; the kernel signals the child's foreground group.
  void SetSize(int rows, int cols);

  // Reaps the child if it has ended; true when it has.
  bool Reap();
  bool Reaped() const { return reaped_; }
  // The exit code, or 128 + the signal number for a child killed by a signal.
  int ExitCode() const { return exit_code_; }
  pid_t Pid() const { return pid_; }

  // Ends the child's process group (SIGKILL) and reaps it.
  void Kill();

 private:
  int master_fd_ = -1;
  pid_t pid_ = -1;
  bool at_end_ = false;
  bool reaped_ = false;
  int exit_code_ = -1;
};

}  // namespace e2e
