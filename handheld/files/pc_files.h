#pragma once
// The PC's files in an exchange with the handheld: the file that FT /T
// sends, read from an open descriptor, and the file that FT /R fetches,
// written as a SafeFile that the command puts in place once the exchange is
// over (and the overwrite question, if any, answered). Either may move as
// text (text_conversion.h) when its caller asks: whether a file is text is
// known only at its end, so such a file is read, or kept as it arrives,
// whole before it is converted.

#include <sys/stat.h>

#include <string>

#include "owned_fd.h"
#include "pc_role.h"
#include "safe_file.h"
#include "text_conversion.h"
#include "write_target.h"

namespace handheld {

// The PC file that FT /T sends.
struct PcFile {
  platform::OwnedFd fd;
  struct stat info {};
  std::string dos_name;  // as its folder's mapping shows it: the name quorvel would send it by
};

enum class PcFileFound {
  kOpened,
  kNothing,    // no such file (dos_error says why, when the DOS path said so)
  kFolder,
  kDenied,     // it is there but may not be read
  kNotAFile,   // a named pipe, a device, or a file that DOS cannot name
};

// The file FT /T names, opened for reading: a DOS path through the drive
// table first and, when that finds nothing, the PC's own name of a file (a
// host path, from the current directory), so that "my notes.txt" is sent as
// well as MYNOTE~1.TXT. Nothing is left open unless kOpened. A named pipe is
// not waited on.
PcFileFound FindPcFile(const std::string& name, PcFile& file, int& dos_error);

// How a file moved: as it is because nobody asked for text, converted, or
// as it is because it is not text.
enum class TextMoved { kNotAsked, kConverted, kNotText };

// A PC file that FT /T sends as text, read whole: the bytes the handheld is
// to store (its converted text, or the file's own bytes when it is not
// text) in bytes, or why nothing is to be sent. A file longer than three
// times the limit is not read, since no conversion makes it short enough.
struct PcText {
  TextFound found = TextFound::kConverted;  // kMissingCharacter (line, character) and kTooLong send nothing
  std::string bytes;
  std::size_t line = 0;
  char32_t character = 0;
};
bool ReadPcText(const PcFile& file, PcText& text, std::string& error);

// Reads the file from its descriptor, or sends the bytes read from it
// before (its text, PcText); it is unchanged while its size and
// modification time are those it had when it was opened.
class FileSource : public protocol::SendSource {
 public:
  explicit FileSource(const PcFile& file) : fd_(file.fd.fd()), at_start_(file.info) {}
  FileSource(const PcFile& file, std::string bytes)
      : fd_(file.fd.fd()), at_start_(file.info), bytes_(std::move(bytes)), from_bytes_(true) {}
  bool Read(std::span<std::uint8_t> data, std::string& error) override;
  bool Unchanged() override;

 private:
  int fd_;  // the PcFile's
  struct stat at_start_;
  std::string bytes_;
  bool from_bytes_ = false;
  std::size_t sent_ = 0;
};

// as_text: the fetched file is written converted (text_conversion.h) when
// it is text; it is kept in memory until it has all arrived, then written.
// Backups and restores pass false: their files move as they are.
class FetchedFile : public protocol::FetchTarget {
 public:
  FetchedFile(std::string folder, WriteTarget target, bool as_text)
      : folder_(std::move(folder)), target_(std::move(target)), as_text_(as_text) {}
  // Room on the folder's file system for the file (pc_room.h).
  bool HasRoom(const protocol::FileFacts& facts) override;
  bool Begin(const protocol::FileFacts& facts, std::string& error) override;
  bool Write(std::span<const std::uint8_t> data, std::string& error) override;
  bool Finish(std::string& error) override;
  void Abandon() override;

  // With the handheld's date and time.
  bool PutInPlace(std::string& error) { return file_.PutInPlace({facts_.time, facts_.date}, error); }
  // True when the file it replaces holds exactly the bytes written (the
  // converted ones, for a text).
  bool SameAsTarget() const { return file_.SameAsTarget(); }
  const protocol::FileFacts& facts() const { return facts_; }
  // Whether the file is to be converted if it is text: its PC file may
  // then be up to three times its length on the handheld (every byte a
  // letter of three bytes in UTF-8). Known from the start.
  bool converts() const { return as_text_; }
  // After Finish: how it moved, and the length of the PC's file.
  TextMoved moved() const { return moved_; }
  std::uint64_t written() const { return file_.written(); }

 private:
  std::string folder_;
  WriteTarget target_;
  bool as_text_;
  SafeFile file_;
  protocol::FileFacts facts_;
  std::string arrived_;  // as_text: the handheld's bytes, until Finish
  TextMoved moved_ = TextMoved::kNotAsked;
};

}  // namespace handheld
