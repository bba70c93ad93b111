#pragma once
// The simulated handheld behind the simulated board: the handheld role
// serving a store folder as drive C:, started afresh each time the port is
// opened, as a real handheld's server goes back to waiting when a PC left
// between the blocks of an exchange. A handheld left inside a block is as
// stubborn as a real one: it answers nothing, across closings and openings
// of the port, until its user restarts its transfer server (Restart).

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "board_handheld.h"
#include "simulated_handheld.h"

namespace adapter_sim {

class StoreHandheld : public BoardHandheld {
 public:
  explicit StoreHandheld(std::string store) : store_(std::move(store)) {}

  void StartSession() override;
  void EndSession() override;
  void LeftInBlock() override { stuck_ = true; }
  std::uint8_t Wait() override;
  std::uint8_t TakeBlock(std::span<const std::uint8_t> block) override;
  std::uint8_t GiveBlock(std::vector<std::uint8_t>& block) override;

  // Its user leaves the transfer server (Esc) and starts it again: from
  // any thread, whether the port is open or not.
  void Restart();
  bool Stuck() const { return stuck_.load(); }

 private:
  // The handheld role of the session, made when there is none (after a
  // restart); null while stuck. With mutex_ held.
  handheld::simulated::InProcessHandheld* Current();

  std::string store_;
  std::mutex mutex_;
  std::unique_ptr<handheld::simulated::InProcessHandheld> handheld_;
  std::atomic<bool> stuck_{false};
};

}  // namespace adapter_sim
