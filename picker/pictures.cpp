// Filling date and time pictures.

#include "pictures.h"

namespace picker {

using platform::String;

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLeapYear(unsigned year) {
  return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0);
}

// A year below 100 is raised by 1900 only for this check, and the caller's year keeps its value.
// Year 0 is thus tested as 1900, which is no leap year, so 29 February fails.
bool IsValidDate(unsigned day, unsigned month, unsigned year) {
  if (year < 100) year += 1900;
  if (year < 1600 || year > 3999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned length = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= length;
}

std::size_t Find(const String& text, char c) {
  for (std::size_t i = 0; i < text.Length(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// A run may mix cases, and each position's own case picks its filler once the digits are used up.
// "Mm" with 3 puts '3' in the last place and a blank before it; "yy" with 1990 keeps "90". Text
// without the letter stays as it is.
void FillPicture(String& text, char letter, unsigned value) {
  const char lower = Lower(letter);
  std::size_t at = Find(text, lower);
  if (at == std::string_view::npos) at = Find(text, Upper(letter));
  if (at == std::string_view::npos) return;
  auto in_run = [&](std::size_t i) { return Lower(text[i]) == lower; };
  std::size_t first = at;
  while (first > 0 && in_run(first - 1)) --first;
  std::size_t last = at;
  while (last + 1 < text.Length() && in_run(last + 1)) ++last;
  // From the run's last position backwards: the digits, then '0' under a
  // lower-case letter and a blank under an upper-case one.
  for (std::size_t i = last + 1; i-- > first;) {
    // The last position takes a digit even for 0, so a zero value shows as "0" and not as filler
    // alone.
    if (value > 0 || i == last) {
      text[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    } else {
      text[i] = text[i] == lower ? '0' : ' ';
    }
  }
}

String FormatDate(std::string_view picture, std::uint16_t day, std::uint16_t month,
                  std::uint16_t year) {
  String text = picture;
  if (!IsValidDate(day, month, year)) {
    for (std::size_t i = 0; i < text.Length(); ++i) {
      char c = Lower(text[i]);
      if (c == 'm' || c == 'd' || c == 'y') text[i] = ' ';
    }
    return text;
  }
  FillPicture(text, 'm', month);
  FillPicture(text, 'd', day);
  FillPicture(text, 'y', year);
  return text;
}

// Minutes and seconds above 59 carry upwards before the day wraps: 23:59:60 makes 86400 seconds,
// which becomes 0:00:00.
String FormatTime(std::string_view picture, std::uint8_t hour, std::uint8_t minute,
                  std::uint8_t second) {
  unsigned seconds = ((hour % 24u) * 3600u + minute * 60u + second) % 86400u;
  unsigned h = seconds / 3600;
  unsigned m = seconds % 3600 / 60;
  unsigned s = seconds % 60;
  String text = picture;
  std::size_t t = Find(text, 't');
  if (t != std::string_view::npos) {
    // Set before the hour is filled, because h changes here: 0 becomes 12 with 'a', 13 becomes 1
    // with 'p', and 12 stays 12 with 'p'.
    text[t] = h < 12 ? 'a' : 'p';
    if (h == 0) {
      h = 12;
    } else if (h > 12) {
      h -= 12;
    }
  }
  FillPicture(text, 'h', h);
  FillPicture(text, 'm', m);
  FillPicture(text, 's', s);
  return text;
}

}  // namespace picker
