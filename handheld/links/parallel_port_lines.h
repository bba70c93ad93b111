#pragma once
// The cable on a PC parallel port, through the Linux ppdev driver:
//   output data   pin 2, data bit 0    (PPWDATA, 01h)
//   output clock  pin 3, data bit 1    (PPWDATA, 02h)
//   input clock   pin 12, Paper End    (PPRSTATUS, 20h)
//   input data    pin 13, Select       (PPRSTATUS, 10h)
// The port is locked (flock) and claimed for as long as the lines are open;
// a claim that another program's hold keeps waiting ends after claim_wait.

#include <chrono>
#include <memory>
#include <string>

#include "lines.h"
#include "system_calls.h"

namespace handheld {

class ParallelPortLines : public Lines {
 public:
  // Opens, locks and claims device (/dev/parportN). On failure: null, and
  // error names the device, the reason and what to try.
  static std::unique_ptr<ParallelPortLines> Open(const std::string& device, SystemCalls& calls,
                                                 std::chrono::milliseconds claim_wait, std::string& error);
  ParallelPortLines(SystemCalls& calls, platform::OwnedFd fd, std::string device)
      : calls_(calls), fd_(std::move(fd)), device_(std::move(device)) {}
  ~ParallelPortLines() override;
  ParallelPortLines(const ParallelPortLines&) = delete;
  ParallelPortLines& operator=(const ParallelPortLines&) = delete;

  LinkStatus Write(bool data, bool clock) override;
  LinkStatus Read(bool& clock, bool& data) override;

 private:
  SystemCalls& calls_;
  platform::OwnedFd fd_;  // closed through calls_
  std::string device_;
};

}  // namespace handheld
