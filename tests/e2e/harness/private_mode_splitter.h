#pragma once
// libvterm 0.1.4 applies only the first parameter of a private mode set or
// reset ("ESC [ ? 1006 ; 1000 h" turns on SGR reports but never the mouse).
// This filter rewrites such sequences into one sequence per parameter before
// the bytes reach the emulator. It keeps state, so a sequence split across
// two reads from the pty is still recognised.

#include <string>
#include <string_view>

namespace e2e {

class PrivateModeSplitter {
 public:
  // Returns the bytes to feed now; an unfinished sequence at the end of
  // bytes is held back until the next call.
  std::string Feed(std::string_view bytes);
  // Whatever is held back, for the end of the stream.
  std::string Flush();

 private:
  void Step(char c, std::string& out);
  std::string pending_;  // "ESC", "ESC [", "ESC [ ?" and parameters so far
};

}  // namespace e2e
