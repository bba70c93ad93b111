/*
 * Turns two durations into pin-link settings for the handheld's end.
 */
#include "handheld_pins.h"

namespace handheld {

PinsSettings HandheldPins(std::chrono::microseconds timeout, std::chrono::microseconds reoffer) {
  // Whatever is not assigned below keeps its PinsSettings default.
  PinsSettings settings;
  settings.timeout = timeout;
  settings.before_byte = std::chrono::microseconds(0);
  settings.pauses.reoffer_ready = reoffer;
  settings.synchronise = false;
  return settings;
}

}  // namespace handheld
