// Keys the player chose in the settings for the stage's moves (key-left, key-right,
// key-fire, key-reload): typing a chosen key types the game's own key instead. The
// game's keys 4, 6, F, f and r keep working; nothing is chosen by default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::machine {

struct ChosenKey {
  std::uint8_t ascii = 0;  // the key the player types (0: an extended key, by its scan code)
  std::uint8_t scan = 0;
  std::uint8_t types = 0;  // the game's key it types instead ('4', '6', 'F', 'r')
  std::string name;        // as the player wrote it ("a", "Left")
};

// Whether two keys are one key of the keyboard: a letter in either case (Shift or
// CapsLock held or not), any other character by its byte, an extended key by its scan
// code.
bool same_key(std::uint8_t ascii_a, std::uint8_t scan_a, std::uint8_t ascii_b, std::uint8_t scan_b);

// The key typed as (ascii, scan), after the player's choices: a chosen key becomes the
// game's key it stands for, any other key stays as it is.
void apply_chosen_keys(const std::vector<ChosenKey>& chosen, std::uint8_t& ascii, std::uint8_t& scan);

}  // namespace pc::machine
