// The simulated handheld on a Unix socket (ft --serve) against clients that
// do not play fair, and ft's care about whom it talks to: a client that
// writes and never reads, one that stops between the blocks of a file, a
// socket that another user serves on, and the socket's name when a signal
// ends the server.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "messages.h"
#include "pc_role.h"
#include "socket_link.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int ConnectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WaitFor(const std::function<bool()>& condition, milliseconds limit = milliseconds(5000)) {
  for (auto until = Clock::now() + limit; Clock::now() < until; usleep(10000)) {
    if (condition()) return true;
  }
  return condition();
}

class SocketServerTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(store_);
    fs::create_directories(work_);
  }
  void TearDown() override {
    for (pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // ft --serve on path with the server's FT_TIMEOUT; answers once a client
  // can connect.
  pid_t Serve(const std::string& path, const char* timeout) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = ft_child::Start({"--serve", "unix:" + path}, work_.string(),
                                {{"FT_STORE", store_.string()}, {"FT_TIMEOUT", timeout}}, null, null);
    close(null);
    running_.push_back(pid);
    EXPECT_TRUE(WaitFor([&] {
      int fd = ConnectTo(path);
      if (fd >= 0) close(fd);
      return fd >= 0;
    })) << "the server did not listen";
    return pid;
  }
  // ft /L through the socket, with the client's FT_TIMEOUT.
  ft_child::Outcome List(const std::string& path, const char* timeout) {
    return ft_child::Run({"/L"}, work_.string(),
                         {{"FT_STORE", store_.string()}, {"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", timeout}},
                         std::chrono::seconds(20));
  }
  // Ends a server with a signal; its exit code as ft_child gives it.
  int End(pid_t pid, int signal_number) {
    kill(pid, signal_number);
    int status = 0;
    waitpid(pid, &status, 0);
    std::erase(running_, pid);
    return ft_child::ExitCodeOf(status);
  }

  test_support::TempFolder folder_;
  const fs::path root_ = folder_.Root();
  const fs::path store_ = root_ / "store";
  const fs::path work_ = root_ / "work";
  const std::string socket_ = (root_ / "handheld.sock").string();
  std::vector<pid_t> running_;
};

// A client that writes without end and never reads gets a ready for each
// byte: once it holds as many as the socket keeps, the server's write takes
// nothing for the server's FT_TIMEOUT, and the client is closed. An honest
// client waiting behind it is served within that time and a second.
TEST_F(SocketServerTest, AWriterThatNeverReadsIsClosedAndTheNextClientServed) {
  folder_.AddFile("store/NOTES.TXT", "notes");
  Serve(socket_, "0.5");
  int writer = ConnectTo(socket_);
  ASSERT_GE(writer, 0);
  fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) | O_NONBLOCK);
  std::atomic<bool> stop{false};
  std::atomic<bool> closed{false};
  std::thread writing([&] {
    const std::vector<char> garbage(4096, 0x00);
    while (!stop) {
      ssize_t sent = send(writer, garbage.data(), garbage.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno != EAGAIN && errno != EINTR) {
        closed = true;
        return;
      }
      pollfd ready{writer, POLLOUT, 0};
      poll(&ready, 1, 20);
    }
  });
  // Until the server's answers fill what the writer never reads.
  usleep(300000);

  auto started = Clock::now();
  ft_child::Outcome listing = List(socket_, "3");
  auto took = Clock::now() - started;
  stop = true;
  writing.join();
  close(writer);
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_NE(listing.out.find("\r\nNOTES.TXT\r\n"), std::string::npos) << listing.out;
  EXPECT_LT(took, milliseconds(500 + 1000)) << "the honest client waited behind the writer";
  EXPECT_TRUE(closed) << "the writer's connection was not closed";
}

// Between the blocks of one file the PC answers at once: a client that
// stops there holds the server its FT_TIMEOUT, not the patience it has
// between requests (which the last step shows it still has).
TEST_F(SocketServerTest, AClientStoppedInsideAFileIsLetGoAfterTheTimeout) {
  namespace protocol = handheld::protocol;
  folder_.AddFile("store/NOTES.TXT", "notes");
  Serve(socket_, "0.5");
  int stopped = ConnectTo(socket_);
  ASSERT_GE(stopped, 0);
  handheld::SocketLink pc(stopped, handheld::SystemClock(), std::chrono::seconds(3));
  const std::size_t block = protocol::DataBlockLength(protocol::kBufferSize);
  const protocol::FileFacts facts{0, 0x5821, static_cast<std::uint32_t>(2 * block)};
  ASSERT_TRUE(pc.SendBlock(protocol::EncodeSendRequest("C:\\BIG.BIN", facts)).ok());
  protocol::Block answer;
  ASSERT_TRUE(pc.ReceiveBlock(answer, protocol::kBufferSize).ok());
  ASSERT_TRUE(pc.SendBlock(protocol::Block(block, 'a')).ok());
  // ... and the second block never comes.

  auto started = Clock::now();
  ft_child::Outcome listing = List(socket_, "3");
  auto took = Clock::now() - started;
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_NE(listing.out.find("\r\nNOTES.TXT\r\n"), std::string::npos) << listing.out;
  EXPECT_LT(took, milliseconds(500 + 1000)) << "the stopped client held the server";
  EXPECT_FALSE(fs::exists(store_ / "BIG.BIN"));

  int patient = ConnectTo(socket_);
  ASSERT_GE(patient, 0);
  handheld::SocketLink between(patient, handheld::SystemClock(), std::chrono::seconds(3));
  std::vector<std::string> names;
  EXPECT_TRUE(protocol::ListFiles(between, "C:\\*.*", names).ok());
  usleep(1200000);  // more than twice the server's FT_TIMEOUT before the next request
  EXPECT_TRUE(protocol::ListFiles(between, "C:\\*.*", names).ok());
  EXPECT_EQ(names, std::vector<std::string>{"NOTES.TXT"});
}

// A socket in a folder that everyone may write (sticky, as /tmp), on which
// another user serves: ft sends nothing to it and says whose it is.
TEST_F(SocketServerTest, ASocketServedByAnotherUserIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be another user";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody to serve as";
  const fs::path shared = root_ / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string path = (shared / "handheld.sock").string();

  // The other user's server: offers a ready, as a handheld does, and
  // counts what comes.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t server = fork();
  if (server == 0) {
    close(report[0]);
    signal(SIGPIPE, SIG_IGN);
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0) {
      _exit(3);
    }
    chmod(path.c_str(), 0777);
    int connection = accept(listener, nullptr, nullptr);
    const unsigned char ready = 0x5A;
    (void)!write(connection, &ready, 1);
    long received = 0;
    char bytes[256];
    for (ssize_t n; (n = read(connection, bytes, sizeof bytes)) > 0;) received += n;
    (void)!write(report[1], &received, sizeof received);
    _exit(0);
  }
  close(report[1]);
  running_.push_back(server);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(path); }));

  ft_child::Outcome run = List(path, "1");
  EXPECT_EQ(run.exit_code, 10) << run.err;
  EXPECT_EQ(run.err.rfind("the handheld at " + path + " is served by another user (nobody): not used", 0), 0u)
      << run.err;
  long received = -1;
  EXPECT_EQ(read(report[0], &received, sizeof received), static_cast<ssize_t>(sizeof received));
  EXPECT_EQ(received, 0) << "bytes went to the other user's server";
  close(report[0]);
}

// Ended by either signal, the server takes its socket's name with it (and
// ends as the signal ends a process).
TEST_F(SocketServerTest, ASignalThatEndsTheServerRemovesItsSocket) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal_number));
    pid_t server = Serve(socket_, "3");
    ASSERT_TRUE(fs::exists(socket_));
    EXPECT_EQ(End(server, signal_number), 128 + signal_number);
    EXPECT_FALSE(fs::exists(socket_));
  }
}

}  // namespace
