#pragma once
// The handheld's memory: a host folder whose files are the handheld's
// files, seen through the same DOS name mapping as the PC's.

#include <string>
#include <string_view>
#include <vector>

namespace handheld {

// FT_STORE, or ~/.local/share/quorvel/handheld when it is unset or empty.
std::string StoreFolder();
// False when the folder is missing or unreadable: the handheld is not there.
bool StoreResponds(const std::string& store);

// The host name of the stored regular file that DOS name stands for
// (case-insensitive, aliases included); false when there is none.
bool FindStoredFile(const std::string& store, std::string_view dos_name, std::string& host_name);

// The DOS names of the stored files whose names match the file-name part of
// mask ("C:\X\*.TXT" lists *.TXT; an empty mask lists all), sorted. Host
// files with a leading dot (ft's own temporary files among them) are not
// listed, as a plain DOS search leaves hidden files out.
std::vector<std::string> ListStoredFiles(const std::string& store, std::string_view mask);

// The file-name part of a DOS mask, upper case; "*.*" when it is empty.
std::string MaskNamePart(std::string_view mask);

}  // namespace handheld
