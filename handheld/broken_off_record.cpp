/*
 * Stores, reads back and removes a small text record of port, command and time in seconds, one
 * file for each device. OpenStateFolder yields the descriptor that the write, read and remove
 * calls work relative to, and RecordName the file name inside it. RecordName may answer with an
 * empty string, which callers have to check before using it. Reading yields nothing when the
 * record is absent, foreign or malformed.
 */
#include "broken_off_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "user_folders.h"

namespace handheld {

namespace {

// A record is three short lines; anything longer is no record of ours.
constexpr std::size_t kMaxRecord = 4096;

// One line of the record: a line end in a name would split it.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = '?';
  }
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, data, left);
    // A signal that arrives before any byte is written is no error; the same bytes are tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string DefaultStateFolder(const char* xdg_state_home, const char* home) {
  return UserFolder(xdg_state_home, home, ".local/state", "quorvel");
}

platform::OwnedFd OpenStateFolder(const std::string& folder, bool make, std::string& reason) {
  if (folder.empty()) {
    reason = "there is no home folder to keep it in";
    return {};
  }
  std::string error;
  if (make && !MakePrivateFolders(folder, error)) {
    reason = folder + " cannot be made: " + error;
    return {};
  }
  // O_NOFOLLOW: a symbolic link in the folder's place is refused, not
  // followed to wherever it leads.
  platform::OwnedFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    reason = folder + (errno == ELOOP || errno == ENOTDIR ? " is no folder (a symbolic link or a file)"
                                                          : std::string(" cannot be opened: ") + std::strerror(errno));
    return {};
  }
  struct stat info {};
  // Asked of the open descriptor, not of the path, so the folder checked is the very one the
  // caller goes on to use.
  if (fstat(fd.fd(), &info) != 0 || info.st_uid != geteuid()) {
    reason = folder + " belongs to another user";
    return {};
  }
  return fd;
}

std::string RecordName(const std::string& device) {
  struct stat info {};
  // stat follows symbolic links, so a link to a device yields the device's own number and
  // therefore the same record.
  if (stat(device.c_str(), &info) != 0) return "";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    // A device with major 188 and minor 0 gives "broken-off-188-0".
    return "broken-off-" + std::to_string(major(info.st_rdev)) + "-" + std::to_string(minor(info.st_rdev));
  }
  // The "i" keeps a file's name apart from a device's: inode 5 on device 8 gives
  // "broken-off-8-i5", never "broken-off-8-5".
  return "broken-off-" + std::to_string(info.st_dev) + "-i" + std::to_string(info.st_ino);
}

bool WriteRecord(int folder_fd, const std::string& name, const BrokenOffRecord& record, std::string& error) {
  std::string text = OneLine(record.port) + "\n" + OneLine(record.command) + "\n" + std::to_string(record.when) + "\n";
  std::string temporary = ".new-" + std::to_string(getpid()) + "-" + name;
  // A temporary left by a run of this pid that was killed is ours to replace.
  unlinkat(folder_fd, temporary.c_str(), 0);
  platform::OwnedFd fd(
      openat(folder_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) {
    error = std::strerror(errno);
    return false;
  }
  bool written = WriteAll(fd.fd(), text);
  if (!written) error = std::strerror(errno);
  // Closing can report a write error that write did not, so it counts as a failure too; an earlier
  // error text is kept.
  if (fd.Close() != 0 && written) {
    error = std::strerror(errno);
    written = false;
  }
  if (written && renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) != 0) {
    error = std::strerror(errno);
    written = false;
  }
  if (!written) unlinkat(folder_fd, temporary.c_str(), 0);
  return written;
}

std::optional<BrokenOffRecord> ReadRecord(int folder_fd, const std::string& name) {
  // O_NONBLOCK keeps the open from hanging if a FIFO stands under this name; the S_ISREG check
  // below then turns it away.
  platform::OwnedFd fd(openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat info {};
  std::string text;
  if (fstat(fd.fd(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
    char buffer[kMaxRecord];
    ssize_t n = read(fd.fd(), buffer, sizeof buffer);
    if (n > 0) text.assign(buffer, static_cast<std::size_t>(n));
  }
  fd.Close();
  std::size_t first = text.find('\n');
  // With no first line end, npos is passed on, so the single test below covers a missing first or
  // second one. For "/dev/ttyUSB0", "FT /T BIG.BIN" and a time, first is 12 and second 26, which
  // makes the command 13 characters long.
  std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  if (second == std::string::npos) return std::nullopt;
  BrokenOffRecord record;
  record.port = text.substr(0, first);
  record.command = text.substr(first + 1, second - first - 1);
  std::string when = text.substr(second + 1);
  if (when.ends_with('\n')) when.pop_back();
  long long seconds = 0;
  auto [end, failed] = std::from_chars(when.data(), when.data() + when.size(), seconds);
  // The whole line must be one number: an empty line or "12x" makes the record unreadable.
  if (failed != std::errc() || end != when.data() + when.size()) return std::nullopt;
  record.when = static_cast<std::time_t>(seconds);
  return record;
}

void RemoveRecord(int folder_fd, const std::string& name) { unlinkat(folder_fd, name.c_str(), 0); }

std::string RecordInWords(const BrokenOffRecord& record) {
  std::tm local{};
  char clock[8] = "?";
  // The "?" stays when the time cannot be converted; "18:20" with its terminating null takes six
  // of the eight bytes.
  if (localtime_r(&record.when, &local) != nullptr) std::strftime(clock, sizeof clock, "%H:%M", &local);
  return record.command + " at " + clock;
}

}  // namespace handheld
