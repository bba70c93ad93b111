#include "commands.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "dos.h"
#include "dos_stamp.h"
#include "exit_codes.h"
#include "handheld_names.h"
#include "listing_text.h"
#include "overwrite_question.h"
#include "pc_files.h"
#include "pc_role.h"
#include "progress.h"
#include "write_target.h"

namespace handheld {

namespace dos = platform::dos;

namespace {

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::string Where(const Handheld& handheld, const char* preposition) {
  return handheld.simulated ? std::string(" ") + preposition + " the simulated handheld" : "";
}

int Report(const Handheld& handheld, const protocol::Result& result, const std::string& name,
           const std::string& path) {
  if (handheld.record == nullptr) return ReportResult(result, name, path, !handheld.simulated);
  return ReportExchange(*handheld.record, result, name, path, !handheld.simulated);
}

}  // namespace

int TransmitFile(Handheld& handheld, const Settings& settings, const std::string& pc_file,
                 const std::string& send_as) {
  if (!send_as.empty() && !FetchableName(send_as)) {
    ReportFailure("Invalid handheld file name: " + send_as);
    return kExitBadArguments;
  }
  PcFile file;
  int dos_error = 0;
  switch (FindPcFile(pc_file, file, dos_error)) {
    case PcFileFound::kOpened: break;
    case PcFileFound::kFolder: ReportFailure(pc_file + " is a folder, not a file"); return kExitFailed;
    case PcFileFound::kDenied: ReportFailure("Access denied: " + pc_file); return kExitFailed;
    case PcFileFound::kNothing:
      ReportFailure((dos_error != 0 ? dos::ErrorText(dos_error) : "File not found") + ": " + pc_file);
      return kExitFailed;
    case PcFileFound::kNotAFile: ReportFailure("File not found: " + pc_file); return kExitFailed;
  }
  // The handheld's name: the one given, or the DOS name in FT_DIR.
  std::string_view folder, last;
  SplitHandheldName(send_as, folder, last);
  std::string destination = send_as.empty()   ? settings.handheld_dir + file.dos_name
                            : folder.empty() ? settings.handheld_dir + dos::UpperAscii(send_as)
                                             : dos::UpperAscii(send_as);
  const std::string dos_name = send_as.empty() ? file.dos_name : LocalName(send_as);
  std::uint64_t length = static_cast<std::uint64_t>(file.info.st_size);
  if (length > protocol::kMaxFileLength) {
    close(file.fd);
    ReportFailure(dos_name + " is larger than 32 MiB: not sent");
    return kExitTooLarge;
  }
  DosStamp stamp = StampOf(file.info.st_mtime);
  protocol::FileFacts facts{stamp.time, stamp.date, static_cast<std::uint32_t>(length)};

  Progress progress = StartProgress("Sending " + dos_name + Where(handheld, "to"));
  FileSource source(file);
  auto ask = [&] {
    EndProgressLine(progress);
    return AskOverwrite(dos_name, settings.overwrite_without_terminal);
  };
  BeginExchange(handheld.record, "FT /T " + dos_name, dos_name);
  protocol::Result result = protocol::SendFile(handheld.link, destination, facts, source, ask, ShowOn(progress, settings.delay));
  EndExchange(handheld.record, result);
  close(file.fd);
  if (!result.ok()) {
    EndProgressLine(progress);
    return Report(handheld, result, dos_name, destination);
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
  std::string_view folder_part, last;
  SplitHandheldName(name, folder_part, last);
  std::string path = folder_part.empty() ? settings.handheld_dir + name : name;
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) {
    ReportFailure("No current directory");
    return kExitFailed;
  }
  std::string folder = buffer.data();
  WriteTarget target;
  int refused = ResolveWriteTarget(folder, local, target);
  if (refused != 0) {
    ReportFailure(local + " not transferred: " + dos::ErrorText(refused));
    return kExitFailed;
  }
  Progress progress = StartProgress("Receiving " + local + Where(handheld, "from"));
  FetchedFile fetch(folder, target);
  BeginExchange(handheld.record, "FT /R " + dos::UpperAscii(name), local);
  protocol::Result result = protocol::FetchFile(handheld.link, path, fetch, ShowOn(progress, settings.delay));
  EndExchange(handheld.record, result);
  if (!result.ok()) {
    EndProgressLine(progress);
    return Report(handheld, result, local, path);
  }
  // The question comes when the file is here and the handheld idle again;
  // a file that holds these very bytes already is not asked about.
  if (target.replaces && !fetch.SameAsTarget()) {
    EndProgressLine(progress);
    if (!AskOverwrite(local, settings.overwrite_without_terminal)) {
      return ReportResult({protocol::Outcome::kDeclined, {}, {}}, local, path, !handheld.simulated);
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
  std::string_view folder, last;
  if (!SplitHandheldName(mask, folder, last)) {
    ReportFailure("Invalid handheld file name: " + mask);
    return kExitBadArguments;
  }
  std::string prefix = dos::UpperAscii(folder);
  std::string pattern;
  if (!folder.empty()) {
    pattern = last.empty() ? mask + "*.*" : mask;
  } else {
    pattern = settings.handheld_dir + (mask.empty() ? "*.*" : mask);
  }
  std::vector<std::string> names;
  BeginExchange(handheld.record, "FT " + dos::UpperAscii(mask) + " /L", mask);
  protocol::Result result = protocol::ListFiles(handheld.link, dos::UpperAscii(pattern), names);
  EndExchange(handheld.record, result);
  if (!result.ok()) return Report(handheld, result, mask, pattern);

  std::string text;
  text += handheld.simulated ? "Portfolio files on the simulated handheld\r\n"
                             : "Portfolio files on " + handheld.port + "\r\n";
  text += "\r\n";
  text += "Files matching " + dos::UpperAscii(pattern) + "\r\n";
  text += "\r\n";
  // A name that FT /R would refuse or fetch under another name is left out:
  // one with a line break in it would split into lines that look like other
  // names, one with a folder of its own would fetch another file.
  std::size_t listed = 0;
  const bool utf8_terminal = IsUtf8Terminal(STDOUT_FILENO);
  for (const std::string& name : names) {
    if (!ListableName(name) || !FetchableName(prefix + name)) continue;
    text += prefix + ShownName(name, utf8_terminal) + "\r\n";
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
