// Who has a port: the ModemManager guess from a process list, and the line
// that says a port is in use.

#include "port_holder.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

namespace handheld {
namespace {

// A process folder in the form of /proc: one folder per process, each
// with its comm file.
class FakeProc {
 public:
  void Add(const std::string& folder, const std::string& comm) { folder_.AddFile(folder + "/comm", comm); }
  const std::string& root() const { return folder_.Root(); }

 private:
  test_support::TempFolder folder_;
};

TEST(PortHolderTest, AProgramRunsWhenAProcessFolderNamesItExactly) {
  FakeProc proc;
  proc.Add("1", "systemd\n");
  proc.Add("812", "ModemManager\n");
  proc.Add("self", "ft\n");        // not a process folder of its own
  proc.Add("9000", "ModemManagerX\n");
  EXPECT_TRUE(ProgramRuns("ModemManager", proc.root()));
  EXPECT_TRUE(ProgramRuns("systemd", proc.root()));
  EXPECT_FALSE(ProgramRuns("ft", proc.root()));
  EXPECT_FALSE(ProgramRuns("Modem", proc.root()));
  EXPECT_FALSE(ProgramRuns("ModemManager", proc.root() + "/none"));
}

TEST(PortHolderTest, TheInUseLineTellsHowToStopModemManagerOnlyWhenItIsTheLikelyHolder) {
  EXPECT_EQ(PortInUseLine("/dev/ttyUSB0", {true, "", -1}), "/dev/ttyUSB0 is in use by another program");
  EXPECT_EQ(PortInUseLine("/dev/ttyACM0", {true, "ModemManager", -1}),
            "/dev/ttyACM0 is in use by another program, probably by ModemManager: stop it with sudo systemctl stop "
            "ModemManager, or add a udev rule ENV{ID_MM_DEVICE_IGNORE}=\"1\" for the board");
}

}  // namespace
}  // namespace handheld
