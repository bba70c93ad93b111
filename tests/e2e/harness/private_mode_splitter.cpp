/*
 * Runs a small state machine over the output, where the length of pending_ is the state: empty
 * means plain text, one to three characters a matched prefix, more the parameters so far. Feed
 * pushes each byte through Step, which passes it on, holds it back or has a finished sequence
 * rewritten by AppendSplit. Flush empties the same buffer once the stream ends.
 */
#include "private_mode_splitter.h"

namespace e2e {

namespace {

constexpr char kEsc = '\x1b';

// "ESC [ ? 1;2;3 h" becomes "ESC [ ? 1 h ESC [ ? 2 h ESC [ ? 3 h".
void AppendSplit(std::string_view params, char final, std::string& out) {
  // An empty parameter keeps its own sequence: "1;" gives one for 1 and one without a number.
  std::size_t start = 0;
  while (true) {
    std::size_t end = params.find(';', start);
    std::string_view one = params.substr(start, end == std::string_view::npos ? params.npos : end - start);
    out += "\x1b[?";
    out += one;
    out += final;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace

std::string PrivateModeSplitter::Feed(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 16);
  for (char c : bytes) Step(c, out);
  return out;
}

std::string PrivateModeSplitter::Flush() {
  std::string out;
  out.swap(pending_);
  return out;
}

void PrivateModeSplitter::Step(char c, std::string& out) {
  if (pending_.empty()) {
    if (c == kEsc) {
      pending_ = c;
    } else {
      out += c;
    }
    return;
  }
  bool fits = false;
  switch (pending_.size()) {
    case 1: fits = c == '['; break;
    case 2: fits = c == '?'; break;
    default: fits = (c >= '0' && c <= '9') || c == ';'; break;
  }
  if (fits) {
    pending_ += c;
    return;
  }
  if (pending_.size() >= 3 && (c == 'h' || c == 'l') &&
      pending_.find(';') != std::string::npos) {
    AppendSplit(std::string_view(pending_).substr(3), c, out);
    pending_.clear();
    return;
  }
  // Not a private mode sequence with several parameters: pass it on as it came.
  out += pending_;
  pending_.clear();
  // pending_ is empty by now, so this recurses only once; it lets an ESC that breaks off one
  // sequence begin the next.
  Step(c, out);
}

}  // namespace e2e
