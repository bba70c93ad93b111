#pragma once
// "Waiting for the handheld on <port> ..." on the standard error while the
// handheld has not answered yet. A handheld that is switched off or not in
// its transfer server keeps ft waiting for FT_TIMEOUT, and the window ft
// runs in would stay blank for all that time; one that answers within a
// moment is not announced. On a terminal the line gives way to what follows
// (the progress), or stays above the failure it ends in; into a pipe or a
// file it is a line of its own. Never on the standard output, which may be
// the listing.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "link.h"

namespace handheld {

// How long the handheld may take to answer before the wait is announced.
constexpr std::chrono::milliseconds kWaitNoticeDelay{200};

// The link to the handheld, which announces the wait for its first answer:
// the notice starts with the first block asked for and ends with the first
// block that comes back, or with the first failure.
class AnnouncedLink : public Link {
 public:
  AnnouncedLink(Link& link, const std::string& port)
      : link_(link), line_("Waiting for the handheld on " + port + " ...") {}
  ~AnnouncedLink() override { EndNotice(false); }
  AnnouncedLink(const AnnouncedLink&) = delete;
  AnnouncedLink& operator=(const AnnouncedLink&) = delete;

  LinkStatus SendBlock(std::span<const std::uint8_t> block) override;
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override;

 private:
  void BeginNotice();
  // failed: the line stays and is ended, so that the failure stands below it.
  void EndNotice(bool failed);

  Link& link_;
  std::string line_;
  bool begun_ = false;
  std::mutex mutex_;
  std::condition_variable answered_;
  bool over_ = false;
  bool shown_ = false;
  std::thread notice_;
};

}  // namespace handheld
