// Who has a port: the lock's holder as the PC shows it, the ModemManager
// guess from a process list, and the line that says a port is in use.

#include "port_holder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include <string>

#include "lock_holder.h"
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

// Another process locks a file as ft locks its port: the kernel's list of
// locks names that process, and the line says who it is. A file nobody
// locks has no holder.
TEST(PortHolderTest, TheLocksHolderIsNamedWithItsProcessId) {
  test_support::TempFolder folder;
  const std::string port = folder.AddFile("port");
  const std::string free_port = folder.AddFile("free port");
  test_support::LockHolder other(port, "porthog");
  ASSERT_TRUE(other.held());
  PortHolder holder;
  ASSERT_TRUE(FindLockHolder(port, holder));
  EXPECT_TRUE(holder.held);
  EXPECT_EQ(holder.pid, other.pid());
  EXPECT_EQ(holder.name, "porthog");
  EXPECT_EQ(PortInUseLine(port, LockedPortHolder(port)),
            port + " is in use by porthog (pid " + std::to_string(other.pid()) + ")");
  PortHolder none;
  EXPECT_FALSE(FindLockHolder(free_port, none));
  EXPECT_EQ(PortInUseLine(free_port, LockedPortHolder(free_port)), free_port + " is in use by another program");
}

// The lines of a locks file that name no holder of the file: a waiter's,
// another inode's, a holder that the PC shows as pid 0.
TEST(PortHolderTest, OnlyAHoldersLineOfTheLocksFileNamesIt) {
  test_support::TempFolder folder;
  const std::string port = folder.AddFile("port");
  struct stat info {};
  ASSERT_EQ(stat(port.c_str(), &info), 0);
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  char other_inode[64];
  std::snprintf(other_inode, sizeof other_inode, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino + 1));
  FakeProc proc;
  proc.Add("4242", "ft\n");
  const struct {
    std::string locks;
    int pid;
  } cases[] = {
      {"1: FLOCK  ADVISORY  WRITE 4242 " + std::string(file) + " 0 EOF\n", 4242},
      {"1: FLOCK  ADVISORY  WRITE 99 " + std::string(other_inode) + " 0 EOF\n"
       "2: FLOCK  ADVISORY  WRITE 4242 " + std::string(file) + " 0 EOF\n", 4242},
      {"1: -> FLOCK  ADVISORY  WRITE 4242 " + std::string(file) + " 0 EOF\n", 0},
      {"1: FLOCK  ADVISORY  WRITE 0 " + std::string(file) + " 0 EOF\n", 0},
      {"1: POSIX  ADVISORY  WRITE 4242 " + std::string(other_inode) + " 0 EOF\n", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locks);
    std::ofstream(proc.root() + "/locks", std::ios::trunc) << c.locks;
    PortHolder holder;
    EXPECT_EQ(FindLockHolder(port, holder, proc.root()), c.pid != 0);
    EXPECT_EQ(holder.pid, c.pid);
    if (c.pid != 0) {
      EXPECT_EQ(PortInUseLine("/dev/ttyUSB0", holder), "/dev/ttyUSB0 is in use by ft (pid 4242)");
    }
  }
}

TEST(PortHolderTest, TheInUseLineTellsHowToStopModemManagerOnlyWhenItIsTheLikelyHolder) {
  EXPECT_EQ(PortInUseLine("/dev/ttyUSB0", {true, "", -1}), "/dev/ttyUSB0 is in use by another program");
  EXPECT_EQ(PortInUseLine("/dev/ttyACM0", {true, "ModemManager", -1}),
            "/dev/ttyACM0 is in use by another program, probably by ModemManager: stop it with sudo systemctl stop "
            "ModemManager, or add a udev rule ENV{ID_MM_DEVICE_IGNORE}=\"1\" for the board");
}

}  // namespace
}  // namespace handheld
