#pragma once
// The simulated handheld behind the simulated board: the handheld role
// serving a store folder as drive C:, started afresh each time the port is
// opened, as a real handheld's server goes back to waiting when a PC left
// in the middle of an exchange.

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
  std::uint8_t TakeBlock(std::span<const std::uint8_t> block) override;
  std::uint8_t GiveBlock(std::vector<std::uint8_t>& block) override;

 private:
  std::string store_;
  std::unique_ptr<handheld::simulated::InProcessHandheld> handheld_;
};

}  // namespace adapter_sim
