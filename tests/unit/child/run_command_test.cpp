// RunCommand with real children on a pty: output through the vector, exit
// codes, load errors, the child's surroundings, keys, and the end of a run.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "dos.h"
#include "headless_console.h"
#include "keys.h"
#include "run_command.h"
#include "service_vector.h"
#include "video.h"
#include "child_test_support.h"

namespace {

using child_test::captured;
using platform::RunCommand;

const std::string kInterpreter = std::string(QUORVEL_BINARY_DIR) + "/quorvel-command";

class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    captured.clear();
    platform::SetServiceVector(child_test::CaptureHandler);
    setenv("COMSPEC", kInterpreter.c_str(), 1);
    platform::dos::InitDrives();
  }
  void TearDown() override {
    platform::SetServiceVector(nullptr);
    platform::SetActiveConsole(nullptr);
    unsetenv("COMSPEC");
  }
  child_test::TempFolder folder;
};

TEST_F(RunCommandTest, OutputReachesTheVectorAndNothingIsDrawn) {
  platform::ResetVideo();
  platform::SetCursor(7, 9);
  platform::VideoMemory before = platform::Video();

  EXPECT_EQ(RunCommand("/usr/bin/printf ab\\tc\\nd", false), 0);
  EXPECT_EQ(captured, "ab\tc\r\nd");  // the terminal sends a line end as CR LF
  EXPECT_EQ(platform::LastChildExitCode(), 0);
  EXPECT_EQ(platform::GetServiceVector(), &child_test::CaptureHandler);
  EXPECT_EQ(std::memcmp(before.cells, platform::Video().cells, sizeof before.cells), 0);
  EXPECT_EQ(platform::Video().cursor_row, 7);
  EXPECT_EQ(platform::Video().cursor_column, 9);
}

TEST_F(RunCommandTest, AllOutputIsReadBeforeTheReturn) {
  EXPECT_EQ(RunCommand("/usr/bin/head -c 300000 /dev/zero", false), 0);
  EXPECT_EQ(captured.size(), 300000u);
}

TEST_F(RunCommandTest, ExitCodesAreKept) {
  struct {
    const char* body;
    int exit_code;
  } cases[] = {
      {"exit 0", 0},
      {"exit 7", 7},
      {"kill -TERM $$", 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::string script = folder.AddScript("script", c.body);
    EXPECT_EQ(RunCommand(script, false), 0);
    EXPECT_EQ(platform::LastChildExitCode(), c.exit_code);
  }
}

TEST_F(RunCommandTest, LoadErrors) {
  std::string plain = folder.AddFile("plain", "not a program\n");
  std::string missing = folder.Path("missing");
  struct {
    std::string line;
    bool interpreter;
    const char* comspec;
    int result;
  } cases[] = {
      {missing + " arg", false, nullptr, 2},
      {folder.Path("nowhere/prog"), false, nullptr, 2},
      {plain, false, nullptr, 5},
      {folder.Root(), false, nullptr, 5},
      {"printf x", true, "/nonexistent/command", 2},
      {"printf x", true, "C:\\NONEXIST\\COMMAND.COM", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + (c.comspec != nullptr ? std::string(" COMSPEC=") + c.comspec : ""));
    if (c.comspec != nullptr) setenv("COMSPEC", c.comspec, 1);
    EXPECT_EQ(RunCommand(c.line, c.interpreter), c.result);
    EXPECT_EQ(platform::LastChildExitCode(), -1);
    EXPECT_EQ(captured, "");
    setenv("COMSPEC", kInterpreter.c_str(), 1);
  }
}

TEST_F(RunCommandTest, InterpreterFromComspecGetsTheLine) {
  EXPECT_EQ(RunCommand("printf hello\\n", true), 0);
  EXPECT_EQ(captured, "hello\r\n");
  captured.clear();
  // An empty line runs the interpreter too, which does nothing.
  EXPECT_EQ(RunCommand("", false), 0);
  EXPECT_EQ(platform::LastChildExitCode(), 0);
  EXPECT_EQ(captured, "");
}

TEST_F(RunCommandTest, ChildHasItsOwnSessionOnADumbTerminalInTheCurrentDirectory) {
  child_test::InFolder in_folder(folder.Root());
  std::string script = folder.AddScript(
      "where", "t=none; test -t 0 && test -t 1 && test -t 2 && t=tty\n"
               "set -- $(sed 's/.*) //' /proc/$$/stat)\n"
               "echo \"$TERM|$(pwd)|$t|$4|$$|$5\"");
  EXPECT_EQ(RunCommand(script, false), 0);
  // /proc/PID/stat after the name: state ppid pgrp session tty_nr ...
  std::istringstream fields(captured);
  std::string term, cwd, tty, session, pid, tty_nr;
  std::getline(fields, term, '|');
  std::getline(fields, cwd, '|');
  std::getline(fields, tty, '|');
  std::getline(fields, session, '|');
  std::getline(fields, pid, '|');
  std::getline(fields, tty_nr, '\r');
  EXPECT_EQ(term, "dumb");
  EXPECT_EQ(cwd, folder.Root());
  EXPECT_EQ(tty, "tty");
  EXPECT_EQ(session, pid) << "the child leads a session of its own";
  EXPECT_NE(tty_nr, "0") << "with a controlling terminal";
}

TEST_F(RunCommandTest, InheritedDescriptorsAreClosed) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  ASSERT_EQ(dup2(pipe_fds[0], 50), 50);
  EXPECT_EQ(RunCommand("/bin/ls /proc/self/fd", false), 0);
  close(50);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  std::istringstream words(captured);
  std::string word;
  int count = 0;
  while (words >> word) {
    EXPECT_NE(word, "50");
    ++count;
  }
  EXPECT_EQ(count, 4) << captured;  // 0, 1, 2 and the folder ls reads
}

TEST_F(RunCommandTest, CtrlCEndsAChildThatNeverExits) {
  for (bool interpreter : {false, true}) {
    SCOPED_TRACE(interpreter ? "through the interpreter" : "directly");
    child_test::DelayedKeyConsole console(platform::key::Ctrl('C'), 200);
    platform::SetActiveConsole(&console);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunCommand(interpreter ? "sleep 30" : "/bin/sleep 30", interpreter), 0);
    EXPECT_LT(child_test::SecondsSince(start), 10.0);
    EXPECT_EQ(platform::LastChildExitCode(), 128 + SIGINT);
    EXPECT_EQ(console.keys_taken, 1);
    platform::SetActiveConsole(nullptr);
  }
}

TEST_F(RunCommandTest, BackgroundProcessHoldingTheTerminalDoesNotHangTheRun) {
  std::string script = folder.AddScript("spawn",
                                        "(trap '' HUP; exec /bin/sleep 20) &\n"
                                        "echo $! > " + folder.Path("pid") + "\n"
                                        "echo done");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunCommand(script, false), 0);
  double seconds = child_test::SecondsSince(start);
  pid_t holder = std::atoi(folder.Read("pid").c_str());
  ASSERT_GT(holder, 0);
  EXPECT_EQ(kill(holder, 0), 0) << "the background process should still be running";
  kill(holder, SIGKILL);
  EXPECT_LT(seconds, 3.0);
  EXPECT_EQ(captured, "done\r\n");
  EXPECT_EQ(platform::LastChildExitCode(), 0);
}

TEST_F(RunCommandTest, DisplayIsRefreshedAtMostOnceAFrameAndAtTheEnd) {
  child_test::CountingConsole console;
  platform::SetActiveConsole(&console);
  std::string script = folder.AddScript("lines", "i=0; while [ $i -lt 4000 ]; do echo line $i; i=$((i+1)); done");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunCommand(script, false), 0);
  double seconds = child_test::SecondsSince(start);
  EXPECT_GE(console.presents, 1);
  EXPECT_LE(console.presents, seconds * 60 + 2);
  EXPECT_NE(captured.find("line 3999\r\n"), std::string::npos);
}

TEST_F(RunCommandTest, KeysQueuedOnAConsoleWithoutKeyboardStayForTheProgram) {
  platform::Headless().Clear();
  platform::Headless().PushKeys({platform::key::Ctrl('C'), platform::key::kEnter});
  EXPECT_EQ(RunCommand("/bin/sleep 0.2", false), 0);
  EXPECT_EQ(platform::LastChildExitCode(), 0);
  EXPECT_FALSE(platform::Headless().Empty());
  platform::Headless().Clear();
}

}  // namespace
