#include "as_nobody.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "reachable_copy.h"

namespace e2e {

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// True when the user nobody exists and may run the program at path.
bool NobodyCanRun(const std::string& path) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return false;
  pid_t pid = fork();
  if (pid == 0) {
    bool dropped = setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
    _exit(dropped && access(path.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string StartAsNobodyWhenRoot(StartOptions& options, const std::string& copies) {
  if (geteuid() != 0) return "";
  if (access(kSetpriv, X_OK) != 0) return "root, and no setpriv to become nobody";
  // The program with what it runs from its own folder, copied where nobody
  // may reach them: the build folder may be in a private tree.
  const std::filesystem::path built = std::filesystem::path(options.program).parent_path();
  std::string program = test_support::CopyForEveryone(options.program, copies);
  if (program.empty()) return "cannot copy " + options.program + " into " + copies;
  for (const char* beside : {"quorvel-command", "ft"}) {
    if (std::filesystem::exists(built / beside) && test_support::CopyForEveryone(built / beside, copies).empty()) {
      return "cannot copy " + (built / beside).string() + " into " + copies;
    }
  }
  if (!NobodyCanRun(program)) return "the user nobody cannot reach " + copies;
  options.program = program;
  const group* nogroup = getgrnam("nogroup");
  std::vector<std::string> args = {"--reuid=nobody", nogroup != nullptr ? "--regid=nogroup" : "--regid=nobody",
                                   "--clear-groups", options.program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  options.program = kSetpriv;
  options.args = std::move(args);
  return "";
}

}  // namespace e2e
