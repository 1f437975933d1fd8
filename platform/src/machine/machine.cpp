// The machine, the current one of each thread, and the accessors through which the
// services reach their parts of it.
#include "machine/machine.h"

#include "machine/backend.h"
#include "random/random_state.h"

namespace pc::machine {
namespace {

// Decides which machine each thread's calls work on, and gives the services references into it.
// The accessors below look the machine up anew on each call, so making or ending a ScopedMachine
// redirects them at once. With the pointer null they fall back to the thread's own machine.
constinit thread_local Machine* t_current = nullptr;

// The machine of a thread that made none of its own.
Machine& thread_machine() {
  // Built on the first call in each thread and kept until the thread ends, so its state outlasts
  // any ScopedMachine made meanwhile.
  thread_local std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  return *machine;
}

}  // namespace

Machine::Machine() : costs(&default_costs()), font_dirs(default_font_search_dirs()), data_dir(built_data_dir()) {}

// Frees neither key_script nor backend: both are plain pointers, owned elsewhere.
Machine::~Machine() = default;

Machine& current_machine() {
  Machine* m = t_current;
  return m != nullptr ? *m : thread_machine();
}

// previous_ takes the old pointer before the body overwrites it; null there means the thread's own
// machine.
ScopedMachine::ScopedMachine() : machine_(std::make_unique<Machine>()), previous_(t_current) {
  t_current = machine_.get();
}

// Runs before machine_ is destroyed, so the pointer never outlives its machine. Nested scopes must
// end in reverse order, on the thread that made them.
ScopedMachine::~ScopedMachine() { t_current = previous_; }

// References taken earlier through the accessors dangle after this; previous_ is left as it was.
Machine& ScopedMachine::renew() {
  machine_ = std::make_unique<Machine>();
  t_current = machine_.get();
  return *machine_;
}

// The services' accessors.
const Options& options() { return current_machine().options; }
void set_options(const Options& options) { current_machine().options = options; }
// A reference to the pointer itself, so assigning through it switches the profile.
const CostTable*& cost_profile() { return current_machine().costs; }
VirtualClock& virtual_clock() { return current_machine().clock; }
Screen& stored_screen() { return current_machine().screen; }
DrawState& draw_state() { return current_machine().draw; }
GraphErrors& graph_errors() { return current_machine().graph_errors; }
StrokedFonts& loaded_stroked_fonts() { return current_machine().stroked_fonts; }
std::vector<std::string>& font_search_dirs() { return current_machine().font_dirs; }
std::string& data_dir() { return current_machine().data_dir; }
ConsoleCursor& console_cursor() { return current_machine().console_cursor; }
TextConsole& text_console() { return current_machine().text_console; }
KeyQueue& key_queue() { return current_machine().keys; }
SpeakerState& speaker_state() { return current_machine().speaker; }
SpeakerTimeline& speaker_timeline() { return current_machine().speaker_timeline; }
std::uint32_t& random_state() { return current_machine().random_state; }
Trace& trace_state() { return current_machine().trace; }
std::string& game_phase() { return current_machine().phase; }
Recording& recording() { return current_machine().recording; }
const KeyScript* loaded_key_script() { return current_machine().key_script; }
void set_loaded_key_script(const KeyScript* script) { current_machine().key_script = script; }
RunOutcome& run_outcome() { return current_machine().outcome; }
Backend* current_backend() { return current_machine().backend; }
void set_current_backend(Backend* backend) { current_machine().backend = backend; }

}  // namespace pc::machine
