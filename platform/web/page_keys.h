// The page's keydown events turned into the PC keyboard's key bytes, through the
// translation table the window shares (keyboard/key_translate.h). A keydown names the
// physical key (`code`, as "KeyA", "ArrowUp", "Numpad8") and what it types (`key`, as
// "a", "A", "ArrowUp", "8"); the text of a press is its one-character `key`.
#pragma once

#include <string>

#include "keyboard/key_translate.h"

namespace pc::machine {

struct PageKeyEvent {
  std::string code;
  std::string key;
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool repeat = false;
};

// The press as the shared table names it.
KeyDown key_down_of(const PageKeyEvent& event);

// What the press gives: the key bytes, then the text it typed (none with Alt, whose
// combinations are scan codes alone, nor with Ctrl, whose letters are control codes).
KeyResult translate_page_key(const PageKeyEvent& event);

}  // namespace pc::machine
