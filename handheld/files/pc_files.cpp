#include "pc_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "dos.h"
#include "pc_room.h"
#include "read_exactly.h"

namespace handheld {

namespace {

// The file's DOS name: the one that resolving its DOS path gave, so that a
// folder of many files is not read a second time for each file sent; the
// folder's mapping is asked only when there is none (a host path, or a
// name that the DOS path took as written).
bool NameOnDos(const std::string& host_path, const std::string& resolved_name, std::string& dos_name) {
  dos_name = resolved_name;
  if (!dos_name.empty()) return true;
  std::size_t slash = host_path.find_last_of('/');
  std::string folder = slash == 0 ? "/" : host_path.substr(0, slash);
  return platform::dos::FindDosName(folder, host_path.substr(slash + 1), dos_name);
}

PcFileFound OpenPcFile(const std::string& host_path, const std::string& resolved_name, PcFile& file) {
  // O_NONBLOCK: opening a named pipe would wait for a writer; a plain file
  // reads the same either way.
  file.fd = platform::OwnedFd(open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.fd.valid()) return errno == EACCES || errno == EPERM ? PcFileFound::kDenied : PcFileFound::kNothing;
  PcFileFound found = PcFileFound::kNotAFile;
  if (fstat(file.fd.fd(), &file.info) == 0 && S_ISDIR(file.info.st_mode)) {
    found = PcFileFound::kFolder;
  } else if (S_ISREG(file.info.st_mode) && NameOnDos(host_path, resolved_name, file.dos_name)) {
    return PcFileFound::kOpened;
  }
  file.fd.Close();
  return found;
}

}  // namespace

PcFileFound FindPcFile(const std::string& name, PcFile& file, int& dos_error) {
  std::string host_path, resolved_name;
  dos_error = platform::dos::ResolvePath(name, host_path, resolved_name);
  if (dos_error == 0) {
    PcFileFound found = OpenPcFile(host_path, resolved_name, file);
    if (found != PcFileFound::kNothing) return found;
  }
  if (name.empty()) return PcFileFound::kNothing;
  host_path = name;
  if (!name.starts_with('/')) {
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) return PcFileFound::kNothing;
    host_path = std::string(cwd.data()) + "/" + name;
  }
  return OpenPcFile(host_path, "", file);
}

bool ReadPcText(const PcFile& file, PcText& text, std::string& error) {
  text = {};
  auto length = static_cast<std::uint64_t>(file.info.st_size);
  // Three bytes of UTF-8 are the fewest that make one byte on the handheld.
  if (length > 3 * protocol::kMaxFileLength) {
    text.found = TextFound::kTooLong;
    return true;
  }
  std::string bytes(length, '\0');
  if (!ReadExactly(file.fd.fd(), {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}, error)) return false;
  TextConversion conversion = PcTextToHandheld(bytes, protocol::kMaxFileLength);
  text.found = conversion.found;
  text.line = conversion.line;
  text.character = conversion.character;
  if (conversion.found == TextFound::kConverted) text.bytes = std::move(conversion.text);
  if (conversion.found == TextFound::kNotText) {
    if (length > protocol::kMaxFileLength) {
      text.found = TextFound::kTooLong;
    } else {
      text.bytes = std::move(bytes);
    }
  }
  return true;
}

bool FileSource::Read(std::span<std::uint8_t> data, std::string& error) {
  if (!from_bytes_) return ReadExactly(fd_, data, error);
  if (bytes_.size() - sent_ < data.size()) {
    error = "more asked for than the file's text holds";
    return false;
  }
  std::copy_n(bytes_.data() + sent_, data.size(), reinterpret_cast<char*>(data.data()));
  sent_ += data.size();
  return true;
}

bool FileSource::Unchanged() {
  struct stat now {};
  return fstat(fd_, &now) == 0 && now.st_size == at_start_.st_size &&
         now.st_mtim.tv_sec == at_start_.st_mtim.tv_sec && now.st_mtim.tv_nsec == at_start_.st_mtim.tv_nsec;
}

// The file goes in as it comes: no text is converted on the way.
bool FetchedFile::HasRoom(const protocol::FileFacts& facts) { return HasRoomFor(folder_, facts.length, as_text_); }

bool FetchedFile::Begin(const protocol::FileFacts& facts, std::string& error) {
  facts_ = facts;
  arrived_.clear();
  moved_ = TextMoved::kNotAsked;
  if (as_text_) arrived_.reserve(facts.length);
  return file_.Begin(folder_, target_, error);
}

bool FetchedFile::Write(std::span<const std::uint8_t> data, std::string& error) {
  if (!as_text_) return file_.Write(data, error);
  arrived_.append(reinterpret_cast<const char*>(data.data()), data.size());
  return true;
}

bool FetchedFile::Finish(std::string& error) {
  if (!as_text_) return true;
  TextConversion conversion = HandheldTextToPc(arrived_);
  bool converted = conversion.found == TextFound::kConverted;
  moved_ = converted ? TextMoved::kConverted : TextMoved::kNotText;
  const std::string& bytes = converted ? conversion.text : arrived_;
  bool written = file_.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
  arrived_ = {};
  return written;
}

void FetchedFile::Abandon() {
  arrived_ = {};
  file_.Abandon();
}

}  // namespace handheld
