#pragma once
// The byte sequences terminals send for keys, and the decoding of a stream of
// such bytes into PC key codes (keys.h) without a terminal: a pure function,
// so that it can be tested and fuzzed alone.
//
// The terminal library decodes what the terminal description lists; the
// console teaches it the sequences of this table as well (the common xterm,
// rxvt and Linux console forms that descriptions often miss). What the
// library still does not know reaches the console as ESC and the bytes after
// it: DecodeKeyBytes tells a lone Esc from such a sequence and takes the
// sequence whole, so that an unknown key (Alt+letter, Shift+F5) is ignored
// rather than read as Esc followed by letters. Characters, from the bytes
// or from the library, become PC keys by one rule here as well.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

struct KeySequence {
  const char* bytes;
  std::uint16_t pc_key;
};

// Every sequence of the table, ESC first.
std::span<const KeySequence> KeySequences();

// The PC code of a typed character: the raw control bytes of the terminal in
// raw mode (CR is Enter, LF the terminal's Ctrl-J is Ctrl-Enter, Ctrl-\ is
// Ctrl-Break, ...), printable ASCII as itself, and a non-ASCII character as
// its code page 437 byte. False for one that has none (ignored).
bool DecodeCharacter(std::uint32_t ch, std::uint16_t& pc_key);

struct DecodedKey {
  // Bytes taken from the start of the input; 0 when more bytes are needed
  // to tell (only while more_may_follow).
  std::size_t length = 0;
  // True: pc_key is the key. False: the bytes are a key we do not know (or
  // not a key at all) and are to be ignored.
  bool known = false;
  std::uint16_t pc_key = 0;
};

// The first key of bytes: a sequence of the table, another escape sequence
// (CSI, SS3, Alt plus a character) taken whole, a control byte, or one
// character in UTF-8 (as its code page 437 byte). more_may_follow false
// means no more bytes are on their way: a lone ESC is then Esc, and an
// unfinished sequence is taken as far as it goes. Empty input: length 0.
DecodedKey DecodeKeyBytes(std::span<const std::uint8_t> bytes, bool more_may_follow);

}  // namespace platform
