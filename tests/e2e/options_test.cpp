// quorvel's command line as a Unix tool's: --help and --version answer
// without a terminal, an unknown option is an error, and without a terminal
// the program says so in one line instead of starting.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "terminal.h"

extern char** environ;

namespace {

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs quorvel with standard input from /dev/null and its two outputs read
// through pipes until both end.
Outcome RunQuorvel(const std::vector<std::string>& args) {
  Outcome outcome;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return outcome;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  std::string program = e2e::QuorvelPath();
  std::vector<char*> argv{program.data()};
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return outcome;
  }
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* targets[2] = {&outcome.out, &outcome.err};
  int open_count = 2;
  while (open_count > 0 && poll(fds, 2, 10000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        targets[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

TEST(OptionsTest, HelpShowsTheMaskTheEnvironmentAndTheKeys) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    Outcome outcome = RunQuorvel({option});
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_TRUE(outcome.out.starts_with("Usage: quorvel [MASK]\n")) << outcome.out;
    for (const char* part : {"QUORVEL_DRIVES", "COMSPEC", "FT_PORT", "ft --probe", "FT_STORE", "FT_TEXT,", "FT_TEXT_TYPES",
                             "Esc", "Ctrl-Y", "Ctrl-\\", "F1 ", "Fetched files"}) {
      EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
    }
    // Read on the 80-column terminal quorvel needs: no line may wrap there.
    std::size_t start = 0;
    for (std::size_t end; (end = outcome.out.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LE(end - start, 80u) << outcome.out.substr(start, end - start);
    }
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(OptionsTest, VersionAnswersTheVersion) {
  for (const char* option : {"--version", "-V"}) {
    Outcome outcome = RunQuorvel({option});
    EXPECT_EQ(outcome.exit_code, 0) << option;
    EXPECT_EQ(outcome.out, "quorvel 1.1\n") << option;
  }
}

TEST(OptionsTest, AnUnknownOptionIsAnErrorWithExitCodeTwo) {
  Outcome outcome = RunQuorvel({"--colour"});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "quorvel: unknown option '--colour'\nTry 'quorvel --help'.\n");
}

// A mask, even one that looks like an option after "--", is not an option:
// the program goes on to look for its terminal.
TEST(OptionsTest, WithoutATerminalOneLineSaysSoAndTheExitCodeIsOne) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"A:\\*.*"}, {"-x"}, {"--", "--help"}, {"--", "-h"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    Outcome outcome = RunQuorvel(args);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "quorvel: standard input is not a terminal\n");
  }
}

}  // namespace
