// The gamepad's table: its buttons, d-pad and left stick as the PC keyboard's keys,
// with the typematic repeat of a held direction.
#include "keyboard/pad_keys.h"

#include <utility>

namespace pc::machine {
namespace {

// The keys of the four directions: 4 and 6 steer the XIA, Up and Down move the
// menu's highlight (the extended keys 0, 72 and 0, 80).
constexpr TypedKey kDirectionKey[] = {{'4', 0}, {'6', 0}, {0, 72}, {0, 80}};

struct ButtonKey {
  PadButton button;
  TypedKey key;
};
constexpr ButtonKey kButtonKeys[] = {
    {PadButton::a, {'F', 0}},     // fire
    {PadButton::x, {'r', 0}},     // stop the rocket in flight
    {PadButton::y, {'y', 0}},     // the continue prompt's yes
    {PadButton::start, {13, 0}},  // Enter
    {PadButton::back, {27, 0}},   // Esc
};

}  // namespace

std::vector<TypedKey> PadKeys::button(PadButton b, bool down, std::uint64_t now_ns) {
  int d = -1;
  switch (b) {
    case PadButton::dpad_left: d = kLeft; break;
    case PadButton::dpad_right: d = kRight; break;
    case PadButton::dpad_up: d = kUp; break;
    case PadButton::dpad_down: d = kDown; break;
    default: break;
  }
  if (d >= 0) {
    if (down) return press(static_cast<Direction>(d), kPad, now_ns);
    release(static_cast<Direction>(d), kPad);
    return {};
  }
  if (!down) return {};
  for (const ButtonKey& k : kButtonKeys)
    if (k.button == b) return {k.key};
  return {};
}

std::vector<TypedKey> PadKeys::axis(PadAxis a, int value, std::uint64_t now_ns) {
  const Direction negative = a == PadAxis::left_x ? kLeft : kUp;
  const Direction positive = a == PadAxis::left_x ? kRight : kDown;
  std::vector<TypedKey> keys;
  for (const auto& [d, sign] : {std::pair{negative, -1}, std::pair{positive, 1}}) {
    const int push = value * sign;
    if (push > kStickPress && (held_[d] & kStick) == 0) {
      keys = press(d, kStick, now_ns);
    } else if (push < kStickRelease && (held_[d] & kStick) != 0) {
      release(d, kStick);
    }
  }
  return keys;
}

std::vector<TypedKey> PadKeys::press(Direction d, Source s, std::uint64_t now_ns) {
  const bool was_held = held_[d] != 0;
  held_[d] |= s;
  // The d-pad and the stick held the same way are one key held.
  if (was_held) return {};
  repeating_ = d;
  next_repeat_ns_ = now_ns + kFirstRepeatNs;
  return {kDirectionKey[d]};
}

void PadKeys::release(Direction d, Source s) {
  held_[d] &= ~static_cast<unsigned>(s);
  if (held_[d] == 0 && repeating_ == d) {
    repeating_ = -1;
    next_repeat_ns_ = UINT64_MAX;
  }
}

void PadKeys::let_go_of_everything() {
  for (unsigned& h : held_) h = 0;
  repeating_ = -1;
  next_repeat_ns_ = UINT64_MAX;
}

std::vector<TypedKey> PadKeys::repeats_due(std::uint64_t now_ns) {
  std::vector<TypedKey> keys;
  // The repeats fall at their own times, however late they are looked at (a long
  // delay of the game's), as the keyboard's repeats enter the buffer meanwhile.
  while (repeating_ >= 0 && next_repeat_ns_ <= now_ns) {
    keys.push_back(kDirectionKey[repeating_]);
    next_repeat_ns_ += kRepeatNs;
  }
  return keys;
}

}  // namespace pc::machine
