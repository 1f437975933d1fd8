// The mapping from the host's key presses to the PC's key bytes and scan codes.
#include "keyboard/key_translate.h"

namespace pc::machine {
namespace {

// Scan codes of the PC keyboard's letter keys, a to z.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Keys that type no character and give an extended key (0, scan), as the PC's
// keyboard routine returns them with no shift key held.
std::uint8_t extended_scan(HostKey key, bool numlock) {
  switch (key) {
    case HostKey::up: return 72;
    case HostKey::down: return 80;
    case HostKey::left: return 75;
    case HostKey::right: return 77;
    case HostKey::home: return 71;
    case HostKey::end: return 79;
    case HostKey::page_up: return 73;
    case HostKey::page_down: return 81;
    case HostKey::insert: return 82;
    case HostKey::del: return 83;
    case HostKey::f11: return 133;
    case HostKey::f12: return 134;
    default: break;
  }
  // With NumLock off the keypad's digits are the cursor keys (with it on they type digits).
  if (!numlock) {
    switch (key) {
      case HostKey::keypad_8: return 72;
      case HostKey::keypad_2: return 80;
      case HostKey::keypad_4: return 75;
      case HostKey::keypad_6: return 77;
      case HostKey::keypad_7: return 71;
      case HostKey::keypad_1: return 79;
      case HostKey::keypad_9: return 73;
      case HostKey::keypad_3: return 81;
      case HostKey::keypad_0: return 82;
      case HostKey::keypad_period: return 83;
      default: break;
    }
  }
  return 0;
}

// F1..F10 give 59..68; with Shift 84..93, with Ctrl 94..103, with Alt 104..113.
std::uint8_t function_scan(const KeyDown& press) {
  if (press.key < HostKey::f1 || press.key > HostKey::f10) return 0;
  const int n = static_cast<int>(press.key) - static_cast<int>(HostKey::f1);
  if (press.alt) return static_cast<std::uint8_t>(104 + n);
  if (press.ctrl) return static_cast<std::uint8_t>(94 + n);
  if (press.shift) return static_cast<std::uint8_t>(84 + n);
  return static_cast<std::uint8_t>(59 + n);
}

}  // namespace

std::uint8_t alt_scan_code(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return kLetterScan[c - 'a'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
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
      out.keys.push_back({13, 0});
      return;
    case HostKey::escape: return out.keys.push_back({27, 0});
    case HostKey::backspace: return out.keys.push_back({8, 0});
    case HostKey::tab:
      if (press.shift) return out.keys.push_back({0, 15});
      return out.keys.push_back({9, 0});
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
