// Stop signals and the terminal on every way out, with POSIX signals.
#include "control/run_control.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

#include "terminal/terminal.h"

namespace pc::machine {
namespace {

volatile std::sig_atomic_t g_stop_status = 0;

// How long a run has to end by itself once it is asked to stop: far more than finishing
// its outputs takes, short enough that a stopped program is seen to end.
constexpr unsigned kStopGraceS = 5;

extern "C" void on_stop_signal(int sig) {
  if (g_stop_status != 0) {
    // Asked twice, or the grace after the first request is over (its alarm): the game
    // is blocked where no sync point comes (a terminal read, a call into a library
    // that waits for something that never comes).
    terminal_restore();
    if (sig == SIGALRM) {
      static const char kMessage[] = "vantu6: the run did not end within 5 s of the stop request: ended at once\n";
      [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    }
    ::_exit(g_stop_status);
  }
  g_stop_status = 128 + sig;
  ::alarm(kStopGraceS);
}

// Ctrl-Z: the terminal back in its own mode while the program is stopped; the stop
// itself as the default action would make it.
extern "C" void on_terminal_stop(int /*sig*/) {
  terminal_pause();
  ::raise(SIGSTOP);
}

// Continued (fg, bg, kill -CONT): a raw key read in progress is raw again.
extern "C" void on_continue(int /*sig*/) { terminal_resume(); }

// Every signal whose default action ends the process, other than the crashes: each
// ends the run as SIGTERM does, with the terminal restored and the outputs finished.
// SIGPIPE and SIGXFSZ are not among them: they are ignored, so that a write to a
// closed pipe or past the file-size limit fails and says so (a broken stdout ends
// only the text output; a file cut by the limit is an output failure).
constexpr int kStopSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                SIGSTKFLT,
#endif
};

extern "C" void on_crash_signal(int sig) {
  terminal_restore();
  // SA_RESETHAND put the default action back: raise again for the core dump or message.
  std::raise(sig);
}

}  // namespace

void install_stop_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking read returns so that it can look at the flag
  for (int sig : kStopSignals) sigaction(sig, &sa, nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &sa, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
  struct sigaction job {};
  sigemptyset(&job.sa_mask);
  job.sa_flags = SA_RESTART;
  job.sa_handler = on_terminal_stop;
  sigaction(SIGTSTP, &job, nullptr);
  job.sa_handler = on_continue;
  sigaction(SIGCONT, &job, nullptr);
#if !defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer its own handlers report the crash; keep them.
  struct sigaction crash {};
  crash.sa_handler = on_crash_signal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crash, nullptr);
#endif
}

void open_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is this one.
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
}

int stop_requested() { return g_stop_status; }

}  // namespace pc::machine
