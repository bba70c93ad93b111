// A run of five files over each link that has a simulated counterpart: the
// in-process handheld, a socket, the adapter board on a pseudo-terminal
// (the real ft against each), and the simulated pins (the run in this
// process). One file is missing, one exists at the far end and is kept,
// three arrive with their bytes and dates; the port is opened and the
// handheld got in step with once for the whole run.
//
// Test label: threaded

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
#include "board_simulator.h"
#include "dos.h"
#include "ft_child.h"
#include "handheld_pins.h"
#include "pins_link.h"
#include "send_plan.h"
#include "simulated_handheld.h"
#include "simulated_wires.h"
#include "socket_link.h"
#include "store_drive.h"
#include "store_handheld.h"
#include "temp_folder.h"
#include "unix_socket.h"

namespace {

namespace fs = std::filesystem;
using handheld::LinkError;
using handheld::LinkStatus;

// The order matters: ParamName turns the value into an index into its table of names. A new link
// needs a name at the same place there, a case in BatchRunTest::Run and its two entries in the
// list of parameters.
enum class Over { kInProcess, kSocket, kBoard, kPins };
enum class Way { kSend, kFetch };

struct Param {
  Over over;
  Way way;
};

// A different length and filler for each letter, so that a file arriving under another's name is
// noticed: 'A' is 65, so A.TXT has 3065 bytes, B.TXT 3066 and C.TXT 3067.
std::string Content(char letter) {
  std::string content(3000 + letter, letter);
  // Every seventh byte is overwritten with i * 31 cut to eight bits: 0 at 0, 217 at 7, 178 at 14
  // (434 - 256). The step of 217 is odd, so the 438 places in A.TXT run through all 256 byte
  // values, among them zero and the control bytes that a link may have to escape.
  for (std::size_t i = 0; i < content.size(); i += 7) content[i] = static_cast<char>(i * 31);
  return content;
}

// A file that cannot be looked up gives -1, so two missing files would compare equal; the test
// compares the contents first.
std::time_t Modified(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mtime : -1;
}

// The board's handheld, counting its sessions (one a port opening) and the
// board's Waits for it.
class CountingHandheld : public adapter_sim::StoreHandheld {
 public:
  using StoreHandheld::StoreHandheld;
  // Counts, then hands on to the store's own session start, so the board still has a working
  // handheld behind it.
  void StartSession() override {
    ++sessions;
    StoreHandheld::StartSession();
  }
  std::uint8_t Wait() override {
    ++waits;
    return StoreHandheld::Wait();
  }
  // Atomic because the board calls in from its own thread while the test's thread reads the
  // counts.
  std::atomic<int> sessions{0};
  std::atomic<int> waits{0};
};

// A simulated handheld on a socket of the test's, counting the connections;
// one that serves only so many requests of each and then closes it.
class SocketHandheld {
 public:
  // The socket is listening before the constructor returns, so a child started next can connect
  // even if the thread has not reached accept yet. With the default of -1 a connection has no
  // limit on its requests: the count starts at 0 and goes up, away from -1.
  SocketHandheld(const std::string& path, const std::string& store, int requests_each = -1)
      : drive_(store, std::nullopt), requests_each_(requests_each) {
    handheld::OpenedSocket listening = handheld::ListenUnixSocket(path);
    EXPECT_TRUE(listening.ok()) << listening.error;
    listener_ = listening.fd.Release();
    server_ = std::thread([this] { Serve(); });
  }
  ~SocketHandheld() {
    // The flag first, then the join, and the listening socket is closed last: the thread may still
    // be polling it until it has ended.
    stopped_ = true;
    server_.join();
    if (listener_ >= 0) close(listener_);
  }
  int connections() const { return connections_.load(); }

 private:
  // Serves one connection at a time, on the server thread. When one is over it goes back to
  // waiting, so a second connection by ft would be accepted and counted, not hidden.
  void Serve() {
    while (!stopped_ && listener_ >= 0) {
      pollfd waiting{listener_, POLLIN, 0};
      // Wakes up every 20 ms without a caller, so that stopped_ is seen soon and the destructor's
      // join does not hang.
      if (poll(&waiting, 1, 20) <= 0) continue;
      int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      handheld::SocketLink link(fd, handheld::SystemClock(), std::chrono::seconds(5),
                                handheld::simulated::kHandheldPatience);
      LinkError ended = LinkError::kNone;
      // A closed port or a silent peer ends the connection; any other error leaves it open for the
      // next request. With requests_each_ at 1, the first request is served, served becomes 1 and
      // the loop ends.
      for (int served = 0; served != requests_each_ && ended != LinkError::kPortClosed &&
                           ended != LinkError::kNotResponding;
           ++served) {
        ended = handheld::protocol::ServeRequest(link, drive_).error;
      }
    }
  }

  handheld::simulated::StoreDrive drive_;
  int requests_each_;
  int listener_ = -1;
  std::atomic<bool> stopped_{false};
  std::atomic<int> connections_{0};
  // Declared last and started in the constructor's body, when the members that Serve uses are
  // ready.
  std::thread server_;
};

// The handheld's end of simulated wires, serving the store until the test is over.
class WiredStore {
 public:
  explicit WiredStore(const std::string& store) : drive_(store, std::nullopt) {
    // Started in the body, after wires_, drive_, stopped_ and end_ have been made; the thread uses
    // all four.
    server_ = std::thread([this] {
      handheld::PinsLink far(end_, handheld::SystemClock(),
                             handheld::HandheldPins(std::chrono::seconds(5), std::chrono::milliseconds(100)));
      handheld::simulated::ServeUntilClosed(far, drive_);
    });
  }
  // Setting stopped_ makes the next Read of the far end report a closed port, which is what lets
  // the serving thread finish and be joined before the wires go.
  ~WiredStore() {
    stopped_ = true;
    server_.join();
  }
  handheld::Lines& pc() { return wires_.pc(); }

 private:
  // The handheld's lines with a way out: Read looks at stopped_ before it touches the wires, while
  // Write passes straight through.
  class End : public handheld::Lines {
   public:
    explicit End(WiredStore& owner) : owner_(owner) {}
    LinkStatus Write(bool data, bool clock) override { return owner_.wires_.handheld().Write(data, clock); }
    LinkStatus Read(bool& clock, bool& data) override {
      if (owner_.stopped_) return handheld::LinkFailure(LinkError::kPortClosed, "the test is over");
      return owner_.wires_.handheld().Read(clock, data);
    }

   private:
    WiredStore& owner_;
  };

  handheld::SimulatedWires wires_;
  handheld::simulated::StoreDrive drive_;
  std::atomic<bool> stopped_{false};
  // Keeps a reference to its owner, so a WiredStore must stay where it was made.
  End end_{*this};
  std::thread server_;
};

class BatchRunTest : public ::testing::TestWithParam<Param> {
 protected:
  BatchRunTest() {
    folder_.AddFolder("pc");
    folder_.AddFolder("store");
  }

  std::string Pc(const std::string& name) const { return folder_.Path("pc/" + name); }
  std::string Store(const std::string& name) const { return folder_.Path("store/" + name); }
  // Where the files come from, and where they go.
  std::string From(const std::string& name) const { return GetParam().way == Way::kSend ? Pc(name) : Store(name); }
  std::string To(const std::string& name) const { return GetParam().way == Way::kSend ? Store(name) : Pc(name); }

  struct Ran {
    // Stays -1 when nothing was run, which no expected exit code matches.
    int exit_code = -1;
    std::string out, err;
  };

  // Runs one command over the link under test; args holds the switch first and the file names
  // after it. The far end is made before the child starts and outlives it, and the counts are
  // checked once the child has ended.
  Ran Run(const std::vector<std::string>& args) {
    ft_child::Env env = {{"FT_STORE", folder_.Path("store")}, {"QUORVEL_DRIVES", "C=" + folder_.Path("pc")}};
    switch (GetParam().over) {
      // No FT_PORT is added here: ft then works on the folder in FT_STORE by itself, and there is
      // no far end to count connections on.
      case Over::kInProcess: return Child(args, env);
      case Over::kSocket: {
        SocketHandheld socket(folder_.Path("hh.sock"), folder_.Path("store"));
        env.emplace_back("FT_PORT", "unix:" + folder_.Path("hh.sock"));
        Ran ran = Child(args, env);
        EXPECT_EQ(socket.connections(), 1);
        return ran;
      }
      case Over::kBoard: {
        CountingHandheld behind(folder_.Path("store"));
        adapter_sim::BoardSimulator board(behind, {});
        std::string error;
        EXPECT_TRUE(board.Start(error)) << error;
        env.emplace_back("FT_PORT", "serial:" + board.DevicePath());
        Ran ran = Child(args, env);
        EXPECT_EQ(board.Openings(), 1);
        EXPECT_EQ(behind.sessions.load(), 1);
        // Five files but one Wait: the handheld is got in step with at the start of the run and
        // not again for each file.
        EXPECT_EQ(behind.waits.load(), 1);
        return ran;
      }
      case Over::kPins: return InThisProcess(args);
    }
    return {};
  }

  Ran Child(const std::vector<std::string>& args, const ft_child::Env& env) {
    ft_child::Outcome outcome = ft_child::Run(args, folder_.Path("pc"), env);
    return {outcome.exit_code, outcome.out, outcome.err};
  }

  // The run as ft makes it, over the PC's end of simulated wires.
  Ran InThisProcess(const std::vector<std::string>& args) {
    // Declared before the link, so it is destroyed after it: the link holds a reference to the
    // wires inside.
    WiredStore far_end(folder_.Path("store"));
    handheld::PinsLink link(far_end.pc(), handheld::SystemClock(), handheld::PcPins(std::chrono::seconds(5)));
    handheld::Handheld pins{link, false, "simulated pins"};
    // The switch in args[0] is left out, as the direction comes from the parameter.
    std::vector<std::string> names(args.begin() + 1, args.end());
    // The names are relative, so the run has to stand in the PC's folder. The working directory
    // belongs to the whole process and is put back afterwards for the tests that follow.
    fs::path before = fs::current_path();
    fs::current_path(folder_.Path("pc"));
    platform::dos::InitDrives("C=" + folder_.Path("pc"));
    // Nobody at a terminal: the existing file is kept unasked.
    int saved_input = dup(STDIN_FILENO);
    int null = open("/dev/null", O_RDONLY);
    // Standard input now has its own descriptor for /dev/null, so the first one can be closed. The
    // saved copy is put back after the run.
    dup2(null, STDIN_FILENO);
    close(null);
    // Both streams are captured just around the run and must be fetched again before returning, or
    // later output of the test program would be swallowed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    handheld::Settings settings;
    Ran ran;
    ran.exit_code = GetParam().way == Way::kSend
                        ? handheld::SendFiles(pins, settings, handheld::PlanSends(names).requests)
                        : handheld::FetchFiles(pins, settings, names);
    ran.out = testing::internal::GetCapturedStdout();
    ran.err = testing::internal::GetCapturedStderr();
    dup2(saved_input, STDIN_FILENO);
    close(saved_input);
    fs::current_path(before);
    EXPECT_EQ(link.synchronisations(), 1);
    return ran;
  }

  test_support::TempFolder folder_;
};

TEST_P(BatchRunTest, FiveFilesOneMissingOneKeptThreeDone) {
  const bool sending = GetParam().way == Way::kSend;
  for (char letter : {'A', 'B', 'C'}) {
    std::string name = std::string(1, letter) + ".TXT";
    folder_.AddFile((sending ? "pc/" : "store/") + name, Content(letter));
    // Seconds 0, 2 and 4: each file has its own date, and the even values survive DOS file times,
    // which count in steps of two seconds.
    test_support::SetLocalTime(From(name), 2023, 6, 15, 12, 34, 2 * (letter - 'A'));
  }
  folder_.AddFile((sending ? "pc/" : "store/") + std::string("KEPT.TXT"), "the new one");
  folder_.AddFile((sending ? "store/" : "pc/") + std::string("KEPT.TXT"), "the one to keep");
  // An old date of its own, so that a rewrite of the kept file shows in its date as well as in its
  // content.
  test_support::SetLocalTime(To("KEPT.TXT"), 2020, 1, 2, 3, 4, 6);
  const std::time_t kept_date = Modified(To("KEPT.TXT"));

  // The two that fail stand between the good ones, so B.TXT and C.TXT arrive only if the run goes
  // on after a failure.
  Ran ran = Run({sending ? "/T" : "/R", "A.TXT", "MISSING.TXT", "KEPT.TXT", "B.TXT", "C.TXT"});

  // Just the in-process run names its handheld in the line: "A.TXT sent to the simulated handheld
  // (3065 bytes)" there, "A.TXT sent (3065 bytes)" over the other links.
  const std::string where = GetParam().over == Over::kInProcess ? (sending ? " to the simulated handheld" : " from the simulated handheld") : "";
  const std::string done = sending ? " sent" : " received";
  std::string lines;
  for (char letter : {'A', 'B', 'C'}) {
    lines += std::string(1, letter) + ".TXT" + done + where + " (" + std::to_string(Content(letter).size()) + " bytes)\r\n";
  }
  EXPECT_EQ(ran.out, lines + (sending ? "5 files: 3 sent, 2 not: MISSING.TXT is not on the PC; KEPT.TXT exists and was kept\r\n"
                                      : "5 files: 3 received, 2 not: MISSING.TXT is not on the handheld; KEPT.TXT exists and was kept\r\n"));
  // The code depends on the direction: 1 when MISSING.TXT is missing on the PC, 5 when it is
  // missing on the handheld, with KEPT.TXT kept in both.
  EXPECT_EQ(ran.exit_code, sending ? 1 : 5) << ran.err;
  EXPECT_NE(ran.err.find("MISSING.TXT"), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("KEPT.TXT exists: not overwritten"), std::string::npos) << ran.err;
  for (char letter : {'A', 'B', 'C'}) {
    std::string name = std::string(1, letter) + ".TXT";
    EXPECT_EQ(folder_.ReadFile(sending ? "store/" + name : "pc/" + name), Content(letter)) << name;
    EXPECT_EQ(Modified(To(name)), Modified(From(name))) << name;
  }
  EXPECT_EQ(folder_.ReadFile(sending ? "store/KEPT.TXT" : "pc/KEPT.TXT"), "the one to keep");
  EXPECT_EQ(Modified(To("KEPT.TXT")), kept_date);
  EXPECT_EQ(folder_.ReadFile(sending ? "pc/KEPT.TXT" : "store/KEPT.TXT"), "the new one");
  // The failed transfer must not leave an empty or partial file on either side.
  EXPECT_FALSE(folder_.Exists("pc/MISSING.TXT"));
  EXPECT_FALSE(folder_.Exists("store/MISSING.TXT"));
}

// A handheld that goes away after the first file: the second fails, the
// third is not tried and said so, and no second connection is made.
TEST(BatchRunLinkTest, ALinkThatFailsEndsTheRunAndSaysWhatWasNotTried) {
  test_support::TempFolder folder;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) folder.AddFile(std::string("pc/") + name, name);
  folder.AddFolder("store");
  // One request a connection: A.TXT is that request, and B.TXT meets a connection that is over.
  SocketHandheld socket(folder.Path("hh.sock"), folder.Path("store"), 1);
  ft_child::Outcome ran = ft_child::Run({"/T", "A.TXT", "B.TXT", "C.TXT"}, folder.Path("pc"),
                                        {{"FT_STORE", folder.Path("store")},
                                         {"QUORVEL_DRIVES", "C=" + folder.Path("pc")},
                                         {"FT_PORT", "unix:" + folder.Path("hh.sock")},
                                         {"FT_TIMEOUT", "1"}});
  // A failed link has its own exit code, apart from the 1 and 5 of runs in which single files
  // fail. Each file holds its own name, hence the 5 bytes of A.TXT below.
  EXPECT_EQ(ran.exit_code, 3) << ran.err;
  EXPECT_EQ(ran.out, "A.TXT sent (5 bytes)\r\n"
                     "3 files: 1 sent, 2 not: B.TXT was not transferred: the handheld did not respond; "
                     "C.TXT was not tried\r\n");
  EXPECT_NE(ran.err.find("Not tried, as the link to the handheld failed: C.TXT\r\n"), std::string::npos) << ran.err;
  EXPECT_TRUE(folder.Exists("store/A.TXT"));
  EXPECT_FALSE(folder.Exists("store/B.TXT"));
  EXPECT_FALSE(folder.Exists("store/C.TXT"));
  // The socket still accepts after the first connection ends, so a count of 1 shows that ft did
  // not try again.
  EXPECT_EQ(socket.connections(), 1);
}

// Makes the readable end of each test's name, such as BoardFetch for kBoard (index 2) with kFetch.
// GoogleTest wants these names unique and without spaces or punctuation.
std::string ParamName(const ::testing::TestParamInfo<Param>& param) {
  static const char* const kOver[] = {"InProcess", "Socket", "Board", "Pins"};
  return std::string(kOver[static_cast<int>(param.param.over)]) + (param.param.way == Way::kSend ? "Send" : "Fetch");
}

INSTANTIATE_TEST_SUITE_P(Links, BatchRunTest,
                         ::testing::Values(Param{Over::kInProcess, Way::kSend}, Param{Over::kInProcess, Way::kFetch},
                                           Param{Over::kSocket, Way::kSend}, Param{Over::kSocket, Way::kFetch},
                                           Param{Over::kBoard, Way::kSend}, Param{Over::kBoard, Way::kFetch},
                                           Param{Over::kPins, Way::kSend}, Param{Over::kPins, Way::kFetch}),
                         ParamName);

}  // namespace
