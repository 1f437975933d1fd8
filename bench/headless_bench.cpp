// How fast a headless run goes: virtual seconds of the modelled PC simulated per wall
// second, for the game's heavy kinds of work through the real services (tone sweeps,
// the console's scroll, stroked text, filled shapes) and a mix of them like a stage.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "clock/costs.h"
#include "clock/vclock.h"
#include "keyboard/key_queue.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "run/command_line.h"
#include "script/key_script.h"
#include "shell.h"
#include "speaker/timeline.h"

namespace {

using namespace pc;

// A headless machine in graphics mode with no script and no idle limit.
struct Machine {
  Machine() {
    machine::Options o;
    o.headless = true;
    o.max_ms = 1'000'000'000'000ULL;
    machine::set_options(o);
    backend = machine::make_headless_backend(o);
    machine::set_current_backend(backend.get());
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
  }
  ~Machine() {
    closegraph();
    machine::set_current_backend(nullptr);
  }
  machine::ScopedMachine fresh;
  std::unique_ptr<machine::Backend> backend;
};

// The rocket's falling tone sweep: 1000 tone changes, then the frame's pause.
void rocket_sweep() {
  for (int k = 0; k < 1000; ++k) sound(static_cast<std::uint16_t>(3000 - 2 * k));
  nosound();
  delay(20);
}

// A console line on the bottom row: the whole picture scrolls.
void console_scroll() { pc::printf("Under Developing...\n"); }

// "Rockets Reloaded!" flashing in the complex font over its box.
void stroked_text() {
  settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  for (int n = 0; n < 20; ++n) {
    setcolor(n % 3 == 0 ? YELLOW : LIGHTRED);
    outtextxy(420, 460, "Rockets Reloaded!");
    for (int k = 0; k < 21; ++k) sound(static_cast<std::uint16_t>(200 + 50 * k));
  }
  nosound();
}

// The lock-on game's growing saucer: filled ellipses with their lower arcs.
void filled_shapes() {
  for (int r = 5; r <= 79; r += 2) {
    setcolor(r % 3 == 0 ? YELLOW : (r % 3 == 1 ? RED : LIGHTRED));
    setfillstyle(SOLID_FILL, DARKGRAY);
    fillellipse(500, 350, r, r / 3 + 2);
    ellipse(500, 350 - r / 5, 200, 340, r, r / 3);
  }
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(400, 290, 600, 390, 0, 0);
}

// One stage-like frame: the sweep, some shapes, the score text, a key poll.
void mixed_frame(int n) {
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(100, 60, 540, 140, 0, 0);
  setcolor(n % 2 ? LIGHTCYAN : YELLOW);
  setfillstyle(SOLID_FILL, DARKGRAY);
  fillellipse(320, 100, 40, 15);
  line(300, 440, 340, 470);
  settextstyle(FONT_SANS_SERIF, HORIZ_DIR, 1);
  outtextxy(407, 5, "Score");
  if (n % 50 == 0) console_scroll();
  kbhit();
  rocket_sweep();
}

void run_virtual(benchmark::State& state, const std::function<void(int)>& work) {
  Machine m;
  const std::uint64_t start_ns = machine::now_ns();
  int n = 0;
  for (auto _ : state) {
    work(n++);
    // The headless run keeps the whole speaker timeline for its WAV file; a bench
    // that runs for virtual hours would only measure the growing vector.
    if (n % 256 == 0) machine::speaker_timeline().clear();
  }
  const double virtual_s = static_cast<double>(machine::now_ns() - start_ns) / 1e9;
  state.counters["virtual_s"] = benchmark::Counter(virtual_s, benchmark::Counter::kIsRate);
  state.counters["virtual_ms_per_op"] = benchmark::Counter(virtual_s * 1e3 / static_cast<double>(n));
}

void BM_RocketSweep(benchmark::State& state) { run_virtual(state, [](int) { rocket_sweep(); }); }
BENCHMARK(BM_RocketSweep);

void BM_ConsoleScroll(benchmark::State& state) {
  run_virtual(state, [](int) { console_scroll(); });
}
BENCHMARK(BM_ConsoleScroll);

void BM_StrokedText(benchmark::State& state) { run_virtual(state, [](int) { stroked_text(); }); }
BENCHMARK(BM_StrokedText);

void BM_FilledShapes(benchmark::State& state) { run_virtual(state, [](int) { filled_shapes(); }); }
BENCHMARK(BM_FilledShapes);

void BM_MixedStageFrames(benchmark::State& state) { run_virtual(state, mixed_frame); }
BENCHMARK(BM_MixedStageFrames);

// The real game for two virtual minutes: the opening and its lock-on game, the menu, and
// a stage with rockets fired and the XIA moving, until --max-ms ends the run.
void BM_GameSession(benchmark::State& state) {
  std::string text = "3000 x\n";
  for (int n = 0; n < 60; ++n) text += "+250 x\n";
  text += "wait Enter\n";
  for (int n = 0; n < 40; ++n) text += n % 2 ? "+1500 F 6\n" : "+1500 f 4 4\n";
  machine::KeyScript script;
  std::string error;
  if (!machine::parse_key_script(text, "session", script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The limit's message would fill the table; it goes nowhere while the game runs.
  const int saved_stderr = dup(2);
  std::FILE* discard = std::tmpfile();  // an unnamed file of our own, gone when closed
  const int null_fd = discard ? fileno(discard) : dup(2);
  double virtual_s = 0;
  for (auto _ : state) {
    machine::ScopedMachine fresh;
    machine::Options o;
    o.headless = true;
    o.seed = 1;
    o.max_ms = 120'000;
    machine::set_options(o);
    machine::set_loaded_key_script(&script);
    auto backend = machine::make_headless_backend(o);
    machine::set_current_backend(backend.get());
    dup2(null_fd, 2);
    try {
      vantu6::game_main();
    } catch (const machine::RunEnded&) {
    }
    dup2(saved_stderr, 2);
    virtual_s += static_cast<double>(machine::now_ns()) / 1e9;
    machine::set_current_backend(nullptr);
  }
  if (discard) std::fclose(discard); else close(null_fd);
  close(saved_stderr);
  state.counters["virtual_s"] = benchmark::Counter(virtual_s, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSession)->Unit(benchmark::kMillisecond);

}  // namespace
