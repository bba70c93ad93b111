/*
 * Weighs the free room of a folder's file system against what a file of the announced length may
 * take.
 */
#include "pc_room.h"

#include <sys/statvfs.h>

namespace handheld {

std::uint64_t RoomNeeded(std::uint64_t length, bool converts_text) {
  // A text of 1000 bytes asks for 3000 + 1048576 = 1051576 bytes.
  return (converts_text ? 3 * length : length) + kRoomToSpare;
}

bool FreeRoom(const std::string& folder, std::uint64_t& bytes) {
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) return false;
  bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  return true;
}

bool HasRoomFor(const std::string& folder, std::uint64_t length, bool converts_text) {
  std::uint64_t free = 0;
  return !FreeRoom(folder, free) || free >= RoomNeeded(length, converts_text);
}

}  // namespace handheld
