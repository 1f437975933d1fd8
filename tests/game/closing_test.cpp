// The closing sequence: the sliding credit line and its cue texts, the burst, and the
// information file printed in rotating colours in text mode.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>

#include "harness.h"
#include "trace_query.h"

namespace {

using harness::Text;

const char* const kCredit = "Vantu VI is designed by Ondo";

// Quits at once from the menu and gives the two closing key bytes.
harness::Run closing_run(const std::string& info_file, bool with_file = true, std::vector<std::string> extra = {}) {
  harness::RunSpec spec;
  spec.script = "wait Esc\nwait Left\n";
  spec.args = {"--skip-opening", "--seed", "1", "--trace-text"};
  spec.args.insert(spec.args.end(), extra.begin(), extra.end());
  spec.cwd = harness::scratch_dir();
  spec.copy_info_file = false;
  if (with_file) harness::write_file(spec.cwd + "/aboutond.txt", info_file);
  return harness::run_vantu6(spec);
}

struct Printed {
  int byte;
  int color;
};

std::vector<Printed> printed(const harness::Run& run) {
  std::vector<Printed> out;
  for (const auto& l : harness::events(run, "cprintf"))
    out.push_back({static_cast<int>(harness::num(l, "byte")), static_cast<int>(harness::num(l, "color"))});
  return out;
}

// The colour of the character at position pos of the file.
int rotation(long pos) {
  const int colours[3] = {10, 2, 3};
  return colours[pos % 3];
}

// The credit line passes 0, 2, ..., 238; each cue text is drawn right after the credit
// line at its y, in its colour, in the menu's centred script font.
TEST(Closing, CreditLineSlidesAndCuesAppearOnTheirPass) {
  const auto run = closing_run("hi\n");
  const auto t = harness::texts(harness::in_phase(run, "closing"));
  ASSERT_FALSE(t.empty()) << run.err;
  struct Cue { int at; int color; int x, y; const char* s; };
  const Cue cues[] = {
      {20, 2, 320, 340, "Thank you for playing Vantu VI"},
      {50, 10, 320, 370, "The purpose of Vantu VI is to let you drift through"},
      {80, 10, 320, 395, "your mind & free your soul. (What a great ambition!)"},
      {100, 10, 320, 50, "But can I do it?  Whatever it does indeed!"},
      {140, 13, 320, 75, "I LOVE this game since I'm the writer."},
      {200, 10, 320, 100, "That's all.  It is the end of VANTU VI!"},
      {238, 2, 320, 460, "Me again!  Hope you can play it once more.  Bye"},
  };
  std::vector<int> credit_y;
  int last_credit_y = -1;
  std::size_t next_cue = 0;
  for (std::size_t n = 0; n < t.size(); n++) {
    EXPECT_EQ(t[n].font, 7);
    EXPECT_EQ(t[n].size, 2);
    EXPECT_EQ(t[n].hjust, 1);
    EXPECT_EQ(t[n].vjust, 1);
    if (t[n].s.rfind(kCredit, 0) == 0) {
      EXPECT_EQ(t[n].s.size(), 29u);
      EXPECT_EQ(static_cast<unsigned char>(t[n].s.back()), 252);
      EXPECT_EQ(t[n].x, 320);
      // Drawn in its colour, then erased in black.
      if (t[n].color != 0) {
        EXPECT_EQ(t[n].color, t[n].y % 8 + 8);
        credit_y.push_back(t[n].y);
        last_credit_y = t[n].y;
      }
      continue;
    }
    ASSERT_LT(next_cue, std::size(cues)) << "unexpected text " << t[n].s;
    const Cue& c = cues[next_cue++];
    EXPECT_EQ(t[n].s, c.s);
    EXPECT_EQ(last_credit_y, c.at) << c.s;
    EXPECT_EQ(t[n].color, c.color) << c.s;
    EXPECT_EQ(t[n].x, c.x);
    EXPECT_EQ(t[n].y, c.y);
  }
  EXPECT_EQ(next_cue, std::size(cues));
  ASSERT_EQ(credit_y.size(), 120u);
  for (int n = 0; n < 120; n++) EXPECT_EQ(credit_y[n], 2 * n);
}

// The burst is 80 line feeds on the graphics screen, then text mode.
TEST(Closing, BurstScrollsThenTextMode) {
  const auto run = closing_run("hi\n");
  const auto lines = harness::in_phase(run, "closing");
  const auto console = harness::only(lines, "console");
  std::string all;
  for (const auto& l : console) all += harness::field(l, "text");
  EXPECT_EQ(all, std::string(80, '\n'));
  const auto names = harness::phases(run);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[names.size() - 3], "closing");
  EXPECT_EQ(names[names.size() - 2], "textmode");
  EXPECT_EQ(names.back(), "end");
  EXPECT_EQ(run.status, 0);
}

// The colour of each character comes from its position; X and x blink in light red
// without taking a position from the rotation; a newline takes its position too.
TEST(Closing, ColoursRotateAndXBlinks) {
  const auto run = closing_run("aXbxc\nXY\n");
  const std::vector<Printed> want = {
      {'a', 10}, {'X', 140}, {'b', 3}, {'x', 140}, {'c', 2}, {'\n', 3}, {'X', 140}, {'Y', 2}, {'\n', 3}};
  const auto got = printed(run);
  ASSERT_EQ(got.size(), want.size()) << run.err;
  for (std::size_t n = 0; n < want.size(); n++) {
    EXPECT_EQ(got[n].byte, want[n].byte) << "at " << n;
    EXPECT_EQ(got[n].color, want[n].color) << "at " << n;
  }
}

// Text mode on stdout: one newline first, then every file newline as two.
TEST(Closing, NewlinesPrintTwiceAndCarriageReturnsDrop) {
  const struct {
    const char* name;
    std::string file;
    std::string out;  // stdout when it is not a terminal: plain bytes
  } cases[] = {
      {"empty", "", "\n"},
      {"two lines", "ab\ncd\n", "\nab\n\ncd\n\n"},
      {"CR LF", "ab\r\ncd", "\nab\n\ncd"},
      {"Ctrl-Z ends the file", std::string("ab\x1a") + "cd", "\nab"},
      {"tab and bell are printed as they are", "a\tb\x07", "\na\tb\x07"},
  };
  for (const auto& c : cases) {
    const auto run = closing_run(c.file);
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
  }
}

// The game keeps 500 characters; a longer file is printed whole, the rotation running on.
TEST(Closing, LongFilePrintedWhole) {
  std::string file;
  for (int n = 0; n < 1200; n++) file += static_cast<char>(n % 61 == 60 ? '\n' : 'a' + n % 23);
  const auto run = closing_run(file);
  const auto got = printed(run);
  ASSERT_EQ(got.size(), file.size()) << run.err;
  for (std::size_t n = 0; n < file.size(); n++) {
    ASSERT_EQ(got[n].byte, static_cast<unsigned char>(file[n])) << "at " << n;
    ASSERT_EQ(got[n].color, rotation(static_cast<long>(n))) << "at " << n;
  }
}

// No file, or a folder of that name: the message on stderr, nothing printed, then two keys.
TEST(Closing, MissingFileMessage) {
  const std::string message = "\nCannot open the information file.\nYou can ask Ondo to get one.";
  for (const bool folder : {false, true}) {
    harness::RunSpec spec;
    spec.script = "wait Esc\nwait Left\n";
    spec.args = {"--skip-opening", "--seed", "1"};
    spec.cwd = harness::scratch_dir();
    spec.copy_info_file = false;
    if (folder) {
      ASSERT_EQ(mkdir((spec.cwd + "/aboutond.txt").c_str(), 0755), 0);
    }
    const auto run = harness::run_vantu6(spec);
    EXPECT_EQ(run.err.rfind(message, 0), 0u) << (folder ? "folder" : "missing") << ": " << run.err;
    EXPECT_TRUE(harness::events(run, "cprintf").empty());
    EXPECT_EQ(harness::phases(run).back(), "end");
    EXPECT_EQ(run.status, 0);
  }
}

// The sequence waits for two key bytes: one plain key is not enough.
TEST(Closing, WaitsForTwoKeyBytes) {
  harness::RunSpec spec;
  spec.script = "wait Esc\nwait a\n";
  spec.args = {"--skip-opening", "--seed", "1"};
  const auto run = harness::run_vantu6(spec);
  EXPECT_EQ(harness::phases(run).back(), "textmode");
  EXPECT_NE(run.err.find("input ended while waiting for a key"), std::string::npos) << run.err;
  EXPECT_EQ(run.status, 0);
}

// The tones of the slide (by i % 6: i * 100, 1000 or i * 2) and of the burst's cascades,
// whose random(i) draws come straight from the freshly seeded generator when the menu is
// left at once. Tones of 18 Hz or less change nothing, so they are not heard.
TEST(Closing, TonesOfTheSlideAndTheBurst) {
  const auto run = closing_run("hi\n", true, {"--trace-tones"});
  std::vector<long> want;
  auto hear = [&want](long hz) {
    if (hz > 18 && (want.empty() || want.back() != hz)) want.push_back(hz);
  };
  for (long i = 0; i < 240; i += 2) hear(i % 6 == 0 ? i * 100 : i % 6 == 2 ? 1000 : i * 2);
  want.push_back(0);
  std::uint32_t state = 1;  // --seed 1
  auto random = [&state](long n) {
    state = state * 22695477u + 1u;
    return static_cast<long>(static_cast<std::int32_t>((state >> 16) & 0x7fffu) * n / 32768);
  };
  for (long i = 0; i < 80; i++) {
    switch (i % 6) {
      case 0: hear(i * 10); [[fallthrough]];
      case 1: hear(random(i)); [[fallthrough]];
      case 2: hear(200); [[fallthrough]];
      case 3: hear(i); [[fallthrough]];
      case 4: hear(i * 2); [[fallthrough]];
      default: hear(i / 3);
    }
  }
  want.push_back(0);

  std::vector<long> got;
  for (const auto& l : harness::only(harness::in_phase(run, "closing"), "tone")) {
    const long hz = harness::num(l, "hz");
    if (got.empty() || got.back() != hz) got.push_back(hz);
  }
  EXPECT_EQ(got, want) << run.err;
}

}  // namespace
