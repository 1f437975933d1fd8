// The gamepad through the window backend, with SDL's virtual joystick on the dummy
// video driver: each button types its key into the type-ahead buffer, a held direction
// repeats like a held key (first after 500 ms, then 10 a second), the d-pad and the
// stick held the same way are one key, and a pad plugged in while playing works.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "clock/vclock.h"
#include "keyboard/key_queue.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/options.h"
#include "sdl/gamepad.h"

namespace pc::machine {
namespace {

class WindowGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver's window never has the keyboard focus, and SDL holds back a
    // pad's events from a program none of whose windows has it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    Options o;
    o.mute = true;
    o.scale = 1;
    backend_ = make_window_backend(o);
    ASSERT_NE(backend_, nullptr);
    set_current_backend(backend_.get());
    std::string reason;
    ASSERT_TRUE(backend_->open_screen(reason)) << reason;
  }
  void TearDown() override {
    if (stick_ != nullptr) SDL_JoystickClose(stick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    backend_->finish();
    set_current_backend(nullptr);
    backend_.reset();
  }
  // Plugs in a virtual pad with the standard controller's buttons and axes.
  void plug_in() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device_)) << "the virtual pad has no controller mapping";
    stick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
    // The backend opens the pad at its next look at the window's events.
    spend_ns(20'000'000);
  }
  void button(SDL_GameControllerButton b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0), 0) << SDL_GetError();
  }
  void axis(SDL_GameControllerAxis a, Sint16 value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick_, a, value), 0) << SDL_GetError();
  }
  // The bytes in the buffer after the game has spent ms milliseconds.
  std::string after_ms(int ms) {
    for (int i = 0; i < ms; i += 10) spend_ns(10'000'000);
    return drain();
  }
  static std::string drain() {
    std::string out;
    while (key_waiting()) {
      if (!out.empty()) out += ' ';
      out += std::to_string(pop_key_byte());
    }
    return out;
  }

  ScopedMachine machine_;
  std::unique_ptr<Backend> backend_;
  int device_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(WindowGamepadTest, EachButtonTypesItsKey) {
  plug_in();
  struct Case {
    SDL_GameControllerButton button;
    const char* bytes;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, "70"},           // F: fire
      {SDL_CONTROLLER_BUTTON_X, "114"},          // r: stops the rocket
      {SDL_CONTROLLER_BUTTON_Y, "121"},          // y: the continue prompt's yes
      {SDL_CONTROLLER_BUTTON_START, "13"},       // Enter
      {SDL_CONTROLLER_BUTTON_BACK, "27"},        // Esc
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "52"},   // 4
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "54"},  // 6
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "0 72"},   // the Up key
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "0 80"}, // the Down key
      {SDL_CONTROLLER_BUTTON_B, ""},             // not the game's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    button(c.button, true);
    EXPECT_EQ(after_ms(100), c.bytes) << "pressed";
    button(c.button, false);
    EXPECT_EQ(after_ms(100), "") << "let go";
  }
}

TEST_F(WindowGamepadTest, AHeldDirectionRepeatsLikeAHeldKey) {
  plug_in();
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  // Virtual time here runs with the wall clock; the repeats fall at virtual times.
  std::vector<std::uint64_t> at_ns;
  const std::uint64_t start = now_ns();
  while (now_ns() - start < 1'000'000'000ULL) {
    spend_ns(5'000'000);
    while (key_waiting()) {
      EXPECT_EQ(pop_key_byte(), '6');
      at_ns.push_back(now_ns());
    }
  }
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  // Pressed at once, the first repeat 500 ms later, then one every 100 ms: 1 + 1 + 5
  // in the first second (the seventh at 1000 ms may fall either side of its end).
  ASSERT_GE(at_ns.size(), 6u);
  ASSERT_LE(at_ns.size(), 7u);
  const double first_ms = static_cast<double>(at_ns[1] - at_ns[0]) / 1e6;
  EXPECT_NEAR(first_ms, 500.0, 30.0);
  for (std::size_t i = 2; i < at_ns.size(); ++i)
    EXPECT_NEAR(static_cast<double>(at_ns[i] - at_ns[i - 1]) / 1e6, 100.0, 30.0) << "repeat " << i;
  EXPECT_EQ(after_ms(700), "") << "let go, the direction stops";
}

TEST_F(WindowGamepadTest, TheStickSteersAndThePadAndStickAreOneKey) {
  plug_in();
  axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_EQ(after_ms(100), "52") << "the stick pushed left";
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(after_ms(100), "") << "the d-pad the same way adds no key";
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_EQ(after_ms(100), "") << "still held by the d-pad";
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);
  EXPECT_EQ(after_ms(100), "") << "a stick only a little off centre types nothing";
  axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_EQ(after_ms(100), "54");
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_EQ(after_ms(100), "0 80") << "the stick pulled down: the Down key";
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(after_ms(700), "") << "let go, nothing repeats";
}

TEST_F(WindowGamepadTest, APadPulledOutWithADirectionHeldStopsTyping) {
  plug_in();
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(after_ms(100), "0 72");
  SDL_JoystickClose(stick_);
  stick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(device_), 0);
  device_ = -1;
  EXPECT_EQ(after_ms(800), "") << "no repeats from a pad that is gone";
  plug_in();
  button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(after_ms(100), "13") << "a pad plugged in again plays";
}

}  // namespace
}  // namespace pc::machine
#endif
