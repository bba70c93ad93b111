#pragma once
// Two ends of a link in one process: a block sent at one end is received
// whole at the other, through a slot per direction (the PC role and the
// simulated handheld on two threads). An end that is closed or destroyed is
// a closed port to the other; a far end that takes nothing within the
// timeout on the clock is not responding.

#include <chrono>
#include <memory>
#include <utility>

#include "link.h"

namespace handheld {

struct InProcessJoint;

class InProcessLink : public Link {
 public:
  // The first end waits first_timeout for the second, the second second_timeout for the first.
  static std::pair<std::unique_ptr<InProcessLink>, std::unique_ptr<InProcessLink>> Pair(
      std::chrono::microseconds first_timeout, std::chrono::microseconds second_timeout,
      Clock& clock = SystemClock());
  InProcessLink(std::shared_ptr<InProcessJoint> joint, int side, std::chrono::microseconds timeout, Clock& clock)
      : joint_(std::move(joint)), side_(side), timeout_(timeout), clock_(clock) {}
  ~InProcessLink() override { Close(); }
  InProcessLink(const InProcessLink&) = delete;
  InProcessLink& operator=(const InProcessLink&) = delete;

  LinkStatus SendBlock(std::span<const std::uint8_t> block) override;
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override;
  void Close();

 private:
  std::shared_ptr<InProcessJoint> joint_;
  int side_;
  std::chrono::microseconds timeout_;
  Clock& clock_;
};

}  // namespace handheld
