#pragma once
// The pick keys: PC key codes, with their control-key forms, to the moves of
// a pick list.

#include <cstdint>

namespace platform {

enum class PickKey : std::uint8_t {
  kNone,  // nothing to do (an unknown key, the first half of Ctrl-Q)
  kUp,
  kDown,
  kLeft,
  kRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kSelect,
  kEscape,
  kCharacter,  // a typed character 20h to 7Eh, for the type-ahead search
  kHelp,       // F1: the place's keys (help_hook.h)
};

// Decodes one key. ctrl_q_pending carries the two-key forms Ctrl-Q R (Home)
// and Ctrl-Q C (End) from one call to the next. typed receives the character
// of kCharacter.
PickKey DecodePickKey(std::uint16_t code, bool& ctrl_q_pending, std::uint8_t& typed);

}  // namespace platform
