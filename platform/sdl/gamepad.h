// A gamepad (SDL's game controller) as keys of the PC's keyboard: the d-pad and the
// left stick type 4 and 6 (left, right) and the Up and Down keys' bytes, with the
// keyboard's typematic repeat while a direction is held; A types F (fire), X types r
// (stops the rocket in flight), Start types Enter, Back types Esc. Pads plugged in while
// playing work.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "key_translate.h"

namespace pc::machine {

class GamepadKeys {
 public:
  // The typematic repeat of the PC's keyboard at its usual setting.
  static constexpr std::uint64_t kFirstRepeatNs = 500'000'000;
  static constexpr std::uint64_t kRepeatNs = 100'000'000;  // 10 a second
  // The stick counts as pushed past half way, and as let go below a quarter.
  static constexpr int kStickPress = 16384;
  static constexpr int kStickRelease = 8192;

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
  std::vector<PcKey> repeats_due(std::uint64_t now_ns);
  // When the next repeat is due; UINT64_MAX when no direction is held.
  std::uint64_t next_repeat_ns() const;

 private:
  enum Direction { kLeft, kRight, kUp, kDown, kDirections };
  // What holds a direction down: the d-pad, the stick, or both.
  enum Source : unsigned { kPad = 1, kStick = 2 };

  std::vector<PcKey> press(Direction d, Source s, std::uint64_t now_ns);
  void release(Direction d, Source s);
  std::vector<PcKey> stick(int value, Direction negative, Direction positive, std::uint64_t now_ns);
  void let_go_of_everything();

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  unsigned held_[kDirections] = {};
  int repeating_ = -1;  // the direction pressed last, while it is held
  std::uint64_t next_repeat_ns_ = UINT64_MAX;
  bool started_ = false;
};

}  // namespace pc::machine
