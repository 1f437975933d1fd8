// The window backend driven through the machine layer, on SDL's dummy video driver:
// keys from window events reach the type-ahead buffer, closing the window or a
// signal ends the run, text mode reads the terminal, and virtual time never runs
// ahead of the wall clock.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clock/vclock.h"
#include "control/run_control.h"
#include "keyboard/key_queue.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/options.h"
#include "platform/speaker.h"
#include "speaker/timeline.h"

namespace pc::machine {
namespace {

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Chosen by name, the dummy driver counts as a display: the window opens nowhere.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Options o;
    o.mute = true;
    o.scale = 1;
    backend_ = make_window_backend(o);
    ASSERT_NE(backend_, nullptr);
    set_current_backend(backend_.get());
  }
  void TearDown() override {
    if (backend_ != nullptr) backend_->finish();
    set_current_backend(nullptr);
    backend_.reset();
  }
  void open() {
    std::string reason;
    ASSERT_TRUE(backend_->open_screen(reason)) << reason;
  }
  static void push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  static void push_key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
  }
  static void push_text(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, s, sizeof e.text.text - 1);
    push(e);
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
};

TEST_F(WindowBackendTest, WindowKeysReachTheBufferInTheOrderTyped) {
  open();
  push_key(SDLK_DOWN);
  push_key('f');
  push_text("f");
  push_key(SDLK_LALT, KMOD_LALT);
  push_key('1', KMOD_LALT);
  push_text("1");
  push_key(SDLK_RETURN, KMOD_LALT);  // the window's own: full screen, no key
  push_key(SDLK_ESCAPE, KMOD_LALT);
  backend_->wait_for_key();
  EXPECT_EQ(drain(), "0 80 102 0 120 27");
}

TEST_F(WindowBackendTest, ClosingTheWindowEndsTheRunWithStatusZero) {
  open();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  try {
    backend_->wait_for_key();
    FAIL() << "wait_for_key returned with no key";
  } catch (const RunEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
}

TEST_F(WindowBackendTest, TheSpeakerIsOffWhenTheRunEnds) {
  open();
  pc::sound(3000);
  ASSERT_TRUE(speaker_state().gate_on);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_THROW(backend_->wait_for_key(), RunEnded);
  backend_->finish();
  EXPECT_FALSE(speaker_state().gate_on) << "the tone would sound on after the program";
  const SpeakerTimeline& t = speaker_timeline();
  std::vector<SpeakerEvent> last;
  t.copy(t.end_index() - 1, 1, last);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].divisor, 0) << "the timeline's last word is silence";
}

TEST_F(WindowBackendTest, ASignalEndsTheRunAtTheNextSyncPoint) {
  // A stop request belongs to the process and stays: the run is a child of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        open();
        install_stop_handlers();
        std::raise(SIGTERM);
        int status = -1;
        try {
          spend_ns(100'000'000ULL);  // passes refreshes: the backend looks at the request there
        } catch (const RunEnded& e) {
          status = e.status;
        }
        std::fprintf(stderr, "ended with %d\n", status);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "ended with 143");
}

TEST_F(WindowBackendTest, VirtualTimeNeverRunsAheadOfTheWallClock) {
  open();
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t v0 = now_ns();
  // A quarter of a second of the game's delays, in 20 ms frames.
  for (int i = 0; i < 12; ++i) spend_ns(20'000'000ULL);
  const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double virt_ms = static_cast<double>(now_ns() - v0) / 1e6;
  // Every refresh sleeps until the wall clock reaches virtual time: at most the
  // last unfinished refresh interval (16.7 ms) can be ahead.
  EXPECT_GE(wall_ms, virt_ms - 17.0);
}

TEST_F(WindowBackendTest, WhileTheGameWaitsVirtualTimeFollowsTheWallClock) {
  open();
  const std::uint64_t v0 = now_ns();
  const auto start = std::chrono::steady_clock::now();
  // A key arrives 150 ms into the wait.
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.text[0] = 'x';
    SDL_PushEvent(&e);
  });
  backend_->wait_for_key();
  typist.join();
  const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double virt_ms = static_cast<double>(now_ns() - v0) / 1e6;
  EXPECT_EQ(drain(), "120");
  EXPECT_GE(virt_ms, 140.0) << "virtual time stood still during the wait";
  EXPECT_LE(virt_ms, wall_ms + 1.0) << "virtual time ran past the wall clock";
}

// After closegraph the window stays: text mode is written to its text screen, not to
// the program's streams, and getch takes the window's keys.
TEST_F(WindowBackendTest, AfterClosegraphTheWindowShowsTextModeAndGivesItsKeys) {
  open();
  backend_->close_screen();
  EXPECT_FALSE(backend_->text_to_streams());
  push_text("y");
  EXPECT_TRUE(backend_->wait_for_key());
  EXPECT_EQ(drain(), "121");
  // A window opened for text mode alone (the graphics did not start): the same.
  backend_->finish();
  Options o;
  o.mute = true;
  o.scale = 1;
  backend_ = make_window_backend(o);
  set_current_backend(backend_.get());
  EXPECT_FALSE(backend_->text_to_streams());
  push_text("k");
  EXPECT_TRUE(backend_->wait_for_key());
  EXPECT_EQ(drain(), "107");
}

// With no display text mode is the terminal's, as when no window was ever built.
class NoDisplayTest : public WindowBackendTest {
 protected:
  void SetUp() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Options o;
    o.mute = true;
    backend_ = make_window_backend(o);
    ASSERT_NE(backend_, nullptr);
    set_current_backend(backend_.get());
    std::string reason;
    ASSERT_FALSE(backend_->open_screen(reason));
    EXPECT_TRUE(backend_->text_to_streams());
  }
};

TEST_F(NoDisplayTest, TextModeReadsTheTerminalAndReturnsAtOnceAtItsEnd) {
  // The terminal: a pipe holding "q" and then its end.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "q", 1), 1);
  close(fds[1]);
  const int saved_stdin = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  EXPECT_TRUE(backend_->wait_for_key());
  const std::string first = drain();
  // At the end of input the read returns at once with no key, so the start-up
  // error's key and the closing's last two keys do not wait.
  const bool got_key = backend_->wait_for_key();
  dup2(saved_stdin, STDIN_FILENO);
  close(saved_stdin);
  EXPECT_EQ(first, "113");
  EXPECT_FALSE(got_key) << "the end of input gives no key";
  EXPECT_FALSE(key_waiting());
}

TEST_F(NoDisplayTest, ALongWaitAtTheTerminalIsNotSleptAgainAfterwards) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int saved_stdin = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  // The key comes 0.8 s into the wait.
  std::thread typist([w = fds[1]] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(write(w, "k", 1), 1);
    close(w);
  });
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t v0 = now_ns();
  backend_->wait_for_key();
  typist.join();
  dup2(saved_stdin, STDIN_FILENO);
  close(saved_stdin);
  const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double virt_ms = static_cast<double>(now_ns() - v0) / 1e6;
  EXPECT_EQ(drain(), "107");
  EXPECT_GE(virt_ms, 790.0) << "virtual time did not follow the wall clock through the wait";
  // Catching virtual time up must not sleep through the refreshes it passed a second
  // time (that would take about as long again as the wait).
  EXPECT_LT(wall_ms, 1300.0);
}

TEST(WindowBackendDisplay, NoDisplayIsReportedAsSuch) {
  // With no display SDL quietly picks a driver that draws nowhere: that is no display.
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Options o;
  o.mute = true;
  auto b = make_window_backend(o);
  ASSERT_NE(b, nullptr);
  std::string reason;
  EXPECT_FALSE(b->open_screen(reason));
  EXPECT_EQ(reason, "no display");
  b->finish();
}

}  // namespace
}  // namespace pc::machine
#endif
