// The player's chosen keys, from a settings file through the window: in the stage a
// chosen key types the game's key it stands for (a letter in either case), every other
// key (the game's own 4, 6, F and r too) types itself, and a recording of the session
// holds the game's keys, so that it replays as the same game with no settings. Outside
// the stage, and in it with the defaults turned off, every key types itself.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "keyboard/key_queue.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/options.h"
#include "run/command_line.h"
#include "script/recorder.h"
#include "trace/trace_writer.h"

namespace pc::machine {
namespace {

class WindowChosenKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    char pattern[] = "/tmp/vantu_chosen_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (backend_) backend_->finish();
    set_current_backend(nullptr);
    backend_.reset();
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  void open_window(const std::string& settings) {
    const std::string file = dir_ + "/vantu6.ini";
    std::ofstream(file) << settings;
    const char* argv[] = {"vantu6", "--config", file.c_str(), "--mute", "--scale", "1"};
    Options o;
    std::string error;
    ASSERT_EQ(parse_command_line(6, argv, o, error), CommandLine::run) << error;
    backend_ = make_window_backend(o);
    ASSERT_NE(backend_, nullptr);
    set_current_backend(backend_.get());
    std::string reason;
    ASSERT_TRUE(backend_->open_screen(reason)) << reason;
  }
  static void push(SDL_EventType type, SDL_Keycode sym, const char* text = nullptr) {
    SDL_Event e{};
    e.type = type;
    if (text != nullptr) {
      std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    } else {
      e.key.keysym.sym = sym;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A character key as the window system gives it: the key-down, then its text.
  static void type(SDL_Keycode sym, const char* text) {
    push(SDL_KEYDOWN, sym);
    push(SDL_TEXTINPUT, 0, text);
  }
  static std::string bytes_typed() {
    std::string bytes;
    while (key_waiting()) bytes += (bytes.empty() ? "" : " ") + std::to_string(pop_key_byte());
    return bytes;
  }

  ScopedMachine machine_;
  std::string dir_;
  std::unique_ptr<Backend> backend_;
};

TEST_F(WindowChosenKeysTest, AChosenKeyTypesTheGameKeyItStandsFor) {
  open_window("key-right = Right\nkey-reload = t\n");
  game_phase() = "play";
  recording().on = true;
  push(SDL_KEYDOWN, SDLK_LEFT);
  push(SDL_KEYDOWN, SDLK_RIGHT);
  type(SDLK_SPACE, " ");
  type('t', "T");  // with Shift or CapsLock
  type('6', "6");
  push(SDL_KEYDOWN, SDLK_UP);
  backend_->wait_for_key();
  // Left, Right, Space, T as 4, 6, F, r; the game's own 6 and the Up key as themselves.
  EXPECT_EQ(bytes_typed(), "52 54 70 114 54 0 72");
  std::string recorded;
  for (const Recording::Key& k : recording().keys) recorded += key_token(k.ascii, k.scan) + " ";
  EXPECT_EQ(recorded, "4 6 F r 6 Up ");
}

TEST_F(WindowChosenKeysTest, WithNoKeysChosenOrOutsideTheStageEveryKeyTypesItself) {
  struct Case {
    const char* settings;
    const char* phase;
  };
  const Case cases[] = {
      {"key-left = none\nkey-fire = none\n", "play"},
      {"volume = 50\n", "lockon"},
      {"key-reload = t\n", "menu"},
      {"key-reload = t\n", "textmode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + " in " + c.phase);
    open_window(c.settings);
    game_phase() = c.phase;
    push(SDL_KEYDOWN, SDLK_LEFT);
    type(SDLK_SPACE, " ");
    type('t', "t");
    type('f', "f");
    backend_->wait_for_key();
    EXPECT_EQ(bytes_typed(), "0 75 32 116 102");
    backend_->finish();
    set_current_backend(nullptr);
    backend_.reset();
  }
}

}  // namespace
}  // namespace pc::machine
#endif
