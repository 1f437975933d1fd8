// The cost tables of the machine profiles.
//
// The default profile is a 386DX-33 with a 16-bit ISA VGA card running mode 12h
// (640 x 480, 16 colours, four bit planes):
// - An ISA I/O port access takes about 1 us (8 MHz bus cycles plus wait states);
//   sound() divides 1193182 by the frequency and writes the timer's control word,
//   two divisor bytes and the speaker gate (port 61h read-modify-write): about 8 us.
//   nosound() is the port 61h read-modify-write alone: about 3 us.
// - A drawing call spends about 25 us in the library: entry, clipping, setting the
//   graphics controller's registers.
// - An isolated pixel of a line or outline is a latch read plus a masked write to
//   video memory through the ISA bus, with the address arithmetic: about 4 us.
// - A solid span sets the bit mask once (about 6 us) and then writes each byte of
//   planar memory, 8 pixels a byte, at about 0.5 us per byte.
// - cleardevice writes 38 400 bytes with all planes enabled: about 19 ms.
// - The console's scroll by one text row copies the whole screen through the
//   latches, a read and a write per byte: about 2 x 38 400 x 0.5 us = 38 ms.
// - A key poll is a BIOS call that looks at the buffer's head and tail: a few us.
// The 486 profile has a local-bus card: memory writes about 0.3 x, ports unchanged.
// The slow profile is a 386SX-16 with an 8-bit-slow card: about 2 x the default.
// The instant profile costs nothing but delays.
#include "costs.h"

#include <cstring>

namespace pc::machine {
namespace {

constexpr CostTable kProfiles[] = {
    // name       port  sound nosnd prim  pixel span  byte  clear    scroll   poll cell  call
    {"default",   1.0,  8.0,  3.0,  25.0, 4.0,  6.0,  0.5,  19000.0, 38000.0, 5.0, 60.0, 2.0},
    {"486",       1.0,  8.0,  3.0,  10.0, 1.2,  2.0,  0.15, 5800.0,  11500.0, 2.0, 20.0, 0.7},
    {"slow",      1.5,  14.0, 4.5,  50.0, 8.0,  12.0, 1.0,  38000.0, 76000.0, 10.0, 120.0, 4.0},
    {"instant",   0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,     0.0,     0.0, 0.0,  0.0},
};

const CostTable* g_costs = &kProfiles[0];

}  // namespace

const CostTable& costs() { return *g_costs; }

bool select_costs(const std::string& name) {
  for (const CostTable& t : kProfiles) {
    if (name == t.name) {
      g_costs = &t;
      return true;
    }
  }
  return false;
}

std::string cost_profile_names() {
  std::string names;
  for (const CostTable& t : kProfiles) {
    if (!names.empty()) names += ", ";
    names += t.name;
  }
  return names;
}

}  // namespace pc::machine
