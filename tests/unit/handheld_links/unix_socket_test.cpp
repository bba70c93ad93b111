// The socket handheld's listening side: the name appears only once a
// handheld listens on it, so that an ft started as soon as the socket is
// there is never refused.

// Test label: threaded

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "temp_folder.h"
#include "unix_socket.h"

namespace handheld {
namespace {

// Connects once; the errno of a refusal, 0 for a connection.
int ConnectOnce(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  int reason = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  close(fd);
  return reason;
}

TEST(UnixSocketTest, TheNameAppearsOnlyOnceSomeoneListens) {
  test_support::TempFolder folder;
  const std::string path = folder.Path("h.sock");
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::atomic<bool> seen_refused{false};
    std::atomic<bool> done{false};
    // Spins until the name is there and connects at once, as a client
    // started beside the server does.
    std::thread client([&] {
      while (!done && access(path.c_str(), F_OK) != 0) {
      }
      if (done) return;
      if (ConnectOnce(path) == ECONNREFUSED) seen_refused = true;
    });
    OpenedSocket listener = ListenUnixSocket(path);
    ASSERT_TRUE(listener.ok()) << listener.error;
    // The client's connection waits in the queue; nobody needs to take it.
    while (access(path.c_str(), F_OK) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    client.join();
    listener.fd.Close();
    unlink(path.c_str());
    ASSERT_FALSE(seen_refused) << "connected between the name's binding and the listening";
  }
}

// A handheld that serves there already keeps its name: a second one is
// refused, and the first still answers.
TEST(UnixSocketTest, ALiveHandheldsNameIsNotTaken) {
  test_support::TempFolder folder;
  const std::string path = folder.Path("h.sock");
  OpenedSocket first = ListenUnixSocket(path);
  ASSERT_TRUE(first.ok()) << first.error;
  OpenedSocket second = ListenUnixSocket(path);
  EXPECT_FALSE(second.ok());
  EXPECT_NE(second.error.find("a handheld already serves there"), std::string::npos) << second.error;
  EXPECT_EQ(ConnectOnce(path), 0);
}

// Whatever else has the name is left as it is and named for what it is.
TEST(UnixSocketTest, AFileOrALinkWithTheNameIsKeptAndSaid) {
  test_support::TempFolder folder;
  folder.AddFile("kept.txt", "precious");
  std::filesystem::create_directory(folder.Path("folder"));
  std::filesystem::create_symlink(folder.Path("kept.txt"), folder.Path("link"));
  std::filesystem::create_symlink(folder.Path("gone"), folder.Path("dangling"));
  for (const char* name : {"kept.txt", "folder", "link", "dangling"}) {
    SCOPED_TRACE(name);
    OpenedSocket refused = ListenUnixSocket(folder.Path(name));
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error.find("something that is not a socket has the name"), std::string::npos) << refused.error;
  }
  EXPECT_EQ(folder.ReadFile("kept.txt"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("dangling")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("folder")));
  // No second name is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), std::filesystem::directory_iterator()), 4);
}

// A folder so deep that only the socket's own name fits an address: the
// name is bound itself, and serves.
TEST(UnixSocketTest, ANameThatOnlyJustFitsIsBoundItself) {
  test_support::TempFolder folder;
  std::string deep = folder.Root() + "/";
  deep.resize(sizeof(sockaddr_un::sun_path) - 1 - 2, 'd');  // room left for "/h"
  ASSERT_GT(deep.size(), folder.Root().size() + 1);
  std::filesystem::create_directories(deep);
  const std::string path = deep + "/h";
  OpenedSocket listener = ListenUnixSocket(path);
  ASSERT_TRUE(listener.ok()) << listener.error;
  EXPECT_EQ(ConnectOnce(path), 0);
}

}  // namespace
}  // namespace handheld
