// Escape sequences of terminal keys turned into the PC's extended key bytes.
#include "keyboard/terminal_keys.h"

#include <cstring>

#include "keyboard/key_translate.h"
#include "platform/keyboard.h"

namespace pc::machine {
namespace {

constexpr int kEsc = KEY_ESC;

// Esc and a letter or digit: Alt with it (a terminal sends Alt+x as ESC x).
int alt_scan(int c) { return c >= 0 && c < 128 ? alt_letter_digit_scan(static_cast<char>(c)) : 0; }

// clang-format off
// A final letter of ESC [ or ESC O: the cursor keys, Home, End, F1-F4.
int letter_scan(int final_byte) {
  switch (final_byte) {
    case 'A': return SCAN_UP;
    case 'B': return SCAN_DOWN;
    case 'C': return SCAN_RIGHT;
    case 'D': return SCAN_LEFT;
    case 'H': return SCAN_HOME;
    case 'F': return SCAN_END;
    case 'P': case 'Q': case 'R': case 'S': return SCAN_F1 + (final_byte - 'P');  // F1-F4
    default: return 0;
  }
}

// ESC [ n ~: the editing keys and the function keys by number.
int tilde_scan(int n) {
  switch (n) {
    case 1: case 7: return SCAN_HOME;
    case 2: return SCAN_INSERT;
    case 3: return SCAN_DELETE;
    case 4: case 8: return SCAN_END;
    case 5: return SCAN_PAGE_UP;
    case 6: return SCAN_PAGE_DOWN;
    case 11: case 12: case 13: case 14: case 15: return SCAN_F1 + (n - 11);      // F1-F5
    case 17: case 18: case 19: case 20: case 21: return SCAN_F1 + 5 + (n - 17);  // F6-F10
    default: return 0;
  }
}
// clang-format on

std::optional<PcKey> extended(int scan) {
  if (scan == 0) return std::nullopt;
  return PcKey{0, scan};
}

int plain(int byte) { return byte == 127 ? KEY_BACKSPACE : byte; }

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
        return extended(f >= 'A' && f <= 'E' ? SCAN_F1 + (f - 'A') : 0);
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
