#include "key_decoding.h"

#include <curses.h>

#include <iterator>

#include "cp437.h"
#include "key_sequences.h"
#include "keys.h"

namespace platform {

namespace {

struct FunctionKey {
  int curses_key;
  std::uint16_t pc_key;
};

// Keys with fixed library codes. Keys the PC has but keys.h does not name
// are written as the BIOS codes themselves.
constexpr FunctionKey kFunctionKeys[] = {
    {KEY_UP, key::kUp},         {KEY_DOWN, key::kDown},     {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight},   {KEY_PPAGE, key::kPgUp},    {KEY_NPAGE, key::kPgDn},
    {KEY_HOME, key::kHome},     {KEY_END, key::kEnd},       {KEY_IC, key::kIns},
    {KEY_DC, key::kDel},        {KEY_BACKSPACE, key::kBackspace},
    {KEY_ENTER, key::kEnter},   {KEY_BTAB, 0x0F00},  // Shift-Tab
    {KEY_F(1), key::kF1},       {KEY_F(2), 0x3C00},         {KEY_F(3), 0x3D00},
    {KEY_F(4), 0x3E00},         {KEY_F(5), 0x3F00},         {KEY_F(6), 0x4000},
    {KEY_F(7), 0x4100},         {KEY_F(8), 0x4200},         {KEY_F(9), 0x4300},
    {KEY_F(10), 0x4400},        {KEY_F(11), 0x8500},        {KEY_F(12), 0x8600},
};

struct ExtendedKey {
  const char* capability;
  std::uint16_t pc_key;
};

// Keys with Ctrl held ("5" is the xterm modifier for Ctrl), whose codes the
// library hands out when it reads the terminal description.
constexpr ExtendedKey kExtendedKeys[] = {
    {"kLFT5", key::kCtrlLeft}, {"kRIT5", key::kCtrlRight}, {"kHOM5", 0x7700},
    {"kEND5", 0x7500},         {"kPRV5", 0x8400},          {"kNXT5", 0x7600},
};

int extended_codes[std::size(kExtendedKeys)] = {};

// The codes of the taught sequences, beside the table; 0 for a sequence the
// library could not take. Codes of ours lie far above the library's own.
constexpr int kOwnCodeBase = 0x4000;
constexpr std::size_t kMaxSequences = 128;
int sequence_codes[kMaxSequences] = {};

struct ControlByte {
  std::uint8_t byte;
  std::uint16_t pc_key;
};

// Raw bytes that are PC keys of their own. Other control bytes are the
// control letters and come through as their codes (Ctrl-C is 0003h).
constexpr ControlByte kControlBytes[] = {
    {0x0D, key::kEnter},     {0x0A, key::kCtrlEnter}, {0x1B, key::kEsc},
    {0x09, key::kTab},       {0x7F, key::kBackspace}, {0x08, key::kBackspace},
    {0x1C, key::kCtrlBreak},  // Ctrl-\: raw mode gives no signal for it
};

}  // namespace

bool DecodeFunctionKey(int curses_key, std::uint16_t& pc_key) {
  for (const FunctionKey& entry : kFunctionKeys) {
    if (entry.curses_key == curses_key) {
      pc_key = entry.pc_key;
      return true;
    }
  }
  for (std::size_t i = 0; i < std::size(kExtendedKeys); ++i) {
    if (extended_codes[i] > 0 && extended_codes[i] == curses_key) {
      pc_key = kExtendedKeys[i].pc_key;
      return true;
    }
  }
  std::span<const KeySequence> sequences = KeySequences();
  for (std::size_t i = 0; i < sequences.size() && i < kMaxSequences; ++i) {
    if (sequence_codes[i] > 0 && sequence_codes[i] == curses_key) {
      pc_key = sequences[i].pc_key;
      return true;
    }
  }
  return false;
}

bool DecodeCharacter(std::uint32_t ch, std::uint16_t& pc_key) {
  for (const ControlByte& entry : kControlBytes) {
    if (entry.byte == ch) {
      pc_key = entry.pc_key;
      return true;
    }
  }
  // NUL (Ctrl-Space) would read as Ctrl-Break.
  if (ch == 0) return false;
  if (ch < 0x80) {
    pc_key = static_cast<std::uint16_t>(ch);
    return true;
  }
  std::uint8_t byte = 0;
  if (!UnicodeToCp437(static_cast<char32_t>(ch), byte)) return false;
  pc_key = byte;
  return true;
}

void BindExtendedKeys(KeyCodeOf code_of) {
  for (std::size_t i = 0; i < std::size(kExtendedKeys); ++i) {
    extended_codes[i] = code_of(kExtendedKeys[i].capability);
  }
}

void TeachKeySequences(SequenceCodeOf known_code, DefineSequence define) {
  std::span<const KeySequence> sequences = KeySequences();
  static_assert(kMaxSequences >= 100);
  for (std::size_t i = 0; i < sequences.size() && i < kMaxSequences; ++i) {
    sequence_codes[i] = 0;
    int code = known_code(sequences[i].bytes);
    if (code > 0) {
      sequence_codes[i] = code;
    } else if (code == 0) {
      int own = kOwnCodeBase + static_cast<int>(i);
      if (define(sequences[i].bytes, own) == 0) sequence_codes[i] = own;
    }
  }
}

int CursesSequenceCode(const char* bytes) { return key_defined(bytes); }

int CursesDefineSequence(const char* bytes, int code) { return define_key(bytes, code) == OK ? 0 : -1; }

int CursesKeyCodeOf(const char* capability) {
  char* sequence = tigetstr(capability);
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return 0;
  return key_defined(sequence);
}

}  // namespace platform
