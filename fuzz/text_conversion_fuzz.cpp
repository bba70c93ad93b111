// The text conversion (handheld/files/text_conversion.h) against random
// bytes, taken as a handheld file and as a PC file. Input: byte 0 is the
// limit on the handheld's length for the PC's side (times 4; FFh: none);
// the rest is the file. Rules: a handheld text converts to a PC text that
// converts back to it (without a final Ctrl-Z); a PC text converts to a
// handheld text that converts back to it when it does not end in U+001A,
// within the limit; a refused character is one code page 437 has no byte
// for, on a line the file has; whatever is not text has a NUL, a CR or an
// LF (handheld) or is no plain UTF-8 text (PC).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "code_page_437.h"
#include "fuzz_check.h"
#include "text_conversion.h"

namespace {

using handheld::TextFound;

void AsHandheldFile(std::string_view file) {
  handheld::TextConversion pc = handheld::HandheldTextToPc(file);
  if (pc.found == TextFound::kNotText) {
    FUZZ_CHECK(file.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos,
               "a handheld file without NUL, CR or LF taken for no text");
    return;
  }
  FUZZ_CHECK(pc.found == TextFound::kConverted, "a handheld file neither text nor not text");
  FUZZ_CHECK(pc.text.find('\r') == std::string::npos, "a CR left in the PC's text");
  handheld::TextConversion back = handheld::PcTextToHandheld(pc.text, UINT64_MAX);
  FUZZ_CHECK(back.found == TextFound::kConverted, "a fetched text that does not send back as text");
  std::string_view expected = file.ends_with('\x1A') ? file.substr(0, file.size() - 1) : file;
  FUZZ_CHECK(back.text == expected, "a fetched text that sends back as other bytes");
}

void AsPcFile(std::string_view file, std::uint64_t limit) {
  handheld::TextConversion sent = handheld::PcTextToHandheld(file, limit);
  switch (sent.found) {
    case TextFound::kNotText: {
      FUZZ_CHECK(handheld::PcTextToHandheld(file, UINT64_MAX).found == TextFound::kNotText,
                 "not text under one limit, text under none");
      bool plain = true;
      for (unsigned char c : file) plain = plain && c != 0 && c != '\r' && c < 0x80;
      FUZZ_CHECK(!plain, "a PC file of plain ASCII lines taken for no text");
      return;
    }
    case TextFound::kMissingCharacter: {
      std::uint8_t byte = 0;
      FUZZ_CHECK(sent.character >= 0x80 && !platform::UnicodeToCp437(sent.character, byte),
                 "a character refused that code page 437 has");
      std::size_t lines = 1;
      for (char c : file) lines += c == '\n';
      FUZZ_CHECK(sent.line >= 1 && sent.line <= lines, "a refusal on a line the file does not have");
      return;
    }
    case TextFound::kTooLong: {
      handheld::TextConversion whole = handheld::PcTextToHandheld(file, UINT64_MAX);
      FUZZ_CHECK(whole.found != TextFound::kConverted || whole.text.size() > limit,
                 "too long for a limit that the whole text is within");
      return;
    }
    case TextFound::kConverted: break;
  }
  FUZZ_CHECK(sent.text.size() <= limit, "a converted text over the limit");
  handheld::TextConversion back = handheld::HandheldTextToPc(sent.text);
  FUZZ_CHECK(back.found == TextFound::kConverted, "a sent text that does not fetch back as text");
  if (!file.ends_with('\x1A')) FUZZ_CHECK(back.text == file, "a sent text that fetches back as other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  std::uint64_t limit = data[0] == 0xFF ? UINT64_MAX : std::uint64_t{data[0]} * 4;
  AsHandheldFile(file);
  AsPcFile(file, limit);
  return 0;
}
