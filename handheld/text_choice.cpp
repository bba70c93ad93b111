#include "text_choice.h"

#include <strings.h>

#include "dos.h"

namespace handheld {

namespace dos = platform::dos;

namespace {

constexpr const char kDefaultTypes[] = "TXT,DOC,BAT,INI,CSV,LOG,ME,1ST";

bool OneOf(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (strcasecmp(text.c_str(), word) == 0) return true;
  }
  return false;
}

// A type is what may follow the dot of a DOS name: one to three characters,
// none of them a dot, a blank, a wildcard or a separator. Any other could
// match no name, and would leave the user's text files unconverted unseen.
bool IsType(std::string_view type) {
  if (type.empty() || type.size() > 3) return false;
  for (unsigned char c : type) {
    if (c <= ' ' || std::string_view(".*?\\/:").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

bool ParseTypes(const std::string& text, std::vector<std::string>& types, std::string& error) {
  std::string_view rest = text.empty() ? std::string_view(kDefaultTypes) : std::string_view(text);
  while (true) {
    std::size_t comma = rest.find(',');
    std::string_view type = rest.substr(0, comma);
    // "TXT, DOC" as well as "TXT,DOC".
    while (type.starts_with(' ')) type.remove_prefix(1);
    while (type.ends_with(' ')) type.remove_suffix(1);
    if (!IsType(type)) {
      error = "FT_TEXT_TYPES must be types such as TXT,DOC,ME separated by commas, not \"" + text + "\"";
      return false;
    }
    types.push_back(dos::UpperAscii(type));
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

bool ParseTextChoice(const std::string& text, const std::string& types, TextChoice& choice, std::string& error) {
  choice = {};
  if (OneOf(text, {"1", "yes", "y", "true", "on"})) {
    choice.mode = TextMode::kByType;
  } else if (!text.empty() && !OneOf(text, {"0", "no", "n", "false", "off"})) {
    error = "FT_TEXT must be on or off (1/0, yes/no, y/n, true/false, on/off), not \"" + text + "\"";
    return false;
  }
  // Only FT_TEXT on reads the types: with it off they are not judged.
  return choice.mode != TextMode::kByType || ParseTypes(types, choice.types, error);
}

bool MovesAsText(const TextChoice& choice, std::string_view dos_name) {
  if (choice.mode != TextMode::kByType) return choice.mode == TextMode::kEvery;
  std::size_t dot = dos_name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  std::string type = dos::UpperAscii(dos_name.substr(dot + 1));
  for (const std::string& known : choice.types) {
    if (known == type) return true;
  }
  return false;
}

}  // namespace handheld
