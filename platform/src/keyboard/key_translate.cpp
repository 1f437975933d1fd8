// The mapping from the host's key presses to the PC's key bytes and scan codes.
#include "keyboard/key_translate.h"

#include "platform/keyboard.h"

namespace pc::machine {
namespace {

// Scan codes of the PC keyboard's letter keys, a to z.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Keys that type no character and give an extended key (0, scan), as the PC's
// keyboard routine returns them with no shift key held.
std::uint8_t extended_scan(HostKey key, bool numlock) {
  switch (key) {
    case HostKey::up: return SCAN_UP;
    case HostKey::down: return SCAN_DOWN;
    case HostKey::left: return SCAN_LEFT;
    case HostKey::right: return SCAN_RIGHT;
    case HostKey::home: return SCAN_HOME;
    case HostKey::end: return SCAN_END;
    case HostKey::page_up: return SCAN_PAGE_UP;
    case HostKey::page_down: return SCAN_PAGE_DOWN;
    case HostKey::insert: return SCAN_INSERT;
    case HostKey::del: return SCAN_DELETE;
    case HostKey::f11: return SCAN_F11;
    case HostKey::f12: return SCAN_F12;
    default: break;
  }
  // With NumLock off the keypad's digits are the cursor keys (with it on they type digits).
  if (!numlock) {
    switch (key) {
      case HostKey::keypad_8: return SCAN_UP;
      case HostKey::keypad_2: return SCAN_DOWN;
      case HostKey::keypad_4: return SCAN_LEFT;
      case HostKey::keypad_6: return SCAN_RIGHT;
      case HostKey::keypad_7: return SCAN_HOME;
      case HostKey::keypad_1: return SCAN_END;
      case HostKey::keypad_9: return SCAN_PAGE_UP;
      case HostKey::keypad_3: return SCAN_PAGE_DOWN;
      case HostKey::keypad_0: return SCAN_INSERT;
      case HostKey::keypad_period: return SCAN_DELETE;
      default: break;
    }
  }
  return 0;
}

// F1..F10, alone or with Shift, Ctrl or Alt: ten codes in a row from each first one.
std::uint8_t function_scan(const KeyDown& press) {
  if (press.key < HostKey::f1 || press.key > HostKey::f10) return 0;
  const int n = static_cast<int>(press.key) - static_cast<int>(HostKey::f1);
  if (press.alt) return static_cast<std::uint8_t>(SCAN_ALT_F1 + n);
  if (press.ctrl) return static_cast<std::uint8_t>(SCAN_CTRL_F1 + n);
  if (press.shift) return static_cast<std::uint8_t>(SCAN_SHIFT_F1 + n);
  return static_cast<std::uint8_t>(SCAN_F1 + n);
}

}  // namespace

std::uint8_t alt_scan_code(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return kLetterScan[c - 'a'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(SCAN_ALT_1 + (c - '1'));
  if (c == '0') return SCAN_ALT_0;
  if (c == '-') return SCAN_ALT_MINUS;
  if (c == '=') return SCAN_ALT_EQUALS;
  return 0;
}

std::uint8_t alt_letter_digit_scan(char c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter || (c >= '0' && c <= '9') ? alt_scan_code(c) : 0;
}

char alt_letter_digit(std::uint8_t scan) {
  for (int n = 0; n < 26; ++n)
    if (kLetterScan[n] == scan) return static_cast<char>('A' + n);
  if (scan >= SCAN_ALT_1 && scan < SCAN_ALT_1 + 9) return static_cast<char>('1' + (scan - SCAN_ALT_1));
  if (scan == SCAN_ALT_0) return '0';
  return 0;
}

void translate_key_down(const KeyDown& press, KeyResult& out) {
  switch (press.key) {
    case HostKey::print_screen:
      // Print Screen puts nothing in the PC's type-ahead buffer; the port saves the
      // picture, once a press however long it is held.
      out.screenshot = !press.repeat;
      return;
    case HostKey::pause:
      // The Pause key gives the game nothing: on the PC it stopped the machine.
      out.pause = !press.repeat;
      return;
    case HostKey::enter:
    case HostKey::keypad_enter:
      if (press.alt) {
        out.toggle_fullscreen = true;
        return;
      }
      out.keys.push_back({KEY_ENTER, 0});
      return;
    case HostKey::escape: return out.keys.push_back({KEY_ESC, 0});
    case HostKey::backspace: return out.keys.push_back({KEY_BACKSPACE, 0});
    case HostKey::tab:
      if (press.shift) return out.keys.push_back({KEY_EXTENDED, SCAN_SHIFT_TAB});
      return out.keys.push_back({KEY_TAB, 0});
    default: break;
  }
  if (const std::uint8_t scan = function_scan(press)) return out.keys.push_back({0, scan});
  if (const std::uint8_t scan = extended_scan(press.key, press.numlock)) return out.keys.push_back({0, scan});

  // Characters: typed as text, except with Alt (the scan code alone) or Ctrl
  // (the control code of a letter, which the host types as no text).
  if (press.key != HostKey::character) return;
  const char c = press.character;
  if (press.alt) {
    if (const std::uint8_t scan = alt_scan_code(c)) out.keys.push_back({0, scan});
    return;
  }
  if (press.ctrl && c >= 'a' && c <= 'z') out.keys.push_back({static_cast<std::uint8_t>(c - 'a' + 1), 0});
}

void translate_text(const char* utf8, KeyResult& out) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    // Only ASCII reaches the game; other characters (multi-byte UTF-8) are skipped whole.
    if (*p >= 32 && *p < 127) out.keys.push_back({*p, 0});
  }
}

}  // namespace pc::machine
