#pragma once
// Reads a child's terminal on a thread of its own into a ring of bytes, so
// that the kernel's terminal work and the drawing of the output run side by
// side. Only bytes move on that thread: the main flow takes them from the
// ring and does everything else.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "owned_fd.h"

namespace platform {

class PtyReader {
 public:
  explicit PtyReader(int master_fd);
  ~PtyReader();  // stops the thread
  PtyReader(const PtyReader&) = delete;
  PtyReader& operator=(const PtyReader&) = delete;

  // Waits at most timeout_ms for bytes or the end of the output; then count
  // is the number of waiting bytes that lie in one piece from the answer.
  const std::uint8_t* Wait(int timeout_ms, std::size_t& count);
  // Gives back the first count bytes of the last Wait.
  void Consume(std::size_t count);
  // True once every holder of the child's side has closed it and all its
  // bytes have been taken.
  bool AtEnd();
  // Ends the thread whether or not the output has ended.
  void Stop();

 private:
  void Run();

  int master_fd_;
  // Written to wake the reader from its wait on the pty.
  OwnedFd wake_read_;
  OwnedFd wake_write_;
  std::vector<std::uint8_t> ring_;
  std::mutex mutex_;
  std::condition_variable data_ready_;
  std::condition_variable space_ready_;
  std::uint64_t written_ = 0;  // bytes put into the ring so far
  std::uint64_t taken_ = 0;    // bytes taken out so far
  bool ended_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
