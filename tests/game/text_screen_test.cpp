// The text screen after the closing: the end snapshot of the menu demo is the
// 720 x 400 text picture, holding the information file in its rotating colours,
// and it is exactly the picture of the text that the trace says was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_picture.h"
#include "console/text_screen.h"
#include "harness.h"
#include "png_snapshot.h"
#include "graphics/screen.h"
#include "trace_query.h"

namespace {

using namespace pc::machine;

harness::Run menu_demo() {
  harness::RunSpec spec;
  spec.script = harness::read_file(std::string(VANTU_SOURCE_DIR) + "/scripts/demos/menu.keys");
  spec.args = {"--skip-opening", "--snap", "end:end.png"};
  return harness::run_vantu6(spec);
}

// The text screen as the trace tells it: what standard output printed (its "\n"
// a new line at column 0, in the colour under the cursor) and each cprintf byte
// in its colour, in the order they came.
TextScreen screen_from_trace(const harness::Run& run) {
  TextScreen s;
  for (const std::string& line : run.trace) {
    const std::string kind = harness::field(line, "ev");
    if (kind == "cprintf") {
      s.put(static_cast<std::uint8_t>(harness::num(line, "byte")), static_cast<std::uint8_t>(harness::num(line, "color")));
    } else if (kind == "stdout" || kind == "stderr") {
      for (const char c : harness::field(line, "text")) {
        EXPECT_NE(c, '\t') << "a tab would need expanding here";
        if (c == '\n') s.put('\r', s.attr_at_cursor());
        s.put(static_cast<std::uint8_t>(c), s.attr_at_cursor());
      }
    }
  }
  return s;
}

std::vector<std::uint32_t> as_rgb(const TextScreen& s, BlinkPhase phase) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight);
  render_text_picture(s, phase, indices.data());
  std::vector<std::uint32_t> rgb(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) rgb[i] = palette_rgb(indices[i]);
  return rgb;
}

bool same_picture(const harness::Snapshot& shot, const std::vector<std::uint32_t>& rgb) {
  for (int y = 0; y < kTextPictureHeight; ++y)
    for (int x = 0; x < kTextPictureWidth; ++x)
      if (shot.rgb_at(x, y) != rgb[static_cast<std::size_t>(y) * kTextPictureWidth + x]) return false;
  return true;
}

TEST(TextScreenPicture, MenuDemoEndsOnTheInformationFileInItsColours) {
  const harness::Run run = menu_demo();
  ASSERT_EQ(run.status, 0) << run.err;
  const harness::Snapshot shot = harness::read_png(run.dir + "/end.png");
  ASSERT_TRUE(shot.ok());
  ASSERT_EQ(shot.width, 720);
  ASSERT_EQ(shot.height, 400);
  const double end_ms = harness::t_ms(run.trace.back());
  const BlinkPhase phase = blink_phase_at(static_cast<std::uint64_t>(end_ms * 1e6));

  // Each character of the file in its cell: the file's lines with an empty row
  // between them, after the new line that comes first. Its pixels that are not
  // black show its colour, 10, 2, 3 in turn by its place in the file, and 'X'
  // and 'x' light red (12, blinking: dark in the off phase).
  const std::string info = harness::read_file(std::string(VANTU_SOURCE_DIR) + "/aboutond.txt");
  ASSERT_FALSE(info.empty());
  const int rotation[3] = {10, 2, 3};
  int row = 1, column = 0, checked = 0;
  for (std::size_t k = 0; k < info.size(); ++k) {
    const char ch = info[k];
    if (ch == '\n') {
      row += 2;
      column = 0;
      continue;
    }
    ASSERT_LT(row, 25) << "the information file no longer fits the screen";
    const bool x = ch == 'x' || ch == 'X';
    const int colour = x ? 12 : rotation[k % 3];
    int lit = 0;
    for (int dy = 0; dy < kTextCellHeight; ++dy) {
      for (int dx = 0; dx < kTextCellWidth; ++dx) {
        const int px = column * kTextCellWidth + dx, py = row * kTextCellHeight + dy;
        if (!shot.lit(px, py)) continue;
        ++lit;
        ASSERT_EQ(shot.index(px, py), colour) << "'" << ch << "' at row " << row << " column " << column;
      }
    }
    if (ch != ' ') {
      if (x && !phase.characters_on) {
        EXPECT_EQ(lit, 0) << "the blinking '" << ch << "' is dark in this phase";
      } else {
        EXPECT_GT(lit, 0) << "'" << ch << "' at row " << row << " column " << column;
        ++checked;
      }
    }
    ++column;
  }
  EXPECT_GT(checked, 200);

  // The whole picture, pixel for pixel, is the text the trace recorded, at the
  // end's blink phase (the end comes within a millisecond of the last event).
  const TextScreen from_trace = screen_from_trace(run);
  const BlinkPhase later = blink_phase_at(static_cast<std::uint64_t>((end_ms + 1) * 1e6));
  EXPECT_TRUE(same_picture(shot, as_rgb(from_trace, phase)) || same_picture(shot, as_rgb(from_trace, later)));
  // And nothing of the graphics screen is left in it: a blank row at the foot.
  EXPECT_EQ(shot.row(0, 719, 399), std::string(720, '.'));
}

}  // namespace
