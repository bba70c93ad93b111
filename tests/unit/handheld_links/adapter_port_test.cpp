/*
 * Checks which port names are taken as the adapter board's, and what is said when such a port
 * cannot be opened. The names are judged as text, with no device set up for them, while the
 * openings run on real paths in a temporary folder. Only refusals are opened, so the tests need no
 * board.
 */
#include "adapter_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "lock_holder.h"
#include "temp_folder.h"

namespace handheld {
namespace {

TEST(AdapterPort, NamesThatMeanTheBoard) {
  struct Case {
    const char* port;
    bool adapter;
    const char* path;
  };
  // After "serial:" the rest is the path as it stands, spaces included, but it must not be empty.
  // Without the prefix only some device names pass: /dev/ttyS0 does, /dev/tty does not.
  const Case cases[] = {
      {"serial:/dev/ttyUSB0", true, "/dev/ttyUSB0"},
      {"serial:/tmp/odd name", true, "/tmp/odd name"},
      {"/dev/ttyUSB0", true, "/dev/ttyUSB0"},
      {"/dev/ttyACM1", true, "/dev/ttyACM1"},
      {"/dev/ttyS0", true, "/dev/ttyS0"},
      {"/dev/serial/by-id/usb-board-if00", true, "/dev/serial/by-id/usb-board-if00"},
      {"/dev/pts/4", true, "/dev/pts/4"},
      {"/dev/parport0", false, ""},
      {"gpiochip0:17,4,27,22", false, ""},
      {"unix:/tmp/handheld", false, ""},
      {"sim", false, ""},
      {"", false, ""},
      {"serial:", false, ""},
      {"/dev/tty", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    std::string path;
    EXPECT_EQ(IsAdapterPort(c.port, path), c.adapter);
    // For a refused name the path is left unchecked, so the empty strings in the table expect
    // nothing.
    if (c.adapter) {
      EXPECT_EQ(path, c.path);
    }
  }
}

// What the port's name is comes first: a name that is no terminal is said
// as such even while another program holds a lock on it.
TEST(AdapterPort, APortThatCannotBeUsedSaysWhichWhyAndWhatToTry) {
  test_support::TempFolder folder;
  const std::string file = folder.AddFile("port");
  const std::string locked = folder.AddFile("locked port");
  test_support::LockHolder holder(locked);
  // Without a lock really held, the third case would only repeat the second.
  ASSERT_TRUE(holder.held());
  struct Case {
    std::string path;
    std::string says;
  };
  const Case cases[] = {
      {folder.Path("ttyUSB9"), "cannot open " + folder.Path("ttyUSB9") + " (No such file or directory): is the adapter board plugged in?"},
      {file, "cannot use " + file + " (not a terminal device): name the adapter board's serial port"},
      {locked, "cannot use " + locked + " (not a terminal device): name the adapter board's serial port"},
      {folder.Root(), "cannot use " + folder.Root() + " (not a terminal device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto started = std::chrono::steady_clock::now();
    AdapterOpening opening = OpenAdapter(c.path, std::chrono::seconds(5));
    // A refusal must come well before the five seconds given to OpenAdapter; sitting them out on
    // the locked file would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(opening.link, nullptr);
    EXPECT_EQ(opening.failure, AdapterOpenFailure::kPort);
    EXPECT_NE(opening.message.find(c.says), std::string::npos) << opening.message;
    EXPECT_EQ(opening.message.find('\n'), std::string::npos);
  }
}

TEST(AdapterPort, RightsThatAreMissingPointToGroupDialout) {
  // The errno values are passed in, so the result does not depend on the rights of the user
  // running the test.
  for (int errno_value : {EACCES, EPERM}) {
    std::string line = PortFailureLine("/dev/ttyACM0", "cannot open", errno_value);
    EXPECT_NE(line.find("cannot open /dev/ttyACM0 ("), std::string::npos) << line;
    EXPECT_NE(line.find("group dialout"), std::string::npos) << line;
  }
  EXPECT_NE(PortFailureLine("/dev/ttyACM0", "cannot open", EBUSY).find("another program"), std::string::npos);
}

}  // namespace
}  // namespace handheld
