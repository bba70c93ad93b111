#include "text_conversion.h"

#include <cstdio>

#include "code_page_437.h"
#include "utf8.h"

namespace handheld {

namespace {

constexpr char kCtrlZ = '\x1A';

// Text in the handheld's way: line ends are CR LF pairs and nothing else,
// and there is no NUL.
bool IsHandheldText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char byte = text[i];
    if (byte == '\0') return false;
    if (byte == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    if (byte == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

// Text in the PC's way: UTF-8 throughout, with no NUL and no CR.
bool IsPcText(std::string_view text) {
  std::size_t at = 0;
  char32_t character = 0;
  while (at < text.size()) {
    if (text[at] == '\0' || text[at] == '\r' || !platform::DecodeUtf8(text, at, character)) return false;
  }
  return true;
}

}  // namespace

TextConversion HandheldTextToPc(std::string_view handheld) {
  TextConversion conversion;
  if (!IsHandheldText(handheld)) {
    conversion.found = TextFound::kNotText;
    return conversion;
  }
  if (handheld.ends_with(kCtrlZ)) handheld.remove_suffix(1);
  std::string& out = conversion.text;
  out.reserve(handheld.size());
  for (char byte : handheld) {
    // A CR is always followed by its LF here, which stands for both.
    if (byte == '\r') continue;
    auto ch = static_cast<std::uint8_t>(byte);
    if (ch < 0x80) {
      out += byte;
    } else {
      out += platform::EncodeUtf8(platform::Cp437ToUnicode(ch)).View();
    }
  }
  return conversion;
}

TextConversion PcTextToHandheld(std::string_view pc, std::uint64_t max_length) {
  TextConversion conversion;
  if (!IsPcText(pc)) {
    conversion.found = TextFound::kNotText;
    return conversion;
  }
  std::string& out = conversion.text;
  out.reserve(pc.size() < max_length ? pc.size() : max_length);
  std::size_t line = 1;
  std::size_t at = 0;
  char32_t character = 0;
  while (at < pc.size()) {
    // Every character decodes: IsPcText said so.
    platform::DecodeUtf8(pc, at, character);
    std::uint8_t byte = 0;
    if (character == U'\n') {
      out += "\r\n";
      ++line;
    } else if (character < 0x80) {
      out += static_cast<char>(character);
    } else if (platform::UnicodeToCp437(character, byte)) {
      out += static_cast<char>(byte);
    } else {
      conversion = {TextFound::kMissingCharacter, {}, line, character};
      return conversion;
    }
    if (out.size() > max_length) {
      conversion = {TextFound::kTooLong, {}, 0, 0};
      return conversion;
    }
  }
  return conversion;
}

std::string CodePointName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

}  // namespace handheld
