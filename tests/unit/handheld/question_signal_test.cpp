// The overwrite question turns the terminal's echo off for its one key: a
// Ctrl-C or a SIGTERM while it waits ends ft by that signal, and the
// terminal has its modes back, whichever handler is in charge then (none
// of ft's own for a send of one file, the safe write's and the run's for
// a fetch).

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <string>
#include <vector>

#include "ft_child.h"
#include "temp_folder.h"

namespace {

struct Ended {
  bool asked = false;       // the question was seen, with the echo off
  std::string seen;         // all that ft wrote on its terminal
  int exit_code = -1;
  termios before {}, after {};  // the terminal's modes before ft and after it ended
};

// Reads what ft has written so far, waiting up to wait_ms for it.
void Drain(int master, std::string& seen, int wait_ms) {
  pollfd ready{master, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0) return;
  char buffer[512];
  ssize_t n = read(master, buffer, sizeof buffer);
  if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
}

// ft on a terminal of its own, its controlling one; once it asks question
// with the echo off, the signal comes: as the Ctrl-C key when by_key, else
// sent to it. The test keeps the terminal's far side open, so that its
// modes can be read after ft has gone.
Ended SignalledAtTheQuestion(const std::vector<std::string>& args, const std::string& folder,
                             const ft_child::Env& env, const std::string& question, int sig, bool by_key) {
  Ended ended;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return ended;
  tcgetattr(slave, &ended.before);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(125);
    ft_child::Exec(args, folder, env);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ended.asked && std::chrono::steady_clock::now() < deadline) {
    Drain(master, ended.seen, 50);
    termios now {};
    ended.asked = ended.seen.find(question) != std::string::npos && tcgetattr(slave, &now) == 0 &&
                  (now.c_lflag & ECHO) == 0;
  }
  if (ended.asked) {
    if (by_key) {
      char interrupt = static_cast<char>(ended.before.c_cc[VINTR]);
      if (write(master, &interrupt, 1) != 1) kill(pid, SIGKILL);
    } else {
      kill(pid, sig);
    }
  } else {
    kill(pid, SIGKILL);
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
    Drain(master, ended.seen, 20);
  }
  ended.exit_code = ft_child::ExitCodeOf(status);
  tcgetattr(slave, &ended.after);
  close(slave);
  close(master);
  return ended;
}

class QuestionSignalTest : public ::testing::Test {
 protected:
  QuestionSignalTest() {
    for (const char* name : {"A.TXT", "B.TXT"}) {
      folder_.AddFile(std::string("pc/") + name, "the PC's");
      folder_.AddFile(std::string("store/") + name, "the handheld's");
    }
  }
  ft_child::Env Env() const {
    return {{"FT_STORE", folder_.Path("store")}, {"QUORVEL_DRIVES", "C=" + folder_.Path("pc")}};
  }
  test_support::TempFolder folder_;
};

TEST_F(QuestionSignalTest, ASignalAtTheQuestionLeavesTheTerminalAsItWas) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string question;
  } forms[] = {
      {"a send of one file", {"/T", "A.TXT"}, "A.TXT exists. Overwrite (Y/N)?"},
      {"a fetch of one file", {"/R", "A.TXT"}, "A.TXT exists. Overwrite (Y/N)?"},
      {"a fetch of several files", {"/R", "A.TXT", "B.TXT"}, "A.TXT exists. Overwrite (Y/N/A)?"},
  };
  const struct {
    const char* what;
    int sig;
    bool by_key;
  } signals[] = {{"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}};
  for (const auto& form : forms) {
    for (const auto& signal : signals) {
      SCOPED_TRACE(std::string(form.what) + ", " + signal.what);
      Ended ended = SignalledAtTheQuestion(form.args, folder_.Path("pc"), Env(), form.question, signal.sig,
                                           signal.by_key);
      ASSERT_TRUE(ended.asked) << ended.seen;
      EXPECT_EQ(ended.exit_code, 128 + signal.sig) << ended.seen;
      EXPECT_EQ(ended.after.c_lflag, ended.before.c_lflag);
      EXPECT_EQ(ended.after.c_cc[VMIN], ended.before.c_cc[VMIN]);
      EXPECT_EQ(ended.after.c_cc[VTIME], ended.before.c_cc[VTIME]);
      EXPECT_EQ(folder_.ReadFile("pc/A.TXT"), "the PC's");
      EXPECT_EQ(folder_.ReadFile("store/A.TXT"), "the handheld's");
    }
  }
}

}  // namespace
