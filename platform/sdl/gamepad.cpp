// SDL's game controllers opened and closed as they come and go, and their events
// named for the shared gamepad table.
#include "gamepad.h"

#include <optional>

namespace pc::machine {
namespace {

// Turns SDL controller events into PC key presses. After start, handle opens and closes pads as
// they come and go, and passes buttons and left-stick movement to keys_, whose answer is the keys
// to type. No pad id is passed on, so input from several pads merges into one. stop also runs from
// the destructor.
std::optional<PadButton> pad_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::stick_left;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::stick_right;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::shoulder_left;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::shoulder_right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::dpad_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::dpad_right;
    default: return std::nullopt;
  }
}

}  // namespace

GamepadKeys::~GamepadKeys() { stop(); }

// Pads are closed while the subsystem is still up; the emptied map and cleared flag keep a second
// call from closing or quitting twice.
void GamepadKeys::stop() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  keys_.let_go_of_everything();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

bool GamepadKeys::start() {
  // SDL counts subsystem starts, so a repeated call must not add one that stop's single quit would
  // leave behind.
  if (started_) return true;
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return started_;
}

std::vector<PcKey> GamepadKeys::handle(const SDL_Event& event, std::uint64_t now_ns) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which); pad != nullptr) {
        // The added event carries a device index but the removed event an instance ID, so the map
        // is keyed by the latter.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Opening an open pad again only raises SDL's reference count; this close drops that extra
        // reference and the map's pointer stays valid.
        if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);  // already open
      }
      return {};
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // A pad pulled out with a direction held must not go on typing it.
        keys_.let_go_of_everything();
      }
      return {};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Buttons without a PadButton, such as the guide button, type nothing.
      if (const auto b = pad_button(event.cbutton.button))
        return keys_.button(*b, event.type == SDL_CONTROLLERBUTTONDOWN, now_ns);
      return {};
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) return keys_.axis(PadAxis::left_x, event.caxis.value, now_ns);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) return keys_.axis(PadAxis::left_y, event.caxis.value, now_ns);
      return {};
    default:
      return {};
  }
}

}  // namespace pc::machine
