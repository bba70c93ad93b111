// The note below the main menu: what the ft found on PATH, or beside the
// program, says with --where, asked once, bounded to a second.

#include "handheld_note.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "temp_folder.h"

namespace {

using shell::HandheldNoteFor;

class HandheldNoteTest : public ::testing::Test {
 protected:
  // An ft in folder that runs body as a shell script.
  void AddFt(const std::string& folder, const std::string& body) {
    chmod(folder_.AddFile(folder + "/ft", "#!/bin/sh\n" + body + "\n").c_str(), 0755);
  }
  std::string Path(const std::string& relative) { return folder_.Path(relative); }

  test_support::TempFolder folder_;
};

TEST_F(HandheldNoteTest, IsWhatTheFirstFtFoundSaysWithWhere) {
  AddFt("first", "[ \"$1\" = --where ] && echo 'the parallel port /dev/parport0' && exit 0; exit 2");
  AddFt("second", "echo 'the adapter board on /dev/ttyUSB0'");
  const std::string path = Path("none") + ":" + Path("first") + ":" + Path("second");
  EXPECT_EQ(HandheldNoteFor(nullptr, path.c_str(), Path("second")), "Handheld: the parallel port /dev/parport0");
  // Not on PATH: the program's own folder is searched last.
  EXPECT_EQ(HandheldNoteFor(nullptr, Path("none").c_str(), Path("second")),
            "Handheld: the adapter board on /dev/ttyUSB0");
  EXPECT_EQ(HandheldNoteFor("", nullptr, Path("second")), "Handheld: the adapter board on /dev/ttyUSB0")
      << "an empty COMSPEC is an unset one";
}

TEST_F(HandheldNoteTest, NoNoteWhenTheAnswerCannotBeTrusted) {
  AddFt("older", "echo 'Usage: FT /T pcfile' >&2; exit 2");
  AddFt("silent", "exit 0");
  AddFt("good", "echo 'simulated, in ~/h; FT_PORT names a real one'");
  EXPECT_EQ(HandheldNoteFor(nullptr, Path("older").c_str(), Path("none")), "") << "an ft without --where";
  EXPECT_EQ(HandheldNoteFor(nullptr, Path("silent").c_str(), Path("none")), "");
  EXPECT_EQ(HandheldNoteFor("/bin/sh", Path("good").c_str(), Path("none")), "")
      << "another interpreter may find another FT";
}

TEST_F(HandheldNoteTest, WithoutAnyFtItSaysWhereToPutIt) {
  folder_.AddFolder("empty");
  chmod(folder_.AddFile("empty/ft", "not a program").c_str(), 0644);
  EXPECT_EQ(HandheldNoteFor(nullptr, Path("empty").c_str(), Path("empty")),
            "Handheld: FT not found: put ft on PATH or beside quorvel");
}

// One that hangs (and one that closes its output but goes on) is given up
// after its second and killed.
TEST_F(HandheldNoteTest, AnFtThatTakesLongerThanASecondIsGivenUp) {
  AddFt("hangs", "exec sleep 20");
  AddFt("lingers", "echo 'the parallel port /dev/parport0'; exec >&-; exec sleep 20");
  for (const char* folder : {"hangs", "lingers"}) {
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(HandheldNoteFor(nullptr, Path(folder).c_str(), Path("none")), "") << folder;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << folder;
  }
}

}  // namespace
