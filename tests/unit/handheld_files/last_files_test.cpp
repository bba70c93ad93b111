// The files that an ending signal still writes: the texts in force when it
// comes, and for a file being put in place, the texts that count it once it
// is there.

#include "last_files.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace handheld {
namespace {

TEST(LastFiles, ASignalWritesTheTextsForTheFileInFlightAsItFindsIt) {
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "the file in place" : "the file not yet in place");
    test_support::TempFolder folder;
    folder.AddFolder("set/C");
    if (in_place) folder.AddFile("set/C/A.TXT", "a");
    ASSERT_TRUE(SetLastFiles(folder.Path("set"), {{"MANIFEST.txt", "A interrupted\n"}, {"SHA256SUMS", ""}}, "C/A.TXT",
                             {{"MANIFEST.txt", "A arrived\n"}, {"SHA256SUMS", "sum  C/A.TXT\n"}}));
    WriteLastFiles();
    ClearLastFiles();
    EXPECT_EQ(folder.ReadFile("set/MANIFEST.txt"), in_place ? "A arrived\n" : "A interrupted\n");
    EXPECT_EQ(folder.ReadFile("set/SHA256SUMS"), in_place ? "sum  C/A.TXT\n" : "");
  }
}

}  // namespace
}  // namespace handheld
