#include "last_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace handheld {

namespace {

struct LastFile {
  std::string name;
  std::string temporary;  // .ft-PID-lastNN (the form of a temporary file that a later writer removes), made beforehand so the handler builds no name
  std::string text;
};

struct LastTexts {
  std::vector<LastFile> files;
  std::string present;               // a path below the folder; empty: files, always
  std::vector<LastFile> if_present;  // written instead while present exists
};

// Two sets of texts, the one in force and the one being made, so that a
// signal never finds a text half made.
LastTexts g_texts[2];
std::atomic<int> g_current{-1};
std::atomic<int> g_folder_fd{-1};
std::atomic<bool> g_written{false};

bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::vector<LastFile> Prepared(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<LastFile> prepared;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string temporary = ".ft-" + std::to_string(getpid()) + "-last" + (i < 10 ? "0" : "") + std::to_string(i);
    prepared.push_back({files[i].first, temporary, files[i].second});
  }
  return prepared;
}

}  // namespace

bool SetLastFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
  return SetLastFiles(folder, files, {}, {});
}

bool SetLastFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files,
                  const std::string& present, const std::vector<std::pair<std::string, std::string>>& if_present) {
  if (g_folder_fd.load() < 0) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    g_written.store(false);
    g_folder_fd.store(fd);
  }
  int next = g_current.load() == 0 ? 1 : 0;
  g_texts[next] = {Prepared(files), present, Prepared(if_present)};
  g_current.store(next);
  return true;
}

void ClearLastFiles() {
  g_current.store(-1);
  int fd = g_folder_fd.exchange(-1);
  if (fd >= 0) close(fd);
}

void WriteLastFiles() {
  int current = g_current.load();
  int folder_fd = g_folder_fd.load();
  if (current < 0 || folder_fd < 0 || g_written.exchange(true)) return;
  const LastTexts& texts = g_texts[current];
  struct stat info {};
  bool present = !texts.present.empty() && fstatat(folder_fd, texts.present.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  for (const LastFile& file : present ? texts.if_present : texts.files) {
    unlinkat(folder_fd, file.temporary.c_str(), 0);
    int fd = openat(folder_fd, file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    bool ok = WriteAll(fd, file.text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && linkat(folder_fd, file.temporary.c_str(), folder_fd, file.name.c_str(), 0) != 0) {
      // The name cannot be had: nothing more can be done from here, and the
      // temporary goes below as after a failed write.
    }
    unlinkat(folder_fd, file.temporary.c_str(), 0);
  }
  fsync(folder_fd);
}

}  // namespace handheld
