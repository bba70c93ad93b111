// simulated_board: the simulated adapter board on a pseudo-terminal, with the
// simulated handheld behind it serving a folder as its drive C:, for trying
// ft and quorvel over the board's serial protocol without the hardware. It
// prints the port to name in FT_PORT and answers until it is interrupted.
// A handheld left inside a block by a PC that went away stays there, as a
// real one does, until SIGUSR1 restarts its transfer server.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "board_simulator.h"
#include "store_handheld.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: simulated_board FOLDER\n"
                         "  serves FOLDER as the handheld's drive C: behind a simulated adapter board;\n"
                         "  kill -USR1 PID restarts the handheld's transfer server (a handheld left\n"
                         "  inside a block by a PC that went away answers nothing until then)\n");
    return 2;
  }
  struct stat folder {};
  if (stat(argv[1], &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    std::fprintf(stderr, "simulated_board: %s is no folder\n", argv[1]);
    return 1;
  }
  // The signals that end it, and the one that restarts the handheld, are
  // taken here, not by the board's thread.
  sigset_t taken;
  sigemptyset(&taken);
  sigaddset(&taken, SIGINT);
  sigaddset(&taken, SIGTERM);
  sigaddset(&taken, SIGHUP);
  sigaddset(&taken, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &taken, nullptr);

  adapter_sim::StoreHandheld handheld(argv[1]);
  adapter_sim::BoardSimulator board(handheld, adapter_sim::BoardFaults{});
  std::string error;
  if (!board.Start(error)) {
    std::fprintf(stderr, "simulated_board: %s\n", error.c_str());
    return 1;
  }
  std::printf("FT_PORT=serial:%s\n", board.DevicePath().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "simulated_board: kill -USR1 %d restarts the handheld's transfer server\n",
               static_cast<int>(getpid()));
  for (;;) {
    int signal_number = 0;
    sigwait(&taken, &signal_number);
    if (signal_number != SIGUSR1) return 0;
    handheld.Restart();
    std::fprintf(stderr, "simulated_board: the handheld's transfer server restarted\n");
  }
}
