#pragma once
// Reading a file block by block: each read fills the whole block.

#include <cstdint>
#include <span>
#include <string>

namespace handheld {

// Fills all of data from fd, going on after a short read or a signal. False
// when the file ends first or a read fails, with error saying which.
bool ReadExactly(int fd, std::span<std::uint8_t> data, std::string& error);

}  // namespace handheld
