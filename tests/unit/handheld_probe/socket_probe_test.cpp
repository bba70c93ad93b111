// The probe on a Unix socket: over ft --serve (a handheld that answers), a
// path with no socket, a socket nobody serves on, a listener that never
// answers and one that answers as no handheld does; and the real ft --probe.

// Test label: threaded

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "port_probe.h"
#include "probe_fixture.h"
#include "unix_socket.h"

namespace {

using namespace handheld;
using namespace handheld::probe;
using probe_test::FormatReport;
using probe_test::FixtureTree;

// The built ft with arguments, its standard output into out_fd (when
// given); the store of a simulated handheld in the fixture.
pid_t StartFt(const std::vector<std::string>& args, const std::string& store, int out_fd = -1) {
  return ft_child::Start(args, "", {{"FT_STORE", store}}, out_fd);
}

// ft --serve on path, until the scope ends.
class Server {
 public:
  Server(const std::string& path, const std::string& store) : pid_(StartFt({"--serve", "unix:" + path}, store)) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ConnectUnixSocket(path, std::chrono::microseconds(0), SystemClock()).ok() &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Server() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

 private:
  pid_t pid_;
};

// A socket at path that takes connections and then does with them what
// answer says (nothing, when it is empty), for the length of a scope.
class Listener {
 public:
  Listener(const std::string& path, std::function<void(int)> answer) {
    fd_ = ListenUnixSocket(path).fd.Release();
    if (answer) {
      thread_ = std::thread([this, answer] {
        int connection = accept(fd_, nullptr, nullptr);
        if (connection >= 0) {
          answer(connection);
          close(connection);
        }
      });
    }
  }
  ~Listener() {
    shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  int fd_ = -1;
  std::thread thread_;
};

struct SocketCase {
  const char* name;
  // Sets up the socket at path; what it returns lives for the probe.
  std::function<std::shared_ptr<void>(const std::string& path, const FixtureTree& tree)> build;
  std::chrono::microseconds timeout;
  const char* report;  // SOCKET stands for the socket's path
  int exit_code;
};

const SocketCase kSocketCases[] = {
    {"ft --serve", [](const std::string& path, const FixtureTree& tree) {
       tree.AddFolder("/store");
       return std::make_shared<Server>(path, tree.HostPath("/store"));
     },
     std::chrono::seconds(5),
     "socket:       ok: SOCKET is a socket\n"
     "connect:      ok: connected\n"
     "handheld:     ok: it offers its ready (5Ah)\n"
     "The handheld answers on the socket SOCKET: FT_PORT=unix:SOCKET\n",
     0},
    {"no socket", [](const std::string&, const FixtureTree&) { return std::shared_ptr<void>(); },
     std::chrono::seconds(5),
     "socket:       there is no socket at SOCKET (No such file or directory): start a handheld there with: ft "
     "--serve unix:SOCKET\n"
     "The port cannot be used: there is no socket at SOCKET (No such file or directory): start a handheld there "
     "with: ft --serve unix:SOCKET\n",
     10},
    {"a plain file", [](const std::string& path, const FixtureTree&) {
       std::ofstream(path) << "x";
       return std::shared_ptr<void>();
     },
     std::chrono::seconds(5),
     "socket:       SOCKET is no socket: name the socket of ft --serve\n"
     "The port cannot be used: SOCKET is no socket: name the socket of ft --serve\n",
     10},
    {"a socket left behind", [](const std::string& path, const FixtureTree&) {
       Listener gone(path, nullptr);
       return std::shared_ptr<void>();
     },
     std::chrono::seconds(5),
     "socket:       ok: SOCKET is a socket\n"
     "connect:      cannot connect (Connection refused): nobody serves on it (left behind by a server that "
     "ended): start a handheld there with: ft --serve unix:SOCKET\n"
     "The port cannot be used: cannot connect (Connection refused): nobody serves on it (left behind by a server "
     "that ended): start a handheld there with: ft --serve unix:SOCKET\n",
     10},
    {"a listener that never answers", [](const std::string& path, const FixtureTree&) {
       return std::make_shared<Listener>(path, nullptr);
     },
     std::chrono::milliseconds(200),
     "socket:       ok: SOCKET is a socket\n"
     "connect:      ok: connected\n"
     "handheld:     no ready (5Ah) within 0.2 s: the server there is busy with another PC or is no handheld\n"
     "The port works, but no handheld answers: no ready (5Ah) within 0.2 s: the server there is busy with another "
     "PC or is no handheld\n",
     3},
    {"a listener that answers as no handheld", [](const std::string& path, const FixtureTree&) {
       return std::make_shared<Listener>(path, [](int fd) { (void)!write(fd, "HTTP", 4); });
     },
     std::chrono::seconds(5),
     "socket:       ok: SOCKET is a socket\n"
     "connect:      ok: connected\n"
     "handheld:     the other end sent 48h, not the handheld's ready (5Ah): is it ft --serve?\n"
     "The port works, but no handheld answers: the other end sent 48h, not the handheld's ready (5Ah): is it ft "
     "--serve?\n",
     3},
};

std::string Replaced(std::string text, const std::string& word, const std::string& by) {
  for (std::size_t at; (at = text.find(word)) != std::string::npos;) text.replace(at, word.size(), by);
  return text;
}

TEST(SocketProbeTest, EachSocketHasItsStepsVerdictAndExitCode) {
  for (const SocketCase& row : kSocketCases) {
    SCOPED_TRACE(row.name);
    FixtureTree tree;
    std::string path = tree.HostPath("/handheld.sock");
    std::shared_ptr<void> far_end = row.build(path, tree);
    ProbeReport report;
    PortChoice choice;
    std::string error;
    ASSERT_TRUE(ParsePort("unix:" + path, choice, error)) << error;
    ProbePort(ThisPc(), choice, row.timeout, report);
    EXPECT_EQ(FormatReport(report), Replaced(row.report, "SOCKET", path));
    EXPECT_EQ(ProbeExitCode(report), row.exit_code);
  }
}

// The real ft: the port as the argument or in FT_PORT, the steps as they
// come, the verdict last, the exit code; a port it does not take is exit 2.
TEST(SocketProbeTest, FtProbeWritesTheStepsAndTheVerdictAndExits) {
  FixtureTree tree;
  tree.AddFolder("/store");
  std::string path = tree.HostPath("/handheld.sock");
  Server server(path, tree.HostPath("/store"));
  struct Run {
    std::vector<std::string> args;
    int exit_code;
    std::string last_line;
  };
  const Run runs[] = {
      {{"--probe", "unix:" + path}, 0, "The handheld answers on the socket " + path + ": FT_PORT=unix:" + path},
      {{"--probe", "unix:" + path + ".gone"}, 10,
       "The port cannot be used: there is no socket at " + path + ".gone (No such file or directory): start a "
       "handheld there with: ft --serve unix:" + path + ".gone"},
      {{"--probe", "lpt1"}, 2, ""},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.args.back());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = StartFt(run.args, tree.HostPath("/store"), out[1]);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), run.exit_code);
    if (run.last_line.empty()) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_TRUE(text.starts_with("Probing the socket " + path)) << text;
      EXPECT_TRUE(text.ends_with("\n" + run.last_line + "\n")) << text;
    }
  }
}

}  // namespace
