#pragma once
// "Waiting for the handheld on <port> ..." on the standard error while the
// handheld has not answered yet. A handheld that is switched off or not in
// its transfer server keeps ft waiting for FT_TIMEOUT (behind the adapter
// board, for the board's Wait for the handheld), and the window ft runs in
// would stay blank for all that time; one that answers within a moment is
// not announced. On a terminal the line gives way to what follows (the
// progress), or stays above the failure it ends in; into a pipe or a file
// it is a line of its own. Never on the standard output, which may be the
// listing.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "clock.h"
#include "link.h"
#include "wait_watcher.h"

namespace handheld {

// How long the handheld may take to answer before the wait is announced.
constexpr std::chrono::milliseconds kWaitNoticeDelay{200};

// The notice of one wait at a time: shown kWaitNoticeDelay after the wait
// begins on the clock unless it is over by then, written to out (the
// standard error, a terminal or not).
class WaitNotice : public WaitWatcher {
 public:
  explicit WaitNotice(const std::string& port, Clock& clock = SystemClock(), std::FILE* out = stderr)
      : line_("Waiting for the handheld on " + port + " ..."), clock_(clock), out_(out) {}
  ~WaitNotice() { WaitEnds(true); }
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

  void WaitBegins() override;
  // Not answered: a line that was shown stays and is ended, so that the
  // failure stands below it; answered: it is blanked out on a terminal.
  void WaitEnds(bool answered) override;

 private:
  std::string line_;
  Clock& clock_;
  std::FILE* out_;
  // As written, once shown (on a terminal, cut to its width); empty before.
  std::string shown_line_;
  std::mutex mutex_;
  std::condition_variable over_signal_;
  bool over_ = false;
  std::thread notice_;
};

// The link to the handheld, which announces the wait for its first answer:
// the notice starts with the first block asked for and ends with the first
// block that comes back, or with the first failure.
class AnnouncedLink : public Link {
 public:
  AnnouncedLink(Link& link, WaitNotice& notice) : link_(link), notice_(notice) {}
  AnnouncedLink(const AnnouncedLink&) = delete;
  AnnouncedLink& operator=(const AnnouncedLink&) = delete;

  LinkStatus SendBlock(std::span<const std::uint8_t> block) override;
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override;

 private:
  void Begin();
  void End(bool answered);

  Link& link_;
  WaitNotice& notice_;
  bool begun_ = false;
  bool ended_ = false;
};

}  // namespace handheld
