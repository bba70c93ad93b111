#pragma once
// The handheld names ft takes from its caller (FT /R name, FT mask /L): DOS
// paths on the handheld, a drive and '\' between the parts, or a bare name
// that FT_DIR leads. The handheld has no '/' for a separator, and a name
// with one is refused before it is split.

#include <string>
#include <string_view>

namespace handheld {

// False for a name with a '/'. Else folder is what leads the last part
// (drive and folders, with its ':' or '\'; empty for a bare name), and last
// the rest.
bool SplitHandheldName(std::string_view name, std::string_view& folder, std::string_view& last);

// The PC file a fetched name becomes: its last part, upper-cased; as in
// DOS, "NOTES." is the file NOTES.
std::string LocalName(std::string_view name);

// The names FT /R takes: no '/', a last part that is a name, and no control
// character anywhere (bytes below 20h, and DEL, 7Fh).
bool FetchableName(std::string_view name);

// A name with '*' or '?', which FT /R takes for a pattern, or a blank
// between other characters, which a command line splits into a list of
// names. No DOS file name holds either; blanks at the start or the end are
// no list.
bool PatternOrList(std::string_view name);

// The names a listing shows, as the handheld gave them for the listed
// folder: only a name that FT /R fetches from that folder under that very
// name, so none with a '\' or ':' of its own (FT /R would take it for a
// path elsewhere and name the PC file after its last part) and none that
// reads as a pattern or a list. Bytes 80h-FFh are the handheld's code page
// 437 and stay as they are.
bool ListableName(std::string_view name);

}  // namespace handheld
