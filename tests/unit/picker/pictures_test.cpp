// Date and time pictures.

#include "pictures.h"

#include <gtest/gtest.h>

namespace {

// A refused date keeps the picture's separators and blanks its letters. The year rows put the
// limits between 1599 and 3999, which are refused and shown, and at 4000, refused again. 29
// February needs a leap year by the century rule: 2000 divides by 400 and passes, 2100 does not.
TEST(Pictures, Dates) {
  struct Case {
    const char* picture;
    int day, month, year;
    const char* shown;
  } cases[] = {
      {"Mm/dd/yy", 5, 3, 1990, " 3/05/90"},   // leading blank under M, zero under d
      {"Mm/dd/yy", 31, 12, 2005, "12/31/05"},  // "yy" keeps the last two digits
      {"Mm/dd/yy", 1, 1, 90, " 1/01/90"},      // below 100: 1900 + year
      {"Mm/dd/yy", 29, 2, 1992, " 2/29/92"},
      {"Mm/dd/yy", 29, 2, 2000, " 2/29/00"},
      {"Mm/dd/yy", 29, 2, 1991, "  /  /  "},
      {"Mm/dd/yy", 29, 2, 2100, "  /  /  "},
      {"Mm/dd/yy", 1, 0, 1990, "  /  /  "},
      {"Mm/dd/yy", 1, 13, 1990, "  /  /  "},
      {"Mm/dd/yy", 1, 15, 1990, "  /  /  "},
      {"Mm/dd/yy", 0, 1, 1990, "  /  /  "},
      {"Mm/dd/yy", 31, 4, 1990, "  /  /  "},
      {"Mm/dd/yy", 30, 4, 1990, " 4/30/90"},
      {"Mm/dd/yy", 1, 1, 1599, "  /  /  "},
      {"Mm/dd/yy", 1, 1, 3999, " 1/01/99"},
      {"Mm/dd/yy", 1, 1, 4000, "  /  /  "},
      {"dd.mm.yyyy", 5, 3, 1990, "05.03.1990"},
      {"dd.mm.yyyy", 0, 3, 1990, "  .  .    "},
      {"Dd Mmm YYYY", 5, 3, 2107, " 5  03 2107"},  // each position by its own case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picker::FormatDate(c.picture, c.day, c.month, c.year), c.shown)
        << c.day << "." << c.month << "." << c.year << " as " << c.picture;
  }
}

// Overflow carries upward and the hour wraps at 24: 23:63 is 24:03, shown as "12:03a", and 0:59:60
// becomes 01:00:00. A "t" in the picture brings the 12-hour clock, where hours 0 and 12 both show
// 12; without it 14 stays 14.
TEST(Pictures, Times) {
  struct Case {
    const char* picture;
    int hour, minute, second;
    const char* shown;
  } cases[] = {
      {"Hh:mmt", 14, 7, 0, " 2:07p"},  {"Hh:mmt", 0, 30, 0, "12:30a"},  {"Hh:mmt", 12, 5, 0, "12:05p"},
      {"Hh:mmt", 11, 59, 58, "11:59a"}, {"Hh:mmt", 13, 0, 0, " 1:00p"}, {"Hh:mmt", 23, 63, 0, "12:03a"},
      {"Hh:mmt", 25, 0, 0, " 1:00a"},  {"hh:mm:ss", 14, 7, 9, "14:07:09"},
      {"hh:mm:ss", 0, 0, 0, "00:00:00"}, {"hh:mm:ss", 0, 59, 60, "01:00:00"},
      {"HH:MM", 9, 5, 0, " 9: 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picker::FormatTime(c.picture, c.hour, c.minute, c.second), c.shown)
        << c.hour << ":" << c.minute << ":" << c.second << " as " << c.picture;
  }
}

// Digits fill a run from its right end, and a leading zero shows as "0" under a lower-case letter
// and as a blank under a capital. So 7 in "yYy" is 0, blank, 7, and 42 in "m/m" has room for its 2
// only.
TEST(Pictures, PictureRule) {
  struct Case {
    const char* picture;
    char letter;
    unsigned value;
    const char* filled;
  } cases[] = {
      {"yy", 'y', 2005, "05"},     {"YYYY", 'y', 5, "   5"},  {"yYy", 'y', 7, "0 7"},
      {"HH hh", 'h', 3, "HH 03"},  // the first lower-case run is the one filled
      {"HH", 'h', 3, " 3"},        {"mm", 'm', 0, "00"},     {"Mm", 'm', 0, " 0"},
      {"ab", 'q', 1, "ab"},        {"m/m", 'm', 42, "2/m"},  // only one run
  };
  // FillPicture changes its string in place, so each row works on a copy.
  for (const Case& c : cases) {
    platform::String text = c.picture;
    picker::FillPicture(text, c.letter, c.value);
    EXPECT_EQ(text, c.filled) << c.picture << " with " << c.value;
  }
}

}  // namespace
