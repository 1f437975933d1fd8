// The picture's 4:3 area on a screen and its scaling, row by row.
#include "scaler.h"

#include <algorithm>
#include <cstring>

#include "graphics/screen.h"

namespace pc::machine {
namespace {

// a and b mixed, b weighing w/256: the low three bytes (the colour's channels, in
// whichever order the output has them) with bytes 0 and 2 in one multiply and byte 1 in
// another; the top byte (the page's opaque alpha, 0 in the window) is a's.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, int w) {
  const auto wa = static_cast<std::uint32_t>(256 - w), wb = static_cast<std::uint32_t>(w);
  const std::uint32_t rb = (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb) >> 8) & 0x00FF00u;
  return rb | g | (a & 0xFF000000u);
}

}  // namespace

Area picture_area(Scaling s, int window_w, int window_h) {
  window_w = std::max(window_w, 1);
  window_h = std::max(window_h, 1);
  int w = 0, h = 0;
  const int k = std::min(window_w / kScreenWidth, window_h / kScreenHeight);
  if (s == Scaling::integer && k >= 1) {
    w = kScreenWidth * k;
    h = kScreenHeight * k;
  } else if (window_w * 3 <= window_h * 4) {
    // Narrower than 4:3: the width decides (a window smaller than the picture shrinks it).
    w = window_w;
    h = std::max(1, window_w * 3 / 4);
  } else {
    h = window_h;
    w = std::max(1, window_h * 4 / 3);
  }
  return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

std::vector<Scaler::Tap> Scaler::taps(bool sharp, int src, int dst) {
  std::vector<Tap> t(static_cast<std::size_t>(dst));
  if (!sharp) {
    // Nearest neighbour: the source pixel under the output pixel's centre.
    for (int d = 0; d < dst; ++d) {
      const int s = static_cast<int>((2LL * d + 1) * src / (2LL * dst));
      t[static_cast<std::size_t>(d)] = {s, s, 0};
    }
    return t;
  }
  if (dst < src) {
    // Smaller than the picture (the text screen's 720 columns in a 640 wide area): the
    // two source pixels around the output pixel's centre, mixed by its place between them.
    for (int d = 0; d < dst; ++d) {
      std::int64_t u = ((2LL * d + 1) * src * 256) / (2LL * dst) - 128;
      u = std::clamp<std::int64_t>(u, 0, (static_cast<std::int64_t>(src) - 1) * 256);
      const int s0 = static_cast<int>(u >> 8), s1 = std::min(s0 + 1, src - 1);
      const int w = static_cast<int>(u & 255);
      t[static_cast<std::size_t>(d)] = s0 == s1 || w == 0 ? Tap{s0, s0, 0} : Tap{s0, s1, w};
    }
    return t;
  }
  // Sharp, as large as the picture or larger: each output pixel takes the colours of
  // the source pixels it covers, by how much of it each covers. In units of 1/(src*dst)
  // of the picture, source pixel s spans [s*dst, (s+1)*dst) and output pixel d spans
  // [d*src, (d+1)*src), never wider than a source pixel: so it lies inside one (its
  // colour exactly) or straddles one boundary between two (the only mixed pixel there).
  for (int d = 0; d < dst; ++d) {
    const std::int64_t begin = static_cast<std::int64_t>(d) * src, end = begin + src;
    const int s0 = static_cast<int>(begin / dst);
    const std::int64_t boundary = static_cast<std::int64_t>(s0 + 1) * dst;
    Tap tap{s0, s0, 0};
    if (end > boundary) {
      const int w = static_cast<int>(((end - boundary) * 256 + src / 2) / src);  // the second's share
      if (w >= 256) tap = {s0 + 1, s0 + 1, 0};
      else if (w > 0) tap = {s0, s0 + 1, w};
    }
    t[static_cast<std::size_t>(d)] = tap;
  }
  return t;
}

void Scaler::configure(Scaling s, int src_w, int src_h, int dst_w, int dst_h) {
  scaling_ = s;
  src_w_ = src_w;
  src_h_ = src_h;
  dst_w_ = dst_w;
  dst_h_ = dst_h;
  const bool sharp = s != Scaling::nearest;
  cols_ = taps(sharp, src_w, dst_w);
  rows_ = taps(sharp, src_h, dst_h);
  cols_mixed_ = std::any_of(cols_.begin(), cols_.end(), [](const Tap& t) { return t.w != 0; });
  wide_rows_.assign(static_cast<std::size_t>(src_h) * static_cast<std::size_t>(dst_w), 0);
}

bool Scaler::configured_for(Scaling s, int src_w, int src_h, int dst_w, int dst_h) const {
  return scaling_ == s && src_w_ == src_w && src_h_ == src_h && dst_w_ == dst_w && dst_h_ == dst_h;
}

void Scaler::scale_rows(const std::uint8_t* indices, const std::uint32_t lut[16], int first, int last,
                        std::uint32_t* dst, int dst_pitch_px, int& out_first, int& out_last) {
  const Area out = scale_part(indices, lut, first, last, 0, src_w_ - 1, dst, dst_pitch_px);
  out_first = out.h > 0 ? out.y : dst_h_;
  out_last = out.h > 0 ? out.y + out.h - 1 : -1;
}

Area Scaler::scale_part(const std::uint8_t* indices, const std::uint32_t lut[16], int first, int last, int x_first,
                        int x_last, std::uint32_t* dst, int dst_pitch_px) {
  first = std::max(first, 0);
  last = std::min(last, src_h_ - 1);
  x_first = std::max(x_first, 0);
  x_last = std::min(x_last, src_w_ - 1);
  if (first > last || x_first > x_last || dst_w_ <= 0) return {};
  // The output columns that read the changed ones: from the first whose second pixel is
  // at or right of x_first to the last whose first is at or left of x_last.
  const auto from = std::partition_point(cols_.begin(), cols_.end(), [&](const Tap& t) { return t.s1 < x_first; });
  const auto to = std::partition_point(from, cols_.end(), [&](const Tap& t) { return t.s0 <= x_last; });
  const auto x0 = static_cast<std::size_t>(from - cols_.begin()), x1 = static_cast<std::size_t>(to - cols_.begin());
  if (x0 >= x1) return {};
  const auto width = static_cast<std::size_t>(dst_w_);
  // Across: each changed source row once, into its wide row.
  for (int y = first; y <= last; ++y) {
    const std::uint8_t* in = indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(src_w_);
    std::uint32_t* out = &wide_rows_[static_cast<std::size_t>(y) * width];
    if (!cols_mixed_) {
      // Whole factors or nearest: every output pixel one source pixel's colour.
      for (std::size_t x = x0; x < x1; ++x) out[x] = lut[in[cols_[x].s0] & 15];
      continue;
    }
    for (std::size_t x = x0; x < x1; ++x) {
      const Tap& t = cols_[x];
      const std::uint32_t a = lut[in[t.s0] & 15];
      out[x] = t.w == 0 ? a : mix(a, lut[in[t.s1] & 15], t.w);
    }
  }
  // Down: every output row that reads a changed row.
  int out_first = dst_h_, out_last = -1;
  for (int d = 0; d < dst_h_; ++d) {
    const Tap& t = rows_[static_cast<std::size_t>(d)];
    const bool reads = (t.s0 >= first && t.s0 <= last) || (t.s1 >= first && t.s1 <= last);
    if (!reads) {
      if (t.s0 > last) break;  // the rows go down the source in order
      continue;
    }
    std::uint32_t* out = dst + static_cast<std::size_t>(d) * static_cast<std::size_t>(dst_pitch_px);
    const std::uint32_t* a = &wide_rows_[static_cast<std::size_t>(t.s0) * width];
    if (t.w == 0) {
      std::memcpy(out + x0, a + x0, (x1 - x0) * sizeof(std::uint32_t));
    } else {
      const std::uint32_t* b = &wide_rows_[static_cast<std::size_t>(t.s1) * width];
      for (std::size_t x = x0; x < x1; ++x) out[x] = mix(a[x], b[x], t.w);
    }
    out_first = std::min(out_first, d);
    out_last = d;
  }
  if (out_first > out_last) return {};
  return {static_cast<int>(x0), out_first, static_cast<int>(x1 - x0), out_last - out_first + 1};
}

void scale_picture(Scaling s, const std::uint8_t* indices, int w, int h, const std::uint32_t lut[16],
                   std::uint32_t* dst, int dst_w, int dst_h) {
  Scaler scaler;
  scaler.configure(s, w, h, dst_w, dst_h);
  int first = 0, last = 0;
  scaler.scale_rows(indices, lut, 0, h - 1, dst, dst_w, first, last);
}

}  // namespace pc::machine
