// FT_PORT naming the terminal ft itself runs on (a name left from a
// stopped simulated board, say): ft refuses it before opening it, so that
// the board's bytes never land on the user's screen and the terminal keeps
// its modes.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "temp_folder.h"

namespace {

struct OnPty {
  std::string seen;  // all that ft wrote on the terminal
  int exit_code = -1;
  termios before{}, after{};
};

// Runs ft /L with FT_PORT=serial:port on a pseudo-terminal: its controlling
// terminal and all three standard files when controlling, else (in a
// session of its own, with no controlling terminal) only its outputs.
// An empty port names the terminal's own device.
OnPty ListWithPortOnPty(const std::string& folder, bool controlling, std::string port) {
  OnPty run;
  int master = -1, slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return run;
  if (port.empty()) port = name;
  tcgetattr(slave, &run.before);
  ft_child::Env env = {{"FT_PORT", "serial:" + port}, {"FT_TIMEOUT", "1"}};
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    if (controlling) {
      if (login_tty(slave) != 0) _exit(125);
    } else {
      int null = open("/dev/null", O_RDONLY);
      if (setsid() < 0 || dup2(null, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) _exit(125);
      close(slave);
    }
    ft_child::Exec({"/L"}, folder, env);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 20) > 0) {
      char buffer[512];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) run.seen.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
  }
  run.exit_code = ft_child::ExitCodeOf(status);
  tcgetattr(slave, &run.after);
  close(slave);
  close(master);
  return run;
}

TEST(OwnTerminalPort, TheTerminalFtRunsOnIsRefusedBeforeItIsOpened) {
  const struct {
    const char* what;
    bool controlling;
    std::string port;
  } cases[] = {
      {"its controlling terminal", true, ""},
      {"the terminal of its outputs, none controlling", false, ""},
      {"/dev/tty", true, "/dev/tty"},
  };
  test_support::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OnPty run = ListWithPortOnPty(folder.Root(), c.controlling, c.port);
    EXPECT_EQ(run.exit_code, 10) << run.seen;
    const std::string port = c.port.empty() ? "/dev/pts/" : c.port;
    EXPECT_NE(run.seen.find("cannot use " + port), std::string::npos) << run.seen;
    EXPECT_NE(run.seen.find(": it is the terminal ft runs on; name the adapter board's serial port"),
              std::string::npos)
        << run.seen;
    // Never set up as the board's port: the terminal is as it was.
    EXPECT_EQ(run.after.c_lflag, run.before.c_lflag);
    EXPECT_EQ(run.after.c_iflag, run.before.c_iflag);
    EXPECT_EQ(run.after.c_cflag, run.before.c_cflag);
  }
}

}  // namespace
