// A backup stops asking the handheld once an exchange has left the link in
// no state for another request, as a run of several files does: after an
// answer out of step with the exchange, what the handheld sends next cannot
// be taken for the next answer. The handheld here is scripted byte by byte.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backup_command.h"
#include "manifest.h"
#include "messages.h"
#include "scripted_handheld.h"
#include "settings.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using scripted::Bytes;
using scripted::Gives;
using scripted::Joined;
using scripted::Takes;

TEST(BackupLinkEnd, AnAnswerOutOfStepEndsTheBackupsRequestsAndTheRestIsNotTried) {
  namespace protocol = handheld::protocol;
  Bytes script = Joined({Takes(protocol::EncodeListRequest("C:\\*.*")),
                         Gives(protocol::EncodeListAnswer({"A.TXT", "B.TXT"}, protocol::kBufferSize)),
                         Takes(protocol::EncodeFetchRequest("C:\\A.TXT")),
                         // Neither "here it comes" (20h) nor "no such file" (21h).
                         Gives(protocol::EncodeShortAnswer(0x77, protocol::kBufferSize))});
  scripted::ScriptedHandheld channel(script, std::chrono::milliseconds(200));
  handheld::ByteLink link(channel, handheld::SystemClock(), handheld::BlockPauses{});
  handheld::Handheld far_end{link, false, "a scripted handheld"};

  test_support::TempFolder temp;
  const std::string folder = temp.AddFolder("sets");
  handheld::Settings settings;
  std::vector<handheld::backup::BackupPattern> patterns;
  std::string error;
  handheld::Command command{handheld::Action::kBackup};
  ASSERT_TRUE(handheld::SetPatterns(command, settings, patterns, error)) << error;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = handheld::BackupHandheld(far_end, settings, folder, patterns);
  testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(channel.waits_after_script(), 0) << "B.TXT was asked of the handheld after the answer out of step";
  EXPECT_NE(code, handheld::kExitOk) << err;
  std::string set;
  for (const auto& entry : fs::directory_iterator(folder)) set = entry.path().string();
  handheld::backup::Manifest manifest;
  ASSERT_TRUE(handheld::backup::ReadManifest(set, manifest, error)) << error;
  EXPECT_FALSE(manifest.complete);
  ASSERT_EQ(manifest.absent.size(), 2u);
  EXPECT_EQ(manifest.absent[0].path, "C:\\A.TXT");
  EXPECT_EQ(manifest.absent[1].path, "C:\\B.TXT");
  EXPECT_EQ(manifest.absent[1].reason, "not tried: the link failed before");
}

}  // namespace
