// The mapping from window key events to the PC's key bytes and scan codes.
#include "key_translate.h"

namespace pc::machine {
namespace {

// Lock keys show up in the modifiers; they change nothing we map here.
constexpr Uint16 kModMask = static_cast<Uint16>(~(KMOD_NUM | KMOD_CAPS | KMOD_MODE | KMOD_SCROLL));

// Scan codes of the PC keyboard's letter keys, a to z.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Keys that type no character and give an extended key (0, scan), as the PC's
// keyboard routine returns them with no shift key held.
std::uint8_t extended_scan(SDL_Keycode sym, bool numlock) {
  switch (sym) {
    case SDLK_UP: return 72;
    case SDLK_DOWN: return 80;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_HOME: return 71;
    case SDLK_END: return 79;
    case SDLK_PAGEUP: return 73;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    case SDLK_F11: return 133;
    case SDLK_F12: return 134;
    default: break;
  }
  // With NumLock off the keypad's digits are the cursor keys (with it on they type digits).
  if (!numlock) {
    switch (sym) {
      case SDLK_KP_8: return 72;
      case SDLK_KP_2: return 80;
      case SDLK_KP_4: return 75;
      case SDLK_KP_6: return 77;
      case SDLK_KP_7: return 71;
      case SDLK_KP_1: return 79;
      case SDLK_KP_9: return 73;
      case SDLK_KP_3: return 81;
      case SDLK_KP_0: return 82;
      case SDLK_KP_PERIOD: return 83;
      default: break;
    }
  }
  return 0;
}

// F1..F10 give 59..68; with Shift 84..93, with Ctrl 94..103, with Alt 104..113.
std::uint8_t function_scan(SDL_Keycode sym, Uint16 mod) {
  if (sym < SDLK_F1 || sym > SDLK_F10) return 0;
  const int n = static_cast<int>(sym - SDLK_F1);
  if (mod & KMOD_ALT) return static_cast<std::uint8_t>(104 + n);
  if (mod & KMOD_CTRL) return static_cast<std::uint8_t>(94 + n);
  if (mod & KMOD_SHIFT) return static_cast<std::uint8_t>(84 + n);
  return static_cast<std::uint8_t>(59 + n);
}

void key_down(const SDL_Keysym& keysym, bool numlock, KeyResult& out) {
  const Uint16 mod = keysym.mod & kModMask;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const SDL_Keycode sym = keysym.sym;

  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
    if (alt) {
      out.toggle_fullscreen = true;
      return;
    }
    out.keys.push_back({13, 0});
    return;
  }
  if (sym == SDLK_ESCAPE) return out.keys.push_back({27, 0});
  if (sym == SDLK_BACKSPACE) return out.keys.push_back({8, 0});
  if (sym == SDLK_TAB) {
    if (shift) return out.keys.push_back({0, 15});
    return out.keys.push_back({9, 0});
  }
  if (const std::uint8_t scan = function_scan(sym, mod)) return out.keys.push_back({0, scan});
  if (const std::uint8_t scan = extended_scan(sym, numlock)) return out.keys.push_back({0, scan});

  // Characters: typed as text, except with Alt (the scan code alone) or Ctrl
  // (the control code of a letter, which the window system types as no text).
  if (sym >= 0 && sym < 128) {
    const char c = static_cast<char>(sym);
    if (alt) {
      if (const std::uint8_t scan = alt_scan_code(c)) out.keys.push_back({0, scan});
      return;
    }
    if (ctrl && c >= 'a' && c <= 'z') out.keys.push_back({static_cast<std::uint8_t>(c - 'a' + 1), 0});
  }
}

// The characters of a text-input event that the PC can type as one byte.
void text_input(const char* utf8, KeyResult& out) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    // Only ASCII reaches the game; other characters (multi-byte UTF-8) are skipped whole.
    if (*p >= 32 && *p < 127) out.keys.push_back({*p, 0});
  }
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

KeyResult KeyTranslator::translate(const SDL_Event& event) {
  KeyResult out;
  switch (event.type) {
    case SDL_KEYDOWN:
      alt_held_ = (event.key.keysym.mod & KMOD_ALT) != 0;
      // Print Screen puts nothing in the PC's type-ahead buffer; here it saves the
      // picture, once a press however long it is held.
      if (event.key.keysym.sym == SDLK_PRINTSCREEN) {
        out.screenshot = event.key.repeat == 0;
        break;
      }
      key_down(event.key.keysym, (event.key.keysym.mod & KMOD_NUM) != 0, out);
      break;
    case SDL_KEYUP:
      alt_held_ = (event.key.keysym.mod & KMOD_ALT) != 0;
      break;
    case SDL_TEXTINPUT:
      if (!alt_held_) text_input(event.text.text, out);
      break;
    default:
      break;
  }
  return out;
}

}  // namespace pc::machine
