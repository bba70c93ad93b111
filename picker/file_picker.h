#pragma once
// The file picker: lists a directory by mask in a pick window, moves into
// subdirectories and up to the parent, and answers the full name of the file
// the user selects.

#include <cstdint>

#include "short_string.h"
#include "windows.h"

namespace picker {

// Results besides the DOS error numbers of the directory searches.
constexpr std::uint16_t kPickedOrLeft = 0;
constexpr std::uint16_t kPathNotFound = 1;
constexpr std::uint16_t kNoMatchingFiles = 2;
constexpr std::uint16_t kNewFile = 3;
constexpr std::uint16_t kNoMemory = 4;
constexpr std::uint16_t kNoColumnFits = 5;
// A folder that may not be read. DOS answers it with error 5, which would
// read as kNoColumnFits; no directory search answers 6 (invalid handle).
constexpr std::uint16_t kAccessDenied = 6;

std::uint16_t PickFile(const platform::String79& mask, std::uint8_t attribute, std::uint8_t left,
                       std::uint8_t top, std::uint8_t bottom, std::uint8_t columns,
                       const platform::ColourSet& colours, platform::String79& chosen_name,
                       std::uint16_t& item);

}  // namespace picker
