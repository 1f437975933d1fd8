// Graphics benchmarks: wall time per call on this host, and the modelled time the
// same call costs the game on the default machine profile (counter virtual_us).
#include <benchmark/benchmark.h>

#include "clock/costs.h"
#include "platform/graphics.h"
#include "clock/vclock.h"
#include "machine/machine.h"

namespace {

using namespace pc;

void enter_graphics() {
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
}

template <typename Draw>
void run(benchmark::State& state, Draw draw) {
  machine::ScopedMachine fresh;  // time 0, the default profile
  enter_graphics();
  const auto t0 = machine::now_ns();
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  const double virtual_ns = static_cast<double>(machine::now_ns() - t0);
  state.counters["virtual_us"] = virtual_ns / 1000.0 / static_cast<double>(state.iterations());
}

void BM_cleardevice(benchmark::State& state) { run(state, [] { cleardevice(); }); }

void BM_fillellipse_r80(benchmark::State& state) {
  run(state, [] {
    setcolor(YELLOW);
    setfillstyle(SOLID_FILL, DARKGRAY);
    fillellipse(320, 350, 80, 80 / 3 + 2);
  });
}

// The lock-on target's saucer grown to radius 1100: fill, outline and lower arc, all
// but the screen's part clipped.
void BM_saucer_r1100(benchmark::State& state) {
  run(state, [] {
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, DARKGRAY);
    fillellipse(320, 350, 1100, 1100 / 3 + 2);
    ellipse(320, 350 - 220, 200, 340, 1100, 1100 / 3);
  });
}

void BM_text_complex(benchmark::State& state) {
  run(state, [] {
    setcolor(CYAN);
    settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
    settextjustify(CENTER_TEXT, 1);
    outtextxy(440, 460, "Rockets Reloaded!");
  });
}

void BM_fillpoly_rocket(benchmark::State& state) {
  const int r = 320, s = 400;
  const int pts[18] = {r - 10, s + 5, r - 5, s - 5, r - 5, s - 20, r, s - 25, r + 5,
                       s - 20, r + 5, s - 5, r + 10, s + 5, r, s, r - 10, s + 5};
  run(state, [&] {
    setcolor(BLACK);
    setfillstyle(SOLID_FILL, LIGHTGREEN);
    fillpoly(9, pts);
  });
}

BENCHMARK(BM_cleardevice);
BENCHMARK(BM_fillellipse_r80);
BENCHMARK(BM_saucer_r1100);
BENCHMARK(BM_text_complex);
BENCHMARK(BM_fillpoly_rocket);

}  // namespace
