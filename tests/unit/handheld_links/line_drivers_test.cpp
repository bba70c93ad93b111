// The parallel-port and GPIO line drivers through their system-call seam:
// which calls they make with which values, and what a refusal says.

#include <fcntl.h>
#include <linux/gpio.h>
#include <linux/ppdev.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gpio_lines.h"
#include "lock_holder.h"
#include "parallel_port_lines.h"
#include "port_holder.h"
#include "system_calls.h"
#include "temp_folder.h"

namespace {

using namespace handheld;

// A ppdev port and a GPIO chip in memory, writing down every call.
class FakeCalls : public SystemCalls {
 public:
  int Open(const char* path, int) override {
    log.push_back(std::string("open ") + path);
    if (open_error != 0) {
      errno = open_error;
      return -1;
    }
    return 7;
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    if (request == PPGETMODES) {
      log.push_back("modes");
      if (modes_error != 0) {
        errno = modes_error;
        return -1;
      }
    } else if (request == PPCLAIM) {
      log.push_back("claim");
      if (claim_error != 0) {
        errno = claim_error;
        return -1;
      }
    } else if (request == PPRELEASE) {
      log.push_back("release");
    } else if (request == PPWDATA) {
      log.push_back("data " + std::to_string(*static_cast<unsigned char*>(argument)));
    } else if (request == PPRSTATUS) {
      *static_cast<unsigned char*>(argument) = status;
    } else if (request == GPIO_V2_GET_LINE_IOCTL) {
      log.push_back("request lines on " + std::to_string(fd));
      if (claim_error != 0) {
        errno = claim_error;
        return -1;
      }
      std::memcpy(&line_request, argument, sizeof line_request);
      static_cast<gpio_v2_line_request*>(argument)->fd = 8;
    } else if (request == GPIO_V2_LINE_SET_VALUES_IOCTL) {
      auto* values = static_cast<gpio_v2_line_values*>(argument);
      log.push_back("set " + std::to_string(values->bits) + "/" + std::to_string(values->mask) + " on " + std::to_string(fd));
    } else if (request == GPIO_V2_LINE_GET_VALUES_IOCTL) {
      auto* values = static_cast<gpio_v2_line_values*>(argument);
      values->bits = gpio_inputs & values->mask;
    } else if (request == GPIO_V2_GET_LINEINFO_IOCTL) {
      auto* info = static_cast<gpio_v2_line_info*>(argument);
      auto holder = consumers.find(info->offset);
      if (holder != consumers.end()) {
        info->flags |= GPIO_V2_LINE_FLAG_USED;
        std::strncpy(info->consumer, holder->second.c_str(), sizeof info->consumer - 1);
      }
    } else {
      errno = ENOTTY;
      return -1;
    }
    return 0;
  }
  int Flock(int, int operation) override {
    log.push_back(operation == (LOCK_EX | LOCK_NB) ? "lock" : "flock " + std::to_string(operation));
    return 0;
  }
  int Close(int fd) override {
    log.push_back("close " + std::to_string(fd));
    return 0;
  }

  std::vector<std::string> log;
  int open_error = 0;
  int claim_error = 0;
  int modes_error = 0;  // ENOTTY: the device is no parallel port
  unsigned char status = 0;
  std::uint64_t gpio_inputs = 0;
  gpio_v2_line_request line_request {};
  std::map<unsigned, std::string> consumers;  // lines in use, by their consumer label
};

constexpr std::chrono::milliseconds kClaimWait{2000};

TEST(LineDriversTest, ParallelPortClaimsWritesPinsTwoAndThreeAndReadsPaperEndAndSelect) {
  FakeCalls calls;
  std::string error;
  {
    auto lines = ParallelPortLines::Open("/dev/parport0", calls, kClaimWait, error);
    ASSERT_NE(lines, nullptr) << error;
    EXPECT_EQ(calls.log, (std::vector<std::string>{"open /dev/parport0", "modes", "lock", "claim", "data 2"}));
    lines->Write(true, false);
    lines->Write(false, false);
    lines->Write(true, true);
    struct Case {
      unsigned char status;
      bool clock, data;
    };
    // Paper End (20h) is the handheld's clock, Select (10h) its data; the other status bits change nothing.
    for (Case c : {Case{0x20, true, false}, Case{0x10, false, true}, Case{0x30, true, true}, Case{0xCF, false, false}}) {
      calls.status = c.status;
      bool clock = !c.clock, data = !c.data;
      ASSERT_TRUE(lines->Read(clock, data).ok());
      EXPECT_EQ(clock, c.clock) << int(c.status);
      EXPECT_EQ(data, c.data) << int(c.status);
    }
  }
  EXPECT_EQ(calls.log, (std::vector<std::string>{"open /dev/parport0", "modes", "lock", "claim", "data 2", "data 1", "data 0",
                                                 "data 3", "release", "close 7"}));
}

TEST(LineDriversTest, GpioRequestsTwoOutputsAndTwoInputsWithTheClockHigh) {
  FakeCalls calls;
  std::string error;
  {
    // A line's place in this list is its bit number in masks and values: 17 is bit 0, 4 is bit 1,
    // 27 is bit 2 and 22 is bit 3.
    auto lines = GpioLines::Open("/dev/gpiochip0", {17, 4, 27, 22}, calls, error);
    ASSERT_NE(lines, nullptr) << error;
    const gpio_v2_line_request& request = calls.line_request;
    EXPECT_EQ(request.num_lines, 4u);
    EXPECT_EQ((std::vector<unsigned>{request.offsets[0], request.offsets[1], request.offsets[2], request.offsets[3]}),
              (std::vector<unsigned>{17, 4, 27, 22}));
    EXPECT_STREQ(request.consumer, "ft");
    // Input is the default for the whole request; the first attribute overrides it for the two
    // lines in mask 3, which are 17 and 4.
    EXPECT_EQ(request.config.flags, GPIO_V2_LINE_FLAG_INPUT);
    ASSERT_EQ(request.config.num_attrs, 2u);
    EXPECT_EQ(request.config.attrs[0].attr.id, GPIO_V2_LINE_ATTR_ID_FLAGS);
    EXPECT_EQ(request.config.attrs[0].attr.flags, GPIO_V2_LINE_FLAG_OUTPUT);
    EXPECT_EQ(request.config.attrs[0].mask, 3u);
    EXPECT_EQ(request.config.attrs[1].attr.id, GPIO_V2_LINE_ATTR_ID_OUTPUT_VALUES);
    EXPECT_EQ(request.config.attrs[1].attr.values, 2u);
    EXPECT_EQ(request.config.attrs[1].mask, 3u);

    lines->Write(true, false);
    calls.gpio_inputs = 1u << 2;
    bool clock = false, data = true;
    ASSERT_TRUE(lines->Read(clock, data).ok());
    EXPECT_TRUE(clock);
    EXPECT_FALSE(data);
    calls.gpio_inputs = (1u << 3) | 3u;
    ASSERT_TRUE(lines->Read(clock, data).ok());
    EXPECT_FALSE(clock);
    EXPECT_TRUE(data);
  }
  EXPECT_EQ(calls.log, (std::vector<std::string>{"open /dev/gpiochip0", "request lines on 7", "close 7", "set 1/3 on 8",
                                                 "close 8"}));
}

// One line that names the device, the reason and what to try.
TEST(LineDriversTest, ARefusedDeviceSaysWhichWhyAndWhatToTry) {
  struct Case {
    bool gpio;
    int open_error, claim_error;
    std::map<unsigned, std::string> consumers;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {false, ENOENT, 0, {}, {"/dev/parport0", std::strerror(ENOENT), "modprobe ppdev"}},
      {false, EACCES, 0, {}, {"/dev/parport0", std::strerror(EACCES), "-aG lp"}},
      {false, 0, EBUSY, {}, {"cannot claim /dev/parport0", std::strerror(EBUSY)}},
      {true, ENOENT, 0, {}, {"/dev/gpiochip0", std::strerror(ENOENT), "gpioinfo"}},
      {true, EACCES, 0, {}, {"/dev/gpiochip0", std::strerror(EACCES), "-aG gpio"}},
      {true, 0, EBUSY, {}, {"lines 17,4,27,22 of /dev/gpiochip0", std::strerror(EBUSY), "another program"}},
      // The holder is named from the first held line's consumer label.
      {true,
       0,
       EBUSY,
       {{27, "pigpio"}, {22, "spi0"}},
       {"another program holds one of the lines", "(line 27 is held by \"pigpio\")"}},
  };
  for (const Case& c : cases) {
    FakeCalls calls;
    calls.open_error = c.open_error;
    calls.claim_error = c.claim_error;
    calls.consumers = c.consumers;
    std::string error;
    bool opened = c.gpio ? GpioLines::Open("/dev/gpiochip0", {17, 4, 27, 22}, calls, error) != nullptr
                         : ParallelPortLines::Open("/dev/parport0", calls, kClaimWait, error) != nullptr;
    EXPECT_FALSE(opened);
    for (const std::string& part : c.said) EXPECT_NE(error.find(part), std::string::npos) << error << " lacks " << part;
    if (c.gpio && c.consumers.empty()) {
      EXPECT_EQ(error.find("held by"), std::string::npos) << error;
    }
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Whatever was opened is closed again.
    if (c.open_error == 0) {
      EXPECT_EQ(calls.log.back(), "close 7");
    }
  }
}

// The port's own calls on a regular file, the port's ioctls pretended: a
// flock conflicts between two openings of one file even within one process.
class FileAsPort : public FakeCalls {
 public:
  // These overrides write no log, so the log holds just the pretended ioctls. No mode is passed
  // because the file already exists.
  int Open(const char* path, int flags) override { return open(path, flags | O_CLOEXEC); }
  int Flock(int fd, int operation) override { return flock(fd, operation); }
  int Close(int fd) override { return close(fd); }
};

TEST(LineDriversTest, ASecondOpeningOfAParallelPortIsRefusedUntilTheFirstIsClosed) {
  std::string device = (std::filesystem::temp_directory_path() / "quorvel-parport-XXXXXX").string();
  int made = mkstemp(device.data());
  ASSERT_GE(made, 0);
  close(made);
  FileAsPort calls;
  std::string error;
  auto first = ParallelPortLines::Open(device, calls, kClaimWait, error);
  ASSERT_NE(first, nullptr) << error;
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ParallelPortLines::Open(device, calls, kClaimWait, error), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
  // The first opening's lock is this process's, and it is named.
  std::string name;
  std::getline(std::ifstream("/proc/self/comm"), name);
  EXPECT_EQ(error, device + " is in use by " + name + " (pid " + std::to_string(getpid()) + ")");
  // Refused before the claim: only the first opening claimed the port.
  EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "claim"), 1);
  EXPECT_TRUE(ParallelPortHolder(device, calls).held);
  first.reset();
  EXPECT_FALSE(ParallelPortHolder(device, calls).held);
  EXPECT_NE(ParallelPortLines::Open(device, calls, kClaimWait, error), nullptr) << error;
  std::filesystem::remove(device);
}

// A file named as the parallel port is said to be none, even while another
// program holds its lock, and is left without a lock or a claim; ppdev
// without a port behind it is said as that.
TEST(LineDriversTest, ANameThatIsNoParallelPortIsSaidAsSuchWhoeverHoldsIt) {
  test_support::TempFolder folder;
  const std::string device = folder.AddFile("parport");
  test_support::LockHolder holder(device);
  ASSERT_TRUE(holder.held());
  const struct {
    int modes_error;
    std::string said;
  } cases[] = {
      {ENOTTY, "cannot use " + device + ": not a parallel port device; name the PC's parallel port (/dev/parport0)"},
      {ENODEV, "cannot use " + device + ": no parallel port behind it; check that the PC has one"},
  };
  for (const auto& c : cases) {
    FileAsPort calls;
    calls.modes_error = c.modes_error;
    std::string error;
    EXPECT_EQ(ParallelPortLines::Open(device, calls, kClaimWait, error), nullptr);
    EXPECT_EQ(error, c.said);
    EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "claim"), 0);
  }
}

// A claim that sleeps as the kernel's does while another program holds the
// port: in a wait for a child that ends after a while, which a signal caught
// without SA_RESTART breaks with EINTR.
class HeldPort : public FakeCalls {
 public:
  int Ioctl(int fd, unsigned long request, void* argument) override {
    if (request != PPCLAIM) return FakeCalls::Ioctl(fd, request, argument);
    pid_t holder = fork();
    if (holder == 0) {
      // Longer than the test's timeout and its 2 s upper bound. A driver that did not break the
      // wait would get its claim after 4 s and fail the test instead of hanging it.
      sleep(4);
      // Leaves without running the exit handlers or flushing the output buffers copied from the
      // test process.
      _exit(0);
    }
    if (waitpid(holder, nullptr, 0) == holder) return 0;
    // Kept because kill and waitpid may change errno, and the driver has to see the EINTR. The
    // child is ended and reaped here, so it does not outlive the broken claim.
    int reason = errno;
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    errno = reason;
    return -1;
  }
};

TEST(LineDriversTest, AClaimThatAnotherProgramsHoldKeepsWaitingEndsAfterTheTimeout) {
  HeldPort calls;
  std::string error;
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ParallelPortLines::Open("/dev/parport0", calls, std::chrono::milliseconds(300), error), nullptr);
  auto took = std::chrono::steady_clock::now() - started;
  // 10 ms of slack below the 300 ms asked for; the message gives the same timeout as 0.3 s.
  EXPECT_GE(took, std::chrono::milliseconds(290));
  EXPECT_LT(took, std::chrono::milliseconds(2000));
  EXPECT_EQ(error, "/dev/parport0 is in use by another program (it did not let the port go within 0.3 s)");
  EXPECT_EQ(calls.log.back(), "close 7");
  // The timer is gone with the claim: nothing rings later.
  struct sigaction now {};
  // With no new action given, this just reads the present one. SIG_DFL shows that no handler of
  // the driver's is left on SIGALRM.
  sigaction(SIGALRM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
