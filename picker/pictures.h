#pragma once
// Date and time pictures: runs of a letter in a picture stand for the digits
// of one value; a lower-case letter shows a leading zero, an upper-case one a
// leading blank ("Mm/dd/yy" gives " 3/05/90").

#include <cstdint>
#include <string_view>

#include "short_string.h"

namespace picker {

// The picture with its m, d and y runs filled; every m, d and y blanked when
// the date is not a valid one (a year below 100 counts as 1900 + year).
platform::String FormatDate(std::string_view picture, std::uint16_t day, std::uint16_t month,
                            std::uint16_t year);
// The picture with its h, m and s runs filled after bringing the time within
// one day; a 't' becomes 'a' or 'p' and puts the hour on a 12-hour clock.
platform::String FormatTime(std::string_view picture, std::uint8_t hour, std::uint8_t minute,
                            std::uint8_t second);

// The picture rule: the run of letter (either case) around its first
// lower-case occurrence, or else its first upper-case one, gets value's
// digits right-aligned; digits that do not fit are dropped from the left.
void FillPicture(platform::String& text, char letter, unsigned value);

}  // namespace picker
