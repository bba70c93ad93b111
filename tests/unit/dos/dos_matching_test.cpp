// The DOS wildcard rule.

#include <gtest/gtest.h>

#include "dos.h"

namespace {

TEST(DosMatching, PatternsAgainstNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "TEST", true},
      {"*.*", "TEST.EXE", true},
      {"*", "TEST", true},
      {"*", "TEST.EXE", false},  // no dot: the extension field stays blank
      {"*.EXE", "TEST.EXE", true},
      {"*.EXE", "TEST.EX", false},
      {"*.txt", "A.TXT", true},  // patterns compare upper-cased
      {"T?ST.*", "TEST.C", true},
      {"????", "TEST", true},
      {"????", "TES", true},  // '?' matches the padding too
      {"???", "TEST", false},
      {"TEST.???", "TEST", true},
      {"A*B.*", "AXB", true},  // '*' ends its field: the B is never looked at
      {"A*B.*", "ACCC.D", true},
      {"*A.*", "B", true},
      {"LONGFILENAME.TXT", "LONGFILE.TXT", true},  // cut to the field
      {"README.", "README", true},
      {"README.", "README.TXT", false},
      {"README", "README.TXT", false},
      {"R*.T*", "README.TXT", true},
      {"", "A", false},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "..", true},
      {"*.TXT", "..", false},
      {"?", ".", true},
      {"?", "..", false},
      {".", ".", true},
      {"..", ".", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::dos::MatchesPattern(c.pattern, c.name), c.matches)
        << c.pattern << " against " << c.name;
  }
}

}  // namespace
