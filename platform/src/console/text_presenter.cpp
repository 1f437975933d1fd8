// Which parts of the text screen's picture a presenter must send again.
#include "console/text_presenter.h"

#include <cstring>

namespace pc::machine {
namespace {

constexpr std::size_t kPictureBytes = static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight;

bool row_blinks(const TextScreen& screen, int row) {
  for (int column = 0; column < TextScreen::kColumns; ++column)
    if (text_blinks(screen.cell(row, column).attr)) return true;
  return false;
}

}  // namespace

TextPresenter::TextPresenter() : shown_(kPictureBytes, 0), drawn_(kPictureBytes, 0) {}

bool TextPresenter::due(const TextScreen& screen, std::uint64_t t_ns) const {
  return fresh_ || screen.version() != version_ || !(blink_phase_at(t_ns) == phase_);
}

PixelRows TextPresenter::update(const TextScreen& screen, std::uint64_t t_ns) {
  const BlinkPhase phase = blink_phase_at(t_ns);
  PixelRows rows;
  runs_.clear();
  if (fresh_) {
    render_text_picture(screen, phase, shown_.data());
    fresh_ = false;
    version_ = screen.version();
    phase_ = phase;
    runs_.push_back({0, kTextPictureHeight - 1});
    return runs_.back();
  }
  // Which text rows can differ: all after a change of the screen; after a turn of
  // the blink alone, the cursor's row and the rows that hold blinking characters.
  bool redo[TextScreen::kRows] = {};
  if (screen.version() != version_) {
    for (bool& r : redo) r = true;
  } else {
    if (phase.cursor_on != phase_.cursor_on) redo[screen.row()] = true;
    if (phase.characters_on != phase_.characters_on)
      for (int row = 0; row < TextScreen::kRows; ++row) redo[row] = redo[row] || row_blinks(screen, row);
  }
  version_ = screen.version();
  phase_ = phase;
  for (int row = 0; row < TextScreen::kRows; ++row) {
    if (!redo[row]) continue;
    render_text_rows(screen, phase, row, row, drawn_.data());
    for (int y = row * kTextCellHeight; y < (row + 1) * kTextCellHeight; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kTextPictureWidth;
      if (std::memcmp(&drawn_[at], &shown_[at], kTextPictureWidth) == 0) continue;
      std::memcpy(&shown_[at], &drawn_[at], kTextPictureWidth);
      if (rows.none()) rows.first = y;
      rows.last = y;
      if (!runs_.empty() && runs_.back().last == y - 1) {
        runs_.back().last = y;
      } else {
        runs_.push_back({y, y});
      }
    }
  }
  return rows;
}

}  // namespace pc::machine
