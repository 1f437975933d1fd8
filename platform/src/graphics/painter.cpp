// The painter's spans and its charging of a drawing call's cost.
#include "graphics/painter.h"

#include <algorithm>

#include "clock/costs.h"
#include "platform/graphics.h"
#include "clock/vclock.h"

namespace pc::machine {

void Painter::span(int x0, int x1, int y, int colour) {
  if (y < 0 || y >= kScreenHeight) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kScreenWidth - 1);
  if (x0 > x1) return;
  fill_bytes(&screen_.pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x0)], x1 - x0 + 1,
             static_cast<std::uint8_t>(colour & 15));
  note_row(y);
  ++spans_;
  // Planar memory holds 8 pixels a byte: a run touches every byte from its first to its last pixel.
  span_bytes_ += (x1 >> 3) - (x0 >> 3) + 1;
}

void Painter::pixel_run(int x0, int x1, int y, int colour) {
  if (y < 0 || y >= kScreenHeight) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kScreenWidth - 1);
  if (x0 > x1) return;
  put_run(x0, x1, y, colour);
  pixels_ += x1 - x0 + 1;
  if (record_)
    for (int x = x0; x <= x1; ++x) record_->push_back(y * kScreenWidth + x);
}

double Painter::cost_us() const {
  const CostTable& c = costs();
  return static_cast<double>(calls_) * c.primitive_call_us + static_cast<double>(pixels_) * c.pixel_us +
         static_cast<double>(spans_) * c.span_call_us + static_cast<double>(span_bytes_) * c.span_byte_us;
}

void Painter::finish() {
  if (pixels_ > 0 || spans_ > 0) screen_.changed_rows(top_, bottom_);
  spend_us(cost_us());
}

int fill_colour() {
  const DrawState& d = draw_state();
  return d.fill_pattern == EMPTY_FILL ? 0 : d.fill_color;
}

}  // namespace pc::machine
