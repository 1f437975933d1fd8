// Keys the player chose in the settings for the stage's moves (key-left, key-right,
// key-fire, key-stop-rocket): typing a chosen key in the stage types the game's own key
// instead. The game's keys 4, 6, F, f and r keep working. Left and Right steer and
// Space fires unless the settings say otherwise (key-left = none and the like).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc::machine {

struct ChosenKey {
  std::uint8_t ascii = 0;  // the key the player types (0: an extended key, by its scan code)
  std::uint8_t scan = 0;
  std::uint8_t types = 0;  // the game's key it types instead ('4', '6', 'F', 'r')
  std::string name;        // as the player wrote it ("a", "Left")
  bool by_default = false;  // one of the keys that come chosen, not the player's own
};

// The keys that come chosen: Left types 4, Right types 6, Space types F.
std::vector<ChosenKey> default_chosen_keys();

// Whether two keys are one key of the keyboard: a letter in either case (Shift or
// CapsLock held or not), any other character by its byte, an extended key by its scan
// code.
bool same_key(std::uint8_t ascii_a, std::uint8_t scan_a, std::uint8_t ascii_b, std::uint8_t scan_b);

// Whether chosen keys act in the game's phase (as the game names it in the trace):
// only from the stage's banner to the end of its play, where the stage's keyboard step
// takes what is typed. Everywhere else a key is what it is: an arrow stays the two bytes
// that the lock-on game and the closing's two-key wait count, and the menu and the
// prompts read the keys they always read.
bool chosen_keys_act(std::string_view phase);

// The key typed as (ascii, scan) in the game's phase, after the player's choices: a
// chosen key in the stage becomes the game's key it stands for, any other key stays as
// it is.
void apply_chosen_keys(const std::vector<ChosenKey>& chosen, std::string_view phase, std::uint8_t& ascii,
                       std::uint8_t& scan);

}  // namespace pc::machine
