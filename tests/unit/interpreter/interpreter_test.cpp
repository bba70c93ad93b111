// The command interpreter as a program: "/C line" in, its output, files and
// exit status out.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "child_test_support.h"

// The tests start the built interpreter as a child process in a temporary folder of small shell
// scripts and compare its output and its end with what is expected. SetUp writes the scripts,
// RunLine wraps a command line in "/C ", and Run builds the arguments and environment, forks,
// collects the output through a pipe and waits. The raw wait status is kept, so a death by signal
// can be told from an exit code. The rows of a table share one folder, so files written by one row
// are there for the next.
extern char** environ;

namespace {

const std::string kInterpreter = std::string(QUORVEL_BINARY_DIR) + "/quorvel-command";

struct Outcome {
  std::string output;  // standard output and error together
  int status = -1;     // as waitpid gives it
  // A process ended by a signal has no exit code and gives -1, which no row of the tables expects.
  int ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The brackets show where each argument begins and ends, so "[a b]" and "[a][b]" cannot be
    // mixed up.
    folder.AddScript("bin/args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo");
    folder.AddScript("bin/exit7", "echo leaving; exit 7");
    folder.AddScript("bin/killself", "kill -TERM $$");
    // Tool and tool differ in case alone, which needs a file system that keeps them apart. "Tool"
    // has to run the exact name, while "TOOL", matching neither, falls to the lower-case one.
    folder.AddScript("bin/Tool", "echo as written");
    folder.AddScript("bin/tool", "echo lower case");
    // Lies in the current folder but not on PATH: plain "planted" has to fail, and ".\PLANTED" has
    // to run it.
    folder.AddScript("work/planted", "echo planted ran");
    folder.AddFile("work/input.txt", "line one\nline two\n");
    folder.AddFile("work/notes.txt", "");
  }

  // Runs the interpreter with argv[1..] = arguments in work/, PATH = bin/
  // then the system's folders.
  Outcome Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> env_words;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      std::string text(*entry);
      // PATH is dropped to be replaced below, and QUORVEL_DRIVES is dropped so that a setting on
      // the tester's machine cannot change the results.
      if (text.rfind("PATH=", 0) != 0 && text.rfind("QUORVEL_DRIVES=", 0) != 0) env_words.push_back(text);
    }
    env_words.push_back("PATH=" + folder.Path("bin") + ":/usr/bin:/bin");
    std::vector<std::string> argv_words = {kInterpreter};
    argv_words.insert(argv_words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    // The pointers lead into the strings of argv_words and env_words, so neither vector may grow
    // or change from here until execve. Both pointer lists end in a null, as execve demands.
    for (std::string& word : argv_words) argv.push_back(word.data());
    for (std::string& word : env_words) envp.push_back(word.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    std::string work = folder.Path("work");

    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
      // Both outputs go into the same pipe, so messages and program output arrive in the order
      // they were written.
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      close(out[1]);
      // The child leaves by _exit, so it neither runs the test program's exit handlers nor flushes
      // a copy of its buffers. 99 and 98 tell a failed chdir and a failed execve apart.
      if (chdir(work.c_str()) != 0) _exit(99);
      execve(argv[0], argv.data(), envp.data());
      _exit(98);
    }
    // The parent has to give up its own write end, or the read loop would never see the end of the
    // pipe.
    close(out[1]);
    Outcome outcome;
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    // Waiting comes after the pipe is drained: a child with more output than the pipe holds would
    // otherwise block in its write while the parent waits for it.
    waitpid(pid, &outcome.status, 0);
    return outcome;
  }
  // The whole line travels as a single argument, so the splitting into words is the interpreter's
  // own work.
  Outcome RunLine(const std::string& line) { return Run({"/C " + line}); }

  child_test::TempFolder folder;
};

// Words end at blanks and tabs, and nothing else is interpreted: quotes do not join words, and
// $HOME, ~, |, ; and wildcards reach the program as typed. A closing dot on the program's name is
// ignored, and the program's exit code becomes the interpreter's, as the 7 of exit7 shows.
TEST_F(InterpreterTest, WordsAndProgramLookup) {
  struct {
    const char* line;
    const char* output;
    int exit_code;
  } cases[] = {
      {"args A:\\*.* x?y \\\\srv\\share *", "[A:\\*.*][x?y][\\\\srv\\share][*]\n", 0},
      {"args one   two\ttab", "[one][two][tab]\n", 0},
      {"args \"quoted words\" $HOME ~ a|b;c", "[\"quoted][words\"][$HOME][~][a|b;c]\n", 0},
      {"ARGS found", "[found]\n", 0},
      {"ARGS. closing-dot", "[closing-dot]\n", 0},
      {"..\\BIN\\ARGS. closing-dot", "[closing-dot]\n", 0},
      {"Tool", "as written\n", 0},
      {"TOOL", "lower case\n", 0},
      {"exit7", "leaving\n", 7},
      {"nosuch x", "Bad command or file name\n", 1},
      {"planted", "Bad command or file name\n", 1},
      {".\\PLANTED", "planted ran\n", 0},
      {"..\\BIN\\ARGS via-dos-path", "[via-dos-path]\n", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Outcome outcome = RunLine(c.line);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(outcome.ExitCode(), c.exit_code);
  }
}

// Arguments after /c are joined into one command line, and the switch works in lower case. Without
// any arguments the exit code is 1.
TEST_F(InterpreterTest, TailMayArriveInPieces) {
  Outcome outcome = Run({"/c", "args", "a", "b"});
  EXPECT_EQ(outcome.output, "[a][b]\n");
  EXPECT_EQ(Run({}).ExitCode(), 1);
}

TEST_F(InterpreterTest, ProgramEndedBySignalEndsTheInterpreterAlike) {
  Outcome outcome = RunLine("killself");
  // The interpreter itself has to die by the signal; turning it into an ordinary exit code would
  // fail here.
  ASSERT_TRUE(WIFSIGNALED(outcome.status));
  EXPECT_EQ(WTERMSIG(outcome.status), SIGTERM);
}

// The rows depend on their order: the first creates OUT.TXT, the second appends to it, the third
// replaces both lines. A redirection may stand amid the words, as in "args > NOTES.TXT x", which
// still passes x and writes to the existing notes.txt. "nosuch > EMPTY.TXT" leaves an empty file,
// since the output is opened although the program is not found.
TEST_F(InterpreterTest, Redirections) {
  struct {
    const char* line;
    const char* output;
    int exit_code;
    const char* file;      // in work/, "" for none
    const char* contents;  // of that file afterwards
  } cases[] = {
      {"args hello > OUT.TXT", "", 0, "OUT.TXT", "[hello]\n"},
      {"args again >>OUT.TXT", "", 0, "OUT.TXT", "[hello]\n[again]\n"},
      {"args new>OUT.TXT", "", 0, "OUT.TXT", "[new]\n"},
      {"cat < INPUT.TXT", "line one\nline two\n", 0, "", ""},
      {"cat <input.txt >COPY.TXT", "", 0, "COPY.TXT", "line one\nline two\n"},
      {"args > NOTES.TXT x", "", 0, "notes.txt", "[x]\n"},
      {"nosuch > EMPTY.TXT", "Bad command or file name\n", 1, "EMPTY.TXT", ""},
      {"cat < MISSING.TXT", "File not found\n", 1, "", ""},
      {"args x > NODIR\\OUT.TXT", "File creation error\n", 1, "", ""},
      {"args x >", "Syntax error\n", 1, "", ""},
      {"args dot > DOTTED.", "", 0, "DOTTED", "[dot]\n"},
      {"cat < INPUT.TXT.", "line one\nline two\n", 0, "", ""},
      // A symbolic link planted under the name is never written through.
      {"args x > LINK.TXT", "File creation error\n", 1, "LINK.TXT", "kept"},
      {"args x >> LINK.TXT", "File creation error\n", 1, "LINK.TXT", "kept"},
      {"args x > DANGLING.TXT", "File creation error\n", 1, "", ""},
      {"args x > READONLY.TXT", "File creation error\n", 1, "READONLY.TXT", "locked"},
  };
  folder.AddFile("target.txt", "kept");
  // A link's relative target counts from the link's own folder, so ../target.txt in work/ is
  // target.txt beside it.
  ASSERT_EQ(symlink("../target.txt", folder.Path("work/LINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("../nowhere.txt", folder.Path("work/DANGLING.TXT").c_str()), 0);
  folder.AddFile("work/READONLY.TXT", "locked");
  ASSERT_EQ(chmod(folder.Path("work/READONLY.TXT").c_str(), 0444), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Outcome outcome = RunLine(c.line);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(outcome.ExitCode(), c.exit_code);
    // Rows with "" check the output and exit code alone.
    if (*c.file != '\0') {
      EXPECT_EQ(folder.ReadFile("work/" + std::string(c.file)), c.contents);
    }
  }
  // LINK.TXT reading "kept" covers the name; this covers the file behind the link.
  EXPECT_EQ(folder.ReadFile("target.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("nowhere.txt"))) << "a dangling link is not followed either";
}

}  // namespace
