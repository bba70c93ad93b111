#pragma once
// Whether the PC has room for a file the handheld announces, before a byte
// of it is written: a fetch never fills the PC's disk. The room asked for
// is the announced length (three times it when the text is converted: a
// code page 437 byte can become three bytes of UTF-8) and 1 MiB to spare.

#include <cstdint>
#include <string>

namespace handheld {

constexpr std::uint64_t kRoomToSpare = 1024 * 1024;

std::uint64_t RoomNeeded(std::uint64_t length, bool converts_text);

// The free room of folder's file system, for an unprivileged writer; none
// when it cannot be told.
bool FreeRoom(const std::string& folder, std::uint64_t& bytes);

// True when folder's file system has RoomNeeded, or when its room cannot
// be told (the write then says what went wrong, as before).
bool HasRoomFor(const std::string& folder, std::uint64_t length, bool converts_text);

}  // namespace handheld
