#pragma once
// The DOS view of the host's files, shared by quorvel, the command interpreter
// and the simulated handheld: drive letters over host folders, 8.3 names with
// unique aliases, attributes, directory search with the DOS matching rule, the
// drive and directory services, open, close, delete, and a text-file reader.
// Every service answers a DOS error number, 0 for success; host errors become
// DOS errors here and nowhere else.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// DOS error numbers.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidAccessCode = 12;
constexpr int kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18;
// A critical error n reaches the caller as kCriticalErrorBase + n.
constexpr int kCriticalErrorBase = 150;
constexpr int kCriticalDriveNotReady = 2;
constexpr int kCriticalWriteProtected = 0;
constexpr int kCriticalGeneralFailure = 12;

// Attribute bits. Read-only: the process cannot write the entry, or its
// mode has no write bit for anyone.
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kHidden = 0x02;
constexpr std::uint8_t kSystem = 0x04;
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kArchive = 0x20;

// --- Drives -------------------------------------------------------------

// The drive table holds a Drive (below) for each of its letters, with that
// drive's current directory.

// Builds the drive table from QUORVEL_DRIVES (e.g. "C=/;A=/srv/card;B=", an
// empty folder being a drive without a disk) or, when it is unset, C: over
// "/". The current drive becomes the one whose folder holds the host's
// working directory (longest match), with that directory as its current one.
void InitDrives();
// The same from an explicit table text, for tests.
void InitDrives(std::string_view table);

// Service 19h: the current drive, 0 = A.
int GetCurrentDrive();
// Service 0Eh: makes drive (0 = A) current when it is in the table; answers
// the number of drive letters (the current drive stays when drive is invalid).
int SelectDisk(int drive);
// Service 3Bh: drive letters, absolute and relative paths, "." and "..".
// 3 when not found. The host working directory follows the current drive's.
int ChangeDirectory(std::string_view path);
// Service 47h for drive (0 = current, 1 = A): DOS names, no drive letter, no
// leading backslash ("" for the root). 15 for an invalid drive.
int GetCurrentDirectory(int drive, std::string& directory);

// One directory below a drive's root: the DOS name it goes by and the host
// name behind it.
struct PathStep {
  std::string dos_name;
  std::string host_name;
};
// The current drive, every drive's current directory and the host's working
// directory, kept whole: a caller that changes directories for a while puts
// them back from here, never from a DOS name, which a long path would cut
// and a directory that DOS cannot name would not give at all.
struct SavedDirectories {
  int drive = 0;
  std::vector<std::vector<PathStep>> current;  // one per drive letter
  std::string host_directory;  // empty when the host could not tell it
};
SavedDirectories SaveDirectories();
void RestoreDirectories(const SavedDirectories& saved);

// --- Names --------------------------------------------------------------

// Resolves a DOS path (drive optional; absolute or relative to that drive's
// current directory) to a host path. Every directory on the way must exist;
// the last part may be missing, and then its DOS name is kept as the host
// name (upper case). 3 for a missing directory or an unknown drive letter,
// 5 for a folder on the way that may not be read, 150 + 2 for a drive
// without a disk.
int ResolvePath(std::string_view dos_path, std::string& host_path);
// The same, and the DOS name under which the folder's mapping shows the last
// part, from one reading of the folder; empty when the last part is not
// there (a new file), or when the path ends in a separator, "." or "..".
int ResolvePath(std::string_view dos_path, std::string& host_path, std::string& dos_name);

// The DOS name of every entry of a host folder, in the folder's own order.
struct NameEntry {
  std::string dos_name;   // 8.3, upper case
  std::string host_name;  // as the host has it
  unsigned char type = 0;  // the host's d_type, DT_UNKNOWN when it gives none
};
// Reads a folder's names once and maps them: valid 8.3 ASCII names upper
// cased; then names that are valid once their accented letters and
// ligatures are made plain ASCII (résumé.txt is RESUME.TXT) while that name
// is free; every other name and later case-variant an alias BASE~N.EXT made
// of the plain letters (a base of four hexadecimal digits when no letter or
// digit is left). False when the folder cannot be read.
bool MapFolder(const std::string& host_folder, std::vector<NameEntry>& entries);

// ASCII upper case, as DOS names compare; other bytes stay as they are.
constexpr char UpperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string UpperAscii(std::string_view text);

// Splits a DOS path behind its last '\', '/' or ':' into the directory text
// (separator included) and the name, as every service that takes a path does.
void SplitDosPath(std::string_view dos_path, std::string_view& directory, std::string_view& name);

// A name with a closing dot is the name without it, as in DOS: README. is
// README, A.B. is A.B. Every service that takes a name reads it so; "." and
// ".." stay as they are.
std::string_view WithoutClosingDot(std::string_view name);

// True for a host name that is a valid 8.3 DOS name in ASCII as it stands.
bool IsValidShortName(std::string_view host_name);

// The host name that a DOS name stands for in a host folder, found
// case-insensitively through the same mapping; false when there is none.
bool FindHostName(const std::string& host_folder, std::string_view dos_name, std::string& host_name);

// The other way round: the DOS name under which the folder's mapping shows
// a host entry; false when the folder has no such entry (or no name left for it).
bool FindDosName(const std::string& host_folder, std::string_view host_name, std::string& dos_name);

// True when the DOS view shows the host entry read-only (01h): the process
// cannot write it, or its mode has no write bit for anyone. A writer that
// replaces files must refuse such a target, as DOS does.
bool IsReadOnlyHostEntry(const std::string& host_path);

// --- A drive as a value ------------------------------------------------------

// A drive: a host folder seen the DOS way, each folder in it through the
// name mapping of MapFolder (8.3 names, aliases for the rest). The drive
// table holds one for each of the 26 letters. A confined drive stands on
// its own (the simulated handheld's C: over its store): it follows no
// symbolic link, and no path leaves its folder, since its paths have no
// ".." and start at its root.
struct Drive {
  std::string folder;     // the host folder of its root; empty: no disk in the drive
  bool confined = false;
};

// A directory of a drive: the steps from its root and the host folder they reach.
struct DriveDirectory {
  std::vector<PathStep> steps;
  std::string host_folder;
};
// The drive's root.
DriveDirectory RootOf(const Drive& drive);

// Walks DOS directory names ('\' or '/' between them) down from directory,
// which it leaves at the end of the walk. Each part is found through its
// folder's mapping, case-insensitively, and must be a directory; "." stays
// and ".." goes up, never above the root. 3 for a part that is missing or no
// directory, 5 for a folder on the way that may not be read, 150 + 2 for a
// drive without a disk. On a confined drive "." and ".." are 3, and so is a
// symbolic link on the way.
int WalkDrive(const Drive& drive, std::string_view dos_directory, DriveDirectory& directory);

// The host name that dos_name stands for in a directory of the drive: 0, 2
// when there is none (on a confined drive a symbolic link is none), 5 when
// the folder may not be read.
int FindOnDrive(const Drive& drive, const DriveDirectory& directory, std::string_view dos_name,
                std::string& host_name);

// The entries of a directory of the drive whose DOS names match pattern
// (the rule of MatchesPattern), in the folder's order; on a confined drive
// without its symbolic links. 0, or 5 / 3 for a folder that may not be read
// or has gone.
int MatchOnDrive(const Drive& drive, const DriveDirectory& directory, std::string_view pattern,
                 std::vector<NameEntry>& entries);

// Opens a file of the drive for reading (host_path as FindOnDrive's name in
// its directory gave it): 0 and the host descriptor, or the DOS error. On a
// confined drive a symbolic link is not followed (2).
int OpenOnDrive(const Drive& drive, const std::string& host_path, int& fd);

// --- Directory search (services 4Eh, 4Fh) --------------------------------

// The DOS rule: name and extension padded to 8 and 3 with blanks, '*'
// filling the rest of its field with '?', '?' matching any character.
bool MatchesPattern(std::string_view pattern, std::string_view dos_name);

// A file of 4 GiB or more does not fit a DOS size: it saturates here
// rather than wrap round to a small size.
constexpr std::uint32_t kSaturatedSize = 0xFFFFFFFF;

struct SearchRecord {
  std::uint8_t attr = 0;
  std::uint16_t time = 0;  // packed DOS time of the last change
  std::uint16_t date = 0;  // packed DOS date, clamped to 1980-2107
  std::uint32_t size = 0;  // kSaturatedSize for a file of 4 GiB or more
  std::string name;  // 8.3 DOS name

  // Search state: the matching names still to report.
  std::string host_folder;
  std::vector<NameEntry> pending;
  std::size_t next = 0;
  std::uint8_t search_attr = 0;
  std::string pattern;
  int dots_left = 0;    // "." and ".." still to report
  bool label_pending = false;
};

// Hidden, system and directory entries only when attr has their bit; a
// drive's root with 08h in attr also yields the volume label. 18 when
// nothing (more) matches, 3 for a missing directory or unknown drive, 5 for
// a folder (searched, or on the way) that the process may not read.
int FindFirst(std::string_view mask, std::uint8_t attr, SearchRecord& record);
int FindNext(SearchRecord& record);

// What a listing reports of one entry, as a search record does.
struct FoundEntry {
  std::uint8_t attr = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t size = 0;
  std::string name;       // 8.3 DOS name
  std::string host_name;  // the host's own name (".." for the parent)
};

// The entries of mask's folder as a file picker lists them, from one reading
// of the folder: when attr has 10h, its subdirectories first ("..", below a
// drive's root, then every subdirectory in folder order, whatever the
// pattern); then, in folder order, the other entries that a search for mask
// with attr finds; never "." or a volume label; at most limit in all. Only
// the entries that may be directories (a link, or a type the host did not
// tell) and those put in found are looked at. Errors as FindFirst's, but
// nothing found is no error.
int ListFolder(std::string_view mask, std::uint8_t attr, std::size_t limit, std::vector<FoundEntry>& found);
// The same, and in all the number of entries that the listing would hold
// without the limit: those beyond it are counted from the types that the
// folder's reading gives, without a look (one of a type the host did not
// tell, or a link, counts as a file when the pattern matches it).
int ListFolder(std::string_view mask, std::uint8_t attr, std::size_t limit, std::vector<FoundEntry>& found,
               std::size_t& all);

// Service 43h, reading: the attribute byte of the entry a name (no
// wildcards) stands for; a name that ends in a separator, a drive alone,
// "." or ".." names a directory. 2 when there is no such entry, 3 for a
// missing directory on the way, 5 for a folder that may not be read.
int GetAttributes(std::string_view name, std::uint8_t& attr);

// --- Files ----------------------------------------------------------------

constexpr int kOpenRead = 0;
constexpr int kOpenWrite = 1;
constexpr int kOpenReadWrite = 2;

// Service 3Dh. 2 not found, 3 path not found, 5 access denied (also for a
// directory, and for writing to a read-only file: one the process cannot
// write, or whose mode has no write bit at all, so that it is read-only for
// the superuser too). 12 for a mode other than the three below.
int OpenFile(std::string_view name, int mode, int& handle);
// Service 3Eh.
int CloseFile(int handle);

// Creates name for writing (truncating it, or appending to it when append
// is set), as the interpreter's > and >> do. 5 (access denied) when the
// name's last part is a symbolic link (a link planted under the name must
// not send the output elsewhere), a directory or a read-only file, or when
// the folder cannot be written; 3 for a missing directory.
int CreateFile(std::string_view name, bool append, int& handle);
// The error that CreateFile(name) would meet, without creating anything: 0
// when name can be created or written. A reader of a file that a command's
// redirection should have written asks this first, so that a file that
// could not be created answers why (5) rather than "not found" (2).
int CreationError(std::string_view name);
// Service 41h. 5 for a directory or a read-only file.
int DeleteFile(std::string_view name);

// A text file read line by line. A line ends at CR, CR LF or a bare LF;
// Ctrl-Z or the physical end ends the file; a line longer than the target is
// cut and its rest skipped.
struct TextFile {
  int fd = -1;
  std::vector<unsigned char> buffer;
  std::size_t position = 0;
  std::size_t filled = 0;
  bool at_end = false;  // Ctrl-Z or the physical end was reached
  int pending_error = 0;  // a read error met by TextEof, answered by the next read
};

int TextOpen(TextFile& file, std::string_view name);
// Reads the next line into line, at most max_length characters.
int TextReadLine(TextFile& file, std::string& line, std::size_t max_length);
// True when nothing but the end (or a Ctrl-Z) is left.
bool TextEof(TextFile& file);
int TextClose(TextFile& file);

// --- Error texts -----------------------------------------------------------

// The message of a DOS error number as DOS words it ("File not found",
// "Access denied", "Drive not ready"), "DOS error N" for the rest.
std::string ErrorText(int dos_error);

// --- Critical errors --------------------------------------------------------

// The program's critical-error handler: asked with the critical error number,
// it answers whether the service should fail (true) with 150 + that number.
// Nothing ever asks the user.
using CriticalErrorHook = bool (*)(int critical_error);
void SetCriticalErrorHook(CriticalErrorHook hook);
// The hook the programs install: every critical error (a drive that is not
// ready, a write-protected disk) fails its service at once.
bool FailEveryCriticalError(int critical_error);
// What a service returns for critical error n: 150 + n when the hook fails
// it, else DOS's extended error 19 + n (21 for a drive that is not ready).
int CriticalError(int critical_error);

}  // namespace platform::dos
