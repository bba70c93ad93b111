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
  std::lock_guard lock(mutex_);
  // A handheld inside a block stays there; any other starts over.
  if (stuck_) return;
  handheld_.reset();
  Current();
}

void StoreHandheld::EndSession() {
  std::lock_guard lock(mutex_);
  if (!stuck_) handheld_.reset();
}

// What the stuck role had begun (a file half stored) goes with it.
void StoreHandheld::Restart() {
  std::lock_guard lock(mutex_);
  handheld_.reset();
  stuck_ = false;
}

handheld::simulated::InProcessHandheld* StoreHandheld::Current() {
  if (stuck_) return nullptr;
  if (!handheld_) handheld_ = std::make_unique<handheld::simulated::InProcessHandheld>(store_, std::nullopt, kBoardWait);
  return handheld_.get();
}

// A handheld inside a block never moves its clock for the board's Wait.
std::uint8_t StoreHandheld::Wait() {
  std::lock_guard lock(mutex_);
  return Current() != nullptr ? 0 : handheld::kBoardNakTimeout;
}

std::uint8_t StoreHandheld::TakeBlock(std::span<const std::uint8_t> block) {
  std::lock_guard lock(mutex_);
  auto* current = Current();
  if (current == nullptr) return handheld::kBoardNakTimeout;
  return BoardCode(current->link().SendBlock(block));
}

std::uint8_t StoreHandheld::GiveBlock(std::vector<std::uint8_t>& block) {
  std::lock_guard lock(mutex_);
  auto* current = Current();
  if (current == nullptr) return handheld::kBoardNakTimeout;
  return BoardCode(current->link().ReceiveBlock(block, handheld::kMaxBlockLength));
}

}  // namespace adapter_sim
