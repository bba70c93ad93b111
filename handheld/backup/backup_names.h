#pragma once
// The names a backup takes from the handheld. A listing is the far end's
// word, and a name in it becomes a path on the PC only when it is a plain
// DOS name; every other is said in hexadecimal, so that none of its bytes
// reaches a terminal or splits a line of the manifest. Bytes 80h-FFh are
// the handheld's code page 437: on the PC and in the manifest they are
// their characters in UTF-8, and the way back gives the very bytes again.

#include <string>
#include <string_view>

namespace handheld::backup {

// At most eight characters, then a dot and at most three; none of
// / \ : * ? " < > |, no byte below 20h nor 7Fh; not "." or "..".
bool PlainDosName(std::string_view name);
// The same with '*' and '?' allowed: the last part of a pattern.
bool PlainDosMask(std::string_view mask);

// Each byte as two upper-case hexadecimal digits: "2F2E2E".
std::string HexBytes(std::string_view bytes);

// Code page 437 text as UTF-8 (ASCII stays as it is).
std::string Utf8OfDos(std::string_view dos);
// UTF-8 back to code page 437; false for text that is no UTF-8 or holds a
// character the code page does not have.
bool DosOfUtf8(std::string_view utf8, std::string& dos);

// DOS names have no case: two names are the same file when their keys are equal.
std::string NameKey(std::string_view name);

}  // namespace handheld::backup
