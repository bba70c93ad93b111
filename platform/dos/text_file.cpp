// Text files read line by line. A line ends at CR, CR LF or a bare LF (the
// host's own line end); Ctrl-Z ends the file as the physical end does; a line
// longer than the caller's string is cut and the rest of it skipped.

#include <unistd.h>

#include <cerrno>

#include "dos_internal.h"

namespace platform::dos {

namespace {

constexpr std::size_t kBufferSize = 4096;
constexpr unsigned char kCtrlZ = 0x1A;

// Makes the next character available: false at the end of the file (or
// after a Ctrl-Z) and on a read error, which goes to error.
bool NextAvailable(TextFile& file, int& error) {
  if (file.position < file.filled) {
    if (file.buffer[file.position] != kCtrlZ) return true;
    file.at_end = true;
    file.position = file.filled;
  }
  if (file.at_end) return false;
  ssize_t count = 0;
  do {
    count = read(file.fd, file.buffer.data(), file.buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    error = DosErrorFromErrno(errno, kInvalidHandle);
    return false;
  }
  file.position = 0;
  file.filled = static_cast<std::size_t>(count);
  if (count == 0) file.at_end = true;
  return NextAvailable(file, error);
}

}  // namespace

int TextOpen(TextFile& file, std::string_view name) {
  file = TextFile{};
  int handle = -1;
  int error = OpenFile(name, kOpenRead, handle);
  if (error != 0) return error;
  file.fd = handle;
  file.buffer.resize(kBufferSize);
  return 0;
}

int TextReadLine(TextFile& file, std::string& line, std::size_t max_length) {
  line.clear();
  if (file.fd < 0) return kInvalidHandle;
  int error = file.pending_error;
  file.pending_error = 0;
  if (error != 0) return error;
  while (NextAvailable(file, error)) {
    unsigned char c = file.buffer[file.position++];
    if (c == '\n') return 0;
    if (c == '\r') {
      if (NextAvailable(file, error) && file.buffer[file.position] == '\n') ++file.position;
      return error;
    }
    if (line.size() < max_length) line += static_cast<char>(c);
  }
  return error;
}

bool TextEof(TextFile& file) {
  if (file.fd < 0) return true;
  if (file.pending_error != 0) return false;
  int error = 0;
  if (NextAvailable(file, error)) return false;
  // A read error is not the end: the next read answers it.
  file.pending_error = error;
  return error == 0;
}

int TextClose(TextFile& file) {
  if (file.fd < 0) return kInvalidHandle;
  int error = CloseFile(file.fd);
  file.fd = -1;
  std::vector<unsigned char>().swap(file.buffer);
  file.position = file.filled = 0;
  return error;
}

}  // namespace platform::dos
