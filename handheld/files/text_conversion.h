#pragma once
// Text as each side writes it. The handheld writes code page 437 with CR LF
// at each line's end and often a Ctrl-Z after the last; the PC writes UTF-8
// with LF. A file moved as text is converted from the one to the other,
// never lossily: one that is not text in the writing side's way is left as
// it is, and a character the handheld has no byte for is refused. The bytes
// 00h-1Fh and 7Fh stay the control codes they are on both sides (code page
// 437's pictures of them are what a screen shows, not what a text means).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace handheld {

enum class TextFound {
  kConverted,
  kNotText,           // moved as it is
  kMissingCharacter,  // PC to handheld: a character code page 437 has no byte for
  kTooLong,           // PC to handheld: longer than the limit once converted
};

struct TextConversion {
  TextFound found = TextFound::kConverted;
  std::string text;         // kConverted: the other side's bytes
  std::size_t line = 0;     // kMissingCharacter: its line, from 1
  char32_t character = 0;   // kMissingCharacter: its code point
};

// Handheld to PC: each CR LF becomes LF, each byte 80h-FFh its character in
// UTF-8, one Ctrl-Z at the very end is dropped. Not text: a NUL byte, a CR
// not followed by LF, an LF not after a CR.
TextConversion HandheldTextToPc(std::string_view handheld);

// PC to handheld: each LF becomes CR LF, each character its code page 437
// byte. Not text: a NUL byte, any CR, bytes that are not UTF-8 (which comes
// first: a file that is not text moves as it is whatever characters it
// has). The conversion stops at the first missing character, and as soon
// as the handheld's text grows past max_length.
TextConversion PcTextToHandheld(std::string_view pc, std::uint64_t max_length);

// "U+20AC": how a refusal names the character.
std::string CodePointName(char32_t character);

}  // namespace handheld
