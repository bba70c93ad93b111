#include "store_handheld.h"

#include <chrono>
#include <optional>

#include "adapter_bytes.h"

namespace adapter_sim {
namespace {

// The board's own wait for the handheld's first byte.
constexpr std::chrono::seconds kBoardWait{5};

// What the board answers for a failure between it and the handheld.
std::uint8_t BoardCode(const handheld::LinkStatus& status) {
  switch (status.error) {
    case handheld::LinkError::kNone: return 0;
    case handheld::LinkError::kTransmission: return handheld::kBoardNakChecksum;
    case handheld::LinkError::kNotResponding:
    case handheld::LinkError::kPortClosed: return handheld::kBoardNakTimeout;
  }
  return handheld::kBoardNakTimeout;
}

}  // namespace

void StoreHandheld::StartSession() {
  handheld_ = std::make_unique<handheld::simulated::InProcessHandheld>(store_, std::nullopt, kBoardWait);
}

void StoreHandheld::EndSession() { handheld_.reset(); }

std::uint8_t StoreHandheld::TakeBlock(std::span<const std::uint8_t> block) {
  if (!handheld_) return handheld::kBoardNakTimeout;
  return BoardCode(handheld_->link().SendBlock(block));
}

std::uint8_t StoreHandheld::GiveBlock(std::vector<std::uint8_t>& block) {
  if (!handheld_) return handheld::kBoardNakTimeout;
  return BoardCode(handheld_->link().ReceiveBlock(block, handheld::kMaxBlockLength));
}

}  // namespace adapter_sim
