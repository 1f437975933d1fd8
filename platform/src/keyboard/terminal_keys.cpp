// Escape sequences of terminal keys turned into the PC's extended key bytes.
#include "keyboard/terminal_keys.h"

#include <cstring>

namespace pc::machine {
namespace {

constexpr int kEsc = 27;

// Scan codes of Alt+letter (a..z) and Alt+digit (1..9, 0).
constexpr int kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

int alt_scan(int c) {
  if (c >= 'a' && c <= 'z') return kAltLetter[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kAltLetter[c - 'A'];
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  return 0;
}

// A final letter of ESC [ or ESC O: the cursor keys, Home, End, F1-F4.
int letter_scan(int final_byte) {
  switch (final_byte) {
    case 'A': return 72;  // up
    case 'B': return 80;  // down
    case 'C': return 77;  // right
    case 'D': return 75;  // left
    case 'H': return 71;  // Home
    case 'F': return 79;  // End
    case 'P': return 59;  // F1
    case 'Q': return 60;
    case 'R': return 61;
    case 'S': return 62;  // F4
    default: return 0;
  }
}

// ESC [ n ~: the editing keys and the function keys by number.
int tilde_scan(int n) {
  switch (n) {
    case 1: case 7: return 71;  // Home
    case 2: return 82;          // Insert
    case 3: return 83;          // Delete
    case 4: case 8: return 79;  // End
    case 5: return 73;          // Page Up
    case 6: return 81;          // Page Down
    case 11: case 12: case 13: case 14: case 15: return 59 + (n - 11);  // F1-F5
    case 17: case 18: case 19: case 20: case 21: return 64 + (n - 17);  // F6-F10
    default: return 0;
  }
}

std::optional<PcKey> extended(int scan) {
  if (scan == 0) return std::nullopt;
  return PcKey{0, scan};
}

int plain(int byte) { return byte == 127 ? 8 : byte; }

}  // namespace

std::optional<PcKey> translate_terminal_key(int first, const std::function<int()>& next_byte) {
  if (first != kEsc) return PcKey{plain(first), -1};
  const int intro = next_byte();
  if (intro < 0) return PcKey{kEsc, -1};  // the Esc key itself
  if (intro == 'O') {
    const int final_byte = next_byte();
    if (final_byte < 0) return PcKey{0, alt_scan('O')};  // Alt+O
    return extended(letter_scan(final_byte));
  }
  if (intro == '[') {
    // Parameters (digits and ';'), then one final byte; the first number tells
    // the key, later ones only the modifiers, which the PC keys here do not have.
    int number = 0;
    bool in_first = true;
    for (int n = 0; n < 16; ++n) {
      const int c = next_byte();
      if (c < 0) return std::nullopt;  // cut short: no key
      if (c == '[' && n == 0) {        // the Linux console's F1-F5: ESC [ [ A..E
        const int f = next_byte();
        return extended(f >= 'A' && f <= 'E' ? 59 + (f - 'A') : 0);
      }
      if (c >= '0' && c <= '9') {
        // No key has a number above 21: a longer one stays above them all, unbounded
        // digits must not overflow.
        if (in_first && number < 1000) number = number * 10 + (c - '0');
        continue;
      }
      if (c == ';') {
        in_first = false;
        continue;
      }
      if (c == '~') return extended(tilde_scan(number));
      return extended(letter_scan(c));
    }
    return std::nullopt;
  }
  if (const int scan = alt_scan(intro); scan != 0) return PcKey{0, scan};
  // Esc followed at once by a key of its own: both, in order.
  return PcKey{kEsc, plain(intro)};
}

}  // namespace pc::machine
