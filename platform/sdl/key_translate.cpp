// SDL's key codes named as the PC's keys, for the shared translation table.
#include "key_translate.h"

namespace pc::machine {
namespace {

// Lock keys show up in the modifiers; they change nothing we map here.
constexpr Uint16 kModMask = static_cast<Uint16>(~(KMOD_NUM | KMOD_CAPS | KMOD_MODE | KMOD_SCROLL));

// Named keys go through the switch, F1 to F12 by offset and printable ASCII as character. What is
// left, such as Shift, Ctrl or the lock keys, becomes other, which ends_pause relies on to ignore
// them.
HostKey host_key(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN: return HostKey::enter;
    case SDLK_KP_ENTER: return HostKey::keypad_enter;
    case SDLK_ESCAPE: return HostKey::escape;
    case SDLK_BACKSPACE: return HostKey::backspace;
    case SDLK_TAB: return HostKey::tab;
    case SDLK_UP: return HostKey::up;
    case SDLK_DOWN: return HostKey::down;
    case SDLK_LEFT: return HostKey::left;
    case SDLK_RIGHT: return HostKey::right;
    case SDLK_HOME: return HostKey::home;
    case SDLK_END: return HostKey::end;
    case SDLK_PAGEUP: return HostKey::page_up;
    case SDLK_PAGEDOWN: return HostKey::page_down;
    case SDLK_INSERT: return HostKey::insert;
    case SDLK_DELETE: return HostKey::del;
    case SDLK_KP_0: return HostKey::keypad_0;
    case SDLK_KP_1: return HostKey::keypad_1;
    case SDLK_KP_2: return HostKey::keypad_2;
    case SDLK_KP_3: return HostKey::keypad_3;
    case SDLK_KP_4: return HostKey::keypad_4;
    case SDLK_KP_5: return HostKey::keypad_5;
    case SDLK_KP_6: return HostKey::keypad_6;
    case SDLK_KP_7: return HostKey::keypad_7;
    case SDLK_KP_8: return HostKey::keypad_8;
    case SDLK_KP_9: return HostKey::keypad_9;
    case SDLK_KP_PERIOD: return HostKey::keypad_period;
    case SDLK_PRINTSCREEN: return HostKey::print_screen;
    case SDLK_PAUSE: return HostKey::pause;
    default: break;
  }
  // Needs HostKey's f1 to f12 to be consecutive and in order: SDLK_F3 is SDLK_F1 + 2, so it gives
  // f1 + 2.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<HostKey>(static_cast<int>(HostKey::f1) + (sym - SDLK_F1));
  if (sym >= 32 && sym < 127) return HostKey::character;
  return HostKey::other;
}

}  // namespace

// The character is the key's own code, not the typed text: Shift with the A key gives 'a' with
// shift set.
KeyDown key_down_of(const SDL_Keysym& keysym, bool repeat) {
  const Uint16 mod = keysym.mod & kModMask;
  KeyDown press;
  press.key = host_key(keysym.sym);
  if (press.key == HostKey::character) press.character = static_cast<char>(keysym.sym);
  press.alt = (mod & KMOD_ALT) != 0;
  press.ctrl = (mod & KMOD_CTRL) != 0;
  press.shift = (mod & KMOD_SHIFT) != 0;
  // Read from the unmasked modifiers, because kModMask has already removed KMOD_NUM from mod.
  press.numlock = (keysym.mod & KMOD_NUM) != 0;
  press.repeat = repeat;
  return press;
}

// Only a fresh press can end the pause, not a release or an auto-repeat. A false return leaves the
// translator's state untouched.
bool KeyTranslator::ends_pause(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return false;
  const KeyDown press = key_down_of(event.key.keysym, false);
  switch (press.key) {
    case HostKey::other:  // Shift, Ctrl, Alt, the lock keys
    case HostKey::pause:
    case HostKey::print_screen:
      return false;
    case HostKey::enter:
    case HostKey::keypad_enter:
      if (press.alt) return false;  // full screen, still paused
      break;
    default:
      break;
  }
  alt_held_ = press.alt;
  // SDL may send the same press again as text; translate drops that one event, so the key that
  // resumes the game is not also typed into it.
  swallow_text_ = true;
  return true;
}

KeyResult KeyTranslator::translate(const SDL_Event& event) {
  KeyResult out;
  switch (event.type) {
    case SDL_KEYDOWN:
      alt_held_ = (event.key.keysym.mod & KMOD_ALT) != 0;
      swallow_text_ = false;  // a new press: the one that ended the pause typed no text
      translate_key_down(key_down_of(event.key.keysym, event.key.repeat != 0), out);
      break;
    case SDL_KEYUP:
      alt_held_ = (event.key.keysym.mod & KMOD_ALT) != 0;
      break;
    case SDL_TEXTINPUT:
      // With Alt held, the key-down alone speaks for the key; taking its text too could enter it
      // twice.
      if (!alt_held_ && !swallow_text_) translate_text(event.text.text, out);
      // Cleared even when the text was dropped, so one resuming press costs at most one text
      // event.
      swallow_text_ = false;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace pc::machine
