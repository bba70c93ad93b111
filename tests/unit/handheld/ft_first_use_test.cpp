// ft as a new user meets it: what it writes into a pipe and onto a
// terminal, what it says while the handheld keeps it waiting, where the
// simulated handheld's folder is when nobody set one, the PC's own file
// names, and its settings and options in words. The real ft, run on
// temporary folders with an environment of the test's own.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "host_files.h"
#include "reachable_copy.h"
#include "store_folder.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

using Env = ft_child::Env;
using Seen = ft_child::Outcome;
using ft_child::ExitCodeOf;

class FtFirstUseTest : public testing::Test {
 protected:
  void SetUp() override {
    pc_ = root_ / "pc";
    work_ = pc_ / "work";
    store_ = root_ / "store";
    home_ = root_ / "home";
    fs::create_directories(work_);
    fs::create_directories(store_);
    fs::create_directories(home_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  // C: over the pc folder, the store and the home of the test, then env on
  // top; the work folder current.
  Env FullEnv(const Env& env) const {
    Env full = {{"QUORVEL_DRIVES", "C=" + pc_.string()}, {"FT_STORE", store_.string()}, {"HOME", home_.string()}};
    full.insert(full.end(), env.begin(), env.end());
    return full;
  }
  [[noreturn]] void ExecFt(const std::vector<std::string>& args, const Env& env) {
    ft_child::Exec(args, work_.string(), FullEnv(env));
  }

  // ft with its outputs on two pipes and no terminal: its input is /dev/null.
  Seen Ft(const std::vector<std::string>& args, const Env& env = {}) {
    return ft_child::Run(args, work_.string(), FullEnv(env), std::chrono::seconds(20));
  }

  // ft on a terminal of its own: everything it writes, in the order it came.
  // columns: the terminal's width (0: none said); seen is called with all
  // that came so far after each read.
  Seen FtOnTerminal(const std::vector<std::string>& args, const Env& env = {}, unsigned short columns = 0,
                    const std::function<void(const std::string&)>& seen_so_far = {}) {
    Seen seen;
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = columns;
    pid_t pid = forkpty(&master, nullptr, nullptr, columns ? &size : nullptr);
    if (pid < 0) return seen;
    if (pid == 0) {
      // The bytes as ft wrote them, line ends untranslated.
      termios modes{};
      tcgetattr(STDOUT_FILENO, &modes);
      modes.c_oflag &= static_cast<tcflag_t>(~OPOST);
      tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
      ExecFt(args, env);
    }
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // EIO once ft has ended
      seen.out.append(buffer, static_cast<std::size_t>(n));
      if (seen_so_far) seen_so_far(seen.out);
    }
    close(master);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    seen.exit_code = ExitCodeOf(status);
    return seen;
  }

  // A simulated handheld on a socket, ended with the test.
  pid_t Serve(const std::string& socket, const Env& env = {}) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = ft_child::Start({"--serve", "unix:" + socket}, work_.string(), FullEnv(env), null, null);
    close(null);
    for (int i = 0; i < 500 && !fs::exists(socket); ++i) usleep(10000);
    return pid;
  }

  // A run of ft that fails: its exit code and the whole of its standard
  // error, without the closing CR LF.
  struct Refusal {
    std::vector<std::string> args;
    Env env;
    int exit_code;
    std::string err;
  };
  void ExpectRefusals(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.args));
      Seen seen = Ft(c.args, c.env);
      EXPECT_EQ(seen.exit_code, c.exit_code);
      EXPECT_EQ(seen.err, c.err + "\r\n");
      EXPECT_EQ(seen.out, "");
    }
  }

  test_support::TempFolder folder_;
  fs::path root_ = folder_.Root();
  fs::path pc_, work_, store_, home_;
};

// A socket that takes connections and never answers: a handheld that is
// switched off at the end of the cable.
int SilentSocket(const std::string& path) {
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0) {
    close(listener);
    return -1;
  }
  return listener;
}

// Into a pipe, no progress: one line for each file when it is done, with
// no carriage return but the line end's; the listing as ever.
TEST_F(FtFirstUseTest, IntoAPipeEachFileIsOneLineWhenItIsDone) {
  WriteFile(work_ / "SEND.TXT", std::string(100000, 's'));
  WriteFile(store_ / "FETCH.TXT", std::string(70000, 'f'));
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"/T", "SEND.TXT"}, "SEND.TXT sent to the simulated handheld (100000 bytes)\r\n"},
      {{"/R", "FETCH.TXT"}, "FETCH.TXT received from the simulated handheld (70000 bytes)\r\n"},
      {{"FETCH.*", "/L"}, "Portfolio files on the simulated handheld\r\n\r\nFiles matching C:\\FETCH.*\r\n\r\n"
                          "FETCH.TXT\r\n1 file(s)\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // FT_DELAY_MS: a transfer slow enough for a progress line to be written, were it.
    Seen seen = Ft(c.args, {{"FT_DELAY_MS", "20"}});
    EXPECT_EQ(seen.exit_code, 0) << seen.err;
    EXPECT_EQ(seen.out, c.out);
    EXPECT_EQ(seen.err, "");
  }
}

// On a terminal the progress is one line rewritten after a carriage
// return, and the last line written over it.
TEST_F(FtFirstUseTest, OnATerminalTheProgressIsOneLineRewritten) {
  WriteFile(work_ / "SEND.TXT", std::string(100000, 's'));
  Seen seen = FtOnTerminal({"/T", "SEND.TXT"}, {{"FT_DELAY_MS", "20"}});
  EXPECT_EQ(seen.exit_code, 0) << seen.out;
  const std::string label = "\rSending SEND.TXT to the simulated handheld ";
  EXPECT_TRUE(seen.out.starts_with(label + "  0%")) << seen.out;
  for (const char* percent : {" 28%", " 57%", " 86%", "100%"}) {
    EXPECT_NE(seen.out.find(label + percent), std::string::npos) << percent << " in " << seen.out;
  }
  EXPECT_TRUE(seen.out.ends_with("\rSEND.TXT sent to the simulated handheld (100000 bytes)\r\n")) << seen.out;
  EXPECT_EQ(seen.out.find('\n'), seen.out.size() - 1) << "one line only: " << seen.out;
}

// A handheld that does not answer is announced on the standard error within
// half a second of the start of the wait, never in the listing; the failure
// follows on a line of its own once FT_TIMEOUT is over.
TEST_F(FtFirstUseTest, ASilentHandheldIsAnnouncedOnTheStandardErrorAtOnce) {
  const std::string path = (root_ / "silent.sock").string();
  int listener = SilentSocket(path);
  ASSERT_GE(listener, 0);
  WriteFile(work_ / "A.TXT", "a");
  const std::string waiting = "Waiting for the handheld on unix:" + path + " ...\r\n";
  for (const auto& args : {std::vector<std::string>{"/L"}, {"/T", "A.TXT"}, {"/R", "B.TXT"}}) {
    SCOPED_TRACE(args[0]);
    Seen seen = Ft(args, {{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "1"}});
    EXPECT_EQ(seen.exit_code, 3) << seen.err;
    EXPECT_GE(seen.first_err_after, milliseconds(0));
    EXPECT_LT(seen.first_err_after, milliseconds(500));
    EXPECT_TRUE(seen.err.starts_with(waiting)) << seen.err;
    EXPECT_NE(seen.err.find("handheld not responding", waiting.size()), std::string::npos) << seen.err;
    EXPECT_TRUE(seen.err.ends_with("; check that the handheld is switched on, in its transfer server and "
                                   "connected; run ft --probe\r\n"))
        << seen.err;
    EXPECT_EQ(seen.out, "");
  }
  close(listener);
}

// A handheld that answers at once is not announced; one that answers late
// is, and on a terminal the notice gives way to the progress (here the
// simulated handheld on a socket is held stopped until the notice shows).
// On a terminal narrower than the notice, the notice is cut to one row, so
// that it can be taken back.
TEST_F(FtFirstUseTest, TheNoticeShowsOnlyWhileTheHandheldKeepsFtWaiting) {
  const std::string socket = (root_ / "handheld.sock").string();
  pid_t server = Serve(socket);
  ASSERT_TRUE(fs::exists(socket));
  WriteFile(work_ / "A.TXT", "sent at once");
  WriteFile(work_ / "B.TXT", "sent late");
  const Env env = {{"FT_PORT", "unix:" + socket}};
  // "At once" is within the notice's delay: on a loaded machine a run may
  // miss it, so one of three runs without a notice shows the rule.
  bool unannounced = false;
  for (int run = 0; run < 3 && !unannounced; ++run) {
    Seen at_once = Ft({"/T", "A.TXT"}, env);
    EXPECT_EQ(at_once.exit_code, 0) << at_once.err;
    EXPECT_EQ(at_once.out, "A.TXT sent (12 bytes)\r\n");
    unannounced = at_once.err.empty();
  }
  EXPECT_TRUE(unannounced) << "a handheld that answered at once was announced in each of three runs";

  const std::string notice = "Waiting for the handheld on unix:" + socket + " ...";
  const unsigned short columns = 40;
  ASSERT_GT(notice.size(), columns - 1u);
  const std::string fitted = notice.substr(0, columns - 1 - 3) + "...";
  kill(server, SIGSTOP);
  bool woken = false;
  Seen late = FtOnTerminal({"/T", "B.TXT"}, env, columns, [&](const std::string& so_far) {
    if (!woken && so_far.find(fitted) != std::string::npos) woken = kill(server, SIGCONT) == 0;
  });
  if (!woken) kill(server, SIGCONT);
  EXPECT_EQ(late.exit_code, 0) << late.out;
  EXPECT_TRUE(late.out.starts_with(fitted + "\r" + std::string(fitted.size(), ' ') + "\r\rSending B.TXT "))
      << late.out;
  EXPECT_TRUE(late.out.ends_with("\rB.TXT sent (9 bytes)\r\n")) << late.out;
  EXPECT_EQ(ReadAll(store_ / "B.TXT"), "sent late");
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

// A standard error closed by whoever started ft is not the number the link
// gets: nothing ft says goes into the socket.
TEST_F(FtFirstUseTest, AClosedStandardErrorIsNotTheLink) {
  const std::string path = (root_ / "recording.sock").string();
  int listener = SilentSocket(path);
  ASSERT_GE(listener, 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(STDERR_FILENO);
    ExecFt({"/L"}, {{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "1"}});
  }
  pollfd ready{listener, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 5000), 1);
  int connection = accept(listener, nullptr, nullptr);
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
  close(connection);
  close(listener);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(ExitCodeOf(status), 3);
  EXPECT_EQ(received.find("Waiting"), std::string::npos) << received;
  EXPECT_EQ(received.find("not responding"), std::string::npos) << received;
}

}  // namespace

// FT_OVERWRITE in words, any case: a yes replaces the handheld's file when
// there is no terminal to ask on, a no keeps it, anything else is a setting
// ft does not take, named, with nothing sent.
TEST_F(FtFirstUseTest, FtOverwriteTakesYesAndNoInWords) {
  WriteFile(work_ / "NOTE.TXT", "new on the PC");
  const struct {
    std::optional<std::string> value;
    int exit_code;
  } cases[] = {
      {"1", 0},  {"yes", 0}, {"y", 0}, {"true", 0},  {"YES", 0},   {"Y", 0},     {"True", 0},  {"yEs", 0},
      {"0", 8},  {"no", 8},  {"n", 8}, {"false", 8}, {"NO", 8},    {"N", 8},     {"False", 8}, {"", 8},
      {{}, 8},   {"2", 2},   {"on", 2}, {"off", 2},  {"maybe", 2}, {" yes", 2},  {"yes ", 2},  {"nope", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? "FT_OVERWRITE=\"" + *c.value + "\"" : "FT_OVERWRITE unset");
    WriteFile(store_ / "NOTE.TXT", "old on the handheld");
    Seen seen = Ft({"/T", "NOTE.TXT"}, {{"FT_OVERWRITE", c.value}});
    EXPECT_EQ(seen.exit_code, c.exit_code) << seen.err;
    EXPECT_EQ(ReadAll(store_ / "NOTE.TXT"), c.exit_code == 0 ? "new on the PC" : "old on the handheld");
    if (c.exit_code == 2) {
      EXPECT_EQ(seen.err, "FT_OVERWRITE must be yes or no (1/0, yes/no, y/n, true/false), not \"" + *c.value +
                              "\"\r\n");
    }
  }
}

// A first argument such as --word is an option: --help and --version only on
// their own, any other one unknown, said with the usage. What follows /T, /R
// or /L is a name whatever it looks like.
TEST_F(FtFirstUseTest, OptionsAreTakenOnlyWhereTheyStand) {
  const std::string usage =
      "Usage: FT /T pcfile [name] | FT /R name | FT [mask] /L | ft --serve unix:PATH | ft --probe [PORT] | ft --help";
  WriteFile(store_ / "--HELP", "a handheld file of that name");
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string err;  // the whole standard error, for a refusal
  } cases[] = {
      {{"--bogus"}, 2, "unknown option '--bogus'\r\n" + usage + "\r\n"},
      {{"--bogus", "/L"}, 2, "unknown option '--bogus'\r\n" + usage + "\r\n"},
      {{"--verbose", "/T", "A.TXT"}, 2, "unknown option '--verbose'\r\n" + usage + "\r\n"},
      {{"--help", "/L"}, 2, "--help is taken only on its own\r\n" + usage + "\r\n"},
      {{"--version", "x"}, 2, "--version is taken only on its own\r\n" + usage + "\r\n"},
      {{"--serve"}, 2, usage + "\r\n"},
      {{"--probe", "/dev/parport0", "/dev/parport1"}, 2, "--probe takes one port at most\r\n" + usage + "\r\n"},
      {{"/X"}, 2, usage + "\r\n"},
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"/R", "--help"}, 0, ""},
      {{"/L", "--*.*"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Seen seen = Ft(c.args);
    EXPECT_EQ(seen.exit_code, c.exit_code) << seen.err;
    EXPECT_EQ(seen.err, c.err);
    if (c.exit_code == 2) {
      EXPECT_EQ(seen.out, "");
    }
  }
  EXPECT_EQ(ReadAll(work_ / "--HELP"), "a handheld file of that name");
}

// The regular files below a folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  }
  return files;
}

// FT /T takes the PC's own file names: the name is a DOS path first, and
// when that finds nothing, the host's name of a regular file. It is sent
// under the DOS alias quorvel would send it by, under the name given after
// it, or into the handheld folder given after it. A folder or a name that
// is nothing is refused, nothing sent.
TEST_F(FtFirstUseTest, TransmitTakesThePcsOwnFileNames) {
  WriteFile(work_ / "my notes.txt", "notes");
  WriteFile(work_ / "café.txt", "coffee");
  WriteFile(work_ / "a-very-long-file-name.txt", "long");
  WriteFile(work_ / "README.TXT", "a DOS name");
  WriteFile(root_ / "elsewhere" / "Far Away.txt", "outside every drive");
  fs::create_directories(work_ / "My Folder");
  const std::string far = (root_ / "elsewhere" / "Far Away.txt").string();
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string stored;  // in the store, or the whole standard error of a refusal
    std::string content;
  } cases[] = {
      {{"/T", "my notes.txt"}, 0, "MYNOTE~1.TXT", "notes"},
      {{"/T", "café.txt"}, 0, "CAFE.TXT", "coffee"},
      {{"/T", "a-very-long-file-name.txt"}, 0, "A-VERY~1.TXT", "long"},
      {{"/T", (work_ / "my notes.txt").string()}, 0, "MYNOTE~1.TXT", "notes"},
      {{"/T", "../work/my notes.txt"}, 0, "MYNOTE~1.TXT", "notes"},
      {{"/T", far}, 0, "FARAWA~1.TXT", "outside every drive"},
      {{"/T", "readme.txt"}, 0, "README.TXT", "a DOS name"},
      {{"/T", "my notes.txt", "C:\\DOCS\\NOTES.TXT"}, 0, "DOCS/NOTES.TXT", "notes"},
      {{"/T", "my notes.txt", "notes.txt"}, 0, "NOTES.TXT", "notes"},
      {{"/T", "C:\\WORK\\README.TXT", "C:\\DOCS\\"}, 0, "DOCS/README.TXT", "a DOS name"},
      {{"/T", "My Folder"}, 1, "My Folder is a folder, not a file\r\n", ""},
      {{"/T", "C:\\WORK"}, 1, "C:\\WORK is a folder, not a file\r\n", ""},
      {{"/T", "nothing.txt"}, 1, "File not found: nothing.txt\r\n", ""},
      {{"/T", "C:\\NOWHERE\\A.TXT"}, 1, "Path not found: C:\\NOWHERE\\A.TXT\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    fs::remove_all(store_);
    fs::create_directories(store_ / "DOCS");
    Seen seen = Ft(c.args);
    EXPECT_EQ(seen.exit_code, c.exit_code) << seen.err;
    if (c.exit_code == 0) {
      EXPECT_EQ(seen.err, "");
      EXPECT_EQ(FilesBelow(store_), std::vector<std::string>{c.stored});
      EXPECT_EQ(ReadAll(store_ / c.stored), c.content);
    } else {
      EXPECT_EQ(seen.err, c.stored);
      EXPECT_EQ(seen.out, "");
      EXPECT_TRUE(FilesBelow(store_).empty());
    }
  }
}

// A file that may not be read is "Access denied" by either name, not "File
// not found" (run as the user nobody when root, who reads everything).
TEST_F(FtFirstUseTest, AnUnreadableFileIsAccessDenied) {
  WriteFile(work_ / "secret notes.txt", "private");
  WriteFile(work_ / "SECRET.TXT", "private");
  fs::permissions(work_ / "secret notes.txt", fs::perms::none);
  fs::permissions(work_ / "SECRET.TXT", fs::perms::none);
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const std::string ft = test_support::CopyForEveryone(ft_child::Program(), root_ / "bin");
  ASSERT_FALSE(ft.empty());
  for (const char* name : {"secret notes.txt", "C:\\WORK\\SECRET.TXT"}) {
    SCOPED_TRACE(name);
    int answer = unprivileged::Run([&] {
      ft_child::Program() = ft;
      Seen seen = Ft({"/T", name});
      bool denied = seen.exit_code == 1 && seen.err == "Access denied: " + std::string(name) + "\r\n";
      return denied ? 0 : 100 + seen.exit_code;
    });
    if (answer == unprivileged::kCannotDrop) GTEST_SKIP() << "root, and no user nobody to run as";
    EXPECT_EQ(answer, 0) << "100 + ft's exit code when its report was not the one expected";
  }
  EXPECT_TRUE(FilesBelow(store_).empty());
}

// Where the simulated handheld keeps its files when FT_STORE is unset.
TEST(DefaultStoreFolder, FollowsTheXdgRulesAndTheHome) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string from_passwd = std::string(user->pw_dir) + "/.local/share/quorvel/handheld";
  const struct {
    const char* xdg_data_home;  // null: unset
    const char* home;
    std::string folder;
  } cases[] = {
      {"/srv/data", "/home/ann", "/srv/data/quorvel/handheld"},
      {"/srv/data/", "/home/ann", "/srv/data/quorvel/handheld"},
      {"/srv/data", nullptr, "/srv/data/quorvel/handheld"},
      {"data", "/home/ann", "/home/ann/.local/share/quorvel/handheld"},  // relative: ignored
      {"", "/home/ann", "/home/ann/.local/share/quorvel/handheld"},
      {nullptr, "/home/ann", "/home/ann/.local/share/quorvel/handheld"},
      {nullptr, "/home/ann/", "/home/ann/.local/share/quorvel/handheld"},
      {nullptr, nullptr, from_passwd},
      {nullptr, "", from_passwd},
      {"data", nullptr, from_passwd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdg_data_home ? c.xdg_data_home : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(handheld::DefaultStoreFolder(c.xdg_data_home, c.home), c.folder);
  }
}

// With FT_STORE unset the first ft makes the folder, private (0700), with
// the folders it needs, and the next one stores into it.
TEST_F(FtFirstUseTest, TheDefaultStoreIsMadeOnFirstUse) {
  const fs::path data = root_ / "data";
  const fs::path local = home_ / ".local";
  const struct {
    Env env;
    fs::path first_made;  // the outermost folder ft makes
    fs::path store;
  } cases[] = {
      {{{"XDG_DATA_HOME", data.string()}}, data, data / "quorvel" / "handheld"},
      {{{"XDG_DATA_HOME", data.string()}, {"HOME", std::nullopt}}, data, data / "quorvel" / "handheld"},
      {{{"XDG_DATA_HOME", "data"}}, local, local / "share" / "quorvel" / "handheld"},
      {{{"XDG_DATA_HOME", ""}}, local, local / "share" / "quorvel" / "handheld"},
      {{}, local, local / "share" / "quorvel" / "handheld"},
  };
  WriteFile(work_ / "A.TXT", "the first file sent");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store.string());
    fs::remove_all(data);
    fs::remove_all(local);
    Env env = c.env;
    env.push_back({"FT_STORE", std::nullopt});
    Seen listing = Ft({"/L"}, env);
    EXPECT_EQ(listing.exit_code, 0) << listing.err;
    EXPECT_TRUE(listing.out.ends_with("\r\n0 file(s)\r\n")) << listing.out;
    ASSERT_TRUE(fs::is_directory(c.store));
    for (fs::path folder = c.store; folder != c.first_made.parent_path(); folder = folder.parent_path()) {
      EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
    EXPECT_EQ(fs::status(home_).permissions() & fs::perms::others_read, fs::perms::others_read) << "home untouched";
    EXPECT_FALSE(fs::exists(work_ / "data")) << "a relative XDG_DATA_HOME was taken";
    Seen send = Ft({"/T", "A.TXT"}, env);
    EXPECT_EQ(send.exit_code, 0) << send.err;
    EXPECT_EQ(ReadAll(c.store / "A.TXT"), "the first file sent");
  }
  // ft --serve makes it as well, before it listens.
  fs::remove_all(local);
  const std::string socket = (root_ / "handheld.sock").string();
  pid_t server = Serve(socket, {{"FT_STORE", std::nullopt}});
  EXPECT_TRUE(fs::exists(socket));
  EXPECT_EQ(fs::status(local / "share" / "quorvel" / "handheld").permissions(), fs::perms::owner_all);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

// A folder that FT_STORE names and that is not there is refused with what
// to do, and nothing is made; a default folder that cannot be made says so.
TEST_F(FtFirstUseTest, AStoreThatIsNotThereIsSaidWithWhatToDo) {
  const std::string missing = (root_ / "no store").string();
  WriteFile(root_ / "a file", "not a folder");
  const std::string blocked = (root_ / "a file" / ".local" / "share" / "quorvel" / "handheld").string();
  ExpectRefusals({
      {{"/L"}, {{"FT_STORE", missing}}, 3,
       "handheld not responding: the simulated handheld's folder " + missing +
           " (FT_STORE) is missing; create it, or correct FT_STORE"},
      {{"--serve", "unix:" + (root_ / "s.sock").string()}, {{"FT_STORE", missing}}, 10,
       "ft --serve: the simulated handheld's folder " + missing +
           " (FT_STORE) is missing; create it, or correct FT_STORE"},
      {{"/L"}, {{"FT_STORE", std::nullopt}, {"HOME", (root_ / "a file").string()}}, 3,
       "handheld not responding: the simulated handheld's folder " + blocked +
           " cannot be made: Not a directory; set FT_STORE to a folder of yours"},
  });
  EXPECT_FALSE(fs::exists(missing));
}

// The handheld's refusals keep their words and say what to do about them.
TEST_F(FtFirstUseTest, RefusalsSayWhatToDo) {
  WriteFile(work_ / "BIG.TXT", std::string(20, 'b'));
  WriteFile(work_ / "KEPT.TXT", "on the PC");
  WriteFile(store_ / "KEPT.TXT", "on the handheld");
  const std::string kept = "FT_OVERWRITE=yes replaces it when there is nobody to ask";
  ExpectRefusals({
      {{"/R", "NOPE.TXT"}, {}, 5, "File not found on the handheld: C:\\NOPE.TXT; FT /L lists the handheld's files"},
      {{"/T", "BIG.TXT"}, {{"FT_STORE_LIMIT", "10"}}, 7,
       "BIG.TXT not stored: the handheld's disk is full or the folder of C:\\BIG.TXT does not exist; free some "
       "space on the handheld or make the folder there"},
      {{"/T", "BIG.TXT"}, {{"FT_DIR", "C:\\..\\"}}, 6,
       "Invalid destination on the handheld: C:\\..\\BIG.TXT; check the name and FT_DIR"},
      {{"/T", "KEPT.TXT"}, {}, 8, "KEPT.TXT exists: not overwritten; " + kept},
      {{"/R", "KEPT.TXT"}, {}, 8, "KEPT.TXT exists: not overwritten; " + kept},
  });
  EXPECT_EQ(ReadAll(work_ / "KEPT.TXT"), "on the PC");
  EXPECT_EQ(ReadAll(store_ / "KEPT.TXT"), "on the handheld");
}
