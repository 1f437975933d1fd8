// The about screen: its texts, colours and justifications, drawn in the menu's text style.
#include <gtest/gtest.h>

#include "harness.h"
#include "png_snapshot.h"
#include "trace_query.h"

namespace {

using harness::Text;

const std::vector<std::string> kArgs = {"--skip-opening", "--seed", "1", "--trace-text"};

struct Line {
  const char* s;
  int x, y, color, hjust;
};

// Every line is vertically centred and drawn in script font 2, which the menu left in force.
const Line kAbout[] = {
    {"After a long 'hide-and-seek' game,", 320, 30, 10, 1},
    {"the XIA machine finally traced", 320, 50, 10, 1},
    {"the UFO from Roswell to the Pacific Ocean.", 320, 70, 10, 1},
    {"Remember!  This UFO can produce", 320, 90, 10, 1},
    {"two virtual images beside it, so", 320, 110, 10, 1},
    {"you can detroy it by firing the middle UFO ONLY!", 320, 130, 10, 1},
    {"Instructions   Keys", 640, 300, 4, 2},
    {"Moving Left      4 ", 640, 330, 4, 2},
    {"Moving Right     6 ", 640, 350, 4, 2},
    {"Firing the UFO   F ", 640, 370, 4, 2},
    {"What you should know:", 20, 320, 3, 0},
    {"-Shooting the UFO", 20, 350, 3, 0},
    {"-Shooting the Bombs if you can", 20, 370, 3, 0},
    {"-Keeping the Shield Strength >= ZERO", 20, 390, 3, 0},
    {"", 20, 410, 3, 0},
    {"5)Vantu VI is designed by Ondo", 20, 430, 14, 0},
};

void expect_about(const std::vector<Text>& t) {
  ASSERT_EQ(t.size(), std::size(kAbout));
  for (std::size_t n = 0; n < t.size(); n++) {
    SCOPED_TRACE(kAbout[n].s);
    EXPECT_EQ(t[n].s, kAbout[n].s);
    EXPECT_EQ(t[n].x, kAbout[n].x);
    EXPECT_EQ(t[n].y, kAbout[n].y);
    EXPECT_EQ(t[n].color, kAbout[n].color);
    EXPECT_EQ(t[n].hjust, kAbout[n].hjust);
    EXPECT_EQ(t[n].vjust, 1);
    EXPECT_EQ(t[n].font, 7);
    EXPECT_EQ(t[n].size, 2);
  }
}

TEST(About, TextsInOrderWithTheMenusTextStyle) {
  const auto run = harness::run_vantu6("wait Down Down Enter\nwait Esc\n", kArgs);
  EXPECT_EQ(harness::menu_results(run), (std::vector<long>{2, 1})) << run.err;
  expect_about(harness::texts(harness::in_phase(run, "about")));
}

// Chosen again and again, the same screen is drawn on a cleared screen, the menu over it.
TEST(About, RepeatsTheSameScreenUnderTheMenu) {
  const auto run = harness::run_vantu6(
      "wait Down Down Enter\nwait Down Down Enter\nwait snap:about.png\nwait Esc\n", kArgs);
  EXPECT_EQ(harness::menu_results(run), (std::vector<long>{2, 2, 1})) << run.err;
  expect_about(harness::texts(harness::in_phase(run, "about", 0)));
  expect_about(harness::texts(harness::in_phase(run, "about", 1)));
  const auto names = harness::phases(run);
  const std::vector<std::string> want = {"menu", "about", "menu", "about", "menu", "closing", "textmode"};
  ASSERT_GE(names.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + want.size()), want);

  // Under the menu the story stays visible: light green at the top, red keys at the right.
  const auto pic = harness::read_png(run.dir + "/about.png");
  ASSERT_TRUE(pic.ok());
  int green = 0, red = 0, frame = 0;
  for (int y = 20; y <= 140; y++)
    for (int x = 0; x < 640; x++) green += pic.index(x, y) == 10;
  for (int y = 290; y <= 380; y++)
    for (int x = 440; x < 640; x++) red += pic.index(x, y) == 4;
  for (int x = 180; x <= 440; x++) frame += pic.index(x, 290) == 2;
  EXPECT_GT(green, 200);
  EXPECT_GT(red, 100);
  EXPECT_GT(frame, 50);
}

}  // namespace
