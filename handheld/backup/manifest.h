#pragma once
// A backup set's MANIFEST.txt, for people and scripts (UTF-8, LF):
//   # written-by: ft 1.1                  header lines, one key each
//   # port: sim
//   # pattern: C:\*.*                     one line a pattern, in order
//   # started: 2027-01-03 19:40:00
//   # ended: 2027-01-03 19:40:02
//   HASH  SIZE YYYY-MM-DD HH:MM:SS C:\NOTES\TODO.TXT    one line a file
//   ! C:\X.TXT: REASON                    a listed file not in the set
//   ! hex:2F2E2E: REASON                  a listed name that is no plain DOS name
//   complete                              last, only when nothing is missing
// A date and time that the two DOS words make no date of is written as the
// words themselves, 0xDATE 0xTIME, and read back as they are. Beside it,
// SHA256SUMS in the form sha256sum -c reads, the manifest's own line
// first and then the files'. Both are written at the end,
// through the safe file, and read back by the commands that check or
// restore a set.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos_stamp.h"

namespace handheld::backup {

inline constexpr char kManifestName[] = "MANIFEST.txt";
inline constexpr char kSumsName[] = "SHA256SUMS";
// ft VERSION, for the written-by line.
extern const char kWrittenBy[];

struct ManifestFile {
  std::string sha256;  // lower-case hexadecimal
  std::uint64_t size = 0;
  DosStamp stamp;
  std::string dos_path;  // UTF-8, C:\NOTES\TODO.TXT
};

struct ManifestAbsent {
  std::string path;  // the DOS path in UTF-8, or hex: and the name's bytes
  std::string reason;
};

struct Manifest {
  std::string written_by;
  std::string port;
  std::vector<std::string> patterns;  // UTF-8
  std::string started;
  std::string ended;
  std::vector<ManifestFile> files;
  std::vector<ManifestAbsent> absent;
  bool complete = false;
};

// YYYY-MM-DD HH:MM:SS, or 0xDATE 0xTIME for words that make no date.
std::string StampText(const DosStamp& stamp);
bool ParseStampText(std::string_view text, DosStamp& stamp);

std::string ManifestText(const Manifest& manifest);
// HASH  MANIFEST.txt for ManifestText(manifest), then HASH  C/NOTES/TODO.TXT,
// one line for each file whose DOS path lays out in the set.
std::string SumsText(const Manifest& manifest);
// False, with the line and why, for text that is no manifest.
bool ParseManifest(std::string_view text, Manifest& manifest, std::string& error);

// MANIFEST.txt and SHA256SUMS into the set, each through the safe file.
bool WriteManifest(const std::string& set, const Manifest& manifest, std::string& error);
bool ReadManifest(const std::string& set, Manifest& manifest, std::string& error);

}  // namespace handheld::backup
