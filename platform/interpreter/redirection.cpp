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
    std::string host_path;
    if (dos::ResolvePath(redirection.file, host_path) != 0) return false;
    int flags = O_RDONLY;
    if (redirection.kind == Redirection::Kind::kOutput) flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (redirection.kind == Redirection::Kind::kAppend) flags = O_WRONLY | O_CREAT | O_APPEND;
    int fd = open(host_path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The later of two redirections of one handle wins, as it replaces the first.
    int target = input ? STDIN_FILENO : STDOUT_FILENO;
    bool moved = dup2(fd, target) == target;
    close(fd);
    if (!moved) return false;
  }
  return true;
}

}  // namespace platform::interpreter
