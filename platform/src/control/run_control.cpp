// How output failures reach the exit status (the stop request is the system's: one
// file per system, stop_signals_posix.cpp and stop_signals_windows.cpp).
#include "control/run_control.h"

namespace pc::machine {

void note_output_failure() { run_outcome().output_failed = true; }
bool output_failed() { return run_outcome().output_failed; }

}  // namespace pc::machine
