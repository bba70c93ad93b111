// The owned descriptor: closed once when its owner goes or closes it,
// handed on by a move without a close, and given up by Release.

#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "owned_fd.h"

namespace {

using platform::OwnedFd;

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Counts the closes of each descriptor, and closes none.
class CountingCloser : public platform::DescriptorCloser {
 public:
  int Close(int fd) override {
    closed.push_back(fd);
    return 0;
  }
  std::vector<int> closed;
};

TEST(OwnedFdTest, ItsOwnerClosesItOnceWhereverItIsMoved) {
  CountingCloser closer;
  {
    OwnedFd first(7, &closer);
    OwnedFd second(std::move(first));
    EXPECT_EQ(first.fd(), -1);
    EXPECT_EQ(second.fd(), 7);
    OwnedFd third;
    third = std::move(second);
    third = std::move(third);  // onto itself: still its own
    EXPECT_EQ(third.fd(), 7);
    EXPECT_TRUE(closer.closed.empty());
    OwnedFd other(9, &closer);
    other = std::move(third);  // the one it owned before is closed
    EXPECT_EQ(closer.closed, std::vector<int>{9});
  }
  EXPECT_EQ(closer.closed, (std::vector<int>{9, 7}));
}

TEST(OwnedFdTest, CloseClosesNowAndOnlyOnceAndReleaseGivesItUp) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    OwnedFd read_end(fds[0]);
    EXPECT_EQ(read_end.Close(), 0);
    EXPECT_FALSE(IsOpen(fds[0]));
    EXPECT_FALSE(read_end.valid());
    EXPECT_EQ(read_end.Close(), 0) << "a second close";
  }
  {
    OwnedFd write_end(fds[1]);
    EXPECT_EQ(write_end.Release(), fds[1]);
  }
  EXPECT_TRUE(IsOpen(fds[1]));
  // The descriptor's number may be had again by another: nothing closes it behind its back.
  int again = -1;
  {
    OwnedFd closed_early(fds[1]);
    closed_early.Close();
    ASSERT_EQ(pipe(fds), 0);
    again = fds[0];
  }
  EXPECT_TRUE(IsOpen(again));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
