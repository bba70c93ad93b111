#pragma once
// How the handheld's names are written in a listing. Bytes 80h-FFh of a
// name are the handheld's code page 437: into a file or a pipe (Quorvel's
// listing file) they go as they are, but a terminal would take some of them
// for control sequences (9Bh begins one) or for broken UTF-8, so on a
// terminal whose locale is UTF-8 they are shown as code page 437's
// characters.

#include <string>
#include <string_view>

namespace handheld {

// True when fd is a terminal and the user's locale (LC_ALL, LC_CTYPE,
// LANG) is UTF-8.
bool IsUtf8Terminal(int fd);

// name as a listing line shows it: the bytes themselves, or on a UTF-8
// terminal each byte 80h-FFh as its code page 437 character in UTF-8.
std::string ShownName(std::string_view name, bool utf8_terminal);

}  // namespace handheld
