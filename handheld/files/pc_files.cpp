#include "pc_files.h"

#include <fcntl.h>
#include <unistd.h>

#include "dos.h"
#include "read_exactly.h"

namespace handheld {

bool OpenPcFile(const std::string& host_path, PcFile& file) {
  std::size_t slash = host_path.find_last_of('/');
  std::string folder = slash == 0 ? "/" : host_path.substr(0, slash);
  std::string host_name = host_path.substr(slash + 1);
  // O_NONBLOCK: opening a named pipe would wait for a writer; a plain file
  // reads the same either way.
  file.fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file.fd >= 0 && fstat(file.fd, &file.info) == 0 && S_ISREG(file.info.st_mode) &&
      platform::dos::FindDosName(folder, host_name, file.dos_name)) {
    return true;
  }
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  return false;
}

bool FileSource::Read(std::span<std::uint8_t> data, std::string& error) { return ReadExactly(fd_, data, error); }

bool FetchedFile::Begin(const protocol::FileFacts& facts, std::string& error) {
  facts_ = facts;
  return file_.Begin(folder_, target_, error);
}

}  // namespace handheld
