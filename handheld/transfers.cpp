/*
 * Copies one file into or out of the store, which is a plain host folder. Each direction turns the
 * name it is given into a host path, takes the 8.3 name that the source folder's mapping shows for
 * it, and hands both to Copy, which resolves the target, copies and reports the outcome. A failure
 * is reported where it is found, and the caller gets only an exit code.
 */
#include "transfers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "copy_file.h"
#include "exit_codes.h"
#include "progress.h"
#include "store.h"
#include "write_target.h"
#include "dos.h"

namespace handheld {

namespace dos = platform::dos;

namespace {

// A critical error arrives as the base plus its own code, so its case is a sum. A code without a
// text here is shown by number.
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

// The path must hold a slash; without one, folder and name would both be the whole path.
// "/x/y.txt" gives "/x" and "y.txt", and "/y.txt" gives "/" and "y.txt", since the part before the
// slash would be empty.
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
    // Compared byte for byte, as host names that differ only in case can be different files.
    if (entry.host_name == host_name) {
      dos_name = entry.dos_name;
      return true;
    }
  }
  return false;
}

// A name from the listing is a plain file name: no drive, no folder, no
// wildcard, nothing that could lead out of the store.
bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // Where char is signed, bytes from 80h up would be negative and be refused as control
    // characters.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?') return false;
  }
  return name != "." && name != "..";
}

int Copy(const std::string& source, const std::string& folder, const std::string& dos_name,
         const char* doing, const char* done) {
  WriteTarget target;
  int refused = ResolveWriteTarget(folder, dos_name, target);
  if (refused != 0) {
    ReportFailure(dos_name + " not transferred: " + DosErrorText(refused));
    return kExitFailed;
  }
  Progress progress = StartProgress(std::string(doing) + " " + dos_name);
  std::string error;
  if (!CopyThroughTemporary(source, folder, target, progress, error)) {
    EndProgressLine(progress);
    ReportFailure(dos_name + " not transferred: " + error);
    return kExitFailed;
  }
  // The size is read from the source once the copy is done. If that fails, the message goes
  // without a size and the transfer still counts as done.
  struct stat info {};
  std::string size;
  if (stat(source.c_str(), &info) == 0) {
    size = " (" + std::to_string(info.st_size) + (info.st_size == 1 ? " byte)" : " bytes)");
  }
  FinishProgress(progress, dos_name + " " + done + size);
  return kExitOk;
}

}  // namespace

int TransmitFile(const std::string& store, const std::string& pc_file) {
  std::string host_path;
  int error = dos::ResolvePath(pc_file, host_path);
  if (error != 0) {
    ReportFailure(DosErrorText(error) + ": " + pc_file);
    return kExitFailed;
  }
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    ReportFailure("File not found: " + pc_file);
    return kExitFailed;
  }
  std::string folder, host_name, dos_name;
  // The stored name is derived from the host file and not from pc_file, so the way the user wrote
  // the name does not affect it.
  SplitHostPath(host_path, folder, host_name);
  if (!DosNameOf(folder, host_name, dos_name)) {
    ReportFailure("File not found: " + pc_file);
    return kExitFailed;
  }
  return Copy(host_path, store, dos_name, "Sending", "sent");
}

int ReceiveFile(const std::string& store, const std::string& name) {
  // Checked before any lookup, and answered with kExitBadArguments, since the name itself is
  // wrong; the later failures answer kExitFailed.
  if (!IsPlainName(name)) {
    ReportFailure("Invalid handheld file name: " + name);
    return kExitBadArguments;
  }
  std::string stored;
  if (!FindStoredFile(store, name, stored)) {
    ReportFailure("File not found on the handheld: " + name);
    return kExitFailed;
  }
  std::vector<char> buffer(4096);
  // getcwd also fails when the path and its closing null do not fit in the buffer.
  if (getcwd(buffer.data(), buffer.size()) == nullptr) {
    ReportFailure("No current directory");
    return kExitFailed;
  }
  std::string folder = buffer.data();
  // The name the stored file goes by, whatever form of it was asked for.
  std::string dos_name;
  // If the mapping does not show the file, the name asked for serves in upper case.
  if (!DosNameOf(store, stored, dos_name)) dos_name = Upper(name);
  return Copy(store + "/" + stored, folder, dos_name, "Receiving", "received");
}

}  // namespace handheld
