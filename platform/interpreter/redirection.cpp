#include "redirection.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "dos.h"

namespace platform::interpreter {

bool ApplyRedirections(const std::vector<Redirection>& redirections, const char*& message) {
  for (const Redirection& redirection : redirections) {
    const bool input = redirection.kind == Redirection::Kind::kInput;
    message = input ? "File not found" : "File creation error";
    int fd = -1;
    if (input) {
      std::string host_path;
      if (dos::ResolvePath(redirection.file, host_path) != 0) return false;
      fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
    } else {
      // Never through a symbolic link planted under the name.
      const bool append = redirection.kind == Redirection::Kind::kAppend;
      if (dos::CreateFile(redirection.file, append, fd) != 0) return false;
    }
    // The later of two redirections of one handle wins, as it replaces the first.
    int target = input ? STDIN_FILENO : STDOUT_FILENO;
    bool moved = dup2(fd, target) == target;
    close(fd);
    if (!moved) return false;
  }
  return true;
}

}  // namespace platform::interpreter
