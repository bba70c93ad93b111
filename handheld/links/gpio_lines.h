#pragma once
// The cable on four GPIO lines of a Linux GPIO character device
// (/dev/gpiochipN), through the kernel's v2 line interface: two outputs
// (data, clock) and two inputs (clock, data), requested together and held
// for as long as the lines are open.

#include <array>
#include <memory>
#include <string>

#include "lines.h"
#include "system_calls.h"

namespace handheld {

// The lines as FT_PORT writes them: "17,4,27,22".
std::string GpioLinesText(const std::array<unsigned, 4>& lines);

class GpioLines : public Lines {
 public:
  // offsets: output data, output clock, input clock, input data. On
  // failure: null, and error names the device, the reason and what to try.
  static std::unique_ptr<GpioLines> Open(const std::string& chip, const std::array<unsigned, 4>& offsets,
                                         SystemCalls& calls, std::string& error);
  GpioLines(SystemCalls& calls, platform::OwnedFd fd, std::string chip)
      : calls_(calls), fd_(std::move(fd)), chip_(std::move(chip)) {}
  ~GpioLines() override;
  GpioLines(const GpioLines&) = delete;
  GpioLines& operator=(const GpioLines&) = delete;

  LinkStatus Write(bool data, bool clock) override;
  LinkStatus Read(bool& clock, bool& data) override;

 private:
  SystemCalls& calls_;
  platform::OwnedFd fd_;  // the line request's descriptor, closed through calls_
  std::string chip_;
};

}  // namespace handheld
