/*
 * Writes a buffer out through write alone, going on after short writes, until one fails.
 */
#include "ready_text.h"

#include <unistd.h>

namespace handheld {

void WriteAllTo(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace handheld
