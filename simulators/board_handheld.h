#pragma once
// The handheld behind the simulated adapter board, in whole blocks. Each
// answer is 0 when it went well, or the failure code the board sends after
// its NAK.

#include <cstdint>
#include <span>
#include <vector>

namespace adapter_sim {

class BoardHandheld {
 public:
  virtual ~BoardHandheld() = default;
  // The port was opened (the board resets) and closed again: a new session
  // with the handheld each time, whatever the last one left half done.
  virtual void StartSession() {}
  virtual void EndSession() {}
  // The board stopped in the middle of a block (the PC went away, fell
  // silent or cancelled): the handheld is left inside it.
  virtual void LeftInBlock() {}
  // Wait for the handheld.
  virtual std::uint8_t Wait() { return 0; }
  // A block from the PC to the handheld.
  virtual std::uint8_t TakeBlock(std::span<const std::uint8_t> block) = 0;
  // A block from the handheld to the PC.
  virtual std::uint8_t GiveBlock(std::vector<std::uint8_t>& block) = 0;
};

}  // namespace adapter_sim
