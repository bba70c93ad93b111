// ft --where: the handheld the settings lead to, in one line, with nothing
// opened or made.

#include "where.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "code_page_437.h"
#include "ft_child.h"
#include "port_choice.h"
#include "settings.h"
#include "temp_folder.h"

namespace {

using handheld::WhereLine;

handheld::Settings WithPort(const std::string& port, const std::string& store = "") {
  handheld::Settings settings;
  std::string error;
  EXPECT_TRUE(handheld::ParsePort(port, settings.port, error)) << error;
  settings.store = store;
  return settings;
}

TEST(WhereLine, SaysEachKindOfPortInOneShortLine) {
  const struct {
    std::string port, store, line;
  } cases[] = {
      {"", "/home/ann/.local/share/quorvel/hh", "simulated, in ~/.local/share/quorvel/hh; FT_PORT names a real one"},
      // The default folder makes the line one too long for 70: cut in its middle.
      {"", "/home/ann/.local/share/quorvel/handheld",
       "simulated, in ~/.local/shar...orvel/handheld; FT_PORT names a real one"},
      {"sim", "/srv/handheld", "simulated, in /srv/handheld; FT_PORT names a real one"},
      // Only the home itself becomes ~, not a folder that merely begins like it.
      {"sim", "/home/annex/store", "simulated, in /home/annex/store; FT_PORT names a real one"},
      {"/dev/parport0", "", "the parallel port /dev/parport0"},
      {"/dev/ttyUSB0", "", "the adapter board on /dev/ttyUSB0"},
      {"serial:/dev/ttyS1", "", "the adapter board on /dev/ttyS1"},
      {"gpiochip0:17,4,27,22", "", "the GPIO lines 17,4,27,22 of /dev/gpiochip0"},
      {"unix:/run/hh.sock", "", "a handheld on the socket /run/hh.sock"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WhereLine(WithPort(c.port, c.store), "/home/ann"), c.line) << c.port;
  }
}

// A long folder keeps its start and its end, and the line its 70 characters.
TEST(WhereLine, ALongFolderIsCutInItsMiddle) {
  std::string store = "/home/ann/" + std::string(60, 'a') + "/" + std::string(30, 'z') + "/handheld";
  std::string line = WhereLine(WithPort("sim", store), "/home/ann");
  EXPECT_EQ(line.size(), handheld::kWhereWidth) << line;
  EXPECT_TRUE(line.starts_with("simulated, in ~/aaaa")) << line;
  EXPECT_NE(line.find("..."), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with("zzzz/handheld; FT_PORT names a real one")) << line;
  std::string socket = "unix:/" + std::string(100, 's') + ".sock";
  EXPECT_EQ(WhereLine(WithPort(socket), "").size(), handheld::kWhereWidth);
}

// A folder of letters beyond ASCII is cut between characters, never inside
// one, so that the line stays UTF-8 a terminal can show.
TEST(WhereLine, AFolderOfUtf8LettersIsCutBetweenCharacters) {
  std::string store = "/home/ann/";
  for (int i = 0; i < 45; ++i) store += "\xC3\xA9";  // é
  store += "/handheld";
  for (std::size_t extra = 0; extra < 3; ++extra) {
    std::string line = WhereLine(WithPort("sim", store + std::string(extra, 'x')), "/home/ann");
    EXPECT_LE(line.size(), handheld::kWhereWidth) << line;
    EXPECT_EQ(platform::Utf8ToCp437(line).find('?'), std::string::npos) << line;
  }
}

// The built ft: the default store is named but not made; a setting ft does
// not take is said with exit code 2.
TEST(WhereCommand, PrintsTheLineWithoutMakingOrOpeningAnything) {
  test_support::TempFolder folder;
  ft_child::Env env = {{"HOME", folder.Path("")}, {"FT_STORE", std::nullopt}};
  ft_child::Outcome run = ft_child::Run({"--where"}, folder.Path(""), env);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "simulated, in ~/.local/shar...orvel/handheld; FT_PORT names a real one\n");
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(std::filesystem::exists(folder.Path(".local"))) << "the store was made";

  env.push_back({"FT_PORT", "/dev/parport98"});
  run = ft_child::Run({"--where"}, folder.Path(""), env);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "the parallel port /dev/parport98\n");

  env.back().second = "com1";
  run = ft_child::Run({"--where"}, folder.Path(""), env);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("FT_PORT=com1 is none of"), std::string::npos) << run.err;

  EXPECT_EQ(ft_child::Run({"--where", "x"}, folder.Path(""), env).exit_code, 2) << "--where takes nothing";
}

}  // namespace
