/*
 * Starts a program on a new pseudo-terminal and moves bytes between it and the caller. Start
 * prepares the environment and arguments, forks, and waits until the child has either executed the
 * program or reported an errno. After that Read and Write use the non-blocking master descriptor,
 * while Reap and Kill settle the process and its exit code. The pid is signalled and waited for
 * only until reaped_ is set, because the system may give the number to another process afterwards.
 */
#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace e2e {

namespace {

extern "C" char** environ;

// Everything the child needs, built before the fork so that the child does
// nothing but async-signal-safe calls before exec.
struct PreparedExec {
  // envp and argv hold bare pointers into env_strings and the ChildSpec, so both must stay alive
  // and unchanged until exec.
  std::vector<std::string> env_strings;
  std::vector<char*> envp;
  std::vector<char*> argv;
};

void Prepare(const ChildSpec& spec, PreparedExec& prepared) {
  for (char** entry = environ; *entry != nullptr; ++entry) prepared.env_strings.emplace_back(*entry);
  for (const EnvSetting& setting : spec.env) {
    std::string prefix = setting.name + "=";
    // Dropping the old entry first leaves one value per name, and a later setting wins over an
    // earlier one. The '=' in the prefix keeps LANG from also removing LANGUAGE.
    std::erase_if(prepared.env_strings, [&](const std::string& entry) { return entry.starts_with(prefix); });
    if (setting.value) prepared.env_strings.push_back(prefix + *setting.value);
  }
  // Pointers are taken only now that env_strings is complete: a later push_back could move the
  // strings and leave them dangling.
  for (std::string& entry : prepared.env_strings) prepared.envp.push_back(entry.data());
  prepared.envp.push_back(nullptr);
  prepared.argv.push_back(const_cast<char*>(spec.program.c_str()));
  for (const std::string& arg : spec.args) prepared.argv.push_back(const_cast<char*>(arg.c_str()));
  prepared.argv.push_back(nullptr);
}

[[noreturn]] void ExecChild(const ChildSpec& spec, PreparedExec& prepared, int error_fd) {
  // A signal ignored in the test process would stay ignored across exec, so the program might not
  // react to Ctrl-C or a closed pipe.
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU}) {
    signal(sig, SIG_DFL);
  }
  // The signal mask survives exec as well, and Start forks with everything blocked; without this
  // the program would begin with its signals held back.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!spec.working_directory.empty() && chdir(spec.working_directory.c_str()) != 0) {
    int err = errno;
    (void)!write(error_fd, &err, sizeof err);
    _exit(127);
  }
  // execvp searches the PATH of environ, so the child's own PATH is used.
  environ = prepared.envp.data();
  execvp(prepared.argv[0], prepared.argv.data());
  int err = errno;
  (void)!write(error_fd, &err, sizeof err);
  _exit(127);
}

}  // namespace

PtyChild::~PtyChild() {
  Kill();
  if (master_fd_ >= 0) close(master_fd_);
}

bool PtyChild::Start(const ChildSpec& spec, std::string& error) {
  // The exec error comes back through a close-on-exec pipe: a successful
  // exec closes it with nothing written.
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(spec.rows);
  size.ws_col = static_cast<unsigned short>(spec.cols);

  PreparedExec prepared;
  Prepare(spec, prepared);

  // Signals stay blocked across the fork so that none of this process's handlers can run in the
  // child before ExecChild resets them.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    close(error_pipe[0]);
    ExecChild(spec, prepared, error_pipe[1]);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  // The parent's copy of the write end has to go before the read below, which would otherwise
  // never see the end of the pipe.
  close(error_pipe[1]);
  if (pid < 0) {
    error = std::string("forkpty: ") + std::strerror(errno);
    close(error_pipe[0]);
    return false;
  }
  // Stored before the outcome of exec is known, so that Kill can reap a child that failed to
  // start.
  master_fd_ = master;
  pid_ = pid;
  fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
  // Non-blocking mode is what lets Read drain everything available and stop at EAGAIN.
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);

  int child_errno = 0;
  ssize_t n;
  // Blocks until the child executes the program, which closes the pipe and gives 0 bytes, or
  // writes its errno, which gives a full int.
  do {
    n = read(error_pipe[0], &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  close(error_pipe[0]);
  if (n == static_cast<ssize_t>(sizeof child_errno)) {
    error = "cannot start " + spec.program + ": " + std::strerror(child_errno);
    Kill();
    return false;
  }
  return true;
}

bool PtyChild::Read(int timeout_ms, std::string& out) {
  if (at_end_) return false;
  pollfd pfd{master_fd_, POLLIN, 0};
  int ready = poll(&pfd, 1, timeout_ms);
  // A timeout or an interrupted poll counts as no output yet, not as the end.
  if (ready <= 0) return true;
  char buffer[4096];
  while (true) {
    ssize_t n = read(master_fd_, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // EIO (Linux) or 0: the last holder of the terminal's other side is gone.
    at_end_ = true;
    return false;
  }
}

bool PtyChild::Write(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // The terminal's input queue is full: wait up to 100 ms for the program to read some of it,
      // then try the rest again.
      pollfd pfd{master_fd_, POLLOUT, 0};
      poll(&pfd, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

void PtyChild::SetSize(int rows, int cols) {
  if (master_fd_ < 0) return;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_fd_, TIOCSWINSZ, &size);
}

bool PtyChild::Reap() {
  if (reaped_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r != pid_) return false;
  reaped_ = true;
  // An exit with code 3 gives 3; a death by SIGTERM (15) gives 128 + 15 = 143.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

void PtyChild::Kill() {
  if (pid_ <= 0 || reaped_) return;
  // The child leads its own session and process group (forkpty); anything
  // it left behind in that group goes with it.
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  exit_code_ = 128 + SIGKILL;
}

}  // namespace e2e
