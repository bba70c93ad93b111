#include "child_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>


namespace platform {

namespace {

// Exec errors become the DOS errors of a failed load.
int LoadError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 2;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return 8;
    default:
      return 5;
  }
}

std::vector<char*> Pointers(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Descendants must not inherit our descriptors: they would keep files,
// pipes or the console's terminal open behind our back.
void MarkInheritedDescriptorsCloseOnExec() {
#if defined(CLOSE_RANGE_CLOEXEC)
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  long limit = sysconf(_SC_OPEN_MAX);
  if (limit < 0 || limit > 65536) limit = 65536;
  for (int fd = 3; fd < limit; ++fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

// Runs between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(const char* path, char* const argv[], char* const envp[], int error_fd) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  // A cooked line discipline: Ctrl-C interrupts, Backspace erases, LF goes
  // out as CR LF, and no flow control.
  termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag |= ICRNL;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_oflag |= OPOST | ONLCR;
    modes.c_lflag |= ISIG | ICANON | ECHO;
    modes.c_cc[VINTR] = 0x03;
    modes.c_cc[VERASE] = 0x08;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  MarkInheritedDescriptorsCloseOnExec();

  execve(path, argv, envp);
  int error = errno;
  ssize_t ignored = write(error_fd, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

}  // namespace

PtyChild::~PtyChild() {
  CloseMaster();
  if (!Reaped()) Reap(true);
}

void PtyChild::CloseMaster() {
  master_.Close();
}

void PtyChild::SignalGroup(int number) {
  if (!Reaped()) kill(-pid_, number);
}

int PtyChild::Start(const std::string& path, const std::vector<std::string>& argv,
                    const std::vector<std::string>& env, int columns, int rows) {
  std::vector<char*> argv_pointers = Pointers(argv);
  std::vector<char*> env_pointers = Pointers(env);

  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) return 8;
  OwnedFd error_read(error_pipe[0]);
  OwnedFd error_write(error_pipe[1]);

  winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);

  // Blocked until the child has reset its signal handling, so that none of
  // our handlers runs in it.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &previous);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) ExecChild(path.c_str(), argv_pointers.data(), env_pointers.data(), error_pipe[1]);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  error_write.Close();
  if (pid < 0) return 8;
  pid_ = pid;
  master_ = OwnedFd(master);
  fcntl(master_.fd(), F_SETFD, FD_CLOEXEC);

  // The pipe closes at a successful exec; otherwise it brings the error.
  int error = 0;
  ssize_t got;
  do {
    got = read(error_read.fd(), &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  error_read.Close();
  if (got == static_cast<ssize_t>(sizeof error)) {
    CloseMaster();
    Reap(true);
    return LoadError(error);
  }
  return 0;
}

bool PtyChild::Reap(bool block) {
  if (Reaped()) return true;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return false;
  exit_code_ = done == pid_ ? ExitCodeOf(status) : 255;
  pid_ = -1;
  return true;
}

}  // namespace platform
