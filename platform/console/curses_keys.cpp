/*
 * Turns the curses library's key codes into PC key codes through three tables: fixed codes, Ctrl
 * keys looked up by capability name, and taught byte sequences. BindExtendedKeys and
 * TeachKeySequences fill the code arrays for the last two, and DecodeFunctionKey reads them, so
 * both must run before those keys decode. The arrays are shared by the whole process and pair with
 * their tables by index.
 */
#include "curses_keys.h"

#include <curses.h>

#include <iterator>

#include "key_decoding.h"
#include "keys.h"

namespace platform {

namespace {

struct FunctionKey {
  int curses_key;
  std::uint16_t pc_key;
};

// Keys with fixed library codes.
constexpr FunctionKey kFunctionKeys[] = {
    {KEY_UP, key::kUp},          {KEY_DOWN, key::kDown},      {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight},    {KEY_PPAGE, key::kPgUp},     {KEY_NPAGE, key::kPgDn},
    {KEY_HOME, key::kHome},      {KEY_END, key::kEnd},        {KEY_IC, key::kIns},
    {KEY_DC, key::kDel},         {KEY_BACKSPACE, key::kBackspace},
    {KEY_ENTER, key::kEnter},    {KEY_BTAB, key::kShiftTab},
    {KEY_F(1), key::kF1},        {KEY_F(2), key::kF2},        {KEY_F(3), key::kF3},
    {KEY_F(4), key::kF4},        {KEY_F(5), key::kF5},        {KEY_F(6), key::kF6},
    {KEY_F(7), key::kF7},        {KEY_F(8), key::kF8},        {KEY_F(9), key::kF9},
    {KEY_F(10), key::kF10},      {KEY_F(11), key::kF11},      {KEY_F(12), key::kF12},
};

struct ExtendedKey {
  const char* capability;
  std::uint16_t pc_key;
};

// Keys with Ctrl held ("5" is the xterm modifier for Ctrl), whose codes the
// library hands out when it reads the terminal description.
constexpr ExtendedKey kExtendedKeys[] = {
    {"kLFT5", key::kCtrlLeft},  {"kRIT5", key::kCtrlRight},  {"kHOM5", key::kCtrlHome},
    {"kEND5", key::kCtrlEnd},   {"kPRV5", key::kCtrlPgUp},   {"kNXT5", key::kCtrlPgDn},
};

int extended_codes[std::size(kExtendedKeys)] = {};

// The codes of the taught sequences, beside the table; 0 for a sequence the
// library could not take. Codes of ours lie far above the library's own.
constexpr int kOwnCodeBase = 0x4000;
// Sequences past this index are neither taught nor decoded.
constexpr std::size_t kMaxSequences = 128;
int sequence_codes[kMaxSequences] = {};

}  // namespace

bool DecodeFunctionKey(int curses_key, std::uint16_t& pc_key) {
  for (const FunctionKey& entry : kFunctionKeys) {
    if (entry.curses_key == curses_key) {
      pc_key = entry.pc_key;
      return true;
    }
  }
  for (std::size_t i = 0; i < std::size(kExtendedKeys); ++i) {
    // Zero marks an unbound slot and code_of may answer a negative value, so only positive codes
    // may match.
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

void BindExtendedKeys(KeyCodeOf code_of) {
  for (std::size_t i = 0; i < std::size(kExtendedKeys); ++i) {
    extended_codes[i] = code_of(kExtendedKeys[i].capability);
  }
}

// Running it again overwrites each slot, so codes from an earlier terminal do not linger.
void TeachKeySequences(SequenceCodeOf known_code, DefineSequence define) {
  std::span<const KeySequence> sequences = KeySequences();
  static_assert(kMaxSequences >= 100);
  for (std::size_t i = 0; i < sequences.size() && i < kMaxSequences; ++i) {
    // Stays 0 when known_code is negative or define fails, and the decoder then skips the slot.
    sequence_codes[i] = 0;
    int code = known_code(sequences[i].bytes);
    if (code > 0) {
      sequence_codes[i] = code;
    } else if (code == 0) {
      // The index keeps our codes distinct: entry 3 gets 0x4003.
      int own = kOwnCodeBase + static_cast<int>(i);
      if (define(sequences[i].bytes, own) == 0) sequence_codes[i] = own;
    }
  }
}

int CursesSequenceCode(const char* bytes) { return key_defined(bytes); }

int CursesDefineSequence(const char* bytes, int code) { return define_key(bytes, code) == OK ? 0 : -1; }

int CursesKeyCodeOf(const char* capability) {
  char* sequence = tigetstr(capability);
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability; neither may reach key_defined, which would read it as a string.
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return 0;
  return key_defined(sequence);
}

}  // namespace platform
