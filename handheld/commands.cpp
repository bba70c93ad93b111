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

// The words bring their own leading space and vanish for a real handheld, so they can follow a
// name directly, as in "NOTES.TXT sent to the simulated handheld".
std::string Where(const Handheld& handheld, const char* preposition) {
  return handheld.simulated ? std::string(" ") + preposition + " the simulated handheld" : "";
}

int Report(const Handheld& handheld, const protocol::Result& result, const std::string& name,
           const std::string& path) {
  if (handheld.record == nullptr) return ReportResult(result, name, path, !handheld.simulated);
  return ReportExchange(*handheld.record, result, name, path, !handheld.simulated);
}

// What a file's last line adds about text: nothing for a file moved as it
// is because nobody asked for text.
std::string TextNote(TextMoved moved, const char* verb, std::uint64_t pc_length) {
  switch (moved) {
    case TextMoved::kNotAsked: return ")";
    case TextMoved::kConverted: return ", " + std::to_string(pc_length) + " on the PC) as text";
    case TextMoved::kNotText: return std::string("), ") + verb + " as it is: not text";
  }
  return ")";
}

}  // namespace

FileOutcome SendPcFile(Handheld& handheld, const Settings& settings, const TextChoice& text,
                       const SendRequest& request, OverwriteAnswers& answers) {
  const std::string& pc_file = request.pc_file;
  const std::string& send_as = request.send_as;
  if (!send_as.empty() && !FetchableName(send_as)) {
    ReportFailure("Invalid handheld file name: " + send_as);
    return FailedWith(send_as, kExitBadArguments);
  }
  PcFile file;
  int dos_error = 0;
  switch (FindPcFile(pc_file, file, dos_error)) {
    case PcFileFound::kOpened: break;
    case PcFileFound::kFolder:
      ReportFailure(pc_file + " is a folder, not a file");
      return FailedWith(pc_file, kExitFailed, "is a folder, not a file");
    case PcFileFound::kDenied:
      ReportFailure("Access denied: " + pc_file);
      return FailedWith(pc_file, kExitFailed, "may not be read");
    case PcFileFound::kNothing:
      ReportFailure((dos_error != 0 ? dos::ErrorText(dos_error) : "File not found") + ": " + pc_file);
      return FailedWith(pc_file, kExitFailed, "is not on the PC");
    case PcFileFound::kNotAFile:
      ReportFailure("File not found: " + pc_file);
      return FailedWith(pc_file, kExitFailed, "is not on the PC");
  }
  // The handheld's name: the one given, or the DOS name in the folder or FT_DIR.
  std::string_view folder, last;
  SplitHandheldName(send_as, folder, last);
  const std::string& into = request.folder.empty() ? settings.handheld_dir : request.folder;
  std::string destination = send_as.empty()   ? dos::UpperAscii(into) + file.dos_name
                            : folder.empty() ? settings.handheld_dir + dos::UpperAscii(send_as)
                                             : dos::UpperAscii(send_as);
  const std::string dos_name = send_as.empty() ? file.dos_name : LocalName(send_as);
  const std::uint64_t pc_length = static_cast<std::uint64_t>(file.info.st_size);
  std::uint64_t length = pc_length;
  // As text the file is read and converted whole before anything is sent,
  // so that a character the handheld lacks leaves nothing on the handheld.
  // Three bytes of UTF-8 are the fewest that make one on the handheld: a
  // file of more than three times the limit is too large either way.
  TextMoved moved = TextMoved::kNotAsked;
  PcText pc_text;
  if (MovesAsText(text, dos_name) && length <= 3 * protocol::kMaxFileLength) {
    std::string error;
    if (!ReadPcText(file, pc_text, error)) {
      file.fd.Close();
      ReportFailure(dos_name + " not transferred: " + error);
      return FailedWith(dos_name, kExitFailed, "cannot be read");
    }
    switch (pc_text.found) {
      case TextFound::kConverted: moved = TextMoved::kConverted; break;
      case TextFound::kNotText: moved = TextMoved::kNotText; break;
      case TextFound::kMissingCharacter:
        file.fd.Close();
        ReportFailure(dos_name + ": line " + std::to_string(pc_text.line) +
                      " has a character the handheld cannot store as text (" + CodePointName(pc_text.character) +
                      "): not sent");
        return FailedWith(dos_name, kExitFailed, "has a character the handheld cannot store as text");
      case TextFound::kTooLong:
        file.fd.Close();
        ReportFailure(dos_name + " is larger than 32 MiB as text: not sent");
        return FailedWith(dos_name, kExitTooLarge);
    }
    length = pc_text.bytes.size();
  }
  if (length > protocol::kMaxFileLength) {
    file.fd.Close();
    ReportFailure(dos_name + " is larger than 32 MiB: not sent");
    return FailedWith(dos_name, kExitTooLarge);
  }
  DosStamp stamp = StampOf(file.info.st_mtime);
  protocol::FileFacts facts{stamp.time, stamp.date, static_cast<std::uint32_t>(length)};

  Progress progress = StartProgress("Sending " + dos_name + Where(handheld, "to"));
  FileSource source = moved == TextMoved::kNotAsked ? FileSource(file) : FileSource(file, std::move(pc_text.bytes));
  auto ask = [&] {
    EndProgressLine(progress);
    return AskOverwrite(dos_name, settings.overwrite_without_terminal, answers);
  };
  BeginExchange(handheld.record, "FT /T " + dos_name, dos_name);
  protocol::Result result = protocol::SendFile(handheld.link, destination, facts, source, ask, ShowOn(progress, settings.delay));
  EndExchange(handheld.record, result);
  file.fd.Close();
  if (!result.ok()) {
    EndProgressLine(progress);
    return OutcomeOf(result, dos_name, Report(handheld, result, dos_name, destination));
  }
  FinishProgress(progress,
                 dos_name + " sent" + Where(handheld, "to") + " (" + Bytes(length) + TextNote(moved, "sent", pc_length));
  return {dos_name};
}

FileOutcome FetchHandheldFile(Handheld& handheld, const Settings& settings, const TextChoice& text,
                              const std::string& name, OverwriteAnswers& answers) {
  if (!FetchableName(name)) {
    ReportFailure("Invalid handheld file name: " + name);
    return FailedWith(name, kExitBadArguments);
  }
  std::string local = LocalName(name);
  std::string_view folder_part, last;
  SplitHandheldName(name, folder_part, last);
  std::string path = folder_part.empty() ? settings.handheld_dir + name : name;
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) {
    ReportFailure("No current directory");
    return FailedWith(local, kExitFailed, "has no folder to go to on the PC");
  }
  std::string folder = buffer.data();
  WriteTarget target;
  int refused = ResolveWriteTarget(folder, local, target);
  if (refused != 0) {
    ReportFailure(local + " not transferred: " + dos::ErrorText(refused));
    return FailedWith(local, kExitFailed, "cannot be written on the PC");
  }
  Progress progress = StartProgress("Receiving " + local + Where(handheld, "from"));
  FetchedFile fetch(folder, target, MovesAsText(text, local));
  BeginExchange(handheld.record, "FT /R " + dos::UpperAscii(name), local);
  protocol::Result result = protocol::FetchFile(handheld.link, path, fetch, ShowOn(progress, settings.delay));
  EndExchange(handheld.record, result);
  if (!result.ok()) {
    EndProgressLine(progress);
    return OutcomeOf(result, local, Report(handheld, result, local, path));
  }
  // The question comes when the file is here and the handheld idle again;
  // a file that holds these very bytes already is not asked about.
  if (target.replaces && !fetch.SameAsTarget()) {
    EndProgressLine(progress);
    if (!AskOverwrite(local, settings.overwrite_without_terminal, answers)) {
      protocol::Result declined{protocol::Outcome::kDeclined, {}, {}};
      return OutcomeOf(declined, local, ReportResult(declined, local, path, !handheld.simulated));
    }
  }
  std::string error;
  if (!fetch.PutInPlace(error)) {
    EndProgressLine(progress);
    ReportFailure(local + " not transferred: " + error);
    return FailedWith(local, kExitFailed, "cannot be written on the PC");
  }
  FinishProgress(progress, local + " received" + Where(handheld, "from") + " (" + Bytes(fetch.facts().length) +
                               TextNote(fetch.moved(), "fetched", fetch.written()));
  return {local};
}

FileOutcome ListMatches(Handheld& handheld, const Settings& settings, const std::string& mask,
                        std::string& pattern, std::vector<std::string>& names) {
  names.clear();
  // The mask's own folder leads every name, so that FT /R takes the line as
  // it stands; a bare mask lists FT_DIR, whose names FT /R finds bare.
  std::string_view folder, last;
  if (!SplitHandheldName(mask, folder, last)) {
    ReportFailure("Invalid handheld file name: " + mask);
    return FailedWith(mask, kExitBadArguments);
  }
  std::string prefix = dos::UpperAscii(folder);
  std::string asked;
  if (!folder.empty()) {
    asked = last.empty() ? mask + "*.*" : mask;
  } else {
    asked = settings.handheld_dir + (mask.empty() ? "*.*" : mask);
  }
  pattern = dos::UpperAscii(asked);
  std::vector<std::string> given;
  BeginExchange(handheld.record, "FT " + dos::UpperAscii(mask) + " /L", mask);
  protocol::Result result = protocol::ListFiles(handheld.link, pattern, given);
  EndExchange(handheld.record, result);
  if (!result.ok()) return OutcomeOf(result, mask, Report(handheld, result, mask, asked));
  // A name that FT /R would refuse or fetch under another name is left out:
  // one with a line break in it would split into lines that look like other
  // names, one with a folder of its own would fetch another file.
  for (const std::string& name : given) {
    if (ListableName(name) && FetchableName(prefix + name)) names.push_back(prefix + name);
  }
  return {mask};
}

int TransmitFile(Handheld& handheld, const Settings& settings, const TextChoice& text, const std::string& pc_file,
                 const std::string& send_as) {
  OverwriteAnswers one_file;
  return SendPcFile(handheld, settings, text, {pc_file, send_as, {}}, one_file).exit_code;
}

int ReceiveFile(Handheld& handheld, const Settings& settings, const TextChoice& text, const std::string& name) {
  OverwriteAnswers one_file;
  return FetchHandheldFile(handheld, settings, text, name, one_file).exit_code;
}

int WriteListing(Handheld& handheld, const Settings& settings, const std::string& mask) {
  std::string pattern;
  std::vector<std::string> names;
  FileOutcome listed = ListMatches(handheld, settings, mask, pattern, names);
  if (!listed.ok()) return listed.exit_code;

  std::string text;
  text += handheld.simulated ? "Portfolio files on the simulated handheld\r\n"
                             : "Portfolio files on " + handheld.port + "\r\n";
  text += "\r\n";
  text += "Files matching " + pattern + "\r\n";
  text += "\r\n";
  // Each name as FT /R takes it: its folder as the mask wrote it, the
  // handheld's own name as this terminal shows it.
  std::string_view folder, last;
  SplitHandheldName(mask, folder, last);
  const bool utf8_terminal = IsUtf8Terminal(STDOUT_FILENO);
  for (const std::string& name : names) {
    std::string_view own = std::string_view(name).substr(folder.size());
    text += name.substr(0, folder.size()) + ShownName(own, utf8_terminal) + "\r\n";
  }
  text += std::to_string(names.size()) + " file(s)\r\n";
  std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  if (written != text.size() || std::fflush(stdout) != 0) {
    ReportFailure("Write error on the listing");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace handheld
