// The machine model's screen: 640 x 480 colour indices, the palette, and the
// drawing state that every graphics call reads and leaves in force.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::machine {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

constexpr int kRowWords = (kScreenHeight + 63) / 64;

// Every row of the screen, as the bits of a changed-rows record.
constexpr std::array<std::uint64_t, kRowWords> all_rows() {
  std::array<std::uint64_t, kRowWords> a{};
  for (int y = 0; y < kScreenHeight; ++y) a[static_cast<std::size_t>(y / 64)] |= std::uint64_t{1} << (y % 64);
  return a;
}

struct Screen {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};  // colour indices 0..15
  int bkcolor = 0;             // palette colour that index 0 shows (setbkcolor)
  bool graphics_mode = false;  // between initgraph and closegraph
  std::uint64_t version = 0;   // bumped on every visible change, for presenters
  // Pixel rows the picture has been scrolled up by and not yet moved (scroll_screen_up),
  // and the rows that came in at the bottom meanwhile (pending_scroll_rows of them, the
  // console's text included), which the move puts under the others.
  int pending_scroll_rows = 0;
  std::uint8_t scroll_fill = 0;
  std::vector<std::uint8_t> scroll_tail;
  // The rows written since the presenter last took them, one bit a row (bit y % 64 of
  // word y / 64): the window and the page convert and send only those. A drawing call
  // marks the rows from its top to its bottom pixel; two changes far apart (the status
  // bar and the XIA) stay two runs.
  std::array<std::uint64_t, kRowWords> dirty_rows = all_rows();

  std::uint8_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }
  void set(int x, int y, int colour) { pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 15); }
  // A change to every row (a clear, a scroll, a new background colour).
  void changed() { changed_rows(0, kScreenHeight - 1); }
  // A change to rows top..bottom only (clipped to the screen).
  void changed_rows(int top, int bottom) {
    ++version;
    if (top < 0) top = 0;
    if (bottom > kScreenHeight - 1) bottom = kScreenHeight - 1;
    for (int w = top / 64; top <= bottom && w <= bottom / 64; ++w) {
      const int lo = w == top / 64 ? top % 64 : 0;
      const int hi = w == bottom / 64 ? bottom % 64 : 63;
      const std::uint64_t upto = hi == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1;
      dirty_rows[static_cast<std::size_t>(w)] |= upto & ~((std::uint64_t{1} << lo) - 1);
    }
  }
  bool row_changed(int y) const { return (dirty_rows[static_cast<std::size_t>(y / 64)] >> (y % 64)) & 1u; }
  // The presenter takes the changed rows and the record starts empty again: the first
  // and last changed row (top > bottom when none), or the runs of changed rows.
  void take_dirty_rows(int& top, int& bottom) {
    top = kScreenHeight;
    bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y)
      if (row_changed(y)) {
        if (top == kScreenHeight) top = y;
        bottom = y;
      }
    dirty_rows.fill(0);
  }
  struct RowRun {
    int first, last;
  };
  template <typename Runs>
  void take_dirty_runs(Runs& out) {
    out.clear();
    for (int y = 0; y < kScreenHeight;) {
      if (!row_changed(y)) {
        y = (dirty_rows[static_cast<std::size_t>(y / 64)] >> (y % 64)) == 0 ? (y / 64 + 1) * 64 : y + 1;
        continue;
      }
      int e = y;
      while (e + 1 < kScreenHeight && row_changed(e + 1)) ++e;
      out.push_back(RowRun{y, e});
      y = e + 1;
    }
    dirty_rows.fill(0);
  }
};

// The screen, with any pending console scroll applied to its pixels.
Screen& screen();
// The current machine's screen as stored, a pending scroll not yet applied.
Screen& stored_screen();

// Scrolls the picture up by rows pixel rows, the rows coming in at the bottom in fill;
// the pixels move at the next screen(), once for a run of scrolls.
void scroll_screen_up(int rows, std::uint8_t fill);

// Row y of the picture as it stands, a pending scroll not applied: where the console
// writes its cells between two scrolls without moving the whole picture for each line.
std::uint8_t* picture_row(int y);

// Whether the graphics mode is on, without touching the pixels (each console write asks).
bool graphics_mode_on();

// The 16 standard colours as 0xRRGGBB.
std::uint32_t palette_rgb(int colour);
// The picture as shown: index 0 shows the background colour.
void screen_to_rgb(const Screen& s, std::uint32_t* out_rgb /* 640*480 */);

struct DrawState {
  int color = 15;
  int fill_pattern = 1;  // 0 empty, 1 solid
  int fill_color = 15;
  int line_style = 0;    // 0 solid, 1 dotted
  unsigned line_pattern = 0;
  int thickness = 1;     // 1 or 3
  int font = 0;
  int direction = 0;
  int charsize = 1;
  int hjust = 0;         // 0 left, 1 centre, 2 right
  int vjust = 2;         // 0 bottom, 1 centre, 2 top
};

DrawState& draw_state();

// graphresult's last error, the reason behind it, and grapherrormsg's text.
struct GraphErrors {
  int code = 0;  // grOk
  std::string reason;
  std::string message;
  // The last initgraph failed: the game is on its way to the start-up error's halt(1),
  // so a window closed now ends the run with that status, not as a normal end.
  bool start_failed = false;
};

// The status a run ends with when the player closes the window: 0, as any normal end,
// except at the start-up error, which stays a failure however it is dismissed.
int closing_status();

GraphErrors& graph_errors();

}  // namespace pc::machine
