// The cost tables of the machine profiles.
//
// The default profile is a 386DX-33 with a 16-bit ISA VGA card running mode 12h
// (640 x 480, 16 colours, four bit planes). The figures are round estimates from the
// bus and the code paths, checked by ear and eye against the pace the game's texts
// describe (a growing saucer drawn "at drawing speed", a 1000-step tone sweep per frame):
// - An ISA I/O cycle at 8.33 MHz with the chipset's wait states takes 0.7-1 us: 1 us.
//   sound() divides 1193182 by the frequency in the run-time library's 32-bit helper
//   (a few us in 16-bit code) and makes five port accesses (control word, two divisor
//   bytes, port 61h read and write): about 8 us. nosound() is the port 61h
//   read-modify-write and the call: about 3 us. So the final explosion's 300 000 tone
//   calls take about 2.4 s, and the rocket's 1000-step sweep about 8 ms per frame.
// - A drawing call spends about 25 us in the graphics library: the far call through
//   the driver, the viewport clipping, and setting the graphics controller (set/reset,
//   enable, mode, bit mask: four to six port writes).
// - An isolated pixel of a line or outline sets the bit mask (a port write), reads the
//   latches and writes the byte back through the ISA bus, with the stepping arithmetic:
//   about 4 us.
// - A solid span sets the mask for its end bytes (about 6 us) and writes each byte of
//   planar memory, 8 pixels a byte, at about 0.5 us (ISA VGA writes run at 1.5-4 MB/s).
// - cleardevice fills the 38 400 bytes of the screen at that rate: about 19 ms.
// - A line feed on the bottom row of the graphics screen goes to the video BIOS scroll,
//   which copies the screen through the latches: a read and a write per byte,
//   2 x 38 400 x 0.5 us, about 38 ms. The 60 line feeds after "Stage One" take ~2.3 s.
// - A console character in graphics mode goes through DOS to the video BIOS, which
//   writes the glyph's 16 rows plane by plane: about 80 us a cell.
// - kbhit and getch ask DOS (int 21h), which asks the console driver and the BIOS:
//   about 20 us.
// - Any other small call (setcolor, settextstyle, a file read) is a far call that sets
//   a variable or two: about 2 us.
// The 486 profile is a 486DX2-66 with a local-bus card: memory work about 0.3 x,
// library code about 0.4 x, ports unchanged (sound() keeps its port accesses).
// The slow profile is a 386SX-16 with an 8-bit-slow card: about 2 x the default.
// The instant profile costs nothing but delays, except the key poll: a loop that only
// polls must still see time pass, or it would never reach the next scripted key or
// --max-ms.
#include "clock/costs.h"

#include <cstring>

namespace pc::machine {
namespace {

constexpr CostTable kProfiles[] = {
    // name      port  sound nosnd prim  pixel span  byte  clear    scroll   poll  cell   call
    {"default",  1.0,  8.0,  3.0,  25.0, 4.0,  6.0,  0.5,  19200.0, 38400.0, 20.0, 80.0,  2.0},
    {"486",      1.0,  6.0,  2.5,  10.0, 1.2,  2.0,  0.15, 5800.0,  11500.0, 8.0,  30.0,  0.8},
    {"slow",     1.5,  14.0, 4.5,  50.0, 8.0,  12.0, 1.0,  38400.0, 76800.0, 40.0, 160.0, 4.0},
    {"instant",  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,     0.0,     1.0,  0.0,   0.0},
};

}  // namespace

const CostTable& costs() { return *cost_profile(); }
const CostTable& default_costs() { return kProfiles[0]; }

bool select_costs(const std::string& name) {
  for (const CostTable& t : kProfiles) {
    if (name == t.name) {
      cost_profile() = &t;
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
