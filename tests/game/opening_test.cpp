// The opening up to the "Vs" card: the title, the preface, the four passes of the title
// cards with their anchors and justifications, the pace of its delays.
#include <gtest/gtest.h>

#include "harness.h"
#include "png_snapshot.h"
#include "trace_query.h"

namespace {

using harness::Text;

struct Want {
  const char* s;
  int x, y, color, font, size, hjust, vjust;
};

// The texts of the opening in drawing order. Justification: 0 left/bottom, 1 centre, 2 right/top.
const Want kOpening[] = {
    {"Vantu VI", 320, 150, 3, 4, 8, 1, 1},
    {"Shooting Series", 320, 260, 11, 4, 8, 1, 1},
    {"Vantu VI", 321, 150, 3, 4, 8, 1, 1},
    {"Shooting Series", 321, 260, 11, 4, 8, 1, 1},
    {"Preface . . .", 320, 240, 6, 4, 8, 1, 1},
    // Pass 1 and 2: the shadow, two pixels right of and below the face.
    {"X-Investigation", 2, 2, 8, 10, 5, 0, 2},
    {"Alliance (X.I.A.)", 32, 77, 8, 10, 5, 0, 2},
    {"????? (U.F.O.)", 641, 452, 8, 10, 5, 2, 0},
    {"X-Investigation", 2, 2, 7, 10, 5, 0, 2},
    {"Alliance (X.I.A.)", 32, 77, 7, 10, 5, 0, 2},
    {"????? (U.F.O.)", 641, 452, 7, 10, 5, 2, 0},
    // Pass 3 and 4: the face, twice one pixel apart.
    {"X-Investigation", 0, 0, 2, 10, 5, 0, 2},
    {"Alliance (X.I.A.)", 30, 75, 2, 10, 5, 0, 2},
    {"X-Investigation", 1, 0, 2, 10, 5, 0, 2},
    {"Alliance (X.I.A.)", 31, 75, 2, 10, 5, 0, 2},
    {"????? (U.F.O.)", 639, 450, 4, 10, 5, 2, 0},
    {"????? (U.F.O.)", 640, 450, 4, 10, 5, 2, 0},
    {"X-Investigation", 0, 0, 10, 10, 5, 0, 2},
    {"Alliance (X.I.A.)", 30, 75, 10, 10, 5, 0, 2},
    {"X-Investigation", 1, 0, 10, 10, 5, 0, 2},
    {"Alliance (X.I.A.)", 31, 75, 10, 10, 5, 0, 2},
    {"????? (U.F.O.)", 639, 450, 12, 10, 5, 2, 0},
    {"????? (U.F.O.)", 640, 450, 12, 10, 5, 2, 0},
    {"Vs", 322, 232, 9, 0, 7, 1, 1},
    {"Vs", 320, 230, 7, 0, 7, 1, 1},
};

harness::Run opening_run(const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"--seed", "1", "--trace-text", "--max-ms", "8000"};
  args.insert(args.end(), extra.begin(), extra.end());
  return harness::run_vantu6("", args);
}

TEST(Opening, TextsInOrderWithAnchorsAndJustifications) {
  const auto run = opening_run();
  const auto t = harness::texts(harness::in_phase(run, "opening"));
  ASSERT_EQ(t.size(), std::size(kOpening)) << run.err;
  for (std::size_t n = 0; n < t.size(); n++) {
    SCOPED_TRACE(std::to_string(n) + ": " + kOpening[n].s);
    EXPECT_EQ(t[n].s, kOpening[n].s);
    EXPECT_EQ(t[n].x, kOpening[n].x);
    EXPECT_EQ(t[n].y, kOpening[n].y);
    EXPECT_EQ(t[n].color, kOpening[n].color);
    EXPECT_EQ(t[n].font, kOpening[n].font);
    EXPECT_EQ(t[n].size, kOpening[n].size);
    EXPECT_EQ(t[n].hjust, kOpening[n].hjust);
    EXPECT_EQ(t[n].vjust, kOpening[n].vjust);
  }
}

// The delays: 1000 ms on the title, 500 on the preface, 100, 200 and 400 between the passes.
TEST(Opening, PausesBetweenCards) {
  const auto run = opening_run();
  const auto t = harness::texts(harness::in_phase(run, "opening"));
  ASSERT_EQ(t.size(), std::size(kOpening)) << run.err;
  const struct { int from, to; double at_least_ms, below_ms; } gaps[] = {
      {3, 4, 1000, 1100},    // title to preface
      {4, 5, 500, 600},      // preface to pass 1
      {7, 8, 100, 200},      // pass 1 to pass 2
      {10, 11, 200, 300},    // pass 2 to pass 3
      {16, 17, 400, 500},    // pass 3 to pass 4
      {22, 23, 0, 100},      // pass 4 straight to "Vs"
  };
  for (const auto& g : gaps) {
    const double gap = t[g.to].t - t[g.from].t;
    EXPECT_GE(gap, g.at_least_ms) << "texts " << g.from << " to " << g.to;
    EXPECT_LT(gap, g.below_ms) << "texts " << g.from << " to " << g.to;
  }
  EXPECT_GE(harness::phase_t(run, "lockon") - harness::phase_t(run, "opening"), 2200);
}

// The title shows on a dark grey background; from the preface on the background is black.
// The UFO card ends at the right edge: its anchors past column 639 are clipped.
TEST(Opening, BackgroundAndCardsOnScreen) {
  const auto run = opening_run({"--snap", "500:title.png", "--snap", "1300:preface.png"});
  const auto title = harness::read_png(run.dir + "/title.png");
  const auto preface = harness::read_png(run.dir + "/preface.png");
  ASSERT_TRUE(title.ok() && preface.ok()) << run.err;
  EXPECT_EQ(title.index(5, 470), 8);
  EXPECT_EQ(preface.index(5, 470), 0);

  // Right after the "Vs" card: a snapshot at the start of the lock-on game.
  const double lockon_ms = harness::phase_t(run, "lockon");
  ASSERT_GT(lockon_ms, 0);
  const auto run2 = opening_run({"--snap", std::to_string(static_cast<long>(lockon_ms) + 1) + ":cards.png"});
  const auto cards = harness::read_png(run2.dir + "/cards.png");
  ASSERT_TRUE(cards.ok()) << run2.err;
  int green_face = 0, grey_shadow = 0, red_face = 0, edge = 0, vs = 0;
  for (int y = 0; y < 160; y++)
    for (int x = 0; x < 640; x++) {
      green_face += cards.index(x, y) == 10;
      grey_shadow += cards.index(x, y) == 7;
    }
  for (int y = 380; y <= 452; y++) {
    for (int x = 300; x < 640; x++) red_face += cards.index(x, y) == 12;
    for (int x = 630; x < 640; x++) edge += cards.index(x, y) != 0;
  }
  for (int y = 200; y <= 262; y++)
    for (int x = 260; x <= 380; x++) vs += cards.index(x, y) == 7;
  EXPECT_GT(green_face, 500);
  EXPECT_GT(grey_shadow, 100);
  EXPECT_GT(red_face, 300);
  EXPECT_GT(edge, 0) << "the UFO card should reach the last columns";
  EXPECT_GT(vs, 200);
}

}  // namespace
