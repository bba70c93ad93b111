#pragma once
// What the probe's tests stand the probe on: a fixture tree for its root
// folder, system calls that answer the ppdev and GPIO ioctls over simulated
// wires, a handheld at the far end of those wires, a clock whose waits
// cost no real time, and a report as the user reads it.

#include <fcntl.h>
#include <linux/gpio.h>
#include <linux/ppdev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "lines.h"
#include "link.h"
#include "pins_link.h"
#include "probe_report.h"
#include "simulated_wires.h"
#include "system_calls.h"
#include "temp_folder.h"

namespace probe_test {

using namespace handheld;
namespace fs = std::filesystem;

// The steps, one line each, and the verdict as the last line: what ft
// --probe writes, in one string to compare.
inline std::string FormatReport(const probe::ProbeReport& report) {
  std::string text;
  for (const probe::ProbeStep& step : report.steps) text += probe::StepLine(step) + "\n";
  return text + probe::Verdict(report) + "\n";
}

// A temporary folder that stands for the PC's "/".
class FixtureTree {
 public:
  FixtureTree() {
    // Open to all, so that a test run as the user nobody sees the tree.
    chmod(root_.c_str(), 0755);
  }

  const std::string& root() const { return root_; }
  // path as the PC names it, e.g. "/dev/parport0".
  std::string HostPath(const std::string& path) const { return root_ + path; }
  std::string Add(const std::string& path, const std::string& content = "", mode_t mode = 0666) const {
    std::string host = HostPath(path);
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream(host, std::ios::binary) << content;
    chmod(host.c_str(), mode);
    return host;
  }
  void AddFolder(const std::string& path) const { fs::create_directories(HostPath(path)); }
  void AddLink(const std::string& path, const std::string& target) const {
    fs::create_directories(fs::path(HostPath(path)).parent_path());
    fs::create_directory_symlink(target, HostPath(path));
  }
  // A USB serial port as sysfs shows it: /sys/class/tty/NAME/device leads to
  // the port's folder below the USB device that holds the ids.
  void AddUsbSerial(const std::string& name, const std::string& vendor, const std::string& product,
                    const std::string& product_name) const {
    std::string usb = "/sys/devices/pci0000:00/usb1/1-" + name;
    Add(usb + "/idVendor", vendor + "\n");
    Add(usb + "/idProduct", product + "\n");
    if (!product_name.empty()) Add(usb + "/product", product_name + "\n");
    // ttyUSB: the interface, then the port; ttyACM: the interface itself.
    std::string port = name.starts_with("ttyUSB") ? usb + "/1-1:1.0/" + name : usb + "/1-1:1.0";
    AddFolder(port);
    AddLink("/sys/class/tty/" + name + "/device", "../../.." + port.substr(4));
    Add("/dev/" + name);
  }

 private:
  test_support::TempFolder folder_;
  const std::string& root_ = folder_.Root();
};

// Open and close are the host's, so that a fixture file's existence and
// rights are its own; the ioctls of ppdev and of a GPIO chip are answered
// here, the lines' levels from the wires' PC end.
class FakeDeviceCalls : public SystemCalls {
 public:
  Lines* lines = nullptr;  // null: every line ioctl fails
  std::string chip_label = "pinctrl-bcm2711";
  unsigned chip_lines = 58;
  std::map<unsigned, std::string> held_lines;  // offset: consumer

  int Open(const char* path, int flags) override { return open(path, flags | O_CLOEXEC); }
  int Close(int fd) override { return close(fd); }
  // Another opening of the device has its lock when locked is set.
  bool locked = false;
  int Flock(int, int) override { return locked ? Fail(EWOULDBLOCK) : 0; }
  int Ioctl(int, unsigned long request, void* argument) override {
    switch (request) {
      case PPGETMODES: return 0;
      case PPCLAIM:
      case PPRELEASE: return lines != nullptr ? 0 : Fail(EIO);
      case PPWDATA: {
        unsigned char value = *static_cast<unsigned char*>(argument);
        return Write((value & 1) != 0, (value & 2) != 0);
      }
      case PPRSTATUS: {
        bool clock = false, data = false;
        if (Read(clock, data) != 0) return -1;
        *static_cast<unsigned char*>(argument) = static_cast<unsigned char>((clock ? 0x20 : 0) | (data ? 0x10 : 0));
        return 0;
      }
      case GPIO_GET_CHIPINFO_IOCTL: {
        auto* info = static_cast<gpiochip_info*>(argument);
        std::strncpy(info->label, chip_label.c_str(), sizeof info->label - 1);
        info->lines = chip_lines;
        return 0;
      }
      case GPIO_V2_GET_LINEINFO_IOCTL: {
        auto* info = static_cast<gpio_v2_line_info*>(argument);
        if (info->offset >= chip_lines) return Fail(EINVAL);
        auto held = held_lines.find(info->offset);
        if (held != held_lines.end()) {
          info->flags |= GPIO_V2_LINE_FLAG_USED;
          std::strncpy(info->consumer, held->second.c_str(), sizeof info->consumer - 1);
        }
        return 0;
      }
      case GPIO_V2_GET_LINE_IOCTL: {
        if (lines == nullptr) return Fail(EBUSY);
        static_cast<gpio_v2_line_request*>(argument)->fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        return 0;
      }
      case GPIO_V2_LINE_SET_VALUES_IOCTL: {
        auto* values = static_cast<gpio_v2_line_values*>(argument);
        return Write((values->bits & 1) != 0, (values->bits & 2) != 0);
      }
      case GPIO_V2_LINE_GET_VALUES_IOCTL: {
        auto* values = static_cast<gpio_v2_line_values*>(argument);
        bool clock = false, data = false;
        if (Read(clock, data) != 0) return -1;
        values->bits = (clock ? 4u : 0u) | (data ? 8u : 0u);
        return 0;
      }
      default: return Fail(ENOTTY);
    }
  }

 private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  int Write(bool data, bool clock) {
    if (lines == nullptr || !lines->Write(data, clock).ok()) return Fail(EIO);
    return 0;
  }
  int Read(bool& clock, bool& data) {
    if (lines == nullptr || !lines->Read(clock, data).ok()) return Fail(EIO);
    return 0;
  }
};

// The host's time plus what the waits skipped: a pause costs nothing. Where
// nothing at the far end will ever answer, every look at the time also moves
// it on a little, so that a deadline comes after a number of reads, not after
// real seconds. Where a handheld answers from a thread of its own, looks move
// nothing: that thread can be held up for any time on a loaded machine, and
// a deadline counted in the PC's reads would run out meanwhile, before the
// answer that is on its way.
class SkippingClock : public Clock {
 public:
  explicit SkippingClock(bool far_end_answers = false) : look_cost_us_(far_end_answers ? 0 : 50) {}
  std::chrono::steady_clock::time_point Now() override {
    return std::chrono::steady_clock::now() + std::chrono::microseconds(skipped_ += look_cost_us_);
  }
  void Pause(std::chrono::microseconds length) override { skipped_ += length.count(); }

 private:
  const std::int64_t look_cost_us_;
  std::atomic<std::int64_t> skipped_{0};
};

// How the handheld at the far end of the wires behaves.
enum class FarEnd {
  kOff,            // nobody drives the lines: they rest at their idle levels
  kServing,        // the transfer server: 5Ah after 5Ah, each waiting for the PC
  kDataStuckLow,   // the same with its data wire broken: the PC reads it low
  kPcClockBroken,  // the same, but the PC's clock wire never reaches it
  kNoise,          // something that clocks F0h after F0h: no handheld
};

// The handheld's end of a cable of simulated wires, and the PC's end as
// the probe gets it.
class WiredHandheld {
 public:
  explicit WiredHandheld(FarEnd far_end) : far_end_(far_end) {
    if (far_end_ == FarEnd::kOff) return;
    server_ = std::thread([this] {
      PinsChannel channel(handheld_end_, SystemClock(), std::chrono::seconds(30), std::chrono::microseconds(0));
      std::uint8_t idle = far_end_ == FarEnd::kNoise ? 0xF0 : kReadyByte;
      while (channel.SendByte(idle).ok()) {
      }
    });
    // The handheld's clock is down, waiting for the PC, before the probe looks.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool clock = true, data = false;
    while (clock && std::chrono::steady_clock::now() < give_up) wires_.pc().Read(clock, data);
  }
  ~WiredHandheld() {
    stopped_ = true;
    if (server_.joinable()) server_.join();
  }
  WiredHandheld(const WiredHandheld&) = delete;
  WiredHandheld& operator=(const WiredHandheld&) = delete;

  Lines& pc() { return pc_end_; }
  // Whether the far end answers the PC's clock: a handheld that serves,
  // even with a broken data wire, or something that clocks bytes.
  bool Answers() const {
    return far_end_ == FarEnd::kServing || far_end_ == FarEnd::kDataStuckLow || far_end_ == FarEnd::kNoise;
  }
  // The PC sent a bit of its own: more than the synchronisation.
  bool pc_data_went_high() const { return pc_data_went_high_; }

 private:
  // The handheld's lines: a stuck data wire, and an end to its waits once
  // the test is over.
  class HandheldEnd : public Lines {
   public:
    explicit HandheldEnd(WiredHandheld& owner) : owner_(owner) {}
    LinkStatus Write(bool data, bool clock) override {
      return owner_.wires_.handheld().Write(owner_.far_end_ == FarEnd::kDataStuckLow ? false : data, clock);
    }
    LinkStatus Read(bool& clock, bool& data) override {
      if (owner_.stopped_) return LinkFailure(LinkError::kPortClosed, "the test is over");
      return owner_.wires_.handheld().Read(clock, data);
    }

   private:
    WiredHandheld& owner_;
  };
  // The PC's lines: a broken clock wire keeps the PC's clock high at the far end.
  class PcEnd : public Lines {
   public:
    explicit PcEnd(WiredHandheld& owner) : owner_(owner) {}
    LinkStatus Write(bool data, bool clock) override {
      if (data) owner_.pc_data_went_high_ = true;
      return owner_.wires_.pc().Write(data, owner_.far_end_ == FarEnd::kPcClockBroken ? true : clock);
    }
    LinkStatus Read(bool& clock, bool& data) override { return owner_.wires_.pc().Read(clock, data); }

   private:
    WiredHandheld& owner_;
  };

  FarEnd far_end_;
  SimulatedWires wires_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> pc_data_went_high_{false};
  HandheldEnd handheld_end_{*this};
  PcEnd pc_end_{*this};
  std::thread server_;
};

}  // namespace probe_test
