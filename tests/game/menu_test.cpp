// The main menu: which key bytes choose what, how the highlight moves and what it draws.
#include <gtest/gtest.h>

#include "harness.h"
#include "png_snapshot.h"
#include "trace_query.h"

namespace {

using harness::Text;

const std::vector<std::string> kMenuArgs = {"--skip-opening", "--seed", "1", "--trace-text", "--max-ms", "5000"};

struct ResultCase {
  const char* keys;            // typed at the first wait for a key
  std::vector<long> results;   // the menu results in order
};

TEST(Menu, KeysChooseResults) {
  const ResultCase cases[] = {
      {"Enter", {0}},
      {"Down Enter", {1}},
      {"Down Down Enter", {2}},
      {"Esc", {1}},
      {"q", {1}},
      {"x", {999}},
      {"x x Esc", {999, 999, 1}},
      // Only the lower-case letters act.
      {"Q X Esc", {1}},
      // Arrows at the ends of the list do nothing.
      {"Up Up Enter", {0}},
      {"Down Down Down Down Enter", {2}},
      {"Down Up Down Down Up Enter", {1}},
      // Alt+F10: the exit test sees the second byte 113 and ends with 0.
      {"Alt+F10", {0}},
      {"ext:113", {0}},
      // Alt+1's second byte is 120, the code of x, but only the arrows and the exit test look at it.
      {"Alt+1 Esc", {1}},
      {"ext:120 Enter", {0}},
      {"ext:13 ext:27 Down Enter", {1}},
      {"Left Right F1 F10 Esc", {1}},
      // Bytes 128..255 compare as negative: Enter, Escape, q and x plus 128 are nothing.
      {"byte:141 byte:155 byte:241 byte:248 byte:255 Down Enter", {1}},
      {"byte:200 byte:128 x Esc", {999, 1}},
  };
  for (const ResultCase& c : cases) {
    const auto run = harness::run_vantu6(std::string("wait ") + c.keys + "\n", kMenuArgs);
    EXPECT_EQ(harness::menu_results(run), c.results) << "keys: " << c.keys << "\n" << run.err;
  }
}

// Each pass of the highlight redraws the old item in light grey and the new one in white.
struct MoveCase {
  const char* keys;
  std::vector<std::pair<int, int>> draws;  // (y, colour) of the item texts drawn after the menu
};

TEST(Menu, HighlightRedrawsOnlyOnRealMoves) {
  const MoveCase cases[] = {
      {"Up", {}},
      {"Down", {{220, 7}, {244, 15}}},
      {"Down Down Down", {{220, 7}, {244, 15}, {244, 7}, {268, 15}}},
      {"Down Up Up", {{220, 7}, {244, 15}, {244, 7}, {220, 15}}},
      {"Left Right Alt+1", {}},
  };
  const char* items[] = {"Start a New Game", "Quit    Vantu VI", "About this Game "};
  for (const MoveCase& c : cases) {
    const auto run = harness::run_vantu6(std::string("wait ") + c.keys + " Esc\n", kMenuArgs);
    const auto t = harness::texts(harness::in_phase(run, "menu"));
    ASSERT_GE(t.size(), 4u) << c.keys << "\n" << run.err;
    std::vector<std::pair<int, int>> draws;
    for (std::size_t n = 4; n < t.size(); n++) {
      EXPECT_EQ(t[n].x, 310);
      EXPECT_EQ(t[n].s, items[(t[n].y - 220) / 24]) << "item text at y " << t[n].y;
      draws.emplace_back(t[n].y, t[n].color);
    }
    EXPECT_EQ(draws, c.draws) << "keys: " << c.keys;
  }
}

TEST(Menu, DrawsHeadingAndItemsInScriptFont) {
  const auto run = harness::run_vantu6("wait Esc\n", kMenuArgs);
  const auto t = harness::texts(harness::in_phase(run, "menu"));
  ASSERT_EQ(t.size(), 4u) << run.err;
  struct Want { const char* s; int x, y, color, hjust; };
  const Want want[] = {
      {"Using Arrow Keys to facilitate this MENU", 10, 10, 15, 0},
      {"Start a New Game", 310, 220, 15, 1},
      {"Quit    Vantu VI", 310, 244, 7, 1},
      {"About this Game ", 310, 268, 7, 1},
  };
  for (int n = 0; n < 4; n++) {
    EXPECT_EQ(t[n].s, want[n].s);
    EXPECT_EQ(t[n].x, want[n].x);
    EXPECT_EQ(t[n].y, want[n].y);
    EXPECT_EQ(t[n].color, want[n].color) << want[n].s;
    EXPECT_EQ(t[n].hjust, want[n].hjust) << want[n].s;
    EXPECT_EQ(t[n].vjust, 1) << want[n].s;
    EXPECT_EQ(t[n].font, 7);
    EXPECT_EQ(t[n].size, 2);
  }
}

// The frame is green, dotted and thick; the highlighted item is white, the others light grey.
TEST(Menu, SnapshotShowsFrameAndHighlight) {
  const auto run = harness::run_vantu6("wait snap:menu.png\nwait Down\nwait snap:down.png\nwait Esc\n", kMenuArgs);
  for (const auto& [file, white_row] : {std::pair{"menu.png", 220}, std::pair{"down.png", 244}}) {
    const auto pic = harness::read_png(run.dir + "/" + file);
    ASSERT_TRUE(pic.ok()) << file << "\n" << run.err;
    // The top edge of the frame: green and gaps, nothing else.
    int green = 0, other = 0;
    for (int x = 180; x <= 440; x++) {
      const int c = pic.index(x, 200);
      if (c == 2) green++;
      else if (c != 0) other++;
    }
    EXPECT_GT(green, 60) << file;
    EXPECT_LT(green, 230) << file << ": the frame should be dotted";
    EXPECT_EQ(other, 0) << file;
    // Each item band holds only its colour.
    for (int row : {220, 244, 268}) {
      int white = 0, grey = 0;
      for (int y = row - 8; y <= row + 8; y++)
        for (int x = 200; x <= 420; x++) {
          const int c = pic.index(x, y);
          white += c == 15;
          grey += c == 7;
        }
      if (row == white_row) {
        EXPECT_GT(white, 50) << file << " row " << row;
      } else {
        EXPECT_EQ(white, 0) << file << " row " << row;
        EXPECT_GT(grey, 50) << file << " row " << row;
      }
    }
  }
}

}  // namespace
