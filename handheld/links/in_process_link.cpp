/*
 * Carries blocks between two threads through a shared joint holding one mutex, one condition
 * variable and a slot for each direction. A sender fills its own slot once it is empty, and the
 * receiver at the other end empties it, so at most one block waits in each direction. Changes to a
 * slot or a closed flag are made under the mutex and followed by a notify, which lets the other
 * end's wait look again.
 */
#include "in_process_link.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace handheld {

struct InProcessJoint {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::vector<std::uint8_t>> slot[2];  // slot[s]: the block that side s sent
  bool closed[2] = {false, false};
};

std::pair<std::unique_ptr<InProcessLink>, std::unique_ptr<InProcessLink>> InProcessLink::Pair(
    std::chrono::microseconds first_timeout, std::chrono::microseconds second_timeout, Clock& clock) {
  // Both ends share ownership, so the joint outlives whichever end is destroyed first.
  auto joint = std::make_shared<InProcessJoint>();
  return {std::make_unique<InProcessLink>(joint, 0, first_timeout, clock),
          std::make_unique<InProcessLink>(joint, 1, second_timeout, clock)};
}

LinkStatus InProcessLink::SendBlock(std::span<const std::uint8_t> block) {
  if (block.empty() || block.size() > kMaxBlockLength) {
    return LinkFailure(LinkError::kTransmission, "a block of " + std::to_string(block.size()) + " bytes");
  }
  std::unique_lock lock(joint_->mutex);
  int far = 1 - side_;
  bool room = clock_.WaitUntil(lock, joint_->changed, clock_.Now() + timeout_, [&] {
    return !joint_->slot[side_].has_value() || joint_->closed[far] || joint_->closed[side_];
  });
  // Checked before room, since a close also ends the wait with true. Success means the block is in
  // the slot, not that the far end has taken it.
  if (joint_->closed[side_] || joint_->closed[far]) return LinkFailure(LinkError::kPortClosed, "the other end has closed");
  if (!room) return LinkFailure(LinkError::kNotResponding, "the other end takes no block");
  joint_->slot[side_].emplace(block.begin(), block.end());
  joint_->changed.notify_all();
  return LinkOk();
}

LinkStatus InProcessLink::ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) {
  block.clear();
  std::unique_lock lock(joint_->mutex);
  int far = 1 - side_;
  bool arrived = clock_.WaitUntil(lock, joint_->changed, clock_.Now() + timeout_, [&] {
    return joint_->slot[far].has_value() || joint_->closed[far] || joint_->closed[side_];
  });
  // The slot is looked at before the closed flags, so a block sent just before the far end closed
  // is still delivered.
  if (!joint_->slot[far].has_value()) {
    if (joint_->closed[far] || joint_->closed[side_]) return LinkFailure(LinkError::kPortClosed, "the other end has closed");
    if (!arrived) return LinkFailure(LinkError::kNotResponding, "no block within the timeout");
  }
  std::vector<std::uint8_t> taken = std::move(*joint_->slot[far]);
  // Emptied before the length check: an over-long block is used up, the sender can go on, and the
  // caller's block stays empty.
  joint_->slot[far].reset();
  joint_->changed.notify_all();
  if (taken.size() > max_length) {
    return LinkFailure(LinkError::kTransmission, "a block of " + std::to_string(taken.size()) +
                                                     " bytes, longer than the buffer of " + std::to_string(max_length));
  }
  block = std::move(taken);
  return LinkOk();
}

void InProcessLink::Close() {
  std::lock_guard lock(joint_->mutex);
  joint_->closed[side_] = true;
  joint_->changed.notify_all();
}

}  // namespace handheld
