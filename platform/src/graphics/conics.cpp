// Circles, arcs, ellipses, filled ellipses and pie slices. Each row of a shape is
// found directly from its radii, so a saucer of radius 1100 costs only the rows and
// columns that lie on the screen.
#include "graphics/conics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "graphics/lines.h"

namespace pc::machine {
namespace {

constexpr int kTrigOne = 1 << 14;

// cos and sin of whole degrees, scaled by 2^14 and rounded, so that the angle tests
// below are exact integer arithmetic.
struct TrigTable {
  std::array<std::int64_t, 360> cos_v{}, sin_v{};
  TrigTable() {
    for (int d = 0; d < 360; ++d) {
      const double rad = d * 3.14159265358979323846 / 180.0;
      cos_v[d] = std::llround(std::cos(rad) * kTrigOne);
      sin_v[d] = std::llround(std::sin(rad) * kTrigOne);
    }
  }
};

const TrigTable& trig() {
  static const TrigTable t;
  return t;
}

int mod360(int deg) {
  const int m = deg % 360;
  return m < 0 ? m + 360 : m;
}

std::int64_t cross(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) { return ax * by - ay * bx; }

// Rounded division for the end points of arcs: round(a / b), halves away from zero, b > 0.
std::int64_t round_div(std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

}  // namespace

int ellipse_row_extent(int rx, int ry, int y) {
  const std::int64_t a64 = (2 * static_cast<std::int64_t>(rx) + 1) * (2 * static_cast<std::int64_t>(rx) + 1);
  const std::int64_t b64 = (2 * static_cast<std::int64_t>(ry) + 1) * (2 * static_cast<std::int64_t>(ry) + 1);
  const std::int64_t yy4_64 = 4 * static_cast<std::int64_t>(y) * y;
  // Every ellipse and arc of the game is small enough that all the products below stay
  // under 2^62: 64-bit integers and a double square root give the same extent as the
  // 128-bit path, several times faster (this runs for every row of every ellipse).
  if (a64 < (std::int64_t{1} << 30) && b64 < (std::int64_t{1} << 30)) {
    if (yy4_64 > b64) return -1;
    const std::int64_t rhs = a64 * (b64 - yy4_64);
    auto fits = [&](std::int64_t x) { return 4 * x * x * b64 <= rhs; };
    std::int64_t x = static_cast<std::int64_t>(std::sqrt(static_cast<double>(rhs) / (4.0 * static_cast<double>(b64))));
    while (x > 0 && !fits(x)) --x;
    while (fits(x + 1)) ++x;
    return static_cast<int>(x);
  }
  using i128 = __int128;
  const i128 a = static_cast<i128>(2 * static_cast<std::int64_t>(rx) + 1) * (2 * static_cast<std::int64_t>(rx) + 1);
  const i128 b = static_cast<i128>(2 * static_cast<std::int64_t>(ry) + 1) * (2 * static_cast<std::int64_t>(ry) + 1);
  const i128 yy4 = static_cast<i128>(4) * y * y;
  if (yy4 > b) return -1;
  // Largest x with 4 x^2 b <= a (b - 4 y^2).
  const i128 rhs = a * (b - yy4);
  auto fits = [&](std::int64_t x) { return static_cast<i128>(4) * x * x * b <= rhs; };
  std::int64_t x = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(rhs) / (4.0L * static_cast<long double>(b))));
  while (x > 0 && !fits(x)) --x;
  while (fits(x + 1)) ++x;
  return static_cast<int>(x);
}

namespace {

// Radii up to this are kept as a table of row extents; larger ones (off-screen
// saucers far beyond any the game draws) are worked out row by row.
constexpr int kMaxTableRadius = 4096;

// The row extents of one ellipse, rows 0..ry, and -1 for row ry + 1. The shapes the
// game draws come back with the same radii frame after frame, and a filled ellipse's
// fill and outline share them, so the last radii drawn are kept, one slot per hash.
struct RowTable {
  int rx = -1, ry = -1;
  std::vector<int> rows;
};

constexpr int kRowTableSlots = 256;

// One keep per thread: machines in other threads draw at the same time.
std::array<RowTable, kRowTableSlots>& row_tables() {
  thread_local std::array<RowTable, kRowTableSlots> t;
  return t;
}

// Fills rows 0..ry + 1 walking down the ellipse: each row's extent is at most the
// one above it, so x only ever decreases, and the whole table costs rx + ry steps of
// the same inside test as ellipse_row_extent (64-bit: both radii are at most 4096).
void fill_rows(RowTable& t, int rx, int ry) {
  t.rx = rx;
  t.ry = ry;
  t.rows.resize(static_cast<std::size_t>(ry) + 2);
  const std::int64_t a = (2 * static_cast<std::int64_t>(rx) + 1) * (2 * static_cast<std::int64_t>(rx) + 1);
  const std::int64_t b = (2 * static_cast<std::int64_t>(ry) + 1) * (2 * static_cast<std::int64_t>(ry) + 1);
  std::int64_t x = rx;
  for (int y = 0; y <= ry; ++y) {
    const std::int64_t rhs = a * (b - 4 * static_cast<std::int64_t>(y) * y);
    while (x > 0 && 4 * x * x * b > rhs) --x;
    t.rows[static_cast<std::size_t>(y)] = static_cast<int>(x);
  }
  t.rows[static_cast<std::size_t>(ry) + 1] = -1;
}

}  // namespace

const int* ellipse_row_table(int rx, int ry) {
  if (rx < 0 || ry < 0 || rx > kMaxTableRadius || ry > kMaxTableRadius) return nullptr;
  const std::uint32_t h = (static_cast<std::uint32_t>(rx) * 2654435761u) ^ (static_cast<std::uint32_t>(ry) * 40503u);
  RowTable& t = row_tables()[(h >> 8) % kRowTableSlots];
  if (t.rx != rx || t.ry != ry) fill_rows(t, rx, ry);
  return t.rows.data();
}

Sweep::Sweep(int start_deg, int end_deg, int rx, int ry) : start_deg_(start_deg), end_deg_(end_deg) {
  const int s = mod360(start_deg);
  const int e = mod360(end_deg);
  const long long span = static_cast<long long>(end_deg) - start_deg;
  full_ = span >= 360 || span <= -360 || (s == e && span != 0);
  sweep_deg_ = (e - s + 360) % 360;
  sx_ = trig().cos_v[s];
  sy_ = trig().sin_v[s];
  ex_ = trig().cos_v[e];
  ey_ = trig().sin_v[e];
  // Angles on an ellipse are taken on its circle before squashing: a pixel (x, y)
  // is compared by (x * ry, y * rx).
  scale_x_ = std::max(ry, 1);
  scale_y_ = std::max(rx, 1);
}

bool Sweep::contains(int dx, int dy) const {
  if (full_) return true;
  const std::int64_t px = dx * scale_x_;
  const std::int64_t py = -static_cast<std::int64_t>(dy) * scale_y_;  // y up for angles
  const std::int64_t from_start = cross(sx_, sy_, px, py);
  const std::int64_t to_end = cross(px, py, ex_, ey_);
  if (sweep_deg_ == 0) return from_start == 0 && (sx_ * px + sy_ * py) > 0;
  if (sweep_deg_ < 180) return from_start >= 0 && to_end >= 0;
  if (sweep_deg_ == 180) return from_start >= 0;
  return from_start >= 0 || to_end >= 0;
}

void Sweep::half_line(std::int64_t a, std::int64_t b, int lo, int hi, int& from, int& to) {
  from = lo;
  to = hi;
  // floor(n / d) for d > 0.
  auto floor_div = [](std::int64_t n, std::int64_t d) { return n / d - (n % d != 0 && n < 0 ? 1 : 0); };
  if (a == 0) {
    if (b < 0) from = hi + 1;
  } else if (a > 0) {
    // dx >= -b / a, rounded up.
    const std::int64_t first = -floor_div(b, a);
    if (first > from) from = first > hi ? hi + 1 : static_cast<int>(first);
  } else {
    // dx <= b / -a, rounded down.
    const std::int64_t last = floor_div(b, -a);
    if (last < to) to = last < lo ? lo - 1 : static_cast<int>(last);
  }
}

void Sweep::point_at(int deg, int rx, int ry, int& dx, int& dy) {
  const int d = mod360(deg);
  dx = static_cast<int>(round_div(static_cast<std::int64_t>(rx) * trig().cos_v[d], kTrigOne));
  dy = -static_cast<int>(round_div(static_cast<std::int64_t>(ry) * trig().sin_v[d], kTrigOne));
}

namespace {

// The runs of an outline's pixels row by row: emit(x0, x1, y) for each, x0 <= x1, all
// on the screen (the rows and columns off it are left out here).
template <typename Emit>
void outline_runs(int cx, int cy, int rx, int ry, const Sweep& sweep, Emit&& emit) {
  const int* table = ellipse_row_table(rx, ry);
  auto extent = [&](int y) { return table ? table[y] : ellipse_row_extent(rx, ry, y); };
  // Only the rows y (0..ry) whose mirror images cy - y or cy + y are on the screen.
  const std::int64_t lo_a = static_cast<std::int64_t>(cy) - (kScreenHeight - 1);  // cy - y <= 479
  const std::int64_t hi_a = cy;                                                  // cy - y >= 0
  const std::int64_t lo_b = -static_cast<std::int64_t>(cy);                      // cy + y >= 0
  const std::int64_t hi_b = static_cast<std::int64_t>(kScreenHeight - 1) - cy;   // cy + y <= 479
  // A whole outline draws each row's columns as runs, in both halves (the rows off
  // the screen are skipped by the painter).
  auto runs = [&](std::int64_t x0, std::int64_t x1, int y) {
    if (x0 > x1) return;
    const int sx0 = static_cast<int>(x0), sx1 = static_cast<int>(x1);
    const std::int64_t below = static_cast<std::int64_t>(cy) + y, above = static_cast<std::int64_t>(cy) - y;
    if (below < kScreenHeight) emit(sx0, sx1, static_cast<int>(below));
    if (y != 0 && above >= 0) emit(sx0, sx1, static_cast<int>(above));
  };
  for (int pass = 0; pass < 2; ++pass) {
    const std::int64_t lo = std::max<std::int64_t>(0, pass == 0 ? lo_a : std::max(lo_b, hi_a + 1));
    const std::int64_t hi = std::min<std::int64_t>(ry, pass == 0 ? hi_a : hi_b);
    // The second pass covers rows that only the lower half shows, so no row is drawn twice.
    for (std::int64_t y = lo; y <= hi; ++y) {
      const int yi = static_cast<int>(y);
      const int x_to = extent(yi);
      int x_from = yi == ry ? 0 : extent(yi + 1) + 1;
      x_from = std::min(x_from, x_to);
      // Only the columns that put each mirror image on the screen.
      const std::int64_t r0 = std::max<std::int64_t>(x_from, -static_cast<std::int64_t>(cx));
      const std::int64_t r1 = std::min<std::int64_t>(x_to, kScreenWidth - 1 - static_cast<std::int64_t>(cx));
      const std::int64_t l0 = std::max<std::int64_t>({x_from, static_cast<std::int64_t>(cx) - (kScreenWidth - 1), 1});
      const std::int64_t l1 = std::min<std::int64_t>(x_to, cx);
      if (sweep.full()) {
        runs(cx + r0, cx + r1, yi);
        runs(cx - l1, cx - l0, yi);
        continue;
      }
      // An arc: in each half of each mirrored row, the runs that lie in the sweep.
      for (int sy = 1; sy >= -1; sy -= 2) {
        if (sy < 0 && yi == 0) continue;
        const std::int64_t row = static_cast<std::int64_t>(cy) + sy * yi;
        if (row < 0 || row >= kScreenHeight) continue;
        auto put = [&](int dx0, int dx1) { emit(cx + dx0, cx + dx1, static_cast<int>(row)); };
        if (r0 <= r1) sweep.each_run(sy * yi, static_cast<int>(r0), static_cast<int>(r1), put);
        if (l0 <= l1) sweep.each_run(sy * yi, static_cast<int>(-l1), static_cast<int>(-l0), put);
      }
    }
  }
}

// An outline drawn again with the same radii and angles writes the same pixels moved
// with its centre, and is charged the same: the saucers, the XIA's shield and the
// explosions come back frame after frame. Such an outline is kept as its runs about the
// centre with the count of its pixels, and written from them; where the screen's edge
// cuts it, each run is cut the same way (the outline's pixels on the screen are the
// same set either way, each once). One keep per radii and angles' hash.
struct OutlinePicture {
  int rx = -1, ry = -1, start_deg = 0, end_deg = 0;
  struct Run {
    std::int16_t dy, dx0, dx1;
  };
  std::vector<Run> runs;
  std::int64_t pixels = 0;
  int top = 0, bottom = 0;  // the rows of its runs, about the centre
};

constexpr int kOutlineSlots = 256;
// The outlines that fit the screen about its middle are kept (worked out there); larger
// ones are drawn row by row each time.
constexpr int kKeptCentreX = kScreenWidth / 2, kKeptCentreY = kScreenHeight / 2;

// One keep per thread: machines in other threads draw at the same time.
OutlinePicture& outline_slot(int rx, int ry, int start_deg, int end_deg) {
  thread_local std::array<OutlinePicture, kOutlineSlots> slots;
  std::uint32_t h = static_cast<std::uint32_t>(rx) * 2654435761u;
  h ^= static_cast<std::uint32_t>(ry) * 40503u;
  h ^= static_cast<std::uint32_t>(start_deg) * 2246822519u;
  h ^= static_cast<std::uint32_t>(end_deg) * 3266489917u;
  return slots[(h >> 8) % kOutlineSlots];
}

const OutlinePicture& kept_outline(int rx, int ry, const Sweep& sweep) {
  OutlinePicture& pic = outline_slot(rx, ry, sweep.start_deg(), sweep.end_deg());
  if (pic.rx == rx && pic.ry == ry && pic.start_deg == sweep.start_deg() && pic.end_deg == sweep.end_deg()) return pic;
  pic.rx = rx;
  pic.ry = ry;
  pic.start_deg = sweep.start_deg();
  pic.end_deg = sweep.end_deg();
  pic.runs.clear();
  pic.pixels = 0;
  pic.top = ry;
  pic.bottom = -ry;
  outline_runs(kKeptCentreX, kKeptCentreY, rx, ry, sweep, [&](int x0, int x1, int y) {
    const int dy = y - kKeptCentreY;
    pic.runs.push_back({static_cast<std::int16_t>(dy), static_cast<std::int16_t>(x0 - kKeptCentreX),
                        static_cast<std::int16_t>(x1 - kKeptCentreX)});
    pic.pixels += x1 - x0 + 1;
    pic.top = std::min(pic.top, dy);
    pic.bottom = std::max(pic.bottom, dy);
  });
  return pic;
}

}  // namespace

void draw_conic_outline(Painter& p, int cx, int cy, int rx, int ry, const Sweep& sweep, int colour) {
  if (rx < 0 || ry < 0) return;
  if (rx >= kKeptCentreX || ry >= kKeptCentreY || p.recording()) {
    outline_runs(cx, cy, rx, ry, sweep, [&](int x0, int x1, int y) { p.pixel_run(x0, x1, y, colour); });
    return;
  }
  const OutlinePicture& pic = kept_outline(rx, ry, sweep);
  if (pic.runs.empty()) return;
  std::uint8_t* const rows = p.rows();
  const auto c = static_cast<std::uint8_t>(colour & 15);
  const bool on_screen = static_cast<std::int64_t>(cx) - rx >= 0 && static_cast<std::int64_t>(cx) + rx < kScreenWidth &&
                         static_cast<std::int64_t>(cy) - ry >= 0 && static_cast<std::int64_t>(cy) + ry < kScreenHeight;
  if (on_screen) {
    for (const OutlinePicture::Run& r : pic.runs)
      fill_bytes(rows + static_cast<std::ptrdiff_t>(cy + r.dy) * kScreenWidth + cx + r.dx0, r.dx1 - r.dx0 + 1, c);
    p.note_rows(cy + pic.top, cy + pic.bottom);
    p.add_pixels(pic.pixels);
    return;
  }
  std::int64_t pixels = 0;
  int top = kScreenHeight, bottom = -1;
  for (const OutlinePicture::Run& r : pic.runs) {
    const std::int64_t y = static_cast<std::int64_t>(cy) + r.dy;
    if (y < 0 || y >= kScreenHeight) continue;
    const std::int64_t x0 = std::max<std::int64_t>(static_cast<std::int64_t>(cx) + r.dx0, 0);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(cx) + r.dx1, kScreenWidth - 1);
    if (x0 > x1) continue;
    fill_bytes(rows + y * kScreenWidth + x0, static_cast<int>(x1 - x0 + 1), c);
    pixels += x1 - x0 + 1;
    top = std::min(top, static_cast<int>(y));
    bottom = std::max(bottom, static_cast<int>(y));
  }
  if (pixels == 0) return;
  p.note_rows(top, bottom);
  p.add_pixels(pixels);
}

void draw_conic(Painter& p, int cx, int cy, int rx, int ry, int start_deg, int end_deg, int colour, int thickness) {
  const int half = thickness >= 3 ? 1 : 0;
  for (int o = -half; o <= half; ++o) {
    const int r1 = rx + o, r2 = ry + o;
    if (r1 < 0 || r2 < 0) continue;
    draw_conic_outline(p, cx, cy, r1, r2, Sweep(start_deg, end_deg, r1, r2), colour);
  }
}

void fill_conic(Painter& p, int cx, int cy, int rx, int ry, const Sweep& sweep, int colour) {
  if (rx < 0 || ry < 0) return;
  const int* table = ellipse_row_table(rx, ry);
  const std::int64_t top = std::max<std::int64_t>(static_cast<std::int64_t>(cy) - ry, 0);
  const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(cy) + ry, kScreenHeight - 1);
  for (std::int64_t row = top; row <= bottom; ++row) {
    const int dy = static_cast<int>(row - cy);
    const int ext = table ? table[std::abs(dy)] : ellipse_row_extent(rx, ry, std::abs(dy));
    const std::int64_t x0 = std::max<std::int64_t>(static_cast<std::int64_t>(cx) - ext, 0);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(cx) + ext, kScreenWidth - 1);
    if (x0 > x1) continue;
    if (sweep.full()) {
      p.span(static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(row), colour);
      continue;
    }
    // A slice: the row's runs of pixels inside the sweep.
    sweep.each_run(dy, static_cast<int>(x0 - cx), static_cast<int>(x1 - cx), [&](int dx0, int dx1) {
      p.span(cx + dx0, cx + dx1, static_cast<int>(row), colour);
    });
  }
}

}  // namespace pc::machine

namespace pc {

void circle(int x, int y, int radius) {
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  machine::draw_conic(p, x, y, radius, radius, 0, 360, d.color, d.thickness);
  p.finish();
}

void arc(int x, int y, int stangle, int endangle, int radius) {
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  machine::draw_conic(p, x, y, radius, radius, stangle, endangle, d.color, d.thickness);
  p.finish();
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  machine::draw_conic(p, x, y, xradius, yradius, stangle, endangle, d.color, d.thickness);
  p.finish();
}

void fillellipse(int x, int y, int xradius, int yradius) {
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  machine::fill_conic(p, x, y, xradius, yradius, machine::Sweep(0, 360, xradius, yradius), machine::fill_colour());
  machine::draw_conic(p, x, y, xradius, yradius, 0, 360, d.color, d.thickness);
  p.finish();
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  const machine::Sweep sweep(stangle, endangle, radius, radius);
  machine::fill_conic(p, x, y, radius, radius, sweep, machine::fill_colour());
  machine::draw_conic(p, x, y, radius, radius, stangle, endangle, d.color, d.thickness);
  if (!sweep.full()) {
    // The two straight sides of the slice, solid at the thickness in force.
    int dx = 0, dy = 0;
    machine::Sweep::point_at(stangle, radius, radius, dx, dy);
    machine::draw_line(p, x, y, x + dx, y + dy, d.color, 0xFFFF, d.thickness);
    machine::Sweep::point_at(endangle, radius, radius, dx, dy);
    machine::draw_line(p, x, y, x + dx, y + dy, d.color, 0xFFFF, d.thickness);
  }
  p.finish();
}

}  // namespace pc
