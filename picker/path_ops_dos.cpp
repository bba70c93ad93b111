// The path operations that ask DOS: the full form of a directory, through
// changing to it and reading the current directory back, and the test
// whether a file exists.

#include <string>

#include "path_ops.h"
#include "dos.h"

namespace picker {

namespace dos = platform::dos;
using platform::String79;

namespace {

constexpr std::size_t kLongestDosPath = 127;

// Drive n's current directory with its letter: 0 is the current drive, 1 A.
// Only the letter and ":\" when DOS cannot tell.
String79 ReadCurrentDirectory(int drive) {
  int number = drive == 0 ? dos::GetCurrentDrive() + 1 : drive;
  String79 out;
  out += static_cast<char>(number + 0x40);
  out += ":\\";
  std::string directory;
  if (dos::GetCurrentDirectory(drive, directory) == 0) out += directory;
  return out;
}

// Changes to text: a drive named first is made current (15 when it does not
// become current), then the directory is changed on it.
int ChangeTo(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() >= 2 && text[1] == ':') {
    int drive = platform::Cp437Upper(static_cast<std::uint8_t>(text[0])) - 'A';
    dos::SelectDisk(drive);
    if (dos::GetCurrentDrive() != drive) return dos::kInvalidDrive;
    if (text.size() == 2) return 0;
  }
  return dos::ChangeDirectory(text.substr(0, kLongestDosPath));
}

}  // namespace

// The directories are put back from what the DOS view holds, not from
// their DOS names: a current directory whose name is longer than a string
// holds, or that DOS cannot name at all, is restored exactly all the same.
String79 FullDirectory(std::string_view directory) {
  const dos::SavedDirectories saved = dos::SaveDirectories();
  String79 result = directory;
  if (ChangeTo(directory) == 0) result = ReadCurrentDirectory(0);
  dos::RestoreDirectories(saved);
  return result;
}

// Opened for reading and writing: a file that cannot be written, such as a
// read-only one, counts as missing.
bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  int handle = -1;
  if (dos::OpenFile(name, dos::kOpenReadWrite, handle) != 0) return false;
  dos::CloseFile(handle);
  return true;
}

}  // namespace picker
