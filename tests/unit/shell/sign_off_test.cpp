// The sign-off on the shell's screen: the rows the program wrote outside its
// windows, printed once the terminal is given back, and a failed write of
// them is a run-time error like every other failed write.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "main_menu.h"
#include "std_output.h"
#include "video.h"
#include "windows.h"

namespace {

void WriteSignOff() {
  platform::CloseAllWindows();
  platform::ResetVideo();
  platform::WriteLineOrDie(shell::kSignOffFirstLine);
  platform::WriteOrDie(shell::kSignOffTermsLine);
}

TEST(SignOffTest, TheRowsUpToTheCursorArePrinted) {
  WriteSignOff();
  testing::internal::CaptureStdout();
  shell::PrintOwnLines();
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, std::string(shell::kSignOffFirstLine) + "\n" + shell::kSignOffTermsLine + "\n");
}

TEST(SignOffTest, AFailedWriteIsARunTimeError) {
  WriteSignOff();
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/full", "w", stdout) == nullptr) std::exit(99);
        shell::PrintOwnLines();
        std::exit(0);
      },
      testing::ExitedWithCode(101), "Runtime error 101 at write of the sign-off to the standard output");
}

}  // namespace
