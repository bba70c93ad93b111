// The transfer path, in one run:
//
//   in-process   32 MiB sent, then fetched, between the PC role and the
//                simulated handheld over the in-process link: read from a
//                host file, blocks of 7000h, the handheld's safe write
//                (temporary file, fsync, rename) into its store
//   plain copy   the same 32 MiB read from the same file and written to a
//                new file with an fsync
//   bit clocking bytes per second over simulated lines, the PC and the
//                handheld on two threads, with the pauses left out (the
//                handheld's own speed, not this machine's, sets the pace
//                on a real cable)
//
// Each figure is the best of several runs. The goal: in-process within
// 1.5x of the plain copy.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pc_role.h"
#include "handheld_pins.h"
#include "pins_link.h"
#include "simulated_handheld.h"
#include "simulated_wires.h"

namespace {

using namespace handheld;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kLength = protocol::kMaxFileLength;
constexpr int kRuns = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class FileSource : public protocol::SendSource {
 public:
  explicit FileSource(const std::string& path) : fd_(open(path.c_str(), O_RDONLY)) {}
  ~FileSource() override { close(fd_); }
  bool Read(std::span<std::uint8_t> data, std::string&) override {
    return read(fd_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  }

 private:
  int fd_;
};

// Fetched bytes go to a file too, so that both directions write what they move.
class FileTarget : public protocol::FetchTarget {
 public:
  explicit FileTarget(const std::string& path) : path_(path) {}
  bool Begin(const protocol::FileFacts&, std::string&) override {
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd_ >= 0;
  }
  bool Write(std::span<const std::uint8_t> data, std::string&) override {
    return write(fd_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  }
  bool Finish(std::string&) override {
    bool ok = fsync(fd_) == 0;
    close(fd_);
    return ok;
  }
  void Abandon() override { close(fd_); }

 private:
  std::string path_;
  int fd_ = -1;
};

double PlainCopy(const std::string& from, const std::string& to) {
  auto started = Clock::now();
  int in = open(from.c_str(), O_RDONLY);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> buffer(protocol::kBufferSize);
  ssize_t n;
  while ((n = read(in, buffer.data(), buffer.size())) > 0) {
    if (write(out, buffer.data(), static_cast<std::size_t>(n)) != n) std::abort();
  }
  fsync(out);
  close(out);
  close(in);
  return Seconds(Clock::now() - started);
}

double SendThroughTheProtocol(const std::string& from, const std::string& store) {
  fs::remove(store + "/BIG.BIN");
  simulated::InProcessHandheld handheld(store, std::nullopt, std::chrono::seconds(5));
  FileSource source(from);
  auto started = Clock::now();
  protocol::Result result = protocol::SendFile(handheld.link(), "C:\\BIG.BIN", {0, 0x21, kLength}, source,
                                               [] { return true; }, nullptr);
  double took = Seconds(Clock::now() - started);
  if (!result.ok()) {
    std::fprintf(stderr, "send failed: %s\n", result.detail.c_str());
    std::exit(1);
  }
  return took;
}

double FetchThroughTheProtocol(const std::string& store, const std::string& to) {
  simulated::InProcessHandheld handheld(store, std::nullopt, std::chrono::seconds(5));
  FileTarget target(to);
  auto started = Clock::now();
  protocol::Result result = protocol::FetchFile(handheld.link(), "C:\\BIG.BIN", target, nullptr);
  double took = Seconds(Clock::now() - started);
  if (!result.ok()) {
    std::fprintf(stderr, "fetch failed: %s\n", result.detail.c_str());
    std::exit(1);
  }
  return took;
}

class NoPauses : public handheld::Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void Pause(std::chrono::microseconds) override {}
};

// Bytes a second of the bit clocking: blocks of 7000h from the PC to the handheld.
double ClockedBytesPerSecond(std::size_t total) {
  SimulatedWires wires;
  NoPauses clock;
  PinsLink pc(wires.pc(), clock, PcPins(std::chrono::seconds(5)));
  PinsLink far(wires.handheld(), clock, HandheldPins(std::chrono::seconds(5), std::chrono::milliseconds(100)));
  std::vector<std::uint8_t> block(protocol::kBufferSize, 0xA5);
  std::size_t blocks = total / block.size();
  std::thread handheld_side([&] {
    std::vector<std::uint8_t> got;
    for (std::size_t i = 0; i < blocks; ++i) {
      if (!far.ReceiveBlock(got, block.size()).ok()) return;
    }
  });
  // The synchronisation is not what is measured.
  if (!pc.Synchronise().ok()) std::abort();
  auto started = Clock::now();
  for (std::size_t i = 0; i < blocks; ++i) {
    LinkStatus status = pc.SendBlock(block);
    if (!status.ok()) {
      std::fprintf(stderr, "clocking failed: %s\n", status.detail.c_str());
      std::exit(1);
    }
  }
  double took = Seconds(Clock::now() - started);
  handheld_side.join();
  return static_cast<double>(blocks * block.size()) / took;
}

}  // namespace

int main() {
  std::string root = (fs::temp_directory_path() / "transfer-bench").string();
  fs::remove_all(root);
  fs::create_directories(root + "/store");
  std::string source = root + "/source.bin";
  {
    std::vector<char> data(kLength);
    for (std::size_t i = 0; i < kLength; ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 9));
    int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) return 1;
    close(fd);
  }
  double plain = 1e9, sent = 1e9, fetched = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    plain = std::min(plain, PlainCopy(source, root + "/copy.bin"));
    sent = std::min(sent, SendThroughTheProtocol(source, root + "/store"));
    fetched = std::min(fetched, FetchThroughTheProtocol(root + "/store", root + "/fetched.bin"));
  }
  std::printf("plain copy of 32 MiB        %8.1f ms\n", plain * 1000);
  std::printf("sent through the protocol   %8.1f ms   %.2fx the plain copy\n", sent * 1000, sent / plain);
  std::printf("fetched through it          %8.1f ms   %.2fx the plain copy\n", fetched * 1000, fetched / plain);
  double clocked = ClockedBytesPerSecond(1 << 20);
  std::printf("bit clocking over simulated lines: %.0f bytes/s\n", clocked);
  fs::remove_all(root);
  bool within_goal = sent / plain <= 1.5 && fetched / plain <= 1.5;
  std::printf("goal (within 1.5x): %s\n", within_goal ? "met" : "missed");
  return 0;
}
