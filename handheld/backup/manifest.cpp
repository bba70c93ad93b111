/*
 * Turns a backup set's manifest into text and back, and moves that text to and from the set's
 * folder. Writing goes through ManifestText and SumsText to WriteSetFile; reading goes through
 * ReadManifest to ParseManifest, which picks a parser for each line by how it begins. A stamp has
 * one written form: ParseStampText takes only text that StampText would give again. Parsing does
 * not test the DOS paths of files; ParseManifestPath does that when a path is used.
 */
#include "manifest.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>

#include "owned_fd.h"
#include "safe_file.h"
#include "set_paths.h"
#include "sha256.h"

namespace handheld::backup {

const char kWrittenBy[] = "ft " QUORVEL_VERSION;

namespace {

constexpr std::size_t kLongestManifest = 64u << 20;

bool Leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12, since it indexes the table; it is tested before each call. DOS years
// reach 2107, so the century rule counts: February has 29 days in 2000 and 28 in 2100.
int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}

struct Fields {
  int year, month, day, hour, minute, second;
};

// Unpacks both words into f, whatever the answer. 0x5E23 gives 1980 + 47, month 1, day 3, and
// 0x9D01 gives 19:40 and 1 * 2 seconds: 2027-01-03 19:40:02.
bool MakesADate(const DosStamp& stamp, Fields& f) {
  f = {1980 + (stamp.date >> 9), (stamp.date >> 5) & 0x0F, stamp.date & 0x1F,
       stamp.time >> 11,         (stamp.time >> 5) & 0x3F, (stamp.time & 0x1F) * 2};
  // The month is tested before DaysIn uses it as an index. Five bits of doubled seconds can reach
  // 62, hence the bound of 58; the seven bits of the year need no test.
  return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= DaysIn(f.year, f.month) && f.hour <= 23 &&
         f.minute <= 59 && f.second <= 58;
}

// from_chars stops at the first character that is no digit of the base, so end must be the text's
// end. A value past 64 bits fails too.
bool Number(std::string_view text, int base, std::uint64_t& value) {
  if (text.empty()) return false;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return failure == std::errc() && end == text.data() + text.size();
}

bool Digits(std::string_view text, std::size_t count, int& value) {
  std::uint64_t number = 0;
  if (text.size() != count || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (!Number(text, 10, number)) return false;
  value = static_cast<int>(number);
  return true;
}

// Exactly 0x and four digits, so the value fits 16 bits. Lower-case digits pass here, but
// ParseStampText's comparison refuses them.
bool Word(std::string_view text, std::uint16_t& word) {
  std::uint64_t value = 0;
  if (text.size() != 6 || !text.starts_with("0x") || !Number(text.substr(2), 16, value)) return false;
  word = static_cast<std::uint16_t>(value);
  return true;
}

// HASH  SIZE DATE TIME PATH: the path is the rest of the line, blanks and all.
bool ParseFileLine(std::string_view line, ManifestFile& file) {
  // The hash and two blanks fill columns 0 to 65, so the size begins at 66 and ends at the next
  // blank.
  if (line.size() < 68 || line.substr(64, 2) != "  ") return false;
  file.sha256 = std::string(line.substr(0, 64));
  if (!IsSha256Hex(file.sha256)) return false;
  std::string_view rest = line.substr(66);
  std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos || !Number(rest.substr(0, blank), 10, file.size)) return false;
  rest = rest.substr(blank + 1);
  // The date and the time are two fields of fixed width in either form.
  std::size_t stamp_width = rest.starts_with("0x") ? 13 : 19;
  // The stamp is 13 characters wide as 0xDATE 0xTIME and 19 as a date; after its blank at least
  // one character of path must follow.
  if (rest.size() <= stamp_width + 1 || rest[stamp_width] != ' ') return false;
  if (!ParseStampText(rest.substr(0, stamp_width), file.stamp)) return false;
  file.dos_path = std::string(rest.substr(stamp_width + 1));
  return true;
}

// Pattern lines add up in their order; another known key given twice keeps its last value.
bool ParseHeader(std::string_view line, Manifest& manifest) {
  std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos) return false;
  std::string_view key = line.substr(2, colon - 2);
  std::string value(line.substr(colon + 2));
  if (key == "written-by") manifest.written_by = value;
  else if (key == "port") manifest.port = value;
  else if (key == "pattern") manifest.patterns.push_back(value);
  else if (key == "started") manifest.started = value;
  else if (key == "ended") manifest.ended = value;
  // A key this ft does not know is a later ft's, and passed over.
  return true;
}

bool WriteSetFile(const std::string& set, const char* name, const std::string& text, std::string& error) {
  SafeFile file;
  if (!file.Begin(set, WriteTarget{name, false}, error)) return false;
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (!file.Write(bytes, error)) return false;
  return file.PutInPlace(StampOf(std::time(nullptr)), error);
}

}  // namespace

std::string StampText(const DosStamp& stamp) {
  char text[64];
  Fields f;
  if (MakesADate(stamp, f)) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
  } else {
    std::snprintf(text, sizeof text, "0x%04X 0x%04X", stamp.date, stamp.time);
  }
  return text;
}

bool ParseStampText(std::string_view text, DosStamp& stamp) {
  if (text.starts_with("0x")) {
    return text.size() == 13 && text[6] == ' ' && Word(text.substr(0, 6), stamp.date) &&
           Word(text.substr(7), stamp.time) && StampText(stamp) == text;
  }
  Fields f;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return false;
  }
  if (!Digits(text.substr(0, 4), 4, f.year) || !Digits(text.substr(5, 2), 2, f.month) ||
      !Digits(text.substr(8, 2), 2, f.day) || !Digits(text.substr(11, 2), 2, f.hour) ||
      !Digits(text.substr(14, 2), 2, f.minute) || !Digits(text.substr(17, 2), 2, f.second)) {
    return false;
  }
  // The word holds seconds halved, so odd ones have no DOS form, and other years do not fit seven
  // bits. A day or hour out of range, such as 30 February, is caught by the comparison at the end.
  if (f.year < 1980 || f.year > 2107 || f.month < 1 || f.month > 12 || f.second % 2 != 0) return false;
  stamp.date = static_cast<std::uint16_t>((f.year - 1980) << 9 | f.month << 5 | f.day);
  stamp.time = static_cast<std::uint16_t>(f.hour << 11 | f.minute << 5 | f.second / 2);
  // Only a date that the words make is written in this form: the way back must agree.
  return StampText(stamp) == text;
}

std::string ManifestText(const Manifest& manifest) {
  std::string text = "# written-by: " + manifest.written_by + "\n# port: " + manifest.port + "\n";
  for (const std::string& pattern : manifest.patterns) text += "# pattern: " + pattern + "\n";
  text += "# started: " + manifest.started + "\n# ended: " + manifest.ended + "\n";
  for (const ManifestFile& file : manifest.files) {
    text += file.sha256 + "  " + std::to_string(file.size) + " " + StampText(file.stamp) + " " + file.dos_path + "\n";
  }
  for (const ManifestAbsent& absent : manifest.absent) text += "! " + absent.path + ": " + absent.reason + "\n";
  if (manifest.complete) text += "complete\n";
  return text;
}

std::string SumsText(const Manifest& manifest) {
  // The manifest's own line first: sha256sum -c checks it too, and the sums
  // of a set without files are never empty.
  const std::string manifest_text = ManifestText(manifest);
  // The hash is of the very text WriteManifest puts into MANIFEST.txt, so both must come from the
  // same unchanged Manifest.
  std::string text = Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(manifest_text.data()),
                                         manifest_text.size())) +
                     "  " + kManifestName + "\n";
  for (const ManifestFile& file : manifest.files) {
    DosPath path;
    if (ParseManifestPath(file.dos_path, path)) text += file.sha256 + "  " + LayoutPath(path) + "\n";
  }
  return text;
}

bool ParseManifest(std::string_view text, Manifest& manifest, std::string& error) {
  manifest = Manifest{};
  std::size_t number = 0;
  while (!text.empty()) {
    // A last line without its line feed is read as well, since substr takes the rest when find
    // gives npos. An empty line goes to ParseFileLine and is refused.
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    bool understood = false;
    if (manifest.complete) {
      understood = false;  // nothing comes after "complete"
    } else if (line.starts_with("# ")) {
      understood = ParseHeader(line, manifest);
    } else if (line.starts_with("! ")) {
      // The separator is a colon with a blank, so the drive's colon is passed over: "! C:\X.TXT:
      // REASON" splits at 10 into "C:\X.TXT" and "REASON". An empty path is refused.
      std::size_t colon = line.find(": ", 2);
      understood = colon != std::string_view::npos && colon > 2;
      if (understood) manifest.absent.push_back({std::string(line.substr(2, colon - 2)), std::string(line.substr(colon + 2))});
    } else if (line == "complete") {
      understood = manifest.complete = true;
    } else {
      ManifestFile file;
      understood = ParseFileLine(line, file);
      if (understood) manifest.files.push_back(std::move(file));
    }
    if (!understood) {
      error = "line " + std::to_string(number) + " is no line of a manifest";
      return false;
    }
  }
  // A missing "complete" is no error here: the flag stays false for the caller to look at.
  if (manifest.written_by.empty() || manifest.patterns.empty()) {
    error = "it has no written-by or pattern line";
    return false;
  }
  return true;
}

// The sums are written only once the manifest is in place; if they fail, nothing here takes the
// manifest away again.
bool WriteManifest(const std::string& set, const Manifest& manifest, std::string& error) {
  return WriteSetFile(set, kManifestName, ManifestText(manifest), error) &&
         WriteSetFile(set, kSumsName, SumsText(manifest), error);
}

bool ReadManifest(const std::string& set, Manifest& manifest, std::string& error) {
  std::string path = set + "/" + kManifestName;
  // O_NOFOLLOW refuses a symbolic link under the manifest's name, and O_NONBLOCK keeps the open
  // from waiting when a named pipe lies there.
  platform::OwnedFd file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const int fd = file.fd();
  if (!file.valid()) {
    error = "no manifest in " + set + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < kLongestManifest) text.append(buffer, n);
  file.Close();
  if (n < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!ParseManifest(text, manifest, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace handheld::backup
