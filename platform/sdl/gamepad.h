// A gamepad (SDL's game controller) as keys of the PC's keyboard, through the table
// the page shares (keyboard/pad_keys.h): SDL's buttons and axes named as PadButton and
// PadAxis. Pads plugged in while playing work.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "key_translate.h"
#include "keyboard/pad_keys.h"

namespace pc::machine {

class GamepadKeys {
 public:
  GamepadKeys() = default;
  GamepadKeys(const GamepadKeys&) = delete;
  GamepadKeys& operator=(const GamepadKeys&) = delete;
  ~GamepadKeys();

  // Starts SDL's game controller support (the pads present arrive as device-added
  // events). False when SDL cannot: the game is then played from the keyboard only.
  bool start();
  // Closes the pads and SDL's game controller support (before SDL_Quit).
  void stop();

  // A controller event at virtual time now_ns: the keys it types (none for other events).
  std::vector<PcKey> handle(const SDL_Event& event, std::uint64_t now_ns);
  // The held direction's repeats that are due at now_ns.
  std::vector<PcKey> repeats_due(std::uint64_t now_ns) { return keys_.repeats_due(now_ns); }
  // When the next repeat is due; UINT64_MAX when no direction is held.
  std::uint64_t next_repeat_ns() const { return keys_.next_repeat_ns(); }

 private:
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  PadKeys keys_;
  bool started_ = false;
};

}  // namespace pc::machine
