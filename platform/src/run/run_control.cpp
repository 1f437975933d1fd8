// Stop signals and the terminal on every way out.
#include "run/run_control.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

#include "terminal/terminal.h"

namespace pc::machine {
namespace {

volatile std::sig_atomic_t g_stop_status = 0;

extern "C" void on_stop_signal(int sig) {
  if (g_stop_status != 0) {
    // Asked twice: the game may be blocked where no sync point comes (a terminal read).
    terminal_restore();
    ::_exit(g_stop_status);
  }
  g_stop_status = sig == SIGINT ? 130 : 143;
}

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
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
#if !defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer its own handlers report the crash; keep them.
  struct sigaction crash {};
  crash.sa_handler = on_crash_signal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crash, nullptr);
#endif
}

int stop_requested() { return g_stop_status; }

void note_output_failure() { run_outcome().output_failed = true; }
bool output_failed() { return run_outcome().output_failed; }

}  // namespace pc::machine
