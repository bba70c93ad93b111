#pragma once
// What the files of the DOS layer share among themselves; callers outside
// platform/dos use dos.h only.

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "dos.h"

namespace platform::dos {

constexpr int kDriveCount = 26;

// The DOS error for the errno of a failed host call. missing_error answers a
// name that does not exist: 2 for the file itself, 3 for a directory on the way.
int DosErrorFromErrno(int host_errno, int missing_error);
// The error for a folder that could not be read (MapFolder failed with
// host_errno): 5 when the host refused it, else 3, as for a missing one.
int UnreadableFolderError(int host_errno);


// A letter of the drive table.
struct DriveLetter {
  bool in_table = false;
  Drive drive;                    // drive.folder empty: no disk in the drive
  std::vector<PathStep> current;  // the drive's current directory, from its root
};

// The letter's entry (0 = A); nullptr for a letter that is not in the table.
DriveLetter* DriveAt(int drive);
int CurrentDriveNumber();
// 0 when the drive can be used, 3 when it is not in the table, and the
// critical error "drive not ready" when it has no disk.
int CheckDrive(int drive);

// A directory reached through the drive table.
struct DirectoryLocation {
  int drive = 0;
  std::vector<PathStep> steps;  // empty: the drive's root
  std::string host_folder;
};

// The host folder of a drive's root with the given steps below it.
std::string HostFolderOf(const Drive& drive, const std::vector<PathStep>& steps);
std::string HostChild(const std::string& folder, std::string_view name);

// Walks a DOS directory path: an optional drive, then '\' or '/' separated
// parts from the root (leading separator) or from the drive's current
// directory; "." stays, ".." goes up (never above the root). Every part must
// be an existing directory: 3 otherwise.
int WalkDirectory(std::string_view dos_directory, DirectoryLocation& location);

// A name or pattern as DOS compares them: 8 name and 3 extension characters,
// blank-padded, '*' filling the rest of its field with '?'.
using NameFields = std::array<char, 11>;
NameFields SplitIntoFields(std::string_view name);
bool FieldsMatch(const NameFields& pattern, const NameFields& name);

// The attribute byte of a host entry from its stat (broken links never get here).
std::uint8_t AttributesOf(const struct stat& info, std::string_view host_name,
                          const std::string& host_path);
// True when the entry may not be written: the process lacks write access, or
// its mode has no write bit for anyone (see the comment in attributes.cpp).
bool IsReadOnly(const struct stat& info, const std::string& host_path);
// The size a DOS entry shows: a regular file's, saturated at kSaturatedSize;
// 0 for everything else.
std::uint32_t DosSize(const struct stat& info);
// The bits that a host name and its d_type already tell (hidden, directory,
// system); links and unknown types are decided by stat.
std::uint8_t KnownAttributes(const NameEntry& entry);
// Normal, read-only and archive entries are always found; hidden, system and
// directory entries only when the search attribute has their bit.
bool AttributesAllowed(std::uint8_t entry_attr, std::uint8_t search_attr);
// Modification time as a DOS date and time in local time, clamped to 1980-2107.
void PackDateTime(std::time_t when, std::uint16_t& date, std::uint16_t& time);

// The mapping of MapFolder over names already read, with no host call: each
// entry's host_name in, its dos_name out.
void MapNames(std::vector<NameEntry>& entries);
// The entry a DOS name stands for among mapped entries, compared
// case-insensitively; nullptr when there is none.
const NameEntry* FindMappedName(const std::vector<NameEntry>& entries, std::string_view dos_name);

// The host name with each letter of Latin-1 Supplement and Latin Extended-A
// written as its plain ASCII letters (é e, Ä A, ß ss, Æ AE, ł l) from a fixed
// table of our own; every other byte stays as it is.
std::string Transliterated(std::string_view host_name);
bool HasNonAscii(std::string_view host_name);
// The 32-bit FNV-1a hash of the bytes.
std::uint32_t Fnv1a32(std::string_view bytes);

// A host name in 8.3 form without a number: the name itself when it is valid,
// else BASE.EXT from its valid characters (the volume label's name).
std::string PlainShortName(std::string_view host_name);
// The parts an alias BASE~N.EXT is built from: both upper-cased, at most 8
// and 3 characters, from the valid characters of the transliterated host
// name; a base with no letter or digit among them is four hexadecimal
// digits instead, the top 16 bits of Fnv1a32(host_name).
void AliasParts(std::string_view host_name, std::string& base, std::string& extension);

}  // namespace platform::dos
