// The DOS service vector: get and set, calls through it, and the default
// handler's console output through the teletype.

#include <gtest/gtest.h>

#include <string>

#include "service_vector.h"
#include "video.h"

namespace {

using platform::Registers;

// Nothing resets this count, so the expected 1 relies on the handler being called from no other
// place.
int calls = 0;
void CountingHandler(Registers& registers) {
  ++calls;
  // The mark in AX shows that the handler worked on the caller's own registers and not on a copy.
  registers.set_ax(0x4242);
}

TEST(ServiceVector, CallsGoThroughTheHandlerInForce) {
  EXPECT_EQ(platform::GetServiceVector(), &platform::DefaultServiceHandler);
  platform::SetServiceVector(CountingHandler);
  EXPECT_EQ(platform::GetServiceVector(), &CountingHandler);
  Registers registers;
  registers.ah = 0x02;
  platform::CallService(registers);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(registers.ax(), 0x4242);
  // Null stands for the default handler. The tests below call through the same vector and expect
  // the default, so this must come last.
  platform::SetServiceVector(nullptr);
  EXPECT_EQ(platform::GetServiceVector(), &platform::DefaultServiceHandler);
}

// Row and column count from 0. Asking for more cells than were written puts the blanks after the
// text into the comparison, so stray output shows up.
std::string Row(int row, int length) {
  std::string text;
  for (int column = 0; column < length; ++column) text += static_cast<char>(platform::ReadCell(row, column).ch);
  return text;
}

struct DefaultCase {
  const char* name;
  std::uint8_t ah;
  std::uint8_t dl;
  std::uint16_t bx;
  std::uint16_t cx;
  const char* buffer;
  std::string shown;  // row 3 from column 0 afterwards
  bool carry;
  // Wider than the 16-bit register, so -1 cannot be a real AX value.
  int ax;  // -1: not checked
};

// '$' ends the text for 09h only: 40h with CX 4 writes "a$bc" out of "a$bcd" and returns the count
// 4 in AX. A failure sets carry, leaves the row blank and puts the error code in AX.
const DefaultCase kDefaultCases[] = {
    {"02h writes DL at the cursor", 0x02, 'A', 0, 0, nullptr, "A    ", false, -1},
    {"06h writes DL", 0x06, 'B', 0, 0, nullptr, "B    ", false, -1},
    {"09h writes up to $", 0x09, 0, 0, 0, "ab$cd", "ab   ", false, -1},
    {"40h on handle 1 writes CX bytes", 0x40, 0, 1, 4, "a$bcd", "a$bc ", false, 4},
    {"40h on handle 2 too", 0x40, 0, 2, 1, "z", "z    ", false, 1},
    {"40h on another handle fails: invalid handle", 0x40, 0, 7, 3, "abc", "     ", true, 6},
    {"an unknown service fails: invalid function", 0x99, 0, 0, 0, nullptr, "     ", true, 1},
};

TEST(ServiceVector, DefaultHandler) {
  for (const DefaultCase& c : kDefaultCases) {
    SCOPED_TRACE(c.name);
    // Each case needs a blank screen, or the text of the case before would still stand in row 3.
    platform::ResetVideo();
    platform::SetCursor(3, 0);
    Registers registers;
    registers.ah = c.ah;
    registers.set_dl(c.dl);
    registers.bx = c.bx;
    registers.cx = c.cx;
    registers.ds_dx = reinterpret_cast<const std::uint8_t*>(c.buffer);
    platform::CallService(registers);
    EXPECT_EQ(Row(3, 5), c.shown);
    EXPECT_EQ(registers.carry, c.carry);
    if (c.ax >= 0) {
      EXPECT_EQ(registers.ax(), c.ax);
    }
  }
}

TEST(ServiceVector, DefaultHandlerFollowsTheTeletypeCursor) {
  platform::ResetVideo();
  platform::SetCursor(3, 0);
  const char text[] = "xy\r\nq";
  Registers registers;
  registers.ah = 0x40;
  registers.bx = 1;
  // Five bytes are x, y, CR, LF and q, without the literal's closing zero. CR LF moves from row 3
  // to column 0 of row 4, where q leaves the cursor at column 1.
  registers.cx = 5;
  registers.ds_dx = reinterpret_cast<const std::uint8_t*>(text);
  platform::CallService(registers);
  EXPECT_EQ(Row(3, 3), "xy ");
  EXPECT_EQ(Row(4, 3), "q  ");
  EXPECT_EQ(platform::Video().cursor_row, 4);
  EXPECT_EQ(platform::Video().cursor_column, 1);
}

TEST(ServiceVector, KeyboardInputFindsNoCharacterReady) {
  Registers registers;
  registers.ah = 0x06;
  // FFh in DL turns service 06h from output into a request for input.
  registers.set_dl(0xFF);
  // A non-zero start value, so the 0 expected below must come from the handler.
  registers.al = 0x55;
  platform::CallService(registers);
  EXPECT_TRUE(registers.zero);
  EXPECT_FALSE(registers.carry);
  EXPECT_EQ(registers.al, 0);
}

}  // namespace
