/*
 * Loops over read until the span is full, taking an interrupted call as no progress and a return
 * of 0 as a file that ended early; an empty span succeeds without a read.
 */
#include "read_exactly.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace handheld {

bool ReadExactly(int fd, std::span<std::uint8_t> data, std::string& error) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n == 0 ? "the file got shorter while it was sent" : std::string("read error: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace handheld
