// outtextxy: the 8 x 8 bitmap font magnified by the size, or a stroked font drawn
// as lines, placed by the justification in force.
#include "graphics/text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/bitmap_fonts.h"
#include "graphics/lines.h"
#include "graphics/painter.h"
#include "graphics/stroked_fonts.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "trace/trace_writer.h"

namespace pc::machine {
namespace {

// Hershey capitals stand from -12 (top) to +9 (baseline): 21 units high.
constexpr int kCapTop = -12;
constexpr int kBaseline = 9;
constexpr int kCapHeight = kBaseline - kCapTop;

double justify_fraction(int just) { return just == 1 ? 0.5 : (just == 2 ? 1.0 : 0.0); }

// floor(v) as an int, without a call into the maths library: the truncation, one less
// where it went up (v below zero). The same value as std::floor's for every v whose
// result fits an int, as the cast after std::floor needs too.
int floor_px(double v) {
  const int t = static_cast<int>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}

int round_px(double v) { return floor_px(v + 0.5); }

int stroked_units(const HersheyFont& font, const char* text) {
  int units = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
    if (const HersheyGlyph* g = font.glyph(*c)) units += g->right - g->left;
  return units;
}

void draw_bitmap_text(Painter& p, int x, int y, const char* text, const DrawState& d) {
  const int n = d.charsize < 1 ? 1 : d.charsize;
  const int cell = 8 * n;
  const int width = cell * static_cast<int>(std::strlen(text));
  // Left/centre/right of the text's width; top/centre/bottom of its cell height.
  const int x0 = x - (d.hjust == 1 ? width / 2 : d.hjust == 2 ? width : 0);
  const int y0 = y - (d.vjust == 1 ? cell / 2 : d.vjust == 0 ? cell : 0);
  int cx = x0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c, cx += cell) {
    if (cx >= kScreenWidth || cx + cell <= 0) continue;
    const std::uint8_t* rows = glyph8x8(*c);
    for (int r = 0; r < 8; ++r) {
      const unsigned bits = rows[r];
      for (int b = 0; b < 8;) {
        if (!(bits & (0x80u >> b))) {
          ++b;
          continue;
        }
        int e = b;
        while (e < 8 && (bits & (0x80u >> e))) ++e;
        // A run of set bits becomes one span per magnified row.
        for (int k = 0; k < n; ++k) p.span(cx + b * n, cx + e * n - 1, y0 + r * n + k, d.color);
        b = e;
      }
    }
  }
}

// Every point of every pen-down stroke of the text, stroke by stroke, before rounding
// to pixels: value(vx, vy, k, n) for point k of a stroke of n points, each the value
// whose floor is the pixel (half a pixel added).
template <typename Value>
void for_each_stroke_value(int x, int y, const char* text, const DrawState& d, const HersheyFont& font, Value value) {
  const double s = stroked_scale(d.font, d.charsize);
  const int units = stroked_units(font, text);
  // Pen position in font units from the left end of the text, then to pixels: the
  // horizontal anchor is a fraction of the advance width, the vertical one of the
  // capital height above the baseline.
  const double origin_x = x - justify_fraction(d.hjust) * units * s;
  const double baseline_y = y + (d.vjust == 1 ? 0.5 : d.vjust == 2 ? 1.0 : 0.0) * kCapHeight * s;
  int pen = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    const HersheyGlyph* g = font.glyph(*c);
    if (!g) continue;  // a character the font lacks draws nothing and takes no room
    for (const auto& stroke : g->strokes)
      for (std::size_t k = 0; k < stroke.size(); ++k)
        value(origin_x + (pen + stroke[k].x - g->left) * s + 0.5, baseline_y + (stroke[k].y - kBaseline) * s + 0.5, k,
              stroke.size());
    pen += g->right - g->left;
  }
}

// The same points in pixels: point(px, py, k, n).
template <typename Point>
void for_each_stroke_point(int x, int y, const char* text, const DrawState& d, const HersheyFont& font, Point point) {
  for_each_stroke_value(x, y, text, d, font, [&](double vx, double vy, std::size_t k, std::size_t n) {
    point(floor_px(vx), floor_px(vy), k, n);
  });
}

void draw_strokes(Painter& p, int x, int y, const char* text, const DrawState& d, const HersheyFont& font) {
  int x0 = 0, y0 = 0;
  for_each_stroke_point(x, y, text, d, font, [&](int px, int py, std::size_t k, std::size_t n) {
    if (k == 0) {
      // A pen-down stroke costs the modelled machine what a line call costs, plus its
      // pixels; its segments are solid and thin whatever line style is in force.
      p.add_calls(1);
      if (n == 1) draw_line(p, px, py, px, py, d.color, 0xFFFF, 1);
    } else {
      draw_line(p, x0, y0, px, py, d.color, 0xFFFF, 1);
    }
    x0 = px;
    y0 = py;
  });
}

// A stroked text drawn again in the same font, size and justification writes the
// same pixels and is charged the same: at the same place (the status bar's labels at
// every frame, the menu's items), and at another place when every point of its strokes
// lands moved by the same whole pixels and the text lies on the screen both times (the
// lines then are the same lines moved, none cut by the screen's edge: the closing's
// credit line sliding down). Its picture is kept as the runs of its distinct pixels
// with the count of pixels and strokes it was charged, and written from them.
struct StrokedPicture {
  int font = 0, size = 0, hjust = 0, vjust = 0, x = 0, y = 0;
  std::string text;
  std::int64_t strokes = 0, pixels = 0;
  struct Run {
    std::int16_t y, x0, x1;
  };
  std::vector<Run> runs;
  // The strokes' points where it was drawn (x, y pairs), and whether all of them lay on
  // the screen, with their bounds.
  std::vector<int> points;
  bool on_screen = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  // How close any point came to the edge of its pixel before rounding (the least
  // distance of a value from a whole number): far from it, a text moved by whole pixels
  // has every point moved by them, as the rounding of each is far from changing.
  double margin = 0;

  bool same(const DrawState& d, const char* t) const {
    return font == d.font && size == d.charsize && hjust == d.hjust && vjust == d.vjust && text == t;
  }
};

constexpr std::size_t kMaxPictures = 2048;

// One keep per thread: machines in other threads draw at the same time.
std::unordered_map<std::uint64_t, StrokedPicture>& pictures() {
  thread_local std::unordered_map<std::uint64_t, StrokedPicture> p;
  return p;
}

std::uint64_t picture_key(const DrawState& d, const char* text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the settings and the bytes
  auto mix = [&h](std::uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (int v : {d.font, d.charsize, d.hjust, d.vjust}) mix(static_cast<std::uint32_t>(v));
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) mix(*c);
  return h;
}

bool on_screen(int x, int y) { return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight; }

// Whether the text drawn at (x, y) is the kept picture moved by whole pixels.
bool moved_copy(const StrokedPicture& pic, int x, int y, const char* text, const DrawState& d, const HersheyFont& font) {
  if (!pic.on_screen) return false;
  const int dx = x - pic.x, dy = y - pic.y;
  // Every value a millionth of a pixel or more from a whole number, on a screen whose
  // values are exact to a ten-millionth of that: each point moves by (dx, dy) exactly,
  // and the moved bounds say whether they all stay on the screen.
  constexpr double kSafeMargin = 1e-6;
  constexpr int kNear = 1 << 16;  // coordinates whose doubles are exact that far
  if (pic.margin > kSafeMargin && std::abs(x) < kNear && std::abs(y) < kNear && std::abs(pic.x) < kNear &&
      std::abs(pic.y) < kNear)
    return on_screen(pic.left + dx, pic.top + dy) && on_screen(pic.right + dx, pic.bottom + dy);
  std::size_t at = 0;
  bool same = true;
  for_each_stroke_point(x, y, text, d, font, [&](int px, int py, std::size_t, std::size_t) {
    if (!same) return;
    same = at < pic.points.size() && px == pic.points[at] + dx && py == pic.points[at + 1] + dy && on_screen(px, py);
    at += 2;
  });
  return same && at == pic.points.size();
}

// Draws the text and keeps its picture: the pixels written, listed as they are
// written (lines of one text cross and meet), become runs of distinct pixels row by row.
void picture_strokes(Painter& p, int x, int y, const char* text, const DrawState& d, const HersheyFont& font,
                     StrokedPicture& pic) {
  thread_local std::vector<std::int32_t> written;
  // One bit a pixel of the screen (40 KB), every bit clear between two pictures.
  constexpr int kRowWords64 = kScreenWidth / 64;
  thread_local std::vector<std::uint64_t> marked(static_cast<std::size_t>(kRowWords64) * kScreenHeight);
  written.clear();
  pic.points.clear();
  pic.on_screen = true;
  pic.margin = 0.5;
  pic.left = pic.top = INT_MAX;
  pic.right = pic.bottom = INT_MIN;
  for_each_stroke_value(x, y, text, d, font, [&](double vx, double vy, std::size_t, std::size_t) {
    const int px = floor_px(vx), py = floor_px(vy);
    pic.points.push_back(px);
    pic.points.push_back(py);
    pic.on_screen = pic.on_screen && on_screen(px, py);
    pic.margin = std::min({pic.margin, vx - px, px + 1 - vx, vy - py, py + 1 - vy});
    pic.left = std::min(pic.left, px);
    pic.right = std::max(pic.right, px);
    pic.top = std::min(pic.top, py);
    pic.bottom = std::max(pic.bottom, py);
  });
  const std::int64_t pixels_before = p.pixels(), calls_before = p.calls();
  p.record_pixels(&written);
  draw_strokes(p, x, y, text, d, font);
  p.record_pixels(nullptr);
  pic.pixels = p.pixels() - pixels_before;
  pic.strokes = p.calls() - calls_before;
  pic.runs.clear();
  if (written.empty()) return;
  std::int32_t first = written.front(), last = written.front();
  for (std::int32_t i : written) {
    marked[static_cast<std::size_t>(i) / 64] |= std::uint64_t{1} << (i % 64);
    first = std::min(first, i);
    last = std::max(last, i);
  }
  // Each row's marked pixels as runs, found a word at a time (the width is a multiple of
  // 64), the bits cleared behind.
  for (int row = first / kScreenWidth; row <= last / kScreenWidth; ++row) {
    std::uint64_t* w = &marked[static_cast<std::size_t>(row) * kRowWords64];
    int run_from = -1;
    for (int k = 0; k < kRowWords64; ++k) {
      std::uint64_t bits = w[k];
      w[k] = 0;
      int at = 0;  // bits below `at` of this word are done
      while (at < 64) {
        if (run_from < 0) {
          const std::uint64_t ahead = at == 0 ? bits : bits & ~((std::uint64_t{1} << at) - 1);
          if (ahead == 0) break;
          at = std::countr_zero(ahead);
          run_from = k * 64 + at;
        } else {
          const std::uint64_t gaps = at == 0 ? ~bits : ~bits & ~((std::uint64_t{1} << at) - 1);
          if (gaps == 0) break;
          at = std::countr_zero(gaps);
          pic.runs.push_back({static_cast<std::int16_t>(row), static_cast<std::int16_t>(run_from),
                              static_cast<std::int16_t>(k * 64 + at - 1)});
          run_from = -1;
        }
      }
    }
    if (run_from >= 0)
      pic.runs.push_back({static_cast<std::int16_t>(row), static_cast<std::int16_t>(run_from),
                          static_cast<std::int16_t>(kScreenWidth - 1)});
  }
}

void draw_stroked_text(Painter& p, int x, int y, const char* text, const DrawState& d, const HersheyFont& font) {
  auto& all = pictures();
  const std::uint64_t key = picture_key(d, text);
  auto it = all.find(key);
  const bool kept = it != all.end() && it->second.same(d, text);
  // The kept runs written (each on the screen), their rows noted once: they are in
  // row order.
  auto put_runs = [&](const StrokedPicture& pic) {
    if (pic.runs.empty()) return;
    std::uint8_t* const rows = p.rows();
    const auto c = static_cast<std::uint8_t>(d.color & 15);
    for (const StrokedPicture::Run& r : pic.runs)
      fill_bytes(rows + static_cast<std::ptrdiff_t>(r.y) * kScreenWidth + r.x0, r.x1 - r.x0 + 1, c);
    p.note_rows(pic.runs.front().y, pic.runs.back().y);
  };
  if (kept && x == it->second.x && y == it->second.y) {
    const StrokedPicture& pic = it->second;
    put_runs(pic);
    p.add_pixels(pic.pixels);
    p.add_calls(pic.strokes);
    return;
  }
  if (kept && moved_copy(it->second, x, y, text, d, font)) {
    StrokedPicture& pic = it->second;
    const int dx = x - pic.x, dy = y - pic.y;
    for (StrokedPicture::Run& r : pic.runs) {
      r.y = static_cast<std::int16_t>(r.y + dy);
      r.x0 = static_cast<std::int16_t>(r.x0 + dx);
      r.x1 = static_cast<std::int16_t>(r.x1 + dx);
    }
    put_runs(pic);
    for (std::size_t k = 0; k < pic.points.size(); k += 2) {
      pic.points[k] += dx;
      pic.points[k + 1] += dy;
    }
    pic.left += dx;
    pic.right += dx;
    pic.top += dy;
    pic.bottom += dy;
    pic.x = x;
    pic.y = y;
    p.add_pixels(pic.pixels);
    p.add_calls(pic.strokes);
    return;
  }
  if (!kept && all.size() >= kMaxPictures) all.clear();
  StrokedPicture& pic = all[key];
  pic = StrokedPicture{};
  pic.font = d.font;
  pic.size = d.charsize;
  pic.hjust = d.hjust;
  pic.vjust = d.vjust;
  pic.x = x;
  pic.y = y;
  pic.text = text;
  picture_strokes(p, x, y, text, d, font, pic);
}

}  // namespace

void forget_stroked_pictures() { pictures().clear(); }

TextBox text_box(const char* text) {
  const DrawState& d = draw_state();
  if (!text) return {0, 0};
  if (d.font == 0) {
    const int cell = 8 * (d.charsize < 1 ? 1 : d.charsize);
    return {cell * static_cast<int>(std::strlen(text)), cell};
  }
  const HersheyFont* font = stroked_font(d.font);
  if (!font) return {0, 0};
  const double s = stroked_scale(d.font, d.charsize);
  return {round_px(stroked_units(*font, text) * s), round_px(kCapHeight * s)};
}

}  // namespace pc::machine

namespace pc {

void outtextxy(int x, int y, const char* textstring) {
  if (!textstring) return;
  const machine::DrawState& d = machine::draw_state();
  if (machine::trace_on() && machine::trace_settings().text) {
    pc::TraceEvent("text")
        .str("s", textstring)
        .num("x", x)
        .num("y", y)
        .num("color", d.color)
        .num("font", d.font)
        .num("size", d.charsize)
        .num("hjust", d.hjust)
        .num("vjust", d.vjust)
        .emit();
  }
  machine::Painter p;
  if (d.font == 0) {
    machine::draw_bitmap_text(p, x, y, textstring, d);
  } else if (const machine::HersheyFont* font = machine::stroked_font(d.font)) {
    machine::draw_stroked_text(p, x, y, textstring, d, *font);
  }
  p.finish();
}

}  // namespace pc
