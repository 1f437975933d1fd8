// The machine: the state of every service of the modelled PC, owned in one place.
//
// run_program makes one Machine for the run. The interface's calls (setcolor, getch,
// sound ...) are free functions, as the game calls them; each service reaches its part
// of the machine through a small accessor (screen(), key_queue(), virtual_clock() ...)
// that these files define over current_machine(). The current machine is one pointer
// per thread, so two machines in two threads share no state. A thread that calls the
// interface before making a machine of its own gets one machine for the thread.
//
// Process-wide by nature, and so not here: the stop request (a signal goes to the
// process), the terminal's settings and colour (one terminal), and the window's icon
// (given once by the program before any machine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clock/costs.h"
#include "clock/vclock.h"
#include "console/console.h"
#include "console/text_console.h"
#include "control/run_control.h"
#include "files/data_dir.h"
#include "graphics/screen.h"
#include "graphics/stroked_fonts.h"
#include "keyboard/key_queue.h"
#include "machine/options.h"
#include "script/key_script.h"
#include "script/recorder.h"
#include "speaker/timeline.h"
#include "trace/trace_writer.h"

namespace pc::machine {

class Backend;

struct Machine {
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Options options;                        // the command line as parsed
  const CostTable* costs;                 // the profile in force (--machine)
  VirtualClock clock;                     // virtual time and the backend's deadline
  Screen screen;                          // the framebuffer and the mode
  DrawState draw;                         // colours, styles and text settings in force
  GraphErrors graph_errors;               // graphresult and grapherrormsg
  StrokedFonts stroked_fonts;             // loaded at initgraph
  std::vector<std::string> font_dirs;     // searched for the fonts after "."
  std::string data_dir;                   // where fopen looks for a bare name next
  ConsoleCursor console_cursor;           // the console on the graphics screen
  TextConsole text_console;               // the text screen and cprintf's colour
  KeyQueue keys;                          // the type-ahead buffer
  SpeakerState speaker;                   // what sound/nosound last programmed
  SpeakerTimeline speaker_timeline;       // every change, for the synthesiser
  std::uint32_t random_state = 1;         // rand's state
  Trace trace;                            // --trace
  std::string phase;                      // the game's phase, as it last named it
  Recording recording;                    // --record
  const KeyScript* key_script = nullptr;  // --input, parsed before the game starts
  RunOutcome outcome;                     // an output that could not be written
  Backend* backend = nullptr;             // headless or window, owned by the run
};

// The machine of this thread.
Machine& current_machine();

// Makes a fresh machine the current one of this thread while the object lives (a run,
// a test); the one in force before comes back at the end.
class ScopedMachine {
 public:
  ScopedMachine();
  ~ScopedMachine();
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

  // Replaces the machine with a fresh one (a test's next run) and returns it.
  Machine& renew();
  Machine& operator*() { return *machine_; }
  Machine* operator->() { return machine_.get(); }

 private:
  std::unique_ptr<Machine> machine_;
  Machine* previous_;
};

}  // namespace pc::machine
