// The size a handheld announces for a fetch, judged before anything is
// written on the PC: over 32 MiB or more than the PC has room for is
// refused and the exchange broken off, and no block is taken that would
// bring the bytes past the size announced. The handheld is scripted byte
// by byte at the far end of a byte link.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "block_rules.h"
#include "byte_channel.h"
#include "commands.h"
#include "exit_codes.h"
#include "messages.h"
#include "pc_role.h"
#include "scripted_handheld.h"
#include "settings.h"
#include "temp_folder.h"

namespace {

using handheld::protocol::Outcome;
using scripted::Bytes;
using scripted::Gives;
using scripted::Joined;
using scripted::ScriptedHandheld;
using scripted::Takes;

// The request and the handheld's answer announcing length, as the script begins.
Bytes Announcing(std::uint32_t length) {
  return Joined({Takes(handheld::protocol::EncodeFetchRequest("C:\\BIG.BIN")),
                 Gives(handheld::protocol::EncodeFetchAnswer({0x6000, 0x5821, length}, 0x7000))});
}

// A target with a say on the room, noting whether anything was begun.
class Target : public handheld::protocol::FetchTarget {
 public:
  explicit Target(bool room) : room_(room) {}
  bool HasRoom(const handheld::protocol::FileFacts&) override { return room_; }
  bool Begin(const handheld::protocol::FileFacts&, std::string&) override { return began = true; }
  bool Write(std::span<const std::uint8_t> data, std::string&) override {
    written += data.size();
    return true;
  }
  bool Finish(std::string&) override { return true; }
  void Abandon() override {}
  bool began = false;
  std::size_t written = 0;

 private:
  bool room_;
};

TEST(FetchSize, IsJudgedBeforeAnythingIsWrittenOrTaken) {
  constexpr std::uint32_t kMax = 32 * 1024 * 1024;
  const struct {
    const char* what;
    std::uint32_t length;
    bool room;
    Outcome outcome;
    const char* detail;
  } cases[] = {
      {"FFFFFFFFh bytes", 0xFFFFFFFF, true, Outcome::kTooLarge, "not fetched"},
      {"a byte over 32 MiB", kMax + 1, true, Outcome::kTooLarge, "not fetched"},
      {"32 MiB with no room for it", kMax, false, Outcome::kNoRoom, "33554432 bytes"},
  };
  for (const auto& c : cases) {
    Bytes script = Joined({Announcing(c.length), Gives(Bytes(100, 'x'))});
    const std::size_t answer_end = Announcing(c.length).size();
    ScriptedHandheld channel(script);
    handheld::ByteLink link(channel, handheld::SystemClock(), handheld::BlockPauses{});
    Target target(c.room);
    handheld::protocol::Result result = handheld::protocol::FetchFile(link, "C:\\BIG.BIN", target, nullptr);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(result.detail, c.detail) << c.what;
    EXPECT_TRUE(result.broken_off) << c.what << ": the protocol cannot decline, so the exchange stops here";
    EXPECT_FALSE(target.began) << c.what;
    EXPECT_EQ(channel.taken(), answer_end) << c.what << ": no data block is taken";
  }
}

// A handheld that sends more than it announced: the block is refused at its
// length, before its data comes.
TEST(FetchSize, NoBlockIsTakenPastTheSizeAnnounced) {
  Bytes script = Joined({Announcing(10), Gives(Bytes(20, 'x'))});
  ScriptedHandheld channel(script);
  handheld::ByteLink link(channel, handheld::SystemClock(), handheld::BlockPauses{});
  Target target(true);
  handheld::protocol::Result result = handheld::protocol::FetchFile(link, "C:\\BIG.BIN", target, nullptr);
  EXPECT_EQ(result.outcome, Outcome::kLinkFailed);
  EXPECT_EQ(result.link.error, handheld::LinkError::kTransmission) << result.link.detail;
  EXPECT_EQ(target.written, 0u);
  EXPECT_EQ(channel.taken(), Announcing(10).size() + 3) << "the start byte and the length, no data";
}

// FT /R against a handheld announcing FFFFFFFFh bytes: exit code 9, one
// line, and nothing at all in the PC's folder.
TEST(FetchSize, FtRRefusesAHandheldAnnouncingFourGibibytes) {
  test_support::TempFolder pc;
  ScriptedHandheld channel(Joined({Announcing(0xFFFFFFFF), Gives(Bytes(28672, 'x'))}));
  handheld::ByteLink link(channel, handheld::SystemClock(), handheld::BlockPauses{});
  handheld::Handheld far_end{link, false, "a scripted handheld"};
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(pc.Root());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = handheld::ReceiveFile(far_end, handheld::Settings{}, handheld::kNoConversion, "BIG.BIN");
  testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  EXPECT_EQ(code, handheld::kExitTooLarge) << err;
  EXPECT_EQ(err, "BIG.BIN is larger than 32 MiB: not fetched\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(pc.Root()));
}

}  // namespace
