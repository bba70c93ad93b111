// Which of the store folder's files are files of the simulated handheld:
// none under a name that DOS keeps for a device, and none that the
// handheld cannot read (the protocol has no answer for a fetch that may not
// be read, so such a file would be listed and then "not found").

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handheld_path.h"
#include "messages.h"
#include "store_drive.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace {

using handheld::simulated::HandheldPath;
using handheld::simulated::ParseHandheldPath;
using handheld::simulated::StoreDrive;

TEST(StoreNames, DeviceNamesAreNoFilesWhateverTheExtension) {
  const struct {
    const char* path;
    bool file;
  } cases[] = {
      {"C:\\CLOCK$", false}, {"C:\\CLOCK$.TXT", false}, {"CLOCK$", false}, {"C:\\CON", false},
      {"C:\\NUL.DAT", false}, {"C:\\CLOCK", true},       {"C:\\CLOCKS.TXT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HandheldPath parsed;
    EXPECT_EQ(ParseHandheldPath(c.path, false, parsed), c.file);
  }
  test_support::TempFolder store;
  store.AddFile("CLOCK$", "a host file under a device's name");
  store.AddFile("CLOCK", "c");
  StoreDrive drive(store.Root(), std::nullopt);
  EXPECT_EQ(drive.List("C:\\*.*"), std::vector<std::string>{"CLOCK"});
  handheld::protocol::FileFacts facts;
  EXPECT_FALSE(drive.OpenFetched("C:\\CLOCK$", facts));
}

// Run as the user nobody when root, who reads every file.
TEST(StoreNames, AFileTheHandheldCannotReadIsNotListed) {
  test_support::TempFolder store;
  store.AddFile("NOTES.TXT", "n");
  const std::string secret = store.AddFile("SECRET.TXT", "s");
  ASSERT_EQ(chmod(secret.c_str(), 0), 0);
  ASSERT_EQ(chmod(store.Root().c_str(), 0755), 0);
  int listed = unprivileged::Run([&] {
    StoreDrive drive(store.Root(), std::nullopt);
    handheld::protocol::FileFacts facts;
    bool fetched = drive.OpenFetched("C:\\SECRET.TXT", facts);
    drive.CloseFetched();
    std::vector<std::string> names = drive.List("C:\\*.*");
    if (fetched) return 3;
    return names == std::vector<std::string>{"NOTES.TXT"} ? 0 : names.size() == 2 ? 1 : 2;
  });
  if (listed == unprivileged::kCannotDrop) GTEST_SKIP() << "root, and no user nobody to run as";
  EXPECT_EQ(listed, 0) << "1: the unreadable file was listed; 2: something else; 3: it was fetched";
}

}  // namespace
