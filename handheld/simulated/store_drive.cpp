#include "store_drive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dos.h"
#include "dos_stamp.h"
#include "handheld_path.h"
#include "read_exactly.h"
#include "write_target.h"

namespace handheld::simulated {

namespace dos = platform::dos;

namespace {

bool IsPlainFile(const std::string& path, struct stat& info) {
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The directory of a path's folders, each found by its DOS name; false
// when one of them is missing (or a link).
bool Walk(const dos::Drive& drive, const HandheldPath& path, dos::DriveDirectory& directory) {
  std::string folders;
  for (const std::string& part : path.folders) folders += part + "\\";
  directory = dos::RootOf(drive);
  return dos::WalkDrive(drive, folders, directory) == 0;
}

// The stored file a path names; hidden host files (ft's temporary files
// among them) are not the handheld's.
bool HostFile(const dos::Drive& drive, std::string_view dos_path, std::string& file, struct stat& info) {
  HandheldPath path;
  dos::DriveDirectory directory;
  std::string host;
  if (!ParseHandheldPath(dos_path, false, path) || !Walk(drive, path, directory)) return false;
  if (dos::FindOnDrive(drive, directory, path.name, host) != 0 || host.starts_with('.')) return false;
  file = directory.host_folder + "/" + host;
  return IsPlainFile(file, info);
}

// The bytes the drive holds now, every regular file of the store counted
// but the temporary files of writes: a write under way counts once it is
// put in place, and one that was killed holds no room for good.
std::uint64_t BytesInStore(const std::string& store) {
  namespace fs = std::filesystem;
  std::uint64_t total = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(store, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    struct stat info {};
    pid_t writer = 0;
    if (TemporaryWriter(it->path().filename().string(), writer)) continue;
    if (lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) total += static_cast<std::uint64_t>(info.st_size);
  }
  return total;
}

// A symbolic link in the store under a DOS name of its own: none of the
// handheld's files, and a file sent under its name replaces the link itself.
bool LinkNamed(const std::string& folder, std::string_view dos_name, std::string& host_name) {
  struct stat info {};
  return dos::FindHostName(folder, dos_name, host_name) && dos::UpperAscii(host_name) == dos::UpperAscii(dos_name) &&
         lstat((folder + "/" + host_name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

bool StoreResponds(const std::string& store) {
  struct stat info {};
  if (stat(store.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  std::vector<dos::NameEntry> entries;
  return dos::MapFolder(store, entries);
}

StoreDrive::~StoreDrive() {
  CloseFetched();
  AbandonStore();
}

std::vector<std::string> StoreDrive::List(std::string_view pattern) {
  std::vector<std::string> names;
  HandheldPath path;
  dos::DriveDirectory directory;
  if (!ParseHandheldPath(pattern, true, path) || !Walk(drive_, path, directory)) return names;
  std::vector<dos::NameEntry> entries;
  if (dos::MatchOnDrive(drive_, directory, path.name, entries) != 0) return names;
  for (const dos::NameEntry& entry : entries) {
    struct stat info {};
    // A file the handheld cannot read is none of its files: the protocol
    // has no answer for a fetch that may not be read.
    const std::string file = directory.host_folder + "/" + entry.host_name;
    if (entry.host_name.starts_with('.') || IsDeviceName(entry.dos_name) || !IsPlainFile(file, info) ||
        access(file.c_str(), R_OK) != 0) {
      continue;
    }
    names.push_back(entry.dos_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool StoreDrive::OpenFetched(std::string_view path, protocol::FileFacts& facts) {
  CloseFetched();
  std::string file;
  struct stat info {};
  if (!HostFile(drive_, path, file, info) || info.st_size > 0xFFFFFFFFLL) return false;
  int fd = -1;
  if (dos::OpenOnDrive(drive_, file, fd) != 0) return false;
  fetched_ = platform::OwnedFd(fd);
  if (fstat(fetched_.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseFetched();
    return false;
  }
  DosStamp stamp = StampOf(info.st_mtime);
  facts = {stamp.time, stamp.date, static_cast<std::uint32_t>(info.st_size)};
  return true;
}

bool StoreDrive::ReadFetched(std::span<std::uint8_t> data) {
  std::string error;
  return ReadExactly(fetched_.fd(), data, error);
}

void StoreDrive::CloseFetched() {
  fetched_.Close();
}

protocol::Storage::Destination StoreDrive::CheckDestination(std::string_view dos_path) {
  HandheldPath path;
  if (!ParseHandheldPath(dos_path, false, path)) return Destination::kInvalid;
  dos::DriveDirectory directory;
  // A missing folder is found out when the file is stored, as on the handheld.
  if (!Walk(drive_, path, directory)) return Destination::kNew;
  WriteTarget target;
  if (LinkNamed(directory.host_folder, path.name, target.host_name)) return Destination::kNew;
  // A folder of that name or a read-only file cannot be written: the
  // protocol has no "access denied", so the destination is not valid.
  if (ResolveWriteTarget(directory.host_folder, path.name, target) != 0) return Destination::kInvalid;
  return target.replaces ? Destination::kExists : Destination::kNew;
}

bool StoreDrive::BeginStore(std::string_view dos_path, const protocol::FileFacts& facts) {
  AbandonStore();
  HandheldPath path;
  dos::DriveDirectory directory;
  WriteTarget target;
  if (!ParseHandheldPath(dos_path, false, path) || !Walk(drive_, path, directory)) return false;
  const std::string& folder = directory.host_folder;
  if (LinkNamed(folder, path.name, target.host_name)) {
    target.replaces = true;
  } else if (ResolveWriteTarget(folder, path.name, target) != 0) {
    return false;
  }
  if (limit_) {
    std::uint64_t used = BytesInStore(drive_.folder);
    struct stat info {};
    if (target.replaces && IsPlainFile(folder + "/" + target.host_name, info)) {
      used -= std::min<std::uint64_t>(used, static_cast<std::uint64_t>(info.st_size));
    }
    if (used + facts.length > *limit_) return false;
  }
  std::string error;
  if (!stored_.Begin(folder, target, error)) return false;
  storing_facts_ = facts;
  return true;
}

bool StoreDrive::StoreBytes(std::span<const std::uint8_t> data) {
  if (!stored_.open() || data.size() > storing_facts_.length - stored_.written()) return false;
  std::string error;
  return stored_.Write(data, error);
}

bool StoreDrive::FinishStore() {
  if (!stored_.open()) return false;
  if (stored_.written() != storing_facts_.length) {
    stored_.Abandon();
    return false;
  }
  std::string error;
  return stored_.PutInPlace({storing_facts_.time, storing_facts_.date}, error);
}

void StoreDrive::AbandonStore() { stored_.Abandon(); }

}  // namespace handheld::simulated
