// The status line and the timer step: the shield strength's text and colour by
// damage, the sparkle field's width, colours and clearing by hits, the score text,
// and in play the score cycle, the heading colours and the float timers' counts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "graphics/screen.h"
#include "stage.h"
#include "stage_trace.h"
#include "state.h"

namespace {

using pc::machine::screen;

// Every test begins with graphics started, a blank screen, white as the drawing colour and the
// random generator seeded with 1. The tests lean on all of these: pixel checks need the blank
// screen, some headings are drawn in whatever colour is in force, and the sparkles come from the
// generator.
class StatusStep : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = pc::DETECT;
    int mode = 0;
    pc::initgraph(&driver, &mode, "");
    pc::cleardevice();
    pc::setcolor(pc::WHITE);
    pc::srand(1);
  }
  static int at(int x, int y) { return screen().at(x, y); }
  // The colours found in a rectangle of the screen, colour 0 left out.
  static std::set<int> colours_in(int left, int top, int right, int bottom) {
    // Both corners are included in the scan. An empty set therefore means that the rectangle is
    // wholly black, which the fade test uses to show that a message is gone.
    std::set<int> out;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (at(x, y) != 0) out.insert(at(x, y));
    return out;
  }
};

TEST_F(StatusStep, ShieldStrengthReadsTwentyMinusDamageTimesHundredInItsWarningColour) {
  struct Case {
    int tank_en;
    const char* text;
    int colour;
  };
  // The text is (20 - tank_en) * 100, so 9 gives 1100 and 16 gives 400. The cases sit on both
  // sides of each colour change: cyan up to 9, red from 10 to 15, light red from 16.
  const Case cases[] = {{0, "2000", pc::CYAN}, {9, "1100", pc::CYAN},      {10, "1000", pc::RED},
                        {15, "500", pc::RED},  {16, "400", pc::LIGHTRED}, {20, "0", pc::LIGHTRED}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tank_en " + std::to_string(c.tank_en));
    pc::cleardevice();
    vantu6::StageState s;
    s.tank_en = static_cast<vantu6::int16>(c.tank_en);
    vantu6::status_step(s);
    EXPECT_STREQ(s.xmsg, c.text);
    // The box's inside is copied now because the screen is cleared below to draw the reference
    // text.
    std::vector<std::uint8_t> drawn;
    for (int y = 21; y <= 44; ++y)
      for (int x = 408; x <= 628; ++x) drawn.push_back(static_cast<std::uint8_t>(at(x, y)));
    // The rectangle lies one pixel inside the outline, whose corners are (407, 20) and (629, 45),
    // so the text's colour must be the only one found.
    EXPECT_EQ(colours_in(408, 21, 628, 44), std::set<int>{c.colour});
    EXPECT_EQ(at(407, 20), pc::BLUE) << "the box's outline";
    EXPECT_EQ(at(629, 45), pc::BLUE);

    // The same text drawn alone, centred on (518, 28), gives the same pixels.
    pc::cleardevice();
    pc::settextstyle(pc::FONT_SANS_SERIF, pc::HORIZ_DIR, 1);
    pc::settextjustify(pc::CENTER_TEXT, 1);
    pc::setcolor(c.colour);
    pc::outtextxy(518, 28, c.text);
    // n walks the copy in the order it was filled, row by row; both loops must keep the same
    // bounds and nesting.
    std::size_t n = 0, differ = 0;
    for (int y = 21; y <= 44; ++y)
      for (int x = 408; x <= 628; ++x) differ += at(x, y) != drawn[n++];
    EXPECT_EQ(differ, 0u);
  }
}

TEST_F(StatusStep, SparkleFieldNarrowsAndChangesColourWithEachHit) {
  struct Case {
    int hit;
    int right_x;
    std::set<int> colours;
  };
  // Each hit takes 58 columns off the right edge: 241 - 58 * 3 = 67 for the last case.
  const Case cases[] = {{0, 241, {14, 15}}, {1, 183, {10, 11}}, {2, 125, {7, 8}}, {3, 67, {3, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("hit " + std::to_string(c.hit));
    pc::cleardevice();
    vantu6::StageState s;
    s.hit = static_cast<vantu6::int16>(c.hit);
    // 100 frames stay below the clearing bound of every hit count.
    for (int f = 0; f < 100; ++f) vantu6::status_step(s);
    int rightmost = 0;
    std::set<int> seen;
    for (int y = 20; y <= 45; ++y)
      for (int x = 11; x <= 300; ++x) {
        const int colour = at(x, y);
        if (colour == 0 || colour == pc::BLUE) continue;  // the field's outline
        seen.insert(colour);
        rightmost = std::max(rightmost, x);
      }
    EXPECT_EQ(seen, c.colours);
    EXPECT_LE(rightmost, c.right_x);
    // The sparkles land at random, so the outermost one may fall a little short of the edge; 8
    // columns are allowed for that.
    EXPECT_GE(rightmost, c.right_x - 8) << "the field is that wide";
    EXPECT_EQ(s.ener_count, 500);
  }
}

TEST_F(StatusStep, SparklesDrawTheirColourThenYThenX) {
  vantu6::StageState s;
  vantu6::status_step(s);
  // Seeding again with the value from SetUp replays the numbers the step has just used. The check
  // holds only if the step takes colour, y and x in this order for each sparkle, with no other
  // draw in between.
  pc::srand(1);
  for (int n = 0; n < 5; ++n) {
    const int colour = 14 + pc::random(2);
    const int dy = pc::random(26);
    const int dx = pc::random(232);
    // The outline runs from x 10 to 240 and y 20 to 45 and must end up on top of the sparkles. A
    // dx of 231 lands one column to its right and keeps its own colour.
    const bool on_outline = dx == 0 || dx == 230 || dy == 0 || dy == 25;
    EXPECT_EQ(at(10 + dx, 20 + dy), on_outline ? pc::BLUE : colour) << "sparkle " << n;
  }
}

TEST_F(StatusStep, FieldIsClearedWhenTheCounterPassesItsBound) {
  struct Case {
    int hit;
    int counter_before;
    bool cleared;
  };
  // The 5 is added before the comparison and the bound itself is still allowed: with no hits 2315
  // becomes 2320 and stays, while 2316 becomes 2321 and clears. The bounds here fit 580 * (4 -
  // hit), so three hits give 580.
  const Case cases[] = {{0, 2315, false}, {0, 2316, true}, {1, 1735, false},
                        {1, 1736, true},  {3, 575, false}, {3, 576, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("hit " + std::to_string(c.hit) + " ener_count " + std::to_string(c.counter_before));
    pc::cleardevice();
    // Old sparkles everywhere in the field.
    for (int y = 21; y <= 44; ++y)
      for (int x = 11; x <= 239; ++x) pc::putpixel(x, y, pc::LIGHTBLUE);
    // The drawing colour outlives cleardevice and a clearing step changes it, so it is set again
    // for each case; the heading check below expects white when nothing is cleared.
    pc::setcolor(pc::WHITE);
    vantu6::StageState s;
    s.hit = static_cast<vantu6::int16>(c.hit);
    s.ener_count = static_cast<vantu6::int16>(c.counter_before);
    vantu6::status_step(s);
    int old_left = 0;
    for (int y = 21; y <= 44; ++y)
      for (int x = 11; x <= 239; ++x) old_left += at(x, y) == pc::LIGHTBLUE;
    if (c.cleared) {
      EXPECT_EQ(old_left, 0);
      EXPECT_EQ(s.ener_count, 0);
      EXPECT_EQ(colours_in(407, 0, 629, 14), std::set<int>{pc::BLUE}) << "the shield heading in blue";
    } else {
      // The field holds 229 * 24 = 5496 old pixels, and the step's five new sparkles can cover at
      // most five of them.
      EXPECT_GE(old_left, 229 * 24 - 5);
      EXPECT_EQ(s.ener_count, c.counter_before + 5);
      EXPECT_EQ(colours_in(407, 0, 629, 14), std::set<int>{pc::WHITE}) << "the shield heading in the colour in force";
    }
  }
}

TEST_F(StatusStep, ScoreValueCountsBombsAndSquaredHits) {
  struct Case {
    int hit, egg_hit;
    const char* text;
  };
  // Beyond the 16-bit range the true score is shown.
  const Case cases[] = {{0, 0, "0"}, {3, 5, "14000"}, {4, 2, "24200"}, {3, 200, "33500"}, {5, 0, "37500"}};
  for (const Case& c : cases) {
    vantu6::StageState s;
    s.hit = static_cast<vantu6::int16>(c.hit);
    s.egg_hit = static_cast<vantu6::int16>(c.egg_hit);
    // The first 19 steps of the cycle show the word Score; the 20th is the first to put the value
    // in xmsg.
    for (int f = 0; f < 20; ++f) vantu6::timer_step(s);
    EXPECT_STREQ(s.xmsg, c.text) << "hit " << c.hit << " egg_hit " << c.egg_hit;
  }
}

TEST_F(StatusStep, MessagesFadeInTheNineteenthFrameCountingTheirFirst) {
  struct Case {
    const char* text;
    // A pointer to member lets one loop drive either timer; s.*c.timer reads as s.*(c.timer).
    float vantu6::StageState::*timer;
    int passes;
    int last_colour_before_black;
  };
  const Case cases[] = {{"Rockets Reloaded!", &vantu6::StageState::reload_count, 20, pc::CYAN},
                        {"Hit it !", &vantu6::StageState::hit_count, 30, pc::MAGENTA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vantu6::StageState s;
    s.*c.timer = 0.001f;  // started in frame 1, as the reload and the bomb shot start it
    int frame = 1;
    for (; frame < 40 && s.*c.timer != 0.0f; ++frame) vantu6::timer_step(s);
    // The loop adds one to frame after the step that resets the timer, so the step that did it is
    // frame - 1. The limit of 40 ends the loop if the timer never returns to zero.
    EXPECT_EQ(frame - 1, 19) << "the frame whose timer step faded the message";
    // The fade ends with the message drawn in black over itself: none of it is left.
    pc::cleardevice();
    pc::settextstyle(pc::FONT_COMPLEX, pc::HORIZ_DIR, 1);
    pc::settextjustify(pc::CENTER_TEXT, 1);
    pc::setcolor(c.last_colour_before_black);
    pc::outtextxy(440, 460, c.text);
    // This proves that the message falls inside the rectangle; otherwise the empty result after
    // the fade would prove nothing.
    EXPECT_FALSE(colours_in(345, 445, 535, 475).empty());
    // This value is already past the fade point, so a single step must fade the message.
    s.*c.timer = 0.03f;
    vantu6::timer_step(s);
    EXPECT_EQ(s.*c.timer, 0.0f);
    EXPECT_TRUE(colours_in(345, 445, 535, 475).empty());
  }
}

// The score cycle and the headings in play, read from the text events.
TEST(StatusInPlay, ScoreCycleHeadingColoursAndTimerCounts) {
  const auto run = harness::run_vantu6("wait Enter\n+4500 q\nwait Esc\n",
                                       {"--skip-opening", "--seed", "1", "--trace-text"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The first play's frames, and the texts drawn during each.
  const stage_trace::Play play = stage_trace::plays(run).at(0);
  const std::vector<stage_trace::Frame>& fs = play.frames;
  // The cycle is 51 frames long; two more show it starting again.
  ASSERT_GE(fs.size(), 53u);

  // The float timer's 19th, 20th, 50th increments, and the 51st that resets it.
  EXPECT_EQ(static_cast<float>(fs[18].real("score_count")), 0.0190000013f);
  EXPECT_EQ(static_cast<float>(fs[19].real("score_count")), 0.0200000014f);
  // The indices are one below the frame numbers. The values are compared exactly and carry the
  // rounding of repeated float additions: this one is not the float nearest 0.05, so computing the
  // timer by multiplication or in double would fail here.
  EXPECT_EQ(static_cast<float>(fs[49].real("score_count")), 0.0499999709f);
  EXPECT_EQ(fs[50].real("score_count"), 0.0);
  EXPECT_EQ(static_cast<float>(fs[51].real("score_count")), 0.001f);

  for (std::size_t f = 0; f < 53; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    std::vector<std::string> score;
    std::vector<long> score_colours, heading_colours;
    for (const auto& t : play.of(f, "text")) {
      const std::string s = harness::field(t, "s");
      if (harness::num(t, "x") == 300 && harness::num(t, "y") == 460) {
        score.push_back(s);
        score_colours.push_back(harness::num(t, "color"));
        EXPECT_EQ(harness::num(t, "font"), 1);
        EXPECT_EQ(harness::num(t, "size"), 2);
      }
      if (s == "UFO(Enemy) Energy Level" || s == "XIA(Your) Shield Strength") heading_colours.push_back(harness::num(t, "color"));
    }
    const std::size_t n = f % 51;  // the cycle restarts at frame 52
    if (n < 19) {
      EXPECT_EQ(score, std::vector<std::string>{"Score"});
      EXPECT_EQ(score_colours, std::vector<long>{15});
    } else if (n < 50) {
      EXPECT_EQ(score, std::vector<std::string>{"0"});
      EXPECT_EQ(score_colours, std::vector<long>{11});
    } else {
      EXPECT_TRUE(score.empty()) << "the 51st frame blanks the box";
    }
    // The headings take the colour left by the frame before, so they trail the score by one frame:
    // white after the word Score, light cyan after the value, black after the blanking in frame
    // 51. That is why the limits here are 20 and 51 while the score's are 19 and 50.
    long heading = 0;
    if (f == 0) heading = pc::CYAN;  // left by the sea line
    else if (f < 20) heading = pc::WHITE;
    else if (f < 51) heading = pc::LIGHTCYAN;
    else if (f == 51) heading = pc::BLACK;
    else heading = pc::WHITE;
    ASSERT_EQ(heading_colours.size(), 2u);
    EXPECT_EQ(heading_colours, (std::vector<long>{heading, heading}));
  }
}

}  // namespace
