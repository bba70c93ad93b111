#pragma once
// Helpers for the tests that run real children: a temporary folder for
// scripts (temp_folder.h), a service handler that collects what a child
// writes, and a console whose keyboard offers one key after a moment.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "console.h"
#include "service_vector.h"
#include "temp_folder.h"

namespace child_test {

// The shared temporary folder (AddScript writes a shell script that may be run).
using test_support::TempFolder;

// Runs in a folder for the length of a scope.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Everything written to handle 1 through the vector.
inline std::string captured;
inline void CaptureHandler(platform::Registers& registers) {
  if (registers.ah == platform::service::kWriteHandle && registers.bx == 1) {
    captured.append(reinterpret_cast<const char*>(registers.ds_dx), registers.cx);
    registers.set_ax(registers.cx);
    registers.carry = false;
    return;
  }
  platform::DefaultServiceHandler(registers);
}

// A keyboard with one key: it becomes readable on InputFd() after delay_ms,
// as a real terminal does when the user types.
class DelayedKeyConsole : public platform::Console {
 public:
  DelayedKeyConsole(std::uint16_t key, int delay_ms) : key_(key) {
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
    typist_ = std::thread([this, delay_ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      char byte = 1;
      if (write(fds_[1], &byte, 1) != 1) return;
    });
  }
  ~DelayedKeyConsole() override {
    typist_.join();
    close(fds_[0]);
    close(fds_[1]);
  }
  void Present() override { ++presents; }
  platform::InputEvent WaitEvent() override { return {}; }
  bool PollEvent(platform::InputEvent& event, int /*timeout_ms*/) override {
    char byte;
    if (read(fds_[0], &byte, 1) != 1) return false;
    event = platform::InputEvent{};
    event.key = key_;
    ++keys_taken;
    return true;
  }
  int InputFd() const override { return fds_[0]; }
  bool HasMouse() const override { return false; }
  void Restore() override {}

  int presents = 0;
  int keys_taken = 0;

 private:
  std::uint16_t key_;
  int fds_[2];
  std::thread typist_;
};

// Counts refreshes; has no keyboard.
class CountingConsole : public platform::Console {
 public:
  void Present() override { ++presents; }
  platform::InputEvent WaitEvent() override { return {}; }
  bool PollEvent(platform::InputEvent&, int) override { return false; }
  int InputFd() const override { return -1; }
  bool HasMouse() const override { return false; }
  void Restore() override {}

  int presents = 0;
};

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace child_test
