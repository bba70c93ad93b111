#pragma once
// The run-time's string type: a length byte and at most Max 8-bit characters
// (code page 437 bytes; never UTF-8 inside the program). Every assignment and
// append cuts what does not fit, the way a declared string[N] variable does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

template <std::size_t Max>
class ShortString {
  static_assert(Max >= 1 && Max <= 255, "a short string holds 1 to 255 characters");

 public:
  static constexpr std::size_t kMaxLength = Max;

  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }
  ShortString(const char* text) { Assign(std::string_view(text)); }
  ShortString(const std::string& text) { Assign(std::string_view(text)); }
  template <std::size_t Other>
  ShortString(const ShortString<Other>& other) {
    Assign(other.View());
  }

  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  ShortString& operator=(const char* text) {
    Assign(std::string_view(text));
    return *this;
  }
  ShortString& operator=(const std::string& text) {
    Assign(std::string_view(text));
    return *this;
  }
  template <std::size_t Other>
  ShortString& operator=(const ShortString<Other>& other) {
    Assign(other.View());
    return *this;
  }

  // Appends as much of text as still fits.
  ShortString& operator+=(std::string_view text) {
    std::size_t room = Max - length_;
    std::size_t n = std::min(room, text.size());
    std::memcpy(data_ + length_, text.data(), n);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  ShortString& operator+=(char c) { return *this += std::string_view(&c, 1); }
  template <std::size_t Other>
  ShortString& operator+=(const ShortString<Other>& other) {
    return *this += other.View();
  }

  std::string_view View() const { return std::string_view(data_, length_); }
  operator std::string_view() const { return View(); }
  std::string Str() const { return std::string(data_, length_); }

  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }

  // 0-based access, as on any C++ container.
  char operator[](std::size_t i) const { return data_[i]; }
  char& operator[](std::size_t i) { return data_[i]; }
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(data_[i]); }

  // Cuts the string to at most n characters.
  void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }

 private:
  void Assign(std::string_view text) {
    std::size_t n = std::min(Max, text.size());
    std::memmove(data_, text.data(), n);
    length_ = static_cast<std::uint8_t>(n);
  }

  std::uint8_t length_ = 0;
  char data_[Max];
};

template <std::size_t A, std::size_t B>
bool operator==(const ShortString<A>& a, const ShortString<B>& b) {
  return a.View() == b.View();
}
template <std::size_t A>
bool operator==(const ShortString<A>& a, std::string_view b) {
  return a.View() == b;
}
template <std::size_t A>
bool operator==(const ShortString<A>& a, const char* b) {
  return a.View() == std::string_view(b);
}

// The widest string, as item-text functions return it.
using String = ShortString<255>;
// Names, paths and the mask.
using String79 = ShortString<79>;

}  // namespace platform
