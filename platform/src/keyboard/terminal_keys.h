// The keys of a terminal as the PC's keyboard gives them: a terminal sends an
// arrow, a function key or an Alt+letter as an escape sequence of several bytes,
// the PC as two bytes, 0 and the key's scan code (72 up, 80 down, 59 F1 ...).
#pragma once

#include <functional>
#include <optional>

namespace pc::machine {

struct PcKey {
  int first = -1;
  int second = -1;  // -1 for a key of one byte
};

// The PC's bytes for the key that starts with byte `first`. next_byte gives the
// next byte if the terminal sends one at once, else -1; a sequence is only
// taken as one key when its bytes follow one another without a pause, so the
// Esc key alone stays 27. A sequence of no key the PC has is swallowed
// (nullopt). Backspace (127 from a terminal) is 8, as on the PC.
std::optional<PcKey> translate_terminal_key(int first, const std::function<int()>& next_byte);

}  // namespace pc::machine
