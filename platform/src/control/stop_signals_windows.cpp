// Stop requests and the console on every way out, with the Windows console's control
// events: Ctrl+C and Ctrl+Break end the run as SIGINT does (status 130), closing the
// console window, logging off and shutting down as SIGHUP and SIGTERM do (129, 143).
#include "control/run_control.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "terminal/terminal.h"

namespace pc::machine {
namespace {

std::atomic<int> g_stop_status{0};
// The thread that runs the game, whose blocking read of a pipe a stop cancels.
HANDLE g_main_thread = nullptr;

constexpr int kInterrupted = 128 + 2;  // as after SIGINT
constexpr int kHungUp = 128 + 1;       // as after SIGHUP
constexpr int kTerminated = 128 + 15;  // as after SIGTERM
// After a close, a log-off or a shut-down Windows ends the process once the handler
// returns (at the latest after 5 s): the handler waits this long for the run to end
// with its outputs finished.
constexpr DWORD kCloseGraceMs = 4000;
// How long a run has to end by itself after Ctrl+C, as after a signal on Linux.
constexpr DWORD kStopGraceMs = 5000;

// The end of the grace: the game is blocked where no sync point comes.
DWORD WINAPI end_after_grace(LPVOID /*unused*/) {
  ::Sleep(kStopGraceMs);
  terminal_restore();
  static const char kMessage[] = "vantu6: the run did not end within 5 s of the stop request: ended at once\n";
  ::_write(2, kMessage, sizeof kMessage - 1);
  ::_exit(g_stop_status);
}

BOOL WINAPI on_console_event(DWORD event) {
  int status = kInterrupted;
  if (event == CTRL_CLOSE_EVENT) status = kHungUp;
  if (event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) status = kTerminated;
  int none = 0;
  if (!g_stop_status.compare_exchange_strong(none, status)) {
    // Asked twice: the game may be blocked where no sync point comes.
    terminal_restore();
    ::_exit(g_stop_status);
  }
  if (g_main_thread != nullptr) ::CancelSynchronousIo(g_main_thread);
  if (status != kInterrupted) {
    ::Sleep(kCloseGraceMs);
  } else if (HANDLE timer = ::CreateThread(nullptr, 0, end_after_grace, nullptr, 0, nullptr)) {
    ::CloseHandle(timer);
  }
  return TRUE;
}

}  // namespace

void install_stop_handlers() {
  if (g_main_thread == nullptr)
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &g_main_thread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

void open_standard_descriptors() {
  // A stream that is not open (a program started without a console) is opened on the
  // null device, so that no output file takes its number.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::_get_osfhandle(fd) != -1 && ::_get_osfhandle(fd) != -2) continue;
    const int null_fd = ::_open("NUL", _O_RDWR | _O_BINARY);
    if (null_fd >= 0 && null_fd != fd) {
      ::_dup2(null_fd, fd);
      ::_close(null_fd);
    }
  }
  // The bytes as they are: no line end becomes CR LF on the way out, as on Linux.
  for (std::FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
}

int stop_requested() { return g_stop_status; }

}  // namespace pc::machine
