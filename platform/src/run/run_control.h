// How a run is asked to stop from outside (SIGINT, SIGTERM) and how output failures
// reach the exit status. The backends look at stop_requested() at their sync points.
#pragma once

namespace pc::machine {

// Installs the SIGINT/SIGTERM handlers (a flag only, async-signal-safe; a second signal
// restores the terminal and ends the process at once) and, outside sanitizer builds,
// crash handlers that put the terminal back before the default action.
void install_stop_handlers();

// 0 while no stop was asked for; else the exit status to end with: 130 after SIGINT,
// 143 after SIGTERM. A backend throws RunEnded{stop_requested()} when it is not 0.
// A signal goes to the process, so it stops every machine of the process.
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
