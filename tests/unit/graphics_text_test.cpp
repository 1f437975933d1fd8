// outtextxy: bitmap and stroked text placed by the justification, characters a
// font lacks, the trace of each text, every text of the game fitting where the game
// puts it, and the graphics error for a missing or damaged font file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "clock/vclock.h"
#include "graphics/bitmap_fonts.h"
#include "graphics/stroked_fonts.h"
#include "graphics/text.h"
#include "platform/graphics.h"
#include "graphics/screen.h"
#include "screen_picture.h"
#include "trace/trace_writer.h"

namespace {

namespace fs = std::filesystem;
using harness::Box;
using harness::count_lit;
using harness::fresh_graphics;
using harness::lit_box;
using harness::picture;
using namespace pc;

class Text : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(fresh_graphics(), grOk); }
};

TEST_F(Text, BitmapTextBoxIsPlacedByTheJustification) {
  // Two full blocks at size 2 fill a 32 x 16 box exactly.
  struct Case {
    int hjust, vjust, left, top;
  } cases[] = {
      {LEFT_TEXT, TOP_TEXT, 100, 100},   {CENTER_TEXT, 1, 84, 92},       {RIGHT_TEXT, BOTTOM_TEXT, 68, 84},
      {LEFT_TEXT, BOTTOM_TEXT, 100, 84}, {RIGHT_TEXT, TOP_TEXT, 68, 100}, {CENTER_TEXT, TOP_TEXT, 84, 100},
  };
  settextstyle(FONT_BITMAP, HORIZ_DIR, 2);
  for (const Case& c : cases) {
    cleardevice();
    settextjustify(c.hjust, c.vjust);
    outtextxy(100, 100, "\xDB\xDB");
    const Box b = lit_box();
    EXPECT_EQ(b.left, c.left) << c.hjust << "," << c.vjust;
    EXPECT_EQ(b.top, c.top) << c.hjust << "," << c.vjust;
    EXPECT_EQ(b.right - b.left + 1, 32);
    EXPECT_EQ(b.bottom - b.top + 1, 16);
    EXPECT_EQ(count_lit(), 32 * 16);
  }
}

TEST_F(Text, BitmapTextDrawsOnlyItsGlyphPixelsMagnified) {
  setfillstyle(SOLID_FILL, BLUE);
  bar3d(0, 0, 30, 20, 0, 0);
  setcolor(YELLOW);
  settextstyle(FONT_BITMAP, HORIZ_DIR, 2);
  outtextxy(4, 2, "A");
  const auto& s = machine::screen();
  const std::uint8_t* rows = machine::glyph8x8('A');
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const bool set = rows[r / 2] & (0x80 >> (c / 2));
      EXPECT_EQ(s.at(4 + c, 2 + r), set ? YELLOW : BLUE) << c << "," << r;
    }
}

TEST_F(Text, StrokedTextIsAnchoredOnItsAdvanceWidthAndCapitalHeight) {
  // "H" stands from the capital line to the baseline, symmetric in its advance.
  for (int font : {FONT_TRIPLEX, FONT_SANS_SERIF, FONT_COMPLEX, FONT_BOLD, FONT_EUROPEAN}) {
    settextstyle(font, HORIZ_DIR, 2);
    const machine::TextBox tb = machine::text_box("HH");
    Box at[3][3];
    for (int h = 0; h < 3; ++h)
      for (int v = 0; v < 3; ++v) {
        cleardevice();
        settextjustify(h, v);
        outtextxy(300, 200, "HH");
        at[h][v] = lit_box();
        ASSERT_FALSE(at[h][v].empty()) << font;
      }
    const Box& lt = at[LEFT_TEXT][TOP_TEXT];
    EXPECT_EQ(lt.top, 200) << font;                                   // top: the capital line at y
    EXPECT_EQ(at[LEFT_TEXT][BOTTOM_TEXT].bottom, 200) << font;        // bottom: the baseline at y
    EXPECT_NEAR((at[LEFT_TEXT][1].top + at[LEFT_TEXT][1].bottom) / 2.0, 200, 1.0) << font;
    EXPECT_GE(lt.left, 300) << font;
    EXPECT_LE(at[RIGHT_TEXT][TOP_TEXT].right, 300) << font;
    EXPECT_NEAR((at[CENTER_TEXT][TOP_TEXT].left + at[CENTER_TEXT][TOP_TEXT].right) / 2.0, 300, 1.0) << font;
    // Right justification moves the text left by its advance width, centre by half.
    EXPECT_NEAR(lt.left - at[RIGHT_TEXT][TOP_TEXT].left, tb.width, 1) << font;
    EXPECT_NEAR(lt.left - at[CENTER_TEXT][TOP_TEXT].left, tb.width / 2.0, 1) << font;
    EXPECT_NEAR(lt.bottom - lt.top, tb.height, 1) << font;
  }
}

TEST_F(Text, StrokesAreSolidThinAndInTheColourWhateverTheLineStyle) {
  settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
  setcolor(LIGHTCYAN);
  outtextxy(50, 50, "Hit it !");
  const std::string solid = picture(40, 30, 120, 40);
  for (auto p : machine::screen().pixels) EXPECT_TRUE(p == 0 || p == LIGHTCYAN);
  cleardevice();
  setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
  outtextxy(50, 50, "Hit it !");
  EXPECT_EQ(picture(40, 30, 120, 40), solid);
}

TEST_F(Text, ATextDrawnAgainAtItsPlaceGivesTheSamePixelsAndTime) {
  // The second drawing of a stroked text comes from its kept picture: the pixels and the
  // charged time must be those of drawing it stroke by stroke, off the edges too.
  struct Case {
    int font, size, hjust, vjust, x, y;
    const char* text;
  } cases[] = {
      {FONT_COMPLEX, 1, LEFT_TEXT, BOTTOM_TEXT, 440, 460, "Hit it !"},
      {FONT_EUROPEAN, 8, CENTER_TEXT, CENTER_TEXT, 320, 315, "< + >"},
      {FONT_BOLD, 5, LEFT_TEXT, TOP_TEXT, 600, 452, "????? (U.F.O.)"},
      {FONT_GOTHIC, 8, CENTER_TEXT, CENTER_TEXT, 320, -10, "Vantu VI"},
      {FONT_SANS_SERIF, 1, RIGHT_TEXT, TOP_TEXT, 5, 5, "XIA(Your) Shield Strength"},
  };
  auto& px = machine::screen().pixels;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    settextstyle(c.font, HORIZ_DIR, c.size);
    settextjustify(c.hjust, c.vjust);
    std::vector<std::uint8_t> first;
    std::int64_t first_ns = 0;
    for (int round = 0; round < 3; ++round) {
      cleardevice();
      setcolor(round == 1 ? YELLOW : LIGHTCYAN);
      const std::int64_t t0 = machine::now_ns();
      outtextxy(c.x, c.y, c.text);
      const std::int64_t spent = machine::now_ns() - t0;
      std::vector<std::uint8_t> lit(px.begin(), px.end());
      for (auto& p : lit) p = p ? 1 : 0;
      if (round == 0) {
        first = lit;
        first_ns = spent;
        continue;
      }
      EXPECT_EQ(lit, first) << "round " << round;
      EXPECT_EQ(spent, first_ns) << "round " << round;
      for (auto p : px) ASSERT_TRUE(p == 0 || p == (round == 1 ? YELLOW : LIGHTCYAN));
    }
    EXPECT_GT(std::count(first.begin(), first.end(), 1), 0);
  }
}

TEST_F(Text, ATextDrawnAtAnotherPlaceGivesThePixelsAndTimeOfDrawingItThere) {
  // A kept picture is moved only where that is exactly what drawing the strokes there
  // gives: each place of a walk (steps of one and two pixels as the closing's credit
  // line slides, across an edge and back, a long jump) against the same text drawn at
  // that place with nothing kept.
  struct Case {
    int font, size, hjust, vjust;
    const char* text;
  } cases[] = {
      {FONT_TRIPLEX_SCRIPT, 4, CENTER_TEXT, TOP_TEXT, "Vantu VI is designed by Ondo"},
      {FONT_COMPLEX, 1, LEFT_TEXT, BOTTOM_TEXT, "Hit it !"},
      {FONT_GOTHIC, 3, RIGHT_TEXT, CENTER_TEXT, "XIA(Your) Shield Strength"},
      {FONT_EUROPEAN, 8, CENTER_TEXT, CENTER_TEXT, "< + >"},
      // Moved from 251,246 to 252,240 one of its points rounds the other way.
      {FONT_COMPLEX, 9, LEFT_TEXT, CENTER_TEXT, "Vi"},
  };
  const std::pair<int, int> walk[] = {{320, 100}, {320, 102}, {321, 103}, {320, 104}, {320, 4},   {320, 2},
                                      {320, 0},   {320, 2},   {15, 200},  {16, 201},  {630, 470}, {400, 300},
                                      {401, 300}, {399, 301}, {251, 246}, {252, 240}, {320, 239}};
  auto& px = machine::screen().pixels;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    settextstyle(c.font, HORIZ_DIR, c.size);
    settextjustify(c.hjust, c.vjust);
    machine::forget_stroked_pictures();
    for (const auto& [x, y] : walk) {
      SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
      cleardevice();
      std::int64_t t0 = machine::now_ns();
      outtextxy(x, y, c.text);
      const std::int64_t kept_ns = machine::now_ns() - t0;
      const std::vector<std::uint8_t> kept(px.begin(), px.end());
      // The same place with nothing kept (and the keep as it was left, for the next step).
      cleardevice();
      machine::forget_stroked_pictures();
      t0 = machine::now_ns();
      outtextxy(x, y, c.text);
      const std::int64_t fresh_ns = machine::now_ns() - t0;
      const std::vector<std::uint8_t> fresh(px.begin(), px.end());
      EXPECT_EQ(kept, fresh);
      EXPECT_EQ(kept_ns, fresh_ns);
      EXPECT_GT(std::count_if(fresh.begin(), fresh.end(), [](std::uint8_t v) { return v != 0; }), 0);
    }
  }
}

TEST_F(Text, CharactersAStrokedFontLacksDrawNothingAndTakeNoRoom) {
  settextstyle(FONT_TRIPLEX_SCRIPT, HORIZ_DIR, 2);
  settextjustify(CENTER_TEXT, 1);
  outtextxy(320, 200, "Ondo");
  const std::string plain = picture(0, 150, 640, 100);
  for (const char* with_missing : {"Ondo\xFC", "\x01On\x7F" "do", "\xFC" "Ondo\x80"}) {
    cleardevice();
    outtextxy(320, 200, with_missing);
    EXPECT_EQ(picture(0, 150, 640, 100), plain) << with_missing;
  }
  cleardevice();
  outtextxy(320, 200, "\xFC\x10\xFF");
  EXPECT_EQ(count_lit(), 0);
}

TEST_F(Text, EachTextOfTheGameFitsWhereTheGamePutsIt) {
  struct Case {
    int font, size, hjust, vjust, x, y;
    const char* text;
    int left, top, right, bottom;  // the room it has
  } cases[] = {
      // The menu items inside their frame, one item's height apart. Lines of the about
      // screen and the credits are 20 to 30 pixels apart: descenders may reach the next line.
      {7, 2, 1, 1, 310, 220, "Start a New Game", 183, 204, 437, 232},
      {7, 2, 1, 1, 310, 244, "Quit    Vantu VI", 183, 233, 437, 256},
      {7, 2, 1, 1, 310, 268, "About this Game ", 183, 257, 437, 287},
      {7, 2, 0, 1, 10, 10, "Using Arrow Keys to facilitate this MENU", 10, 0, 639, 30},
      // The about screen and the closing credits within the screen.
      {7, 2, 1, 1, 320, 130, "you can detroy it by firing the middle UFO ONLY!", 0, 110, 639, 150},
      {7, 2, 1, 1, 320, 70, "the UFO from Roswell to the Pacific Ocean.", 0, 50, 639, 90},
      {7, 2, 2, 1, 640, 370, "Firing the UFO   F ", 400, 350, 639, 390},
      {7, 2, 0, 1, 20, 370, "-Shooting the Bombs if you can", 20, 350, 399, 390},
      {7, 2, 0, 1, 20, 390, "-Keeping the Shield Strength >= ZERO", 20, 370, 639, 410},
      {7, 2, 1, 1, 320, 395, "your mind & free your soul. (What a great ambition!)", 0, 375, 639, 415},
      {7, 2, 1, 1, 320, 460, "Me again!  Hope you can play it once more.  Bye", 0, 448, 639, 479},
      // The quotes in triplex 3.
      {1, 3, 1, 1, 320, 400, "It is just the beginning of a good day to die! - Ondo", 0, 385, 639, 420},
      {1, 3, 1, 1, 320, 40, "Vantu is the best series in this cool world - Ondo", 0, 25, 639, 60},
      // The title cards in bold 5, the second card's brackets clear of the first card's
      // descenders (down to y 63); the UFO card's end is clipped at the last column.
      {10, 5, 0, 2, 0, 0, "X-Investigation", 0, 0, 639, 63},
      {10, 5, 0, 2, 30, 75, "Alliance (X.I.A.)", 30, 64, 639, 160},
      {10, 5, 2, 0, 639, 450, "????? (U.F.O.)", 0, 370, 639, 479},
      // Gothic 8 banners and title on the screen, "Vantu VI" clear of "Shooting Series".
      {4, 8, 1, 1, 320, 150, "Vantu VI", 0, 90, 639, 205},
      {4, 8, 1, 1, 320, 260, "Shooting Series", 0, 206, 639, 330},
      {4, 8, 1, 1, 320, 240, "Stage One", 0, 170, 639, 310},
      {4, 8, 1, 1, 320, 240, "Preface . . .", 0, 170, 639, 310},
      // The sight between the lock window's lines (y 285 and 390), about as wide as the window.
      {9, 8, 1, 1, 320, 315, "< + >", 205, 286, 415, 389},
      // The stage: headings above their boxes, messages in their strip, score in its bar.
      {3, 1, 0, 1, 10, 5, "UFO(Enemy) Energy Level", 10, 0, 240, 19},
      {3, 1, 0, 1, 407, 5, "XIA(Your) Shield Strength", 407, 0, 629, 19},
      {1, 1, 1, 1, 320, 360, "Unfortunately,the XIA has just slept at the sea-bed . . .", 0, 350, 639, 375},
      {1, 1, 1, 1, 320, 360, "Caution ! XIA is sinking away Sea Level about 25329m !", 0, 350, 639, 375},
      {1, 2, 1, 1, 300, 460, "Score", 261, 451, 339, 469},
      {1, 2, 1, 1, 300, 460, "24500", 261, 451, 339, 469},
      {8, 1, 1, 1, 440, 460, "Rockets Reloaded!", 380, 450, 500, 470},
      {8, 1, 1, 1, 440, 460, "Hit it !", 380, 450, 500, 470},
      {0, 1, 2, 1, 630, 475, "FIRE  - F", 540, 470, 629, 479},
      {0, 7, 1, 1, 320, 230, "Bye!Buddy!", 0, 175, 639, 270},
  };
  for (const Case& c : cases) {
    cleardevice();
    settextstyle(c.font, HORIZ_DIR, c.size);
    settextjustify(c.hjust, c.vjust);
    outtextxy(c.x, c.y, c.text);
    const Box b = lit_box();
    ASSERT_FALSE(b.empty()) << c.text;
    EXPECT_GE(b.left, c.left) << c.text;
    EXPECT_LE(b.right, c.right) << c.text;
    EXPECT_GE(b.top, c.top) << c.text;
    EXPECT_LE(b.bottom, c.bottom) << c.text;
  }
  // The sight spans most of its window.
  cleardevice();
  settextstyle(FONT_EUROPEAN, HORIZ_DIR, 8);
  settextjustify(CENTER_TEXT, 1);
  outtextxy(320, 315, "< + >");
  EXPECT_GT(lit_box().right - lit_box().left, 150);
}

TEST_F(Text, TraceRecordsEachTextWithItsStyleWhenAsked) {
  const fs::path path = fs::temp_directory_path() / ("vantu_text_trace_" + std::to_string(::getpid()) + ".jsonl");
  for (bool text_on : {true, false}) {
    machine::TraceSettings settings;
    settings.text = text_on;
    std::string error;
    ASSERT_TRUE(machine::trace_open(path.string(), settings, error)) << error;
    setcolor(LIGHTGREEN);
    settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
    settextjustify(CENTER_TEXT, 1);
    outtextxy(440, 460, "Hit it !");
    machine::trace_close();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string trace = ss.str();
    if (!text_on) {
      EXPECT_EQ(trace.find("\"text\""), std::string::npos) << trace;
      continue;
    }
    for (const char* part : {"\"ev\":\"text\"", "\"s\":\"Hit it !\"", "\"x\":440", "\"y\":460", "\"color\":10",
                             "\"font\":8", "\"size\":1", "\"hjust\":1", "\"vjust\":1"})
      EXPECT_NE(trace.find(part), std::string::npos) << part << " in " << trace;
  }
  fs::remove(path);
}

class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vantu_fonts_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "cwd");
    fs::create_directories(dir_ / "empty");
    old_cwd_ = fs::current_path();
    // A fresh machine for each test: the font folders a test points it to go with it.
    ASSERT_EQ(fresh_graphics(), grOk);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    fresh_graphics();
  }
  fs::path dir_, old_cwd_;
};

TEST_F(FontFiles, MissingFontIsAGraphicsErrorNamingTheFile) {
  const std::vector<std::string> dirs{(dir_ / "empty").string()};
  machine::font_search_dirs() = dirs;
  fs::current_path(dir_ / "cwd");
  machine::screen().graphics_mode = false;
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  const int e = graphresult();
  EXPECT_EQ(e, grFontNotFound);
  EXPECT_NE(std::string(grapherrormsg(e)).find("rowmant.jhf"), std::string::npos) << grapherrormsg(e);
  EXPECT_EQ(graphresult(), grOk);  // reported once
  EXPECT_FALSE(machine::screen().graphics_mode);
}

TEST_F(FontFiles, DamagedFontInTheCurrentFolderIsUsedFirstAndReported) {
  fs::current_path(dir_ / "cwd");
  const std::string file = machine::stroked_font_file(FONT_COMPLEX);
  std::ofstream(dir_ / "cwd" / file) << " 2699  1JZ\n 2714 24MXRFRTST RRFSFST\n";
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  const int e = graphresult();
  EXPECT_EQ(e, grFontNotFound);
  const std::string msg = grapherrormsg(e);
  EXPECT_NE(msg.find("./" + file), std::string::npos) << msg;
  EXPECT_NE(msg.find("line 2"), std::string::npos) << msg;
}

TEST_F(FontFiles, FontInTheCurrentFolderReplacesTheSystemOne) {
  // A complex font whose "H" is one long bar: the current folder's file is the one drawn.
  fs::current_path(dir_ / "cwd");
  std::ofstream out(dir_ / "cwd" / machine::stroked_font_file(FONT_COMPLEX));
  for (int c = 32; c <= 126; ++c) out << "12345  " << (c == 'H' ? "3JZJIZI" : "1JZ") << "\n";
  out.close();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
  settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
  outtextxy(100, 100, "H");
  const Box b = lit_box();
  EXPECT_EQ(b.top, b.bottom);  // a single horizontal stroke
  EXPECT_GT(b.right - b.left, 4);
}

// A font folder's copy of a font that differs from the one built into the program by a
// single coordinate, the file's size the same, is read and drawn; the same font folder
// holding the system's copy draws what the built-in tables do.
TEST_F(FontFiles, AFontFoldersCopyThatDiffersFromTheBuiltInIsTheOneDrawn) {
  const std::string file = machine::stroked_font_file(FONT_COMPLEX);
  std::ifstream in(std::string("/usr/share/hershey-fonts/") + file, std::ios::binary);
  std::stringstream system_text;
  system_text << in.rdbuf();
  const std::string original = system_text.str();
  // The right-hand upright of the "H" (the 41st record) moved one unit right.
  std::size_t at = 0;
  for (int line = 0; line < 40; ++line) at = original.find('\n', at) + 1;
  const std::size_t pair = original.find(" R", at + 10) + 2;
  ASSERT_LT(pair, original.find('\n', at));
  std::string changed = original;
  changed[pair] = static_cast<char>(changed[pair] + 1);
  fs::create_directories(dir_ / "fonts");
  machine::font_search_dirs() = {(dir_ / "fonts").string(), "/usr/share/hershey-fonts"};
  fs::current_path(dir_ / "cwd");
  auto draw_h = [&](const std::string& text) {
    std::ofstream(dir_ / "fonts" / file, std::ios::binary) << text;
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    settextstyle(FONT_COMPLEX, HORIZ_DIR, 4);
    outtextxy(100, 100, "H");
    return picture(80, 80, 80, 80);
  };
  const std::string built_in = draw_h(original);
  const std::string read = draw_h(changed);
  EXPECT_NE(read, built_in);
  EXPECT_EQ(draw_h(original), built_in);
}

TEST_F(FontFiles, InitgraphStartsFromACleanScreenAndDefaultState) {
  ASSERT_EQ(fresh_graphics(), grOk);
  setcolor(RED);
  setfillstyle(EMPTY_FILL, BLUE);
  setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
  settextstyle(FONT_GOTHIC, HORIZ_DIR, 8);
  settextjustify(CENTER_TEXT, 1);
  setbkcolor(BROWN);
  putpixel(3, 3, WHITE);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
  EXPECT_EQ(count_lit(), 0);
  EXPECT_EQ(machine::screen().bkcolor, 0);
  EXPECT_TRUE(machine::screen().graphics_mode);
  const machine::DrawState& d = machine::draw_state();
  EXPECT_EQ(d.color, WHITE);
  EXPECT_EQ(d.fill_pattern, SOLID_FILL);
  EXPECT_EQ(d.fill_color, WHITE);
  EXPECT_EQ(d.line_style, SOLID_LINE);
  EXPECT_EQ(d.thickness, NORM_WIDTH);
  EXPECT_EQ(d.font, FONT_BITMAP);
  EXPECT_EQ(d.charsize, 1);
  EXPECT_EQ(d.hjust, LEFT_TEXT);
  EXPECT_EQ(d.vjust, TOP_TEXT);
  closegraph();
  EXPECT_FALSE(machine::screen().graphics_mode);
}

}  // namespace
