// Window keyboard events turned into the PC keyboard's key bytes, through the
// translation table the page shares (keyboard/key_translate.h): SDL's key codes are
// named as HostKey, SDL's text-input events are the typed text.
#pragma once

#include <SDL.h>

#include "keyboard/key_translate.h"

namespace pc::machine {

using PcKey = TypedKey;

// Characters come from text-input events (so the layout and Shift decide them, F and
// f differ); keys that type no text (Enter, Esc, arrows, F-keys, Alt combinations)
// come from key-down events. While Alt is held the text input is dropped, because the
// PC gives Alt+1 as 0, 120 only, and the window system still sends the '1' as text.
class KeyTranslator {
 public:
  KeyResult translate(const SDL_Event& event);

  // While paused: true for a key-down that ends the pause (any key but the Pause key
  // itself, the shift and lock keys and the port's keys). That press never reaches the game,
  // nor the text the window system sends after it.
  bool ends_pause(const SDL_Event& event);

 private:
  bool alt_held_ = false;     // Alt in the modifiers of the latest key event
  bool swallow_text_ = false; // the text of the press that ended a pause is still to come
};

// The key a window key code stands for.
KeyDown key_down_of(const SDL_Keysym& keysym, bool repeat);

}  // namespace pc::machine
