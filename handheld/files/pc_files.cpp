#include "pc_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dos.h"
#include "read_exactly.h"

namespace handheld {

namespace {

PcFileFound OpenPcFile(const std::string& host_path, PcFile& file) {
  std::size_t slash = host_path.find_last_of('/');
  std::string folder = slash == 0 ? "/" : host_path.substr(0, slash);
  std::string host_name = host_path.substr(slash + 1);
  // O_NONBLOCK: opening a named pipe would wait for a writer; a plain file
  // reads the same either way.
  file.fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file.fd < 0) return errno == EACCES || errno == EPERM ? PcFileFound::kDenied : PcFileFound::kNothing;
  PcFileFound found = PcFileFound::kNotAFile;
  if (fstat(file.fd, &file.info) == 0 && S_ISDIR(file.info.st_mode)) {
    found = PcFileFound::kFolder;
  } else if (S_ISREG(file.info.st_mode) && platform::dos::FindDosName(folder, host_name, file.dos_name)) {
    return PcFileFound::kOpened;
  }
  close(file.fd);
  file.fd = -1;
  return found;
}

}  // namespace

PcFileFound FindPcFile(const std::string& name, PcFile& file, int& dos_error) {
  std::string host_path;
  dos_error = platform::dos::ResolvePath(name, host_path);
  if (dos_error == 0) {
    PcFileFound found = OpenPcFile(host_path, file);
    if (found != PcFileFound::kNothing) return found;
  }
  if (name.empty()) return PcFileFound::kNothing;
  host_path = name;
  if (!name.starts_with('/')) {
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) return PcFileFound::kNothing;
    host_path = std::string(cwd.data()) + "/" + name;
  }
  return OpenPcFile(host_path, file);
}

bool FileSource::Read(std::span<std::uint8_t> data, std::string& error) { return ReadExactly(fd_, data, error); }

bool FetchedFile::Begin(const protocol::FileFacts& facts, std::string& error) {
  facts_ = facts;
  return file_.Begin(folder_, target_, error);
}

}  // namespace handheld
