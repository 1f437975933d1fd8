// How a run is asked to stop from outside (SIGINT, SIGTERM) and how output failures
// reach the exit status. The backends look at stop_requested() at their sync points.
#pragma once

namespace pc::machine {

// Installs the stop handlers for every signal whose default action ends the process
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the real-time signals ...: a
// flag only, async-signal-safe; a second signal restores the terminal and ends the
// process at once, and so does the end of a 5 s grace after the first, whatever the
// program waits in then), ignores SIGPIPE and SIGXFSZ (the failing write reports them), puts
// the terminal in its own mode for Ctrl-Z and back into raw mode when continued, and,
// outside sanitizer builds, crash handlers that put the terminal back before the
// default action. On Windows the console's Ctrl+C and Ctrl+Break stop the run as SIGINT
// does (130, with the same grace), closing the console as SIGHUP (129), logging off or
// shutting down as SIGTERM (143). One file per system: stop_signals_posix.cpp and
// stop_signals_windows.cpp.
void install_stop_handlers();

// A standard descriptor (0, 1, 2) that was closed when the program started is opened
// on /dev/null (NUL), so that no output file takes its number and receives the text
// output. On Windows the three also pass bytes as they are (no CR added before LF).
void open_standard_descriptors();

// 0 while no stop was asked for; else the exit status to end with: 128 + the signal's
// number (130 after SIGINT, 143 after SIGTERM, 129 after SIGHUP ...). A backend throws
// RunEnded{stop_requested()} when it is not 0. A signal goes to the process, so it stops
// every machine of the process.
int stop_requested();

// A run's output file (snapshot, WAV, recording) could not be written. The message has
// been printed; a run that would have ended with 0 ends with 4 instead.
void note_output_failure();
bool output_failed();

// What one machine's run has noted about how it ends.
struct RunOutcome {
  bool output_failed = false;
};
// The current machine's.
RunOutcome& run_outcome();

}  // namespace pc::machine
