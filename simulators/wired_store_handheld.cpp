#include "wired_store_handheld.h"

#include <chrono>
#include <optional>

#include "handheld_pins.h"
#include "pins_link.h"
#include "simulated_handheld.h"
#include "store_drive.h"

namespace handheld {

namespace {

// Longer than any test: the handheld's waits do not end by themselves.
constexpr std::chrono::hours kNoDeadline{24};
// Its idle stream offers the ready again this often: well after the PC's
// 50 ms pause between the ready and the block, even on a loaded machine.
constexpr std::chrono::milliseconds kReoffer{500};

}  // namespace

LinkStatus WiredStoreHandheld::HandheldEnd::Write(bool data, bool clock) {
  if (owner_.stopping_) return LinkFailure(LinkError::kPortClosed, "the server is left");
  return owner_.wires_.handheld().Write(data, clock);
}

LinkStatus WiredStoreHandheld::HandheldEnd::Read(bool& clock, bool& data) {
  if (owner_.stopping_) return LinkFailure(LinkError::kPortClosed, "the server is left");
  return owner_.wires_.handheld().Read(clock, data);
}

WiredStoreHandheld::WiredStoreHandheld(std::string store) : store_(std::move(store)) { StartServer(); }

WiredStoreHandheld::~WiredStoreHandheld() {
  std::lock_guard lock(mutex_);
  StopServer();
}

void WiredStoreHandheld::Restart() {
  std::lock_guard lock(mutex_);
  StopServer();
  StartServer();
}

void WiredStoreHandheld::StartServer() {
  stopping_ = false;
  server_ = std::thread([this] {
    simulated::StoreDrive drive(store_, std::nullopt);
    PinsLink link(end_, SystemClock(), HandheldPins(kNoDeadline, kReoffer));
    simulated::ServeUntilClosed(link, drive);
  });
}

void WiredStoreHandheld::StopServer() {
  stopping_ = true;
  if (server_.joinable()) server_.join();
  // The lines rest at their idle levels while nobody drives them.
  wires_.handheld().Write(false, true);
}

}  // namespace handheld
