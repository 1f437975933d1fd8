// The player's chosen keys applied to a typed key.
#include "keyboard/chosen_keys.h"

#include "platform/keyboard.h"

namespace pc::machine {
namespace {

std::uint8_t lower_case(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c; }

}  // namespace

std::vector<ChosenKey> default_chosen_keys() {
  return {
      {0, SCAN_LEFT, '4', "Left", true},
      {0, SCAN_RIGHT, '6', "Right", true},
      {' ', 0, 'F', "Space", true},
  };
}

bool same_key(std::uint8_t ascii_a, std::uint8_t scan_a, std::uint8_t ascii_b, std::uint8_t scan_b) {
  // The window gives no scan code with a character, so characters compare by their byte.
  if (ascii_a != 0 || ascii_b != 0) return lower_case(ascii_a) == lower_case(ascii_b);
  return scan_a == scan_b;
}

bool chosen_keys_act(std::string_view phase) { return phase == "stage_start" || phase == "play"; }

void apply_chosen_keys(const std::vector<ChosenKey>& chosen, std::string_view phase, std::uint8_t& ascii,
                       std::uint8_t& scan) {
  if (!chosen_keys_act(phase)) return;
  for (const ChosenKey& c : chosen) {
    if (!same_key(ascii, scan, c.ascii, c.scan)) continue;
    ascii = c.types;
    scan = 0;
    return;
  }
}

}  // namespace pc::machine
