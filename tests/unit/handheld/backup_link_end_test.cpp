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
#include "block_rules.h"
#include "byte_channel.h"
#include "manifest.h"
#include "messages.h"
#include "settings.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The handheld's bytes as given; what ft sends is dropped. Silent at the
// end, where every wait for a byte is counted: a request after the script.
class ScriptedHandheld : public handheld::ByteChannel {
 public:
  explicit ScriptedHandheld(Bytes bytes) : bytes_(std::move(bytes)) {}
  handheld::LinkStatus SendByte(std::uint8_t) override { return handheld::LinkOk(); }
  handheld::LinkStatus ReceiveByte(std::uint8_t& byte, std::chrono::microseconds) override {
    if (next_ == bytes_.size()) {
      ++waits_after_script_;
      return handheld::LinkFailure(handheld::LinkError::kNotResponding, "silent");
    }
    byte = bytes_[next_++];
    return handheld::LinkOk();
  }
  std::chrono::microseconds Timeout() const override { return std::chrono::milliseconds(200); }
  int WaitsAfterTheScript() const { return waits_after_script_; }

 private:
  Bytes bytes_;
  std::size_t next_ = 0;
  int waits_after_script_ = 0;
};

// The handheld's side of a block ft sends (its ready, then the check byte
// back), and of a block it sends itself.
Bytes Takes(const Bytes& block) { return {handheld::kReadyByte, handheld::CheckByte(block)}; }
Bytes Gives(const Bytes& block) {
  Bytes bytes = {handheld::kStartByte, static_cast<std::uint8_t>(block.size() & 0xFF),
                 static_cast<std::uint8_t>(block.size() >> 8)};
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.push_back(handheld::CheckByte(block));
  return bytes;
}
void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

TEST(BackupLinkEnd, AnAnswerOutOfStepEndsTheBackupsRequestsAndTheRestIsNotTried) {
  namespace protocol = handheld::protocol;
  Bytes script = Takes(protocol::EncodeListRequest("C:\\*.*"));
  Append(script, Gives(protocol::EncodeListAnswer({"A.TXT", "B.TXT"}, protocol::kBufferSize)));
  Append(script, Takes(protocol::EncodeFetchRequest("C:\\A.TXT")));
  // Neither "here it comes" (20h) nor "no such file" (21h).
  Append(script, Gives(protocol::EncodeShortAnswer(0x77, protocol::kBufferSize)));
  ScriptedHandheld channel(script);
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

  EXPECT_EQ(channel.WaitsAfterTheScript(), 0) << "B.TXT was asked of the handheld after the answer out of step";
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
