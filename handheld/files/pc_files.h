#pragma once
// The PC's files in an exchange with the handheld: the file that FT /T
// sends, read from an open descriptor, and the file that FT /R fetches,
// written as a SafeFile that the command puts in place once the exchange is
// over (and the overwrite question, if any, answered).

#include <sys/stat.h>

#include <string>

#include "pc_role.h"
#include "safe_file.h"
#include "write_target.h"

namespace handheld {

// The PC file that FT /T sends.
struct PcFile {
  int fd = -1;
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

// Reads the file from its descriptor; it is unchanged while its size and
// modification time are those it had when it was opened.
class FileSource : public protocol::SendSource {
 public:
  explicit FileSource(const PcFile& file) : fd_(file.fd), at_start_(file.info) {}
  bool Read(std::span<std::uint8_t> data, std::string& error) override;
  bool Unchanged() override;

 private:
  int fd_;
  struct stat at_start_;
};

class FetchedFile : public protocol::FetchTarget {
 public:
  FetchedFile(std::string folder, WriteTarget target) : folder_(std::move(folder)), target_(std::move(target)) {}
  // Room on the folder's file system for the file (pc_room.h).
  bool HasRoom(const protocol::FileFacts& facts) override;
  bool Begin(const protocol::FileFacts& facts, std::string& error) override;
  bool Write(std::span<const std::uint8_t> data, std::string& error) override { return file_.Write(data, error); }
  bool Finish(std::string&) override { return true; }
  void Abandon() override { file_.Abandon(); }

  // With the handheld's date and time.
  bool PutInPlace(std::string& error) { return file_.PutInPlace({facts_.time, facts_.date}, error); }
  // True when the file it replaces holds exactly the fetched bytes.
  bool SameAsTarget() const { return file_.SameAsTarget(); }
  const protocol::FileFacts& facts() const { return facts_; }

 private:
  std::string folder_;
  WriteTarget target_;
  SafeFile file_;
  protocol::FileFacts facts_;
};

}  // namespace handheld
