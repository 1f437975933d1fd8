// The cost model: what each service call costs on the modelled PC, in virtual
// nanoseconds. One table per machine profile; see costs.cpp for the sources.
#pragma once

#include <string>

namespace pc::machine {

struct CostTable {
  const char* name;
  double port_access_us;    // one I/O port access on the ISA bus
  double sound_call_us;     // sound(): divide plus three port writes
  double nosound_call_us;   // nosound(): read-modify-write of port 61h
  double primitive_call_us; // a drawing call: entry, clipping, register set-up
  double pixel_us;          // an isolated pixel of a line or outline (read-modify-write)
  double span_call_us;      // set-up of a solid horizontal span
  double span_byte_us;      // per byte (8 pixels) of planar memory in a span
  double clear_screen_us;   // cleardevice
  double scroll_screen_us;  // the console's full-screen scroll by one text row
  double key_poll_us;       // kbhit / one look at the keyboard
  double text_cell_us;      // one console character cell drawn
  double call_us;           // any other small call (setcolor, settextstyle ...)
};

// The profile in force (set from --machine).
const CostTable& costs();
// The profile of a machine before --machine chooses one.
const CostTable& default_costs();
// The current machine's profile.
const CostTable*& cost_profile();
// Selects a profile by name; false when there is none of that name.
bool select_costs(const std::string& name);
// The names of the profiles, for --help and error messages.
std::string cost_profile_names();

}  // namespace pc::machine
