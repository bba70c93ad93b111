#include "commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "dos.h"
#include "dos_stamp.h"
#include "exit_codes.h"
#include "overwrite_question.h"
#include "pc_role.h"
#include "progress.h"
#include "safe_write.h"
#include "write_target.h"

namespace handheld {

namespace dos = platform::dos;
using protocol::Outcome;

namespace {

std::string DosErrorText(int error) {
  switch (error) {
    case dos::kFileNotFound: return "File not found";
    case dos::kPathNotFound: return "Path not found";
    case dos::kAccessDenied: return "Access denied";
    case dos::kInvalidDrive: return "Invalid drive";
    case dos::kCriticalErrorBase + dos::kCriticalDriveNotReady: return "Drive not ready";
    default: return "DOS error " + std::to_string(error);
  }
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::string Where(const Handheld& handheld, const char* preposition) {
  return handheld.simulated ? std::string(" ") + preposition + " the simulated handheld" : "";
}

// The one-line report and the exit code of a failed exchange.
int ReportResult(const protocol::Result& result, const std::string& name, const std::string& path) {
  auto with_detail = [&](std::string text) { return result.detail.empty() ? text : text + ": " + result.detail; };
  switch (result.outcome) {
    case Outcome::kDone: return kExitOk;
    case Outcome::kLinkFailed:
      ReportFailure(LinkReport(result.link));
      return LinkExitCode(result.link.error, LinkStage::kExchange);
    case Outcome::kUnexpectedAnswer:
      ReportFailure(with_detail("Transmission error"));
      return kExitTransmission;
    case Outcome::kNotFound:
      ReportFailure("File not found on the handheld: " + path);
      return kExitNotFound;
    case Outcome::kInvalidDestination:
      ReportFailure(with_detail("Invalid destination on the handheld: " + path));
      return kExitInvalidDestination;
    case Outcome::kNotStored:
      ReportFailure(name + " not stored: the handheld's disk is full or the folder of " + path +
                    " does not exist");
      return kExitDiskFull;
    case Outcome::kDeclined:
      ReportFailure(name + " exists: not overwritten");
      return kExitNotOverwritten;
    case Outcome::kTooLarge:
      ReportFailure(name + " is larger than 32 MiB: not sent");
      return kExitTooLarge;
    case Outcome::kLocalFailure:
      ReportFailure(with_detail(name + " not transferred"));
      return kExitFailed;
  }
  return kExitFailed;
}

void SplitHostPath(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.find_last_of('/');
  folder = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

// The 8.3 name under which the folder's mapping shows a host file.
bool DosNameOf(const std::string& folder, const std::string& host_name, std::string& dos_name) {
  std::vector<dos::NameEntry> entries;
  if (!dos::MapFolder(folder, entries)) return false;
  for (const dos::NameEntry& entry : entries) {
    if (entry.host_name == host_name) {
      dos_name = entry.dos_name;
      return true;
    }
  }
  return false;
}

class FileSource : public protocol::SendSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  bool Read(std::span<std::uint8_t> data, std::string& error) override {
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n = read(fd_, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n == 0 ? "the file got shorter while it was sent" : std::string("read error: ") + std::strerror(errno);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

// A fetched file goes to a temporary file; the command puts it in place
// once the exchange is over.
class SafeFetch : public protocol::FetchTarget {
 public:
  SafeFetch(std::string folder, WriteTarget target) : folder_(std::move(folder)), target_(std::move(target)) {}
  ~SafeFetch() override { Abandon(); }
  bool Begin(const protocol::FileFacts& facts, std::string& error) override {
    facts_ = facts;
    begun_ = BeginSafeWrite(folder_, target_, write_, error);
    return begun_;
  }
  bool Write(std::span<const std::uint8_t> data, std::string& error) override {
    return WriteBytes(write_, reinterpret_cast<const char*>(data.data()), data.size(), error);
  }
  bool Finish(std::string&) override { return true; }
  void Abandon() override {
    if (begun_) AbandonSafeWrite(write_);
    begun_ = false;
  }
  bool PutInPlace(std::string& error) {
    begun_ = false;
    return FinishSafeWrite(write_, HostTimeOf({facts_.time, facts_.date}), error);
  }
  // True when the file it replaces holds exactly the fetched bytes.
  bool SameAsTarget() const { return SameContent(write_.temporary, folder_ + "/" + target_.host_name); }
  const protocol::FileFacts& facts() const { return facts_; }

 private:
  // Only a plain file can hold the same bytes; O_NONBLOCK, so that a named
  // pipe in the way is not waited on.
  static bool SameContent(const std::string& a, const std::string& b) {
    int fa = open(a.c_str(), O_RDONLY | O_CLOEXEC);
    int fb = open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    bool same = fa >= 0 && fb >= 0 && fstat(fb, &info) == 0 && S_ISREG(info.st_mode);
    std::vector<char> x(65536), y(65536);
    while (same) {
      ssize_t na = read(fa, x.data(), x.size());
      ssize_t nb = na > 0 ? read(fb, y.data(), static_cast<std::size_t>(na)) : read(fb, y.data(), 1);
      same = na >= 0 && na == nb && std::equal(x.begin(), x.begin() + na, y.begin());
      if (na <= 0) break;
    }
    if (fa >= 0) close(fa);
    if (fb >= 0) close(fb);
    return same;
  }

  std::string folder_;
  WriteTarget target_;
  SafeWrite write_;
  protocol::FileFacts facts_;
  bool begun_ = false;
};

// FT_DELAY_MS: a pause after each block, so that the progress can be
// watched (and a transfer caught in the middle by a test).
protocol::ProgressFunction ShowOn(Progress& progress, const Settings& settings) {
  return [&progress, delay = settings.delay](std::uint64_t done, std::uint64_t total) {
    ShowProgress(progress, done, total);
    if (delay.count() > 0 && done > 0) std::this_thread::sleep_for(delay);
  };
}

// The last component of a handheld name: what follows the last '\' or ':'.
std::string LastComponent(std::string_view name) {
  std::size_t cut = name.find_last_of("\\:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

bool HasFolder(std::string_view name) { return name.find_first_of("\\:") != std::string_view::npos; }

// The PC file a fetched name becomes: its last component, upper-cased; as
// in DOS, "NOTES." is the file NOTES.
std::string LocalName(std::string_view name) {
  std::string local = Upper(LastComponent(name));
  if (local.ends_with('.') && local != "." && local != "..") local.pop_back();
  return local;
}

// The names FT /R takes: a last component that is a name, no '/' in it, and
// no control character anywhere.
bool FetchableName(std::string_view name) {
  std::string local = LocalName(name);
  bool control = false;
  for (char c : name) control = control || static_cast<unsigned char>(c) < 0x20;
  return !local.empty() && local != "." && local != ".." && local.find('/') == std::string::npos && !control;
}

}  // namespace

int TransmitFile(Handheld& handheld, const Settings& settings, const std::string& pc_file) {
  std::string host_path;
  int error = dos::ResolvePath(pc_file, host_path);
  if (error != 0) {
    ReportFailure(DosErrorText(error) + ": " + pc_file);
    return kExitFailed;
  }
  std::string folder, host_name, dos_name;
  SplitHostPath(host_path, folder, host_name);
  // O_NONBLOCK: opening a named pipe would wait for a writer; a plain file
  // reads the same either way.
  int fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !DosNameOf(folder, host_name, dos_name)) {
    if (fd >= 0) close(fd);
    ReportFailure("File not found: " + pc_file);
    return kExitFailed;
  }
  std::uint64_t length = static_cast<std::uint64_t>(info.st_size);
  if (length > protocol::kMaxFileLength) {
    close(fd);
    ReportFailure(dos_name + " is larger than 32 MiB: not sent");
    return kExitTooLarge;
  }
  DosStamp stamp = StampOf(info.st_mtime);
  protocol::FileFacts facts{stamp.time, stamp.date, static_cast<std::uint32_t>(length)};
  std::string destination = settings.handheld_dir + dos_name;

  Progress progress = StartProgress("Sending " + dos_name + Where(handheld, "to"));
  FileSource source(fd);
  auto ask = [&] {
    EndProgressLine(progress);
    return AskOverwrite(dos_name, settings.overwrite_without_terminal);
  };
  protocol::Result result = protocol::SendFile(handheld.link, destination, facts, source, ask, ShowOn(progress, settings));
  close(fd);
  if (!result.ok()) {
    EndProgressLine(progress);
    return ReportResult(result, dos_name, destination);
  }
  FinishProgress(progress, dos_name + " sent" + Where(handheld, "to") + " (" + Bytes(length) + ")");
  return kExitOk;
}

int ReceiveFile(Handheld& handheld, const Settings& settings, const std::string& name) {
  if (!FetchableName(name)) {
    ReportFailure("Invalid handheld file name: " + name);
    return kExitBadArguments;
  }
  std::string local = LocalName(name);
  std::string path = HasFolder(name) ? name : settings.handheld_dir + name;
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) {
    ReportFailure("No current directory");
    return kExitFailed;
  }
  std::string folder = buffer.data();
  WriteTarget target;
  int refused = ResolveWriteTarget(folder, local, target);
  if (refused != 0) {
    ReportFailure(local + " not transferred: " + DosErrorText(refused));
    return kExitFailed;
  }
  Progress progress = StartProgress("Receiving " + local + Where(handheld, "from"));
  SafeFetch fetch(folder, target);
  protocol::Result result = protocol::FetchFile(handheld.link, path, fetch, ShowOn(progress, settings));
  if (!result.ok()) {
    EndProgressLine(progress);
    return ReportResult(result, local, path);
  }
  // The question comes when the file is here and the handheld idle again;
  // a file that holds these very bytes already is not asked about.
  if (target.replaces && !fetch.SameAsTarget()) {
    EndProgressLine(progress);
    if (!AskOverwrite(local, settings.overwrite_without_terminal)) {
      ReportFailure(local + " exists: not overwritten");
      return kExitNotOverwritten;
    }
  }
  std::string error;
  if (!fetch.PutInPlace(error)) {
    EndProgressLine(progress);
    ReportFailure(local + " not transferred: " + error);
    return kExitFailed;
  }
  FinishProgress(progress, local + " received" + Where(handheld, "from") + " (" + Bytes(fetch.facts().length) + ")");
  return kExitOk;
}

int WriteListing(Handheld& handheld, const Settings& settings, const std::string& mask) {
  // The mask's own folder leads every name, so that FT /R takes the line as
  // it stands; a bare mask lists FT_DIR, whose names FT /R finds bare.
  std::string prefix;
  std::string pattern;
  if (HasFolder(mask)) {
    std::size_t cut = mask.find_last_of("\\:");
    prefix = Upper(mask.substr(0, cut + 1));
    pattern = mask.substr(cut + 1).empty() ? mask + "*.*" : mask;
  } else {
    pattern = settings.handheld_dir + (mask.empty() ? "*.*" : mask);
  }
  std::vector<std::string> names;
  protocol::Result result = protocol::ListFiles(handheld.link, Upper(pattern), names);
  if (!result.ok()) return ReportResult(result, mask, pattern);

  std::string text;
  text += handheld.simulated ? "Portfolio files on the simulated handheld\r\n"
                             : "Portfolio files on " + handheld.port + "\r\n";
  text += "\r\n";
  text += "Files matching " + Upper(pattern) + "\r\n";
  text += "\r\n";
  // A name that FT /R would refuse is left out: one with a line break in it
  // would split into lines that look like other names.
  std::size_t listed = 0;
  for (const std::string& name : names) {
    if (!FetchableName(prefix + name)) continue;
    text += prefix + name + "\r\n";
    ++listed;
  }
  text += std::to_string(listed) + " file(s)\r\n";
  std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  if (written != text.size() || std::fflush(stdout) != 0) {
    ReportFailure("Write error on the listing");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace handheld
