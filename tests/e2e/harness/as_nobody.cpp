#include "as_nobody.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// True when the user nobody exists and may run the program at path (a
// build folder under a private home would not let it).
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

std::string StartAsNobodyWhenRoot(StartOptions& options) {
  if (geteuid() != 0) return "";
  if (access(kSetpriv, X_OK) != 0) return "root, and no setpriv to become nobody";
  if (!NobodyCanRun(options.program)) return "the user nobody cannot run " + options.program;
  const group* nogroup = getgrnam("nogroup");
  std::vector<std::string> args = {"--reuid=nobody", nogroup != nullptr ? "--regid=nogroup" : "--regid=nobody",
                                   "--clear-groups", options.program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  options.program = kSetpriv;
  options.args = std::move(args);
  return "";
}

}  // namespace e2e
