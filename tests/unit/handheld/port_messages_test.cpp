// ft's one line about a port it cannot open or connect to begins the same
// way whichever link the port is: a small letter, as every other reason
// that Quorvel shows after a name.

#include <gtest/gtest.h>

#include <string>

#include "ft_child.h"
#include "temp_folder.h"

namespace {

TEST(PortMessages, EveryLinkSaysCannotWithASmallLetter) {
  test_support::TempFolder folder;
  const struct {
    std::string port;
    std::string begins;
  } cases[] = {
      {"/dev/parport98", "cannot open /dev/parport98: "},
      {"gpiochip98:17,4,27,22", "cannot open /dev/gpiochip98: "},
      {"/dev/ttyUSB98", "cannot open /dev/ttyUSB98 "},
      {"unix:" + folder.Path("nobody.sock"), "cannot connect to unix:" + folder.Path("nobody.sock") + ": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    ft_child::Outcome run = ft_child::Run({"/L"}, folder.Path(""), {{"FT_PORT", c.port}});
    EXPECT_EQ(run.exit_code, 10) << run.err;
    EXPECT_TRUE(run.err.starts_with(c.begins)) << run.err;
  }
}

}  // namespace
