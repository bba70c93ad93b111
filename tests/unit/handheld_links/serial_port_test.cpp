// The serial port's set-up, read back from the terminal device itself (a
// pseudo-terminal, which keeps termios like a USB serial port and has no
// modem lines), and its reads: a time limit, and the far end going away;
// one user at a time.

#include "serial_port.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "port_holder.h"
#include "unprivileged.h"

namespace handheld {
namespace {

// Whether another opening of device has its lock, or has it to itself:
// asked the way a second ft would, opening it for a moment.
bool HeldByAnother(const std::string& device) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY;
  bool held = LockPort(fd, HostSystemCalls()) == PortLock::kHeld;
  close(fd);
  return held;
}

// The test holds the master side and plays the far end; device_ is the path of the other side,
// which SerialPort opens like a serial device.
class SerialPortTest : public ::testing::Test {
 protected:
  SerialPortTest() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    // The other side cannot be opened until it is unlocked, so this has to come before any test
    // opens device_.
    EXPECT_EQ(unlockpt(master_), 0);
    device_ = ptsname(master_);
  }
  ~SerialPortTest() override {
    // A test that closes the master itself sets it to -1, so that the same number is not closed
    // twice.
    if (master_ >= 0) close(master_);
  }

  std::unique_ptr<SerialPort> Open() {
    int errno_value = 0;
    std::string reason;
    auto port = SerialPort::Open(device_, errno_value, reason, handheld::SystemClock());
    EXPECT_NE(port, nullptr) << reason << ": " << errno_value;
    return port;
  }

  int master_ = -1;
  std::string device_;
};

TEST_F(SerialPortTest, IsSetUpAt115200EightDataBitsNoParityOneStopBitRawWithoutFlowControl) {
  auto port = Open();
  ASSERT_NE(port, nullptr);
  // The settings belong to the terminal and not to a descriptor, so a second opening reads back
  // what the port has set.
  int fd = open(device_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios settings{};
  ASSERT_EQ(tcgetattr(fd, &settings), 0);
  close(fd);
  EXPECT_EQ(cfgetispeed(&settings), static_cast<speed_t>(B115200));
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B115200));
  EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  // CLOCAL ignores the modem lines, and CREAD turns the receiver on.
  EXPECT_NE(settings.c_cflag & CLOCAL, 0u);
  EXPECT_NE(settings.c_cflag & CREAD, 0u);
  // Any of these would treat some bytes as commands or echo them: with ISIG, for example, 03h
  // normally raises an interrupt instead of arriving as data.
  EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  // ICRNL would turn 0Dh into 0Ah, ISTRIP would cut off the top bit, and IXON would swallow 11h
  // and 13h.
  EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
  EXPECT_EQ(settings.c_oflag & OPOST, 0u);
}

TEST_F(SerialPortTest, EveryByteValueGoesThroughUnchangedBothWays) {
  auto port = Open();
  ASSERT_NE(port, nullptr);
  std::uint8_t all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(port->Write(all, std::chrono::milliseconds(1000)));
  std::uint8_t seen[256];
  std::size_t got = 0;
  // One read may return fewer bytes than asked for, so the loop collects until all 256 are there.
  while (got < sizeof seen) {
    ssize_t count = read(master_, seen + got, sizeof seen - got);
    ASSERT_GT(count, 0);
    got += static_cast<std::size_t>(count);
  }
  // Strings built from ranges compare by content and keep the 00h byte; the bare arrays would be
  // compared as pointers.
  EXPECT_EQ(std::string(all, all + 256), std::string(seen, seen + 256));
  ASSERT_EQ(write(master_, all, sizeof all), 256);
  for (int i = 0; i < 256; ++i) {
    std::uint8_t byte = 0;
    ASSERT_EQ(port->Read(byte, std::chrono::milliseconds(1000)), SerialRead::kByte);
    EXPECT_EQ(byte, i);
  }
}

TEST_F(SerialPortTest, AReadEndsAtItsTimeLimitOrWhenTheFarEndGoes) {
  auto port = Open();
  ASSERT_NE(port, nullptr);
  std::uint8_t byte = 0;
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(port->Read(byte, std::chrono::milliseconds(200)), SerialRead::kTimeout);
  auto took = std::chrono::steady_clock::now() - started;
  // 10 ms of slack below the 200 ms limit.
  EXPECT_GE(took, std::chrono::milliseconds(190));
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  close(master_);
  master_ = -1;
  started = std::chrono::steady_clock::now();
  // The limit is 5 s but the answer must come within 1 s, so it is the hang-up that ends the read
  // and not the clock.
  EXPECT_EQ(port->Read(byte, std::chrono::milliseconds(5000)), SerialRead::kClosed);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
  EXPECT_FALSE(port->Write(std::span<const std::uint8_t>(&byte, 1), std::chrono::milliseconds(1000)));
}

TEST_F(SerialPortTest, ASecondOpeningIsRefusedAsInUseUntilTheFirstIsClosed) {
  auto first = Open();
  ASSERT_NE(first, nullptr);
  int errno_value = 0;
  std::string reason;
  EXPECT_EQ(SerialPort::Open(device_, errno_value, reason, handheld::SystemClock()), nullptr);
  EXPECT_EQ(reason, "in use");
  EXPECT_TRUE(HeldByAnother(device_));
  first.reset();
  EXPECT_FALSE(HeldByAnother(device_));
  EXPECT_NE(Open(), nullptr);
}

// Exclusive mode keeps out programs that take no lock (root is let in
// anyway, so a program that gave root up tries). A pseudo-terminal stays
// open to others; exclusive mode on one works as on a serial device, and is
// gone once the port is closed.
TEST_F(SerialPortTest, ExclusiveModeKeepsOthersOutUntilClosedAndIsNotTakenOnAPseudoTerminal) {
  // Opens the permissions to everybody, so that a refusal can come from exclusive mode and not
  // from the file's mode.
  ASSERT_EQ(chmod(device_.c_str(), 0666), 0);
  auto others_may_open = [&] {
    return unprivileged::Run([&] {
      int fd = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      if (fd >= 0) return 0;
      // 1 stands for the refusal exclusive mode gives, 2 for another error, which matches neither
      // expected value.
      return errno == EBUSY ? 1 : 2;
    });
  };
  // Tried before a port is open; without a user to change to, the results below would say nothing.
  if (others_may_open() == unprivileged::kCannotDrop) GTEST_SKIP() << "no user to give root up to";
  struct Case {
    ExclusiveMode mode;
    int while_open;
  };
  // kRealDevices leaves a pseudo-terminal open to others (0), while kAlways shuts them out (1).
  for (Case c : {Case{ExclusiveMode::kRealDevices, 0}, Case{ExclusiveMode::kAlways, 1}}) {
    int errno_value = 0;
    std::string reason;
    auto port = SerialPort::Open(device_, errno_value, reason, handheld::SystemClock(), c.mode);
    ASSERT_NE(port, nullptr) << reason;
    EXPECT_EQ(others_may_open(), c.while_open);
    port.reset();
    // Closing the port must end exclusive mode, though the master keeps the terminal itself alive.
    EXPECT_EQ(others_may_open(), 0);
  }
}

}  // namespace
}  // namespace handheld
