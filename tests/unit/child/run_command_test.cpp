// RunCommand with real children on a pty: output through the vector, exit
// codes, load errors, the child's surroundings, keys, and the end of a run.

// Test label: threaded

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "child_path.h"
#include "child_pump.h"
#include "dos.h"
#include "headless_console.h"
#include "interpreter_path.h"
#include "keys.h"
#include "run_command.h"
#include "service_vector.h"
#include "video.h"
#include "child_test_support.h"

namespace {

using child_test::captured;
using platform::RunCommand;

// SetUp points COMSPEC here, and LoadErrors sets it back to this after each case.
const std::string kInterpreter = std::string(QUORVEL_BINARY_DIR) + "/quorvel-command";

// Each test starts with nothing captured, the capturing handler on the service vector and COMSPEC
// naming the built interpreter. These are process-wide, so TearDown takes the vector, the console
// and COMSPEC back, even after an ASSERT that left a test early.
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
    // A console made in a test body is gone by now, so its address must not stay set for the next
    // run.
    platform::SetActiveConsole(nullptr);
    unsetenv("COMSPEC");
  }
  child_test::TempFolder folder;
};

TEST_F(RunCommandTest, OutputReachesTheVectorAndNothingIsDrawn) {
  platform::ResetVideo();
  platform::SetCursor(7, 9);
  // A copy taken before the run, so that both the cells and the cursor can be compared with it
  // afterwards.
  platform::VideoMemory before = platform::Video();

  // The doubled backslashes reach printf as \t and \n, and printf itself makes the tab and the
  // line feed.
  EXPECT_EQ(RunCommand("/usr/bin/printf ab\\tc\\nd", false), 0);
  EXPECT_EQ(captured, "ab\tc\r\nd");  // the terminal sends a line end as CR LF
  EXPECT_EQ(platform::LastChildExitCode(), 0);
  EXPECT_EQ(platform::GetServiceVector(), &child_test::CaptureHandler);
  EXPECT_EQ(std::memcmp(before.cells, platform::Video().cells, sizeof before.cells), 0);
  EXPECT_EQ(platform::Video().cursor_row, 7);
  EXPECT_EQ(platform::Video().cursor_column, 9);
}

TEST_F(RunCommandTest, AllOutputIsReadBeforeTheReturn) {
  // This is far more than a terminal holds at once, so some of it may still be waiting when head
  // exits. The bytes are all NUL, with no line feed for the terminal to widen to CR LF, so the
  // count stays exact.
  EXPECT_EQ(RunCommand("/usr/bin/head -c 300000 /dev/zero", false), 0);
  EXPECT_EQ(captured.size(), 300000u);
}

TEST_F(RunCommandTest, ExitCodesAreKept) {
  struct {
    const char* body;
    // A child ended by a signal gives 128 plus the signal's number: SIGTERM is 15, so 143.
    int exit_code;
  } cases[] = {
      {"exit 0", 0},
      {"exit 7", 7},
      {"kill -TERM $$", 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::string script = folder.AddScript("script", c.body);
    // The return value tells whether the program was loaded, so it is 0 even when the child exits
    // with 7 or dies by a signal.
    EXPECT_EQ(RunCommand(script, false), 0);
    EXPECT_EQ(platform::LastChildExitCode(), c.exit_code);
  }
}

TEST_F(RunCommandTest, LoadErrors) {
  std::string plain = folder.AddFile("plain", "not a program\n");
  std::string missing = folder.Path("missing");
  struct {
    std::string line;
    // True hands the line to the interpreter COMSPEC names; false runs the program the line itself
    // names.
    bool interpreter;
    // Null leaves the COMSPEC that SetUp set.
    const char* comspec;
    // 2 when the program is not there, whether or not its folder is; 5 when the path exists but
    // cannot be run, be it a plain file or a folder; 3 when COMSPEC is a DOS path into a folder
    // that does not exist.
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
    // No child ran, so there is no exit code to keep, and -1 cannot be mistaken for a real one.
    EXPECT_EQ(platform::LastChildExitCode(), -1);
    EXPECT_EQ(captured, "");
    setenv("COMSPEC", kInterpreter.c_str(), 1);
  }
}

TEST_F(RunCommandTest, InterpreterFromComspecGetsTheLine) {
  EXPECT_EQ(RunCommand("printf hello\\n", true), 0);
  EXPECT_EQ(captured, "hello\r\n");
  // The captured text gathers over runs, so the first run's output must go before the second is
  // checked.
  captured.clear();
  // An empty line runs the interpreter too, which does nothing.
  EXPECT_EQ(RunCommand("", false), 0);
  EXPECT_EQ(platform::LastChildExitCode(), 0);
  EXPECT_EQ(captured, "");
}

TEST_F(RunCommandTest, ChildHasItsOwnSessionOnADumbTerminalInTheCurrentDirectory) {
  child_test::InFolder in_folder(folder.Root());
  // The sed pattern is greedy and cuts up to the last ") ", so a process name with blanks or
  // brackets cannot shift the fields. From "123 (where) S 1 123 123 34816" it leaves "S 1 123 123
  // 34816", making $4 the session and $5 the terminal.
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
  // The last field ends at the CR, because the terminal sends echo's line feed as CR LF.
  std::getline(fields, tty_nr, '\r');
  EXPECT_EQ(term, "dumb");
  EXPECT_EQ(cwd, folder.Root());
  EXPECT_EQ(tty, "tty");
  EXPECT_EQ(session, pid) << "the child leads a session of its own";
  EXPECT_NE(tty_nr, "0") << "with a controlling terminal";
}

// The folder of the running program (here the test's) comes last on the
// child's PATH, where the interpreter finds an ft installed beside quorvel;
// a PATH that names it already is left as it is.
TEST_F(RunCommandTest, TheChildsPathEndsWithTheProgramsOwnFolder) {
  std::string own_folder = platform::FolderOf(platform::RunningProgramPath());
  ASSERT_FALSE(own_folder.empty());
  std::string script = folder.AddScript("path", "printf '%s' \"$PATH\"");
  const char* saved = std::getenv("PATH");
  // Copied at once, since the setenv calls below may make the pointer from getenv invalid.
  std::string before = saved != nullptr ? saved : "";
  // The first PATH lacks the program's folder and must gain it at the end; the second has it in
  // front and must come through unchanged.
  for (const std::string& path : {std::string("/usr/bin:/bin"), own_folder + ":/usr/bin"}) {
    SCOPED_TRACE(path);
    setenv("PATH", path.c_str(), 1);
    captured.clear();
    EXPECT_EQ(RunCommand(script, false), 0);
    EXPECT_EQ(captured, platform::PathWithFolderLast(path.c_str(), own_folder));
  }
  // Holds the loop's last result to a literal value, so that this case does not rest on
  // PathWithFolderLast alone.
  EXPECT_EQ(captured, own_folder + ":/usr/bin");
  setenv("PATH", before.c_str(), 1);
}

TEST_F(RunCommandTest, InheritedDescriptorsAreClosed) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // dup2 leaves the new descriptor without close-on-exec, so exec alone would hand it to the
  // child. The number 50 is well above those ls opens itself, so seeing it can only mean it was
  // inherited.
  ASSERT_EQ(dup2(pipe_fds[0], 50), 50);
  EXPECT_EQ(RunCommand("/bin/ls /proc/self/fd", false), 0);
  close(50);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  // Splitting at white space copes with both the CR LF line ends and the columns ls may use on a
  // terminal.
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
    // The child would sleep for 30 seconds, so a return within 10 shows that the key ended it.
    EXPECT_LT(child_test::SecondsSince(start), 10.0);
    // SIGINT is 2, so 130, the same with and without the interpreter between.
    EXPECT_EQ(platform::LastChildExitCode(), 128 + SIGINT);
    EXPECT_FALSE(platform::LastRunStopped()) << "Ctrl-C is the child's key, not a stop";
    EXPECT_EQ(console.keys_taken, 1);
    platform::SetActiveConsole(nullptr);
  }
}

TEST_F(RunCommandTest, BackgroundProcessHoldingTheTerminalDoesNotHangTheRun) {
  // The ignored hangup stays ignored across exec, so sleep outlives the script and keeps the
  // terminal open. As exec keeps the process number, $! is the number of sleep itself.
  std::string script = folder.AddScript("spawn",
                                        "(trap '' HUP; exec /bin/sleep 20) &\n"
                                        "echo $! > " + folder.Path("pid") + "\n"
                                        "echo done");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunCommand(script, false), 0);
  double seconds = child_test::SecondsSince(start);
  pid_t holder = std::atoi(folder.ReadFile("pid").c_str());
  // A missing or empty file gives 0, and kill with 0 would signal the test's whole process group,
  // so the test must stop here.
  ASSERT_GT(holder, 0);
  EXPECT_EQ(kill(holder, 0), 0) << "the background process should still be running";
  kill(holder, SIGKILL);
  // The sleeper holds the terminal for 20 seconds, so a run that waited for it to close would go
  // well past this limit.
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
  // A run of half a second may refresh 32 times at most, against 4000 lines written. The 2 leaves
  // room for the refreshes at the start and the end.
  EXPECT_LE(console.presents, seconds * 60 + 2);
  EXPECT_NE(captured.find("line 3999\r\n"), std::string::npos);
}

TEST_F(RunCommandTest, KeysQueuedOnAConsoleWithoutKeyboardStayForTheProgram) {
  platform::Headless().Clear();
  platform::Headless().PushKeys({platform::key::Ctrl('C'), platform::key::kEnter});
  EXPECT_EQ(RunCommand("/bin/sleep 0.2", false), 0);
  // Had the queued Ctrl-C reached the child, this would be 130.
  EXPECT_EQ(platform::LastChildExitCode(), 0);
  EXPECT_FALSE(platform::Headless().Empty());
  platform::Headless().Clear();
}

// The child's terminal: Backspace (08h) is its erase character, Ctrl-S and
// Ctrl-Q are plain keys, and its size is the one set for the run.
TEST_F(RunCommandTest, TheChildsTerminalErasesWithBackspaceHasNoFlowControlAndTheRunsSize) {
  platform::SetChildTerminalSize(78, 4);
  EXPECT_EQ(RunCommand("/bin/stty -a", false), 0);
  // Zeros bring back the default size, which the last check of this test sees as 25 rows of 80.
  // Without this the small size would carry over to later runs.
  platform::SetChildTerminalSize(0, 0);
  EXPECT_NE(captured.find("rows 4; columns 78;"), std::string::npos) << captured;
  EXPECT_NE(captured.find("erase = ^H;"), std::string::npos) << captured;
  // The blank and the minus matter: stty names the setting either way and marks it as off with the
  // minus.
  EXPECT_NE(captured.find(" -ixon"), std::string::npos) << captured;
  EXPECT_NE(captured.find(" -ixoff"), std::string::npos) << captured;
  EXPECT_NE(captured.find("intr = ^C;"), std::string::npos) << captured;

  captured.clear();
  EXPECT_EQ(RunCommand("/bin/stty size", false), 0);
  EXPECT_EQ(captured, "25 80\r\n") << "put back to the whole screen";
}

// A console whose keys a test types from another thread while a run lasts.
class TypedKeysConsole : public platform::Console {
 public:
  // Non-blocking, so that PollEvent returns at once when no key waits; close-on-exec, so that a
  // child does not inherit the pipe.
  TypedKeysConsole() {
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
  }
  ~TypedKeysConsole() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  // Called from the typing thread. A pipe takes a write this small whole, so PollEvent cannot read
  // half a key.
  void Type(std::uint16_t key) { (void)!write(fds_[1], &key, sizeof key); }
  void Present() override {
    if (first_present_ms < 0) first_present_ms = child_test::SecondsSince(start) * 1000;
  }
  platform::InputEvent WaitEvent() override { return {}; }
  // The wait time is ignored. With no key in the pipe the read fails and the event is left as it
  // was.
  bool PollEvent(platform::InputEvent& event, int) override {
    std::uint16_t key;
    if (read(fds_[0], &key, sizeof key) != sizeof key) return false;
    event = platform::InputEvent{};
    event.key = key;
    return true;
  }
  // Becomes readable as soon as Type writes, so a caller can wait on it for a key.
  int InputFd() const override { return fds_[0]; }
  bool HasMouse() const override { return false; }
  void Restore() override {}

  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  // Milliseconds from start to the first Present; negative until there has been one.
  double first_present_ms = -1;

 private:
  int fds_[2];
};

// Each Ctrl-Break asks harder: SIGINT, then SIGTERM, then SIGKILL, so a
// child that ignores the first two still ends at the third.
TEST_F(RunCommandTest, CtrlBreakSendsInterruptThenTerminationThenKill) {
  TypedKeysConsole console;
  platform::SetActiveConsole(&console);
  // The typist waits on files the child leaves, never on what it writes
  // (the run's own flow collects that).
  std::string ready = folder.Path("ready");
  // The traps are set before the ready file appears, so the first SIGINT cannot meet a shell
  // without them. The sleeps are short because a shell runs a trap only once the command in front
  // has ended.
  std::string script = folder.AddScript(
      "stubborn", "trap 'echo INT; touch " + folder.Path("int") + "' INT; trap 'echo TERM; touch " +
                      folder.Path("term") + "' TERM; touch " + ready + "; while :; do sleep 0.02; done");
  // RunCommand keeps this thread busy until the child ends, so the keys have to come from another.
  std::thread typist([&] {
    auto wait_for = [&](const std::string& path) {
      // Gives up after 500 waits of 10 ms, about 5 seconds, so the join below returns even if a
      // file never appears.
      for (int i = 0; i < 500 && access(path.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    };
    wait_for(ready);
    console.Type(platform::key::kCtrlBreak);
    // The next key waits until the trap for the last signal has run, so that each signal is seen
    // on its own.
    wait_for(folder.Path("int"));
    console.Type(platform::key::kCtrlBreak);
    wait_for(folder.Path("term"));
    console.Type(platform::key::kCtrlBreak);
  });
  EXPECT_EQ(RunCommand(script, false), 0);
  typist.join();
  EXPECT_TRUE(platform::LastRunStopped());
  EXPECT_TRUE(platform::StopAsked()) << "what the child writes now it says as it stops";
  // SIGKILL cannot be trapped; it is 9, so 137.
  EXPECT_EQ(platform::LastChildExitCode(), 128 + SIGKILL);
  EXPECT_NE(captured.find("INT\r\n"), std::string::npos) << captured;
  EXPECT_NE(captured.find("TERM\r\n"), std::string::npos) << captured;
  platform::SetActiveConsole(nullptr);
}

// The screen is shown when the run starts, not only once the child writes.
TEST_F(RunCommandTest, TheScreenIsShownWhenARunStartsEvenIfTheChildIsSilent) {
  TypedKeysConsole console;
  platform::SetActiveConsole(&console);
  // Restarts the clock, so that only the time from the call to the first refresh counts.
  console.start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunCommand("/bin/sleep 0.5", false), 0);
  EXPECT_GE(console.first_present_ms, 0);
  // The child is silent for 500 ms, so a refresh that came only at its end would miss this limit.
  EXPECT_LT(console.first_present_ms, 250) << "the first refresh came only at the end";
  EXPECT_FALSE(platform::LastRunStopped());
  EXPECT_FALSE(platform::StopAsked()) << "a new run starts with no stop asked";
  platform::SetActiveConsole(nullptr);
}

}  // namespace

namespace {

// The interpreter built with the program: where the install puts it, by its
// path from the program's folder, else beside the program (the build
// folder), and the load then fails as not found when that has none either.
TEST(BuiltInInterpreterTest, AmongTheHelperProgramsElseBesideTheProgram) {
  child_test::TempFolder folder;
  folder.AddScript("prefix/bin/quorvel-command", "exit 0");
  folder.AddScript("prefix/libexec/quorvel/quorvel-command", "exit 0");
  folder.AddScript("build/quorvel-command", "exit 0");
  folder.AddFile("broken/libexec/quorvel/quorvel-command", "not executable");
  // Makes broken/bin exist, so that the path through ".." can be followed and the helper there is
  // passed over for not being executable, not for a missing folder.
  folder.AddFile("broken/bin/.keep", "");
  const std::string helpers = "../libexec/quorvel";
  struct Case {
    const char* program;
    std::string expected;
  } cases[] = {
      {"prefix/bin/quorvel", folder.Path("prefix/bin/../libexec/quorvel/quorvel-command")},
      {"build/quorvel", folder.Path("build/quorvel-command")},
      {"broken/bin/quorvel", folder.Path("broken/bin/quorvel-command")},
  };
  for (const Case& c : cases) {
    // The programs named do not exist; only their folder counts. The last case expects a path with
    // no file behind it.
    EXPECT_EQ(platform::BuiltInInterpreter(folder.Path(c.program), helpers), c.expected) << c.program;
  }
}

}  // namespace
