#pragma once
// The four signal lines of the cable, as one end sees them: its own data and
// clock outputs, the far end's clock and data as inputs. The pins link does
// the bit clocking over them; a line driver (the parallel port, GPIO, or
// simulated wires in memory) only sets and reads levels.

#include "link.h"

namespace handheld {

class Lines {
 public:
  virtual ~Lines() = default;
  // Sets both outputs (true is high).
  virtual LinkStatus Write(bool data, bool clock) = 0;
  // Reads both inputs at one moment.
  virtual LinkStatus Read(bool& clock, bool& data) = 0;
};

}  // namespace handheld
