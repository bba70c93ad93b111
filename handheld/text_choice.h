#pragma once
// Which files of a run move as text, converted each way between the
// handheld's code page 437 with CR LF and the PC's UTF-8 with LF
// (files/text_conversion.h):
//   FT_TEXT        on (1, yes, y, true, on, in any case): the files whose
//                  DOS name ends in one of the text types; off (0, no, n,
//                  false, off), unset or empty: none
//   FT_TEXT_TYPES  the text types, comma-separated, in any case (default
//                  TXT,DOC,BAT,INI,CSV,LOG,ME,1ST)
// ft --text and ft --binary before the command choose every file of the
// run, or none, whatever FT_TEXT says. Backups, verifies and restores never
// convert: they pass kNoConversion.

#include <string>
#include <string_view>
#include <vector>

namespace handheld {

enum class TextMode { kNone, kByType, kEvery };

struct TextChoice {
  TextMode mode = TextMode::kNone;
  std::vector<std::string> types;  // upper case, for kByType
};

inline const TextChoice kNoConversion{};

// The choice FT_TEXT and FT_TEXT_TYPES make (their values, empty when
// unset). False, with a one-line reason naming the setting, for a value ft
// does not take.
bool ParseTextChoice(const std::string& text, const std::string& types, TextChoice& choice, std::string& error);

// True when the file of that DOS name (its last part) moves as text.
bool MovesAsText(const TextChoice& choice, std::string_view dos_name);

}  // namespace handheld
