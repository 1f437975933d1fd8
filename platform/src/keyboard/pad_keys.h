// A gamepad as keys of the PC's keyboard, one table for the window's pads, the page's
// pads and the page's on-screen controls: the d-pad and the left stick type 4 and 6
// (left, right) and the Up and Down keys' bytes, with the keyboard's typematic repeat
// while a direction is held; A types F (fire), X types r (stops the rocket in flight),
// Y types y (the continue prompt's yes), Start types Enter, Back types Esc. Each host
// names its buttons and axes as below; the times are virtual.
#pragma once

#include <cstdint>
#include <vector>

#include "keyboard/key_translate.h"

namespace pc::machine {

// The buttons of the standard pad, in the order of the browser's standard mapping's
// first sixteen (the window maps SDL's names to these).
// clang-format off
enum class PadButton : std::uint8_t {
  a, b, x, y, shoulder_left, shoulder_right, trigger_left, trigger_right,
  back, start, stick_left, stick_right, dpad_up, dpad_down, dpad_left, dpad_right,
};
// clang-format on
constexpr int kPadButtons = 16;
enum class PadAxis : std::uint8_t { left_x, left_y };

class PadKeys {
 public:
  // The typematic repeat of the PC's keyboard at its usual setting.
  static constexpr std::uint64_t kFirstRepeatNs = 500'000'000;
  static constexpr std::uint64_t kRepeatNs = 100'000'000;  // 10 a second
  // The stick's full push is 32767; it counts as pushed past half way, and as let go
  // below a quarter.
  static constexpr int kStickPress = 16384;
  static constexpr int kStickRelease = 8192;

  // A button pressed or let go at virtual time now_ns: the keys it types.
  std::vector<TypedKey> button(PadButton b, bool down, std::uint64_t now_ns);
  // The left stick's position on one axis (-32768 .. 32767; negative left or up).
  std::vector<TypedKey> axis(PadAxis a, int value, std::uint64_t now_ns);
  // The held direction's repeats that are due at now_ns.
  std::vector<TypedKey> repeats_due(std::uint64_t now_ns);
  // When the next repeat is due; UINT64_MAX when no direction is held.
  std::uint64_t next_repeat_ns() const { return next_repeat_ns_; }
  // Every direction let go (the pad pulled out): nothing types on.
  void let_go_of_everything();

 private:
  enum Direction { kLeft, kRight, kUp, kDown, kDirections };
  // What holds a direction down: the d-pad, the stick, or both.
  enum Source : unsigned { kPad = 1, kStick = 2 };

  std::vector<TypedKey> press(Direction d, Source s, std::uint64_t now_ns);
  void release(Direction d, Source s);

  unsigned held_[kDirections] = {};
  int repeating_ = -1;  // the direction pressed last, while it is held
  std::uint64_t next_repeat_ns_ = UINT64_MAX;
};

}  // namespace pc::machine
