// The gamepad's buttons, d-pad and left stick as the PC keyboard's keys, with the
// typematic repeat of a held direction.
#include "gamepad.h"

namespace pc::machine {
namespace {

// The keys of the four directions: 4 and 6 steer the XIA, Up and Down move the
// menu's highlight (the extended keys 0, 72 and 0, 80).
constexpr PcKey kDirectionKey[] = {{'4', 0}, {'6', 0}, {0, 72}, {0, 80}};

}  // namespace

GamepadKeys::~GamepadKeys() { stop(); }

void GamepadKeys::stop() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  let_go_of_everything();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

bool GamepadKeys::start() {
  if (started_) return true;
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return started_;
}

std::vector<PcKey> GamepadKeys::handle(const SDL_Event& event, std::uint64_t now_ns) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which); pad != nullptr) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);  // already open
      }
      return {};
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // A pad pulled out with a direction held must not go on typing it.
        let_go_of_everything();
      }
      return {};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      int d = -1;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: d = kLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: d = kRight; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: d = kUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: d = kDown; break;
        default: break;
      }
      if (d >= 0) {
        if (down) return press(static_cast<Direction>(d), kPad, now_ns);
        release(static_cast<Direction>(d), kPad);
        return {};
      }
      if (!down) return {};
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: return {{'F', 0}};
        case SDL_CONTROLLER_BUTTON_X: return {{'r', 0}};
        case SDL_CONTROLLER_BUTTON_START: return {{13, 0}};
        case SDL_CONTROLLER_BUTTON_BACK: return {{27, 0}};
        default: return {};
      }
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) return stick(event.caxis.value, kLeft, kRight, now_ns);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) return stick(event.caxis.value, kUp, kDown, now_ns);
      return {};
    default:
      return {};
  }
}

std::vector<PcKey> GamepadKeys::stick(int value, Direction negative, Direction positive, std::uint64_t now_ns) {
  std::vector<PcKey> keys;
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

std::vector<PcKey> GamepadKeys::press(Direction d, Source s, std::uint64_t now_ns) {
  const bool was_held = held_[d] != 0;
  held_[d] |= s;
  // The d-pad and the stick held the same way are one key held.
  if (was_held) return {};
  repeating_ = d;
  next_repeat_ns_ = now_ns + kFirstRepeatNs;
  return {kDirectionKey[d]};
}

void GamepadKeys::release(Direction d, Source s) {
  held_[d] &= ~static_cast<unsigned>(s);
  if (held_[d] == 0 && repeating_ == d) {
    repeating_ = -1;
    next_repeat_ns_ = UINT64_MAX;
  }
}

void GamepadKeys::let_go_of_everything() {
  for (unsigned& h : held_) h = 0;
  repeating_ = -1;
  next_repeat_ns_ = UINT64_MAX;
}

std::vector<PcKey> GamepadKeys::repeats_due(std::uint64_t now_ns) {
  std::vector<PcKey> keys;
  // The repeats fall at their own times, however late they are looked at (a long
  // delay of the game's), as the keyboard's repeats enter the buffer meanwhile.
  while (repeating_ >= 0 && next_repeat_ns_ <= now_ns) {
    keys.push_back(kDirectionKey[repeating_]);
    next_repeat_ns_ += kRepeatNs;
  }
  return keys;
}

std::uint64_t GamepadKeys::next_repeat_ns() const { return next_repeat_ns_; }

}  // namespace pc::machine
