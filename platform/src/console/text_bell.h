// The bell of text mode (byte 7 in printf or cprintf text): a short beep
// through the modelled speaker, so it is heard in the window and in the WAV.
#pragma once

namespace pc::machine {

// The PC's beep: 896 Hz (timer divisor 1331) for 125 ms, waited out as the
// PC's own beep routine waits; a tone the program had on sounds again after it.
constexpr unsigned kBellHz = 896;
constexpr unsigned kBellMs = 125;

void ring_bell();

}  // namespace pc::machine
