/*
 * Drives the cable through a single kernel request that covers four GPIO lines. Open turns a chip
 * path and four offsets into a request descriptor and wraps it in the object, whose Write and Read
 * then exchange bit masks with the kernel. A line's bit is its position in the offsets array, not
 * its number on the chip, so the constants, Open, Write and Read must keep to the same order. A
 * Write or Read that the kernel rejects is reported as a closed port.
 */
#include "gpio_lines.h"

#include <fcntl.h>
#include <linux/gpio.h>

#include <cerrno>
#include <cstring>

#include "port_holder.h"

namespace handheld {

namespace {

// Bits of the request's lines, in the order of the offsets.
constexpr std::uint64_t kDataOut = 1u << 0;
constexpr std::uint64_t kClockOut = 1u << 1;
constexpr std::uint64_t kClockIn = 1u << 2;
constexpr std::uint64_t kDataIn = 1u << 3;

std::string OpenAdvice(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV: return "; gpioinfo lists the chips and their lines";
    case EACCES:
    case EPERM: return "; try: sudo usermod -aG gpio $USER, then log in again";
    case EBUSY: return "; another program holds one of the lines";
    case EINVAL: return "; check the line numbers (gpioinfo lists them)";
    default: return "";
  }
}

}  // namespace

std::string GpioLinesText(const std::array<unsigned, 4>& lines) {
  return std::to_string(lines[0]) + "," + std::to_string(lines[1]) + "," + std::to_string(lines[2]) + "," +
         std::to_string(lines[3]);
}

std::unique_ptr<GpioLines> GpioLines::Open(const std::string& chip, const std::array<unsigned, 4>& offsets,
                                           SystemCalls& calls, std::string& error) {
  platform::OwnedFd chip_fd(calls.Open(chip.c_str(), O_RDWR), &calls);
  if (!chip_fd.valid()) {
    // Saved at once, because building the message can overwrite errno.
    int reason = errno;
    error = "cannot open " + chip + ": " + std::strerror(reason) + OpenAdvice(reason);
    return nullptr;
  }
  gpio_v2_line_request request {};
  for (int i = 0; i < 4; ++i) request.offsets[i] = offsets[i];
  request.num_lines = 4;
  std::strncpy(request.consumer, "ft", sizeof request.consumer - 1);
  // Input is the default for all four lines; the first attribute replaces it for the lines in its
  // mask, 1 | 2 = 3, the two outputs.
  request.config.flags = GPIO_V2_LINE_FLAG_INPUT;
  request.config.num_attrs = 2;
  request.config.attrs[0].attr.id = GPIO_V2_LINE_ATTR_ID_FLAGS;
  request.config.attrs[0].attr.flags = GPIO_V2_LINE_FLAG_OUTPUT;
  request.config.attrs[0].mask = kDataOut | kClockOut;
  // The clock idles high from the first moment.
  request.config.attrs[1].attr.id = GPIO_V2_LINE_ATTR_ID_OUTPUT_VALUES;
  // Value 2 under mask 3 starts the clock high and the data low.
  request.config.attrs[1].attr.values = kClockOut;
  request.config.attrs[1].mask = kDataOut | kClockOut;
  int result = calls.Ioctl(chip_fd.fd(), GPIO_V2_GET_LINE_IOCTL, &request);
  int reason = errno;
  if (result != 0 || request.fd < 0) {
    error = "cannot take lines " + std::to_string(offsets[0]) + "," + std::to_string(offsets[1]) + "," +
            std::to_string(offsets[2]) + "," + std::to_string(offsets[3]) + " of " + chip + ": " +
            std::strerror(reason) + OpenAdvice(reason);
    if (reason == EBUSY) {
      // The query needs the chip's descriptor, which is still open at this point.
      PortHolder holder = GpioLinesHolder(chip_fd.fd(), offsets, calls);
      if (holder.held && !holder.name.empty()) {
        error += " (line " + std::to_string(holder.line) + " is held by \"" + holder.name + "\")";
      }
    }
    return nullptr;
  }
  // The request has a descriptor of its own, so the lines stay held after the chip is closed.
  chip_fd.Close();
  return std::make_unique<GpioLines>(calls, platform::OwnedFd(request.fd, &calls), chip);
}

GpioLines::~GpioLines() = default;

LinkStatus GpioLines::Write(bool data, bool clock) {
  gpio_v2_line_values values {};
  values.mask = kDataOut | kClockOut;
  // Data high with clock low gives bits 1; the mask still names both lines, so the clock is driven
  // low, not left as it was.
  values.bits = (data ? kDataOut : 0) | (clock ? kClockOut : 0);
  if (calls_.Ioctl(fd_.fd(), GPIO_V2_LINE_SET_VALUES_IOCTL, &values) != 0) {
    return LinkFailure(LinkError::kPortClosed, chip_ + ": " + std::strerror(errno));
  }
  return LinkOk();
}

LinkStatus GpioLines::Read(bool& clock, bool& data) {
  gpio_v2_line_values values {};
  values.mask = kClockIn | kDataIn;
  if (calls_.Ioctl(fd_.fd(), GPIO_V2_LINE_GET_VALUES_IOCTL, &values) != 0) {
    return LinkFailure(LinkError::kPortClosed, chip_ + ": " + std::strerror(errno));
  }
  clock = (values.bits & kClockIn) != 0;
  data = (values.bits & kDataIn) != 0;
  return LinkOk();
}

}  // namespace handheld
