// The simulated handheld on a socket (ft --serve unix:PATH) and ft as its
// client (FT_PORT=unix:PATH): serving one ft after another, one server a
// socket, stalled clients and full queues, a socket for its owner only.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "ft_run_fixture.h"
#include "host_files.h"
#include "pc_role.h"
#include "reachable_copy.h"
#include "socket_link.h"
#include "unprivileged.h"

namespace {

using namespace ft_run_test;

// ft --serve unix:PATH in one process, FT_PORT=unix:PATH ft in others.
TEST_F(HandheldTest, ASimulatedHandheldOnASocketServesOneFtAfterAnother) {
  const std::string socket = (root_ / "handheld.sock").string();
  WriteFile(work_ / "readme.txt", "sent over the socket");
  WriteFile(store_ / "NOTES.TXT", "fetched over the socket");
  pid_t server = Start({"--serve", "unix:" + socket});
  bool listening = false;
  for (int i = 0; i < 500 && !listening; ++i) {
    listening = fs::exists(socket);
    if (!listening) usleep(10000);
  }
  ASSERT_TRUE(listening) << "no socket at " << socket;

  const Env env = {{"FT_PORT", "unix:" + socket}};
  FtRun transmit = Run({"/T", "README.TXT"}, env);
  EXPECT_EQ(transmit.exit_code, 0) << transmit.err;
  EXPECT_EQ(transmit.out, "README.TXT sent (20 bytes)\r\n") << "a socket may lead to anything";
  FtRun listing = Run({"/L"}, env);
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_EQ(SplitCrLf(listing.out), (std::vector<std::string>{"Portfolio files on unix:" + socket, "",
                                                              "Files matching C:\\*.*", "", "NOTES.TXT",
                                                              "README.TXT", "2 file(s)"}));
  FtRun receive = Run({"/R", "NOTES.TXT"}, env);
  EXPECT_EQ(receive.exit_code, 0) << receive.err;
  EXPECT_EQ(ReadAll(store_ / "README.TXT"), "sent over the socket");
  EXPECT_EQ(ReadAll(work_ / "NOTES.TXT"), "fetched over the socket");
  FtRun missing = Run({"/R", "NOPE.TXT"}, env);
  EXPECT_EQ(missing.exit_code, 5) << missing.err;

  kill(server, SIGTERM);
  Finish(server);
}

// A second server on the path of a live one leaves that one serving; the
// socket of a server that was killed, which nobody answers on, is taken over.
TEST_F(HandheldTest, ASecondServerLeavesALiveOneAloneAndTakesOverADeadOnesSocket) {
  const std::string socket = (root_ / "handheld.sock").string();
  const Env env = {{"FT_PORT", "unix:" + socket}};
  auto answers = [&] {
    bool ok = false;
    for (int i = 0; i < 100 && !ok; ++i) {
      ok = Run({"/L"}, env).exit_code == 0;
      if (!ok) usleep(20000);
    }
    return ok;
  };
  pid_t first = Start({"--serve", "unix:" + socket});
  ASSERT_TRUE(answers()) << "the first server does not answer";

  bool ended = false;
  FtRun second = FinishWithin5s(Start({"--serve", "unix:" + socket}), ended);
  EXPECT_TRUE(ended) << "the second server took the live one's socket";
  EXPECT_EQ(second.exit_code, 10);
  EXPECT_NE(second.err.find("already"), std::string::npos) << second.err;
  EXPECT_EQ(Run({"/L"}, env).exit_code, 0) << "the first server no longer answers";

  kill(first, SIGKILL);
  Finish(first);
  ASSERT_TRUE(fs::exists(socket)) << "a killed server leaves its socket";
  pid_t third = Start({"--serve", "unix:" + socket});
  EXPECT_TRUE(answers()) << "the dead server's socket was not taken over";
  kill(third, SIGTERM);
  Finish(third);
}

// A socket that takes the connection but never answers.
TEST_F(HandheldTest, AHandheldThatNeverAnswersIsNotRespondingAfterTheTimeout) {
  const std::string path = (root_ / "silent.sock").string();
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  WriteFile(work_ / "A.TXT", "a");
  for (const auto& args : {std::vector<std::string>{"/L"}, {"/T", "A.TXT"}, {"/R", "B.TXT"}}) {
    SCOPED_TRACE(args[0]);
    auto started = std::chrono::steady_clock::now();
    FtRun run = Run(args, Env{{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "0.3"}});
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exit_code, 3) << run.err;
    EXPECT_NE(run.err.find("handheld not responding"), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("; run ft --probe\r\n")) << run.err;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(3));
  }
  EXPECT_EQ(Names(work_), std::set<std::string>{"A.TXT"});
  close(listener);
}

// A client of a socket, connected by hand.
int ConnectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the far end closes fd within the wait, whatever it sent before.
bool ClosedWithin(int fd, std::chrono::milliseconds wait) {
  auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char bytes[64];
    if (read(fd, bytes, sizeof bytes) <= 0) return true;
  }
}

bool AppearsWithin5s(const fs::path& path) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(path)) return true;
    usleep(10000);
  }
  return false;
}

// The server's socket file exists from its bind, a moment before it
// listens: a connection refused in that moment is tried again.
int ConnectWithin5s(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    int fd = ConnectTo(path);
    if (fd >= 0) return fd;
    usleep(10000);
  }
  return -1;
}

// One stalled client must not keep the handheld from the next: one that
// sends nothing and one that stops inside its first block are each let go
// after the server's FT_TIMEOUT. Between requests a PC has far longer.
TEST_F(HandheldTest, ASocketHandheldLetsAStalledClientGoAndServesTheNext) {
  const std::string path = (root_ / "handheld.sock").string();
  pid_t server = Start({"--serve", "unix:" + path}, {}, nullptr, Env{{"FT_TIMEOUT", "0.3"}});
  ASSERT_TRUE(AppearsWithin5s(path));
  int silent = ConnectWithin5s(path);
  int halfway = ConnectTo(path);
  ASSERT_GE(silent, 0);
  ASSERT_GE(halfway, 0);
  const unsigned char start_of_a_block[] = {0xA5, 0x05};  // and never the rest
  ASSERT_EQ(write(halfway, start_of_a_block, sizeof start_of_a_block), 2);

  auto started = std::chrono::steady_clock::now();
  FtRun listing = Run({"/L"}, Env{{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "3"}});
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_TRUE(ClosedWithin(silent, std::chrono::milliseconds(100)));
  EXPECT_TRUE(ClosedWithin(halfway, std::chrono::milliseconds(100)));
  close(silent);
  close(halfway);

  int pc = ConnectTo(path);
  ASSERT_GE(pc, 0);
  handheld::SocketLink link(pc, handheld::SystemClock(), std::chrono::seconds(3));
  std::vector<std::string> names;
  EXPECT_TRUE(handheld::protocol::ListFiles(link, "C:\\*.*", names).ok());
  usleep(600000);  // twice the server's FT_TIMEOUT before the next request
  EXPECT_TRUE(handheld::protocol::ListFiles(link, "C:\\*.*", names).ok());
  kill(server, SIGTERM);
  Finish(server);
}

// A queue that stays full is waited on for FT_TIMEOUT, trying every 50 ms,
// and never blocks: a handheld that takes no connection is not responding.
TEST_F(HandheldTest, ConnectingToAFullQueueTriesAgainUntilTheTimeout) {
  const std::string path = (root_ / "busy.sock").string();
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  int waiting = ConnectTo(path);  // fills the queue
  ASSERT_GE(waiting, 0);

  auto started = std::chrono::steady_clock::now();
  bool ended = false;
  FtRun run = FinishWithin5s(Start({"/L"}, {}, nullptr, Env{{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "0.5"}}), ended);
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(ended) << "ft waited on the full queue";
  EXPECT_EQ(run.exit_code, 3) << run.err;
  // The wait is announced first, as any wait for the handheld is.
  const std::string notice = "Waiting for the handheld on unix:" + path + " ...\r\n";
  EXPECT_EQ(run.err.rfind(notice + "handheld not responding: ", 0), 0u) << run.err;
  EXPECT_GE(took, std::chrono::milliseconds(500));
  EXPECT_LT(took, std::chrono::seconds(3));

  // Room made while ft tries: its connection is the next in the queue.
  pid_t pid = Start({"/L"}, {}, nullptr, Env{{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "2"}});
  usleep(300000);
  close(accept(listener, nullptr, nullptr));
  close(waiting);
  pollfd ready{listener, POLLIN, 0};
  EXPECT_EQ(poll(&ready, 1, 1500), 1) << "ft did not try again";
  close(accept(listener, nullptr, nullptr));
  FinishWithin5s(pid, ended);
  EXPECT_TRUE(ended);
  close(listener);
}

// The socket is its owner's only: mode 0600 whatever the umask, no socket
// in a folder that others may write unless it is sticky.
TEST_F(HandheldTest, TheSocketIsMadeForItsOwnerOnly) {
  const fs::path path = root_ / "own.sock";
  mode_t before = umask(0);
  pid_t server = Start({"--serve", "unix:" + path.string()});
  umask(before);
  ASSERT_TRUE(AppearsWithin5s(path));
  EXPECT_EQ(Mode(path), fs::perms::owner_read | fs::perms::owner_write);
  kill(server, SIGTERM);
  Finish(server);

  struct Case {
    fs::perms folder_mode;
    bool serves;
  };
  for (Case c : {Case{fs::perms::all, false}, Case{fs::perms::all | fs::perms::sticky_bit, true},
                 Case{fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec, true}}) {
    SCOPED_TRACE(static_cast<int>(c.folder_mode));
    const fs::path folder = root_ / "shared";
    fs::create_directories(folder);
    fs::permissions(folder, c.folder_mode);
    const fs::path socket_path = folder / "handheld.sock";
    pid_t pid = Start({"--serve", "unix:" + socket_path.string()});
    if (c.serves) {
      EXPECT_TRUE(AppearsWithin5s(socket_path));
      kill(pid, SIGTERM);
      Finish(pid);
    } else {
      bool ended = false;
      FtRun run = FinishWithin5s(pid, ended);
      EXPECT_TRUE(ended) << "it serves";
      EXPECT_EQ(run.exit_code, 10);
      EXPECT_NE(run.err.find("other users may write the folder " + folder.string() + " and it is not sticky"),
                std::string::npos)
          << run.err;
      EXPECT_FALSE(fs::exists(socket_path));
    }
    fs::remove_all(folder);
  }
}

// Another user who can reach the socket (its mode opened up by hand) is
// closed unserved; one who cannot is told whose socket it is.
TEST_F(HandheldTest, AnotherUserIsNotServedAndIsToldWhoseSocketItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be another user";
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string path = (root_ / "handheld.sock").string();
  pid_t server = Start({"--serve", "unix:" + path});
  ASSERT_TRUE(AppearsWithin5s(path));

  const fs::path err_file = root_ / "other-stderr";
  WriteFile(err_file, "");
  fs::permissions(err_file, fs::perms::all);
  const std::string ft = test_support::CopyForEveryone(ft_, root_ / "bin");
  ASSERT_FALSE(ft.empty());
  int refused = unprivileged::Run([&] {
    ft_child::Program() = ft;
    int err = open(err_file.c_str(), O_WRONLY | O_TRUNC);
    dup2(err, 2);
    ft_child::Exec({"/L"}, "", {{"FT_PORT", "unix:" + path}});
    return 127;
  });
  if (refused == unprivileged::kCannotDrop) GTEST_SKIP() << "no user nobody";
  std::string err = ReadAll(err_file);
  EXPECT_EQ(refused, 10) << err;
  EXPECT_NE(err.find("Permission denied: the socket belongs to another user (root)"), std::string::npos) << err;
  EXPECT_EQ(err.find("ft --serve"), std::string::npos) << err;

  fs::permissions(path, fs::perms::all);
  int served = unprivileged::Run([&] {
    int fd = ConnectWithin5s(path);
    if (fd < 0) return 2;
    return ClosedWithin(fd, std::chrono::seconds(2)) ? 0 : 1;
  });
  EXPECT_EQ(served, 0) << "another user's connection was served";
  EXPECT_EQ(Run({"/L"}, Env{{"FT_PORT", "unix:" + path}}).exit_code, 0) << "the owner is no longer served";
  kill(server, SIGTERM);
  Finish(server);
}

}  // namespace
