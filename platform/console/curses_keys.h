#pragma once
// The terminal library's function keys to PC key codes (keys.h). The library
// hands over either a function-key code, decoded here, or a character, which
// DecodeCharacter (key_decoding.h) takes; these tables are the only place in
// the program that knows the library's key names.

#include <cstdint>

namespace platform {

// The PC code of a function key as the library numbers it (arrows, PgUp, F1,
// ...); false for a key that has no PC equivalent, which is ignored.
bool DecodeFunctionKey(int curses_key, std::uint16_t& pc_key);

// Some keys (Ctrl-Left is "kLFT5") get their library codes only when the
// terminal description is loaded. code_of answers the code for such an
// extended capability name, or a value <= 0 when the terminal lacks it.
using KeyCodeOf = int (*)(const char* capability);
void BindExtendedKeys(KeyCodeOf code_of);

// The library's answer for the loaded terminal; needs an initialised screen.
int CursesKeyCodeOf(const char* capability);

// Teaches the library the sequences of key_decoding.h. known_code answers
// the code the library already gives a sequence (0 none, < 0 one that
// clashes with a longer or shorter sequence it knows); define gives a new
// sequence a code. A sequence it knows keeps its code and decodes to the
// table's key; a new one gets a code of ours.
using SequenceCodeOf = int (*)(const char* bytes);
using DefineSequence = int (*)(const char* bytes, int code);
void TeachKeySequences(SequenceCodeOf known_code, DefineSequence define);

// The library's own: key_defined and define_key, on the current screen.
int CursesSequenceCode(const char* bytes);
int CursesDefineSequence(const char* bytes, int code);

}  // namespace platform
