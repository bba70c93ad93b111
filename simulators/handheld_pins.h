#pragma once
// The handheld's end of the cable's pins, for the simulations that put a
// handheld at the far end of simulated wires.

#include <chrono>

#include "pins_link.h"

namespace handheld {

// No pauses, and the ready offered again every reoffer when the PC sends
// nothing, as the handheld's idle stream does.
PinsSettings HandheldPins(std::chrono::microseconds timeout, std::chrono::microseconds reoffer);

}  // namespace handheld
