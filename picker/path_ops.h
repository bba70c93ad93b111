#pragma once
// Path and name operations on DOS paths held in short strings: the parts of
// a mask, joining a directory and a name, the case of names, the full form of
// a directory, and whether a named file can be opened.

#include <cstddef>
#include <string_view>

#include "cp437.h"
#include "short_string.h"

namespace picker {

// The name of one entry, and a path's file-name part.
using FileName = platform::ShortString<12>;
using FileNamePart = platform::ShortString<64>;
using Extension = platform::ShortString<3>;

// A drive letter's place in this string is its DOS drive number (1 = A).
inline constexpr std::string_view DriveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view AllFilesPattern = "*.*";

// The text behind the last ':' or '\' (all of path without either).
FileNamePart PathFileName(std::string_view path);
// "" without ':' or '\'; else C:\WORK\*.* -> C:\WORK, C:\*.* -> C:\, \*.* -> \, C:*.* -> C:.
platform::String79 PathDirectory(std::string_view path);
// path + "\", unless path is empty or ends in ':' or '\'.
platform::String79 AppendSeparator(std::string_view path);
// AppendSeparator(directory) + name, the name cut to 12 characters.
platform::String79 JoinPath(std::string_view directory, std::string_view name);
// True when the file-name part holds '*' or '?'.
bool HasWildcards(std::string_view path);
// path when it has wildcards, else JoinPath(path, "*.*").
platform::String79 AddAllFilesPattern(std::string_view path);
// The (at most 3) characters behind the last '.', when no '\' follows it.
Extension ExtensionOf(std::string_view path);

template <std::size_t N>
platform::ShortString<N> UpperCase(const platform::ShortString<N>& text) {
  platform::ShortString<N> out = text;
  for (std::size_t i = 0; i < out.Length(); ++i) out[i] = static_cast<char>(platform::Cp437Upper(out.Byte(i)));
  return out;
}

template <std::size_t N>
platform::ShortString<N> LowerCase(const platform::ShortString<N>& text) {
  platform::ShortString<N> out = text;
  for (std::size_t i = 0; i < out.Length(); ++i) out[i] = static_cast<char>(platform::Cp437Lower(out.Byte(i)));
  return out;
}

// text without its trailing characters of code 20h or below.
template <std::size_t N>
platform::ShortString<N> TrimTrailing(const platform::ShortString<N>& text) {
  platform::ShortString<N> out = text;
  std::size_t length = out.Length();
  while (length > 0 && out.Byte(length - 1) <= 0x20) --length;
  out.Truncate(length);
  return out;
}

// The full form of a directory (drive, colon, backslash and path, as DOS
// keeps it); directory itself when DOS cannot change to it. The current
// drive and the current directories are as they were afterwards.
platform::String79 FullDirectory(std::string_view directory);
// True when the file opens for reading and writing; false for "".
bool FileExists(std::string_view name);

}  // namespace picker
