// A host's key presses turned into the PC keyboard's key bytes: what the game would
// have found in the type-ahead buffer had the same key been typed on the PC. The
// window and the page name their keys in their own codes and map them to HostKey;
// everything from there on is this one table.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::machine {

// One key for the type-ahead buffer: ascii 0 marks an extended key (0, then scan).
struct TypedKey {
  std::uint8_t ascii;
  std::uint8_t scan;
  bool operator==(const TypedKey&) const = default;
};

struct KeyResult {
  std::vector<TypedKey> keys;     // in the order they were typed
  bool toggle_fullscreen = false; // Alt+Enter: the port's own shortcut, never the game's
  bool screenshot = false;        // Print Screen: save the picture (the PC's buffer gets nothing)
  bool pause = false;             // Pause: everything stops until the next key press
};

// The keys as the PC's keyboard has them, whatever the host calls them.
enum class HostKey : std::uint8_t {
  other,      // gives the buffer nothing by itself (Shift, Ctrl, the lock keys ...)
  character,  // a key that types a character: KeyDown::character says which
  enter, keypad_enter, escape, backspace, tab,
  up, down, left, right, home, end, page_up, page_down, insert, del,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  keypad_0, keypad_1, keypad_2, keypad_3, keypad_4, keypad_5, keypad_6, keypad_7, keypad_8, keypad_9,
  keypad_period,
  print_screen, pause,
};

struct KeyDown {
  HostKey key = HostKey::other;
  char character = 0;  // HostKey::character: the key's own ASCII character, unshifted ('a', '1', '-')
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool numlock = false;  // with NumLock on the keypad's digits type digits
  bool repeat = false;   // the host's key repeat
};

// A key press. Characters themselves come from the host's text (translate_text), so
// the layout and Shift decide them; the press gives what types no text: Enter, Esc,
// the cursor and function keys, Alt and Ctrl combinations.
void translate_key_down(const KeyDown& press, KeyResult& out);

// Text the host typed (UTF-8): each printable ASCII character as its byte; other
// characters are skipped whole. The host drops text typed while Alt is held, because
// the PC gives Alt+1 as 0, 120 only.
void translate_text(const char* utf8, KeyResult& out);

// The PC scan code that Alt gives with a letter, digit, '-' or '='; 0 when none.
std::uint8_t alt_scan_code(char c);
// The same for a letter or a digit only (the Alt keys a key script names and a terminal
// sends as Esc and the key); 0 for any other character.
std::uint8_t alt_letter_digit_scan(char c);
// The letter (upper case) or digit whose Alt+ gives scan, or 0 when none does.
char alt_letter_digit(std::uint8_t scan);

}  // namespace pc::machine
