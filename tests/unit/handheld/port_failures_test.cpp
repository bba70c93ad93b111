// Ports and settings that ft cannot use, run as the built ft: each says why
// in one line, with an exit code of its own.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "ft_run_fixture.h"

namespace {

using namespace ft_run_test;

// Each failure has a code of its own and one line that says what to do.
TEST_F(HandheldTest, PortsThatCannotBeUsedSayWhyWithCodesOfTheirOwn) {
  struct Case {
    Env env;
    int exit_code;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {{{"FT_PORT", "/dev/parport99"}}, 10, {"/dev/parport99", "modprobe ppdev"}},
      {{{"FT_PORT", "gpiochip99:17,4,27,22"}}, 10, {"/dev/gpiochip99", "gpioinfo"}},
      {{{"FT_PORT", "unix:" + (root_ / "nobody.sock").string()}}, 10, {"nobody.sock", "ft --serve"}},
      {{{"FT_PORT", "/dev/ttyUSB99"}}, 10, {"/dev/ttyUSB99", "plugged in"}},
      {{{"FT_PORT", "com1"}}, 2, {"FT_PORT=com1"}},
      {{{"FT_PORT", "gpiochip0:17,17,27,22"}}, 2, {"FT_PORT="}},
      {{{"FT_TIMEOUT", "soon"}}, 2, {"FT_TIMEOUT"}},
      {{{"FT_STORE_LIMIT", "lots"}}, 2, {"FT_STORE_LIMIT", "lots"}},
      {{{"FT_STORE_LIMIT", "1k"}}, 2, {"FT_STORE_LIMIT", "1k"}},
      {{{"FT_STORE_LIMIT", "-5"}}, 2, {"FT_STORE_LIMIT", "-5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env[0].second);
    FtRun run = Run({"/L"}, c.env);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(SplitCrLf(run.err).size(), 1u) << run.err;
    for (const std::string& part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    // A real port that cannot be opened points to the probe; a setting ft does not take is no port.
    EXPECT_EQ(run.err.ends_with("; run ft --probe\r\n"), c.exit_code == 10) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // The handheld on a socket takes the same limit: a bad one is said before it serves.
  const fs::path socket = root_ / "limited.sock";
  bool ended = false;
  FtRun server = FinishWithin5s(
      Start({"--serve", "unix:" + socket.string()}, {}, nullptr, Env{{"FT_STORE_LIMIT", "lots"}}), ended);
  EXPECT_TRUE(ended) << "ft --serve went on serving with FT_STORE_LIMIT=lots";
  EXPECT_EQ(server.exit_code, 2);
  EXPECT_NE(server.err.find("FT_STORE_LIMIT"), std::string::npos) << server.err;
  EXPECT_FALSE(fs::exists(socket));
}

}  // namespace
