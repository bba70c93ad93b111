#include "handheld_note.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "child_path.h"
#include "ft_outcome.h"
#include "program_search.h"

extern char** environ;

namespace shell {

namespace {

constexpr std::string_view kPrefix = "Handheld: ";
constexpr auto kBound = std::chrono::seconds(1);
constexpr std::size_t kMostRead = 256;

// What program --where writes on its standard output within the bound;
// empty when it fails, says nothing or takes longer (it is then killed).
std::string AskWhere(const std::string& program) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--where"), nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return "";
  }

  std::string said;
  auto deadline = std::chrono::steady_clock::now() + kBound;
  bool ended = false;
  while (!ended && said.size() < kMostRead) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{out[0], POLLIN, 0};
    int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    char buffer[kMostRead];
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended = true;
    } else {
      said.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(out[0]);
  // A program that closed its output is given what is left of the bound to
  // end; one still writing or silent at the bound is killed.
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return "";
    if (!ended || std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return "";
    }
    usleep(2000);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  std::size_t line_end = said.find('\n');
  if (line_end == std::string::npos) return "";
  return said.substr(0, line_end);
}

}  // namespace

std::string HandheldNoteFor(const char* comspec, const char* path, const std::string& folder) {
  if (comspec != nullptr && comspec[0] != '\0') return "";
  // FT as the command interpreter finds it, with quorvel's own folder last.
  std::string ft;
  std::string note(kPrefix);
  if (!platform::interpreter::FindProgram("ft", platform::PathWithFolderLast(path, folder), ft)) {
    return note += transfer::kFtNotFound;
  }
  std::string line = AskWhere(ft);
  if (line.empty()) return "";
  return note += line;
}

std::string HandheldNote() {
  return HandheldNoteFor(std::getenv("COMSPEC"), std::getenv("PATH"),
                         platform::FolderOf(platform::RunningProgramPath()));
}

}  // namespace shell
