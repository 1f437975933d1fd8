// The stage's sprites drawn straight into the framebuffer (the rocket gauge, the
// XIA's leg spread, the flame frames, the rocket and its erasing, the drawing state
// each leaves in force) and the inclusive edges of the three hit boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "graphics/screen.h"
#include "screen_picture.h"
#include "sprites.h"
#include "state.h"

namespace {

using harness::Box;
using harness::count_lit;
using harness::lit_box;
using harness::picture;
using pc::machine::screen;

// The fixture gives each test a graphics mode, thin solid lines and a cleared screen, so pixels
// can be checked at absolute coordinates. It does not reset the game's globals: rock_x and rock_y
// keep what the previous test in the same process left there, so a test that checks them must set
// them or call the code that does.
class Sprites : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = pc::DETECT;
    int mode = 0;
    pc::initgraph(&driver, &mode, "");
    // The expected extents are exact to the pixel and count on outlines one pixel wide; a thicker
    // line style would shift them.
    pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
    pc::cleardevice();
  }

  // Returns the colour index at a point, with 0 as the background, so a pixel drawn black cannot
  // be told from one never drawn.
  static int at(int x, int y) { return screen().at(x, y); }
};

TEST_F(Sprites, GaugeDrawsNineMinusNoRockIconsFromTheLeftAndLeavesItsCounters) {
  // The icons are 25 pixels apart from x 10; rock_x is left where the next would go.
  struct Case {
    int no_rock;
    int drawn;
    int rock_x_after;
  };
  // The count drawn is 9 - no_rock, but not below 0, and rock_x ends at 10 + 25 * drawn. For
  // no_rock 4 that is 5 icons and 10 + 125 = 135; for 12 the count stays 0 and rock_x stays at 10.
  const Case cases[] = {{-1, 10, 260}, {0, 9, 235}, {4, 5, 135}, {8, 1, 35}, {9, 0, 10}, {12, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rock_left(" + std::to_string(c.no_rock) + ")");
    pc::cleardevice();
    // The fill colour is preset to 7 so that the cases drawing nothing can show it untouched. No
    // case that draws ends on 7: their last icons leave 13, 12, 8 and 4.
    pc::setfillstyle(pc::SOLID_FILL, 7);
    vantu6::rock_left(c.no_rock);
    // The icons' bodies as the runs of lit pixels across row 465, left to right.
    struct Run {
      int left, right, colour;
    };
    std::vector<Run> bodies;
    // A lit pixel extends the last run when it directly follows it and opens a new one otherwise,
    // so one dark column is enough to separate two icons. Lit pixels at 12, 13 and 15 would give
    // the runs 12 to 13 and 15 to 15.
    for (int x = 0; x < 640; ++x) {
      if (at(x, 465) == 0) continue;
      if (bodies.empty() || bodies.back().right != x - 1) bodies.push_back({x, x, -1});
      bodies.back().right = x;
    }
    // This has to be an ASSERT: the loop below indexes bodies up to c.drawn and would read past
    // its end if fewer runs were found.
    ASSERT_EQ(static_cast<int>(bodies.size()), c.drawn);
    for (int n = 0; n < c.drawn; ++n) {
      Run& r = bodies[static_cast<std::size_t>(n)];
      const int middle = (r.left + r.right) / 2;
      SCOPED_TRACE("icon " + std::to_string(n) + " at x " + std::to_string(middle));
      EXPECT_EQ(middle, 20 + 25 * n) << "centred 10 pixels right of its left edge";
      EXPECT_EQ(at(middle, 465), 4 + n) << "body in colour 4 + n: red, magenta, brown ...";
      EXPECT_EQ(at(middle, 450), 15) << "nose outlined white";
      EXPECT_EQ(at(middle, 449), 0) << "nothing above the nose";
      EXPECT_EQ(at(middle, 479), 0) << "the notch between the fins";
      // Only some lit pixel among these five columns is required, so the fin's exact slant at the
      // bottom row is left open.
      int fin = 0;
      for (int x = middle - 10; x <= middle - 6; ++x) fin += at(x, 479) != 0;
      EXPECT_GT(fin, 0) << "the left fin reaches the bottom row";
    }
    EXPECT_EQ(vantu6::rock_x, c.rock_x_after);
    EXPECT_EQ(vantu6::rock_y, 480);
    EXPECT_EQ(vantu6::i, c.drawn);
    EXPECT_EQ(pc::machine::draw_state().color, 15);
    // The last icon is number drawn - 1 and has colour 4 + (drawn - 1), which is 3 + drawn: five
    // icons end on colour 8.
    EXPECT_EQ(pc::machine::draw_state().fill_color, c.drawn > 0 ? 3 + c.drawn : 7)
        << "fill colour of the last icon, untouched when none is drawn";
  }
}

TEST_F(Sprites, FullGaugeSpansTenIconsRedToLightMagenta) {
  vantu6::rock_left(-1);
  const Box b = lit_box();
  // The base corners lie on row 480, clipped: the lowest visible row starts at most a pixel in.
  EXPECT_GE(b.left, 10);
  EXPECT_LE(b.left, 11);
  EXPECT_LE(b.right, 255);
  EXPECT_GE(b.right, 254);
  EXPECT_EQ(b.top, 450);
  EXPECT_EQ(b.bottom, 479);
  EXPECT_EQ(at(20, 465), pc::RED);
  // The tenth icon, n = 9, is centred at 20 + 225 = 245 and has colour 4 + 9 = 13, light magenta.
  EXPECT_EQ(at(245, 465), pc::LIGHTMAGENTA);
}

TEST_F(Sprites, XiaLegsSpreadWhileTheBaseStays) {
  struct Case {
    int spread;
    int left_tip, right_tip;
  };
  // Each tip moves outwards by the spread, from 313 and 327: a spread of 15 gives 313 - 15 = 298
  // and 327 + 15 = 342.
  const Case cases[] = {{0, 313, 327}, {15, 298, 342}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ship(320, 400, " + std::to_string(c.spread) + ")");
    pc::cleardevice();
    vantu6::ship(320, 400, c.spread);
    // The tips are the legs' highest outline pixels on row 400, apart from the dome.
    EXPECT_EQ(at(c.left_tip, 400), pc::LIGHTRED);
    EXPECT_EQ(at(c.right_tip, 400), pc::LIGHTRED);
    // Between a spread tip and the dome the row stays empty.
    for (int x = c.left_tip + 1; x < 312; ++x) EXPECT_EQ(at(x, 400), 0) << "x " << x;
    // The gap checks do work only for the wide spread, here columns 329 to 341. With spread 0 the
    // tips stand next to the dome and neither loop runs.
    for (int x = 329; x < c.right_tip; ++x) EXPECT_EQ(at(x, 400), 0) << "x " << x;
    // The base line is outlined from corner to corner, whatever the spread.
    for (int x = 290; x <= 350; ++x) EXPECT_EQ(at(x, 440), pc::LIGHTRED) << "base x " << x;
    EXPECT_EQ(at(289, 440), 0);
    EXPECT_EQ(at(351, 440), 0);
    EXPECT_EQ(at(320, 420), 0) << "between the legs nothing is filled";
    EXPECT_EQ(at(295, 438), pc::CYAN) << "left leg filled cyan";
    EXPECT_EQ(at(345, 438), pc::CYAN) << "right leg filled cyan";
    // The stripes and the dome.
    EXPECT_EQ(at(320, 430), pc::YELLOW);
    EXPECT_EQ(at(320, 433), pc::LIGHTMAGENTA);
    EXPECT_EQ(at(320, 436), pc::YELLOW);
    EXPECT_EQ(at(320, 392), pc::YELLOW) << "top of the dome";
    EXPECT_EQ(at(320, 409), pc::GREEN) << "the short arc below the reference point";
    EXPECT_EQ(pc::machine::draw_state().color, pc::GREEN);
    EXPECT_EQ(pc::machine::draw_state().fill_color, pc::CYAN);
  }
}

TEST_F(Sprites, XiaStripesSitBetweenTheLegsAboveTheBase) {
  vantu6::ship(320, 400, 0);
  // x 310 to 330, y 428 to 441: the three stripes at y 430, 433, 436 and the base at 440.
  const std::string expect =
      ".....................\n"
      ".....................\n"
      "...###############...\n"
      ".....................\n"
      ".....................\n"
      ".....###########.....\n"
      ".....................\n"
      ".....................\n"
      "...###############...\n"
      ".....................\n"
      ".....................\n"
      ".....................\n"
      "#####################\n"
      ".....................\n";
  // The picture shows lit against unlit and not the colours, which the spread test checks. Its
  // first column is x 310, so the stripes at y 430 and 436 cover x 313 to 327 and the shorter one
  // at 433 covers 315 to 325.
  EXPECT_EQ(picture(310, 428, 21, 14), expect);
}

TEST_F(Sprites, FlameFramesGrowAndTheBlackFramesEraseAllSmallerOnes) {
  struct Case {
    int fla;
    int tip_y;
    int outline, fill;
  };
  // g = 440: the tip at g - 18 - 1.5 * fla, truncated.
  const Case cases[] = {{0, 422, pc::LIGHTRED, pc::YELLOW},
                        {3, 417, pc::RED, pc::LIGHTRED},
                        {19, 393, pc::RED, pc::LIGHTRED},
                        {30, 377, pc::LIGHTRED, pc::YELLOW}};
  // Odd frames show the truncation: for fla 3 the tip is at 422 - 4.5 = 417.5, drawn at 417, and
  // for fla 19 at 393.5, drawn at 393.
  for (const Case& c : cases) {
    SCOPED_TRACE("flame fla " + std::to_string(c.fla));
    pc::cleardevice();
    vantu6::flame(300, 440, c.fla);
    EXPECT_EQ(at(300, c.tip_y), c.outline) << "tip";
    EXPECT_EQ(at(300, c.tip_y - 1), 0) << "nothing above the tip";
    EXPECT_EQ(at(300, 437), c.fill) << "inside, above the base";
    const Box b = lit_box();
    // The half width is 11 + fla, so frame 19 reaches from 270 to 330 while the base stays on row
    // 440.
    EXPECT_EQ(b.left, 300 - 11 - c.fla);
    EXPECT_EQ(b.right, 300 + 11 + c.fla);
    EXPECT_EQ(b.bottom, 440);
  }

  pc::cleardevice();
  // The frames are drawn over one another without clearing. The black frame 20 must therefore
  // cover the widest and tallest of them, frame 19, as well as what any narrower frame left.
  for (int fla = 0; fla < 20; ++fla) vantu6::flame(300, 440, fla);
  vantu6::flame(300, 440, 20);
  EXPECT_EQ(count_lit(), 0) << "frame 20 covers frames 0 to 19";
  EXPECT_EQ(pc::machine::draw_state().color, 0);
  EXPECT_EQ(pc::machine::draw_state().fill_color, 0);

  // The second pile starts with the black frame 20 on a screen already blank, so what frame 40 has
  // to erase comes from the frames after it.
  for (int fla = 20; fla < 40; ++fla) vantu6::flame(300, 440, fla);
  vantu6::flame(300, 440, 40);
  EXPECT_EQ(count_lit(), 0) << "frame 40 covers frames 20 to 39";
}

TEST_F(Sprites, RocketShowsOnlyItsFillAndColourZeroErasesIt) {
  vantu6::firerocket(100, 200, pc::LIGHTBLUE);
  const Box b = lit_box();
  // These are outer limits and not exact edges, because the black outline is invisible and only
  // the fill inside it counts as lit.
  EXPECT_GE(b.left, 90);
  EXPECT_LE(b.right, 110);
  EXPECT_GE(b.top, 175);
  EXPECT_LE(b.bottom, 205);
  EXPECT_EQ(at(100, 190), pc::LIGHTBLUE) << "body";
  EXPECT_EQ(at(100, 175), 0) << "the nose is outline, drawn black";
  EXPECT_EQ(pc::machine::draw_state().color, 0);
  EXPECT_EQ(pc::machine::draw_state().fill_color, pc::LIGHTBLUE);

  // The rocket's own parameters leave the gauge's globals alone.
  vantu6::rock_x = 77;
  // 77 and 88 are arbitrary marks: if firerocket stored its position in the globals, they would
  // turn into 100 and 200.
  vantu6::rock_y = 88;
  // The position matches the first call and the screen is not cleared in between, so a blank
  // result means the black fill covers the same pixels as the coloured one.
  vantu6::firerocket(100, 200, 0);
  EXPECT_EQ(count_lit(), 0);
  EXPECT_EQ(vantu6::rock_x, 77);
  EXPECT_EQ(vantu6::rock_y, 88);
}

TEST_F(Sprites, UfoAndBombKeepToTheirExtentsAndLeaveTheirColours) {
  vantu6::ufo(200, 100, 8, 2);
  Box b = lit_box();
  EXPECT_EQ(b.left, 180);
  EXPECT_EQ(b.right, 220);
  EXPECT_EQ(b.top, 86);
  EXPECT_EQ(b.bottom, 108);
  EXPECT_EQ(at(200, 105), 8) << "body filled ship_color";
  EXPECT_EQ(at(200, 108), 2) << "outlined in eye";
  EXPECT_EQ(pc::machine::draw_state().color, 2);
  EXPECT_EQ(pc::machine::draw_state().fill_color, 8);
  vantu6::ufo(200, 100, 0, 0);
  EXPECT_EQ(count_lit(), 0) << "the UFO drawn in colour 0 erases it";

  // The bomb's box is measured on the screen the erased UFO left, so any UFO pixel still lit would
  // widen it.
  vantu6::draw_bomb(300, 300);
  b = lit_box();
  EXPECT_EQ(b.left, 294);
  EXPECT_EQ(b.right, 306);
  EXPECT_EQ(b.top, 281);
  EXPECT_EQ(b.bottom, 295) << "the lowest pixel 5 above the reference point";
  EXPECT_EQ(at(300, 292), pc::LIGHTRED);
  EXPECT_EQ(pc::machine::draw_state().color, pc::DARKGRAY);
  EXPECT_EQ(pc::machine::draw_state().fill_color, pc::LIGHTRED);
}

TEST(HitBoxes, BoundsAreInclusive) {
  struct Case {
    const char* what;
    // The three checks share one signature, the object's reference point followed by the point
    // tested, which lets one table drive them all.
    int (*test)(int, int, int, int);
    int ox, oy, px, py;
    // Compared for equality, so a hit must return exactly 1 and not just some nonzero value.
    int hit;
  };
  // Measured from the reference point, the boxes are 20 to each side and 15 up and down for the
  // UFO, 35 to each side and 0 to 20 down for the tank, 7 to each side and 10 up to 20 down for
  // the bomb. Each edge is tested on its last hit and one pixel beyond. The boxes are not the
  // drawn extents: the UFO's picture reaches only 8 below its point. The negative case is again
  // the left-top corner: -10 - 20 = -30 and -5 - 15 = -20.
  const Case cases[] = {
      {"ufo right-bottom corner", vantu6::check_ufo, 100, 80, 120, 95, 1},
      {"ufo past the right", vantu6::check_ufo, 100, 80, 121, 95, 0},
      {"ufo past the bottom", vantu6::check_ufo, 100, 80, 120, 96, 0},
      {"ufo left-top corner", vantu6::check_ufo, 100, 80, 80, 65, 1},
      {"ufo past the left", vantu6::check_ufo, 100, 80, 79, 65, 0},
      {"ufo past the top", vantu6::check_ufo, 100, 80, 80, 64, 0},
      {"tank at its top y", vantu6::check_tank, 320, 400, 320, 400, 1},
      {"tank above its top y", vantu6::check_tank, 320, 400, 320, 399, 0},
      {"tank bottom edge", vantu6::check_tank, 320, 400, 320, 420, 1},
      {"tank below", vantu6::check_tank, 320, 400, 320, 421, 0},
      {"tank side edges", vantu6::check_tank, 320, 400, 285, 410, 1},
      {"tank past the left", vantu6::check_tank, 320, 400, 284, 410, 0},
      {"tank right edge", vantu6::check_tank, 320, 400, 355, 410, 1},
      {"tank past the right", vantu6::check_tank, 320, 400, 356, 410, 0},
      {"bomb 10 above", vantu6::check_bomb, 200, 300, 200, 290, 1},
      {"bomb 11 above", vantu6::check_bomb, 200, 300, 200, 289, 0},
      {"bomb 20 below", vantu6::check_bomb, 200, 300, 200, 320, 1},
      {"bomb 21 below", vantu6::check_bomb, 200, 300, 200, 321, 0},
      {"bomb side edges", vantu6::check_bomb, 200, 300, 193, 300, 1},
      {"bomb past the left", vantu6::check_bomb, 200, 300, 192, 300, 0},
      {"bomb right edge", vantu6::check_bomb, 200, 300, 207, 300, 1},
      {"bomb past the right", vantu6::check_bomb, 200, 300, 208, 300, 0},
      {"negative coordinates", vantu6::check_ufo, -10, -5, -30, -20, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.test(c.ox, c.oy, c.px, c.py), c.hit) << c.what;
  }
}

}  // namespace
