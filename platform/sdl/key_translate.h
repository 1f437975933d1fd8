// Window keyboard events turned into the PC keyboard's key bytes: what the game
// would have found in the type-ahead buffer had the same key been typed on the PC.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace pc::machine {

// One key for the type-ahead buffer: ascii 0 marks an extended key (0, then scan).
struct PcKey {
  std::uint8_t ascii;
  std::uint8_t scan;
  bool operator==(const PcKey&) const = default;
};

struct KeyResult {
  std::vector<PcKey> keys;        // in the order they were typed
  bool toggle_fullscreen = false; // Alt+Enter: the window's own shortcut, never the game's
  bool screenshot = false;        // Print Screen: save the picture (the PC's buffer gets nothing)
};

// Characters come from text-input events (so the layout and Shift decide them, F and
// f differ); keys that type no text (Enter, Esc, arrows, F-keys, Alt combinations)
// come from key-down events. While Alt is held the text input is dropped, because the
// PC gives Alt+1 as 0, 120 only, and the window system still sends the '1' as text.
class KeyTranslator {
 public:
  KeyResult translate(const SDL_Event& event);

 private:
  bool alt_held_ = false;  // Alt in the modifiers of the latest key event
};

// The PC scan code that Alt gives with a letter, digit, '-' or '='; 0 when none.
std::uint8_t alt_scan_code(char c);

}  // namespace pc::machine
