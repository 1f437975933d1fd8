// Drawing the text screen's cells into its 720 x 400 picture.
#include "console/text_picture.h"

#include "graphics/bitmap_fonts.h"

namespace pc::machine {
namespace {

std::uint64_t frame_at(std::uint64_t t_ns) { return t_ns / kTextFrameNs; }

// The line-drawing bytes whose eighth column goes on into the ninth.
bool repeats_eighth_column(std::uint8_t byte) { return byte >= 0xC0 && byte <= 0xDF; }

}  // namespace

BlinkPhase blink_phase_at(std::uint64_t t_ns) {
  const std::uint64_t frame = frame_at(t_ns);
  BlinkPhase phase;
  // Each cycle starts with its visible half: frame 20 gives 20 % 32 = 20, so characters are off,
  // but 20 % 16 = 4, so the cursor is on.
  phase.characters_on = frame % kCharacterBlinkFrames < kCharacterBlinkFrames / 2;
  phase.cursor_on = frame % kCursorBlinkFrames < kCursorBlinkFrames / 2;
  return phase;
}

std::uint64_t next_blink_change_ns(std::uint64_t t_ns) {
  // The cursor's half cycle divides the characters', so every change falls on
  // a multiple of it.
  constexpr std::uint64_t kHalf = kCursorBlinkFrames / 2;
  // Adding 1 before multiplying keeps the result after t_ns even on a boundary: with kHalf 8,
  // frame 8 gives 16 and frame 20 gives 24.
  const std::uint64_t next_frame = (frame_at(t_ns) / kHalf + 1) * kHalf;
  return next_frame * kTextFrameNs;
}

void render_text_cell(const TextCell& cell, bool cursor_here, BlinkPhase phase, std::uint8_t* top_left,
                      int stride) {
  const auto fg = static_cast<std::uint8_t>(text_foreground(cell.attr));
  const auto bg = static_cast<std::uint8_t>(text_background(cell.attr));
  // A blinking character in its off phase shows only its background.
  const bool glyph_shows = !text_blinks(cell.attr) || phase.characters_on;
  const std::uint8_t* rows = glyph8x16(cell.byte);
  for (int dy = 0; dy < kTextCellHeight; ++dy) {
    std::uint8_t* out = top_left + static_cast<std::ptrdiff_t>(dy) * stride;
    const bool cursor_row = cursor_here && phase.cursor_on && dy >= kCursorFirstRow && dy <= kCursorLastRow;
    // The cursor replaces the glyph on its rows across all nine columns, in the cell's foreground,
    // so it shows even while a blinking character is hidden.
    if (cursor_row) {
      for (int dx = 0; dx < kTextCellWidth; ++dx) out[dx] = fg;
      continue;
    }
    const unsigned bits = glyph_shows ? rows[dy] : 0u;
    // The highest bit is the leftmost pixel.
    for (int dx = 0; dx < 8; ++dx) out[dx] = (bits & (0x80u >> dx)) ? fg : bg;
    // Bit 0 is the eighth column; a hidden glyph has bits 0, so the ninth column goes blank with
    // it.
    out[8] = (repeats_eighth_column(cell.byte) && (bits & 1u)) ? fg : bg;
  }
}

void render_text_picture(const TextScreen& screen, BlinkPhase phase, std::uint8_t* indices) {
  render_text_rows(screen, phase, 0, TextScreen::kRows - 1, indices);
}

void render_text_rows(const TextScreen& screen, BlinkPhase phase, int first_row, int last_row,
                      std::uint8_t* indices) {
  // Out-of-range rows are clamped to keep writes inside the picture; a range left empty draws
  // nothing.
  if (first_row < 0) first_row = 0;
  if (last_row > TextScreen::kRows - 1) last_row = TextScreen::kRows - 1;
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const bool cursor_here = row == screen.row() && column == screen.column();
      // Row 1, column 2 starts at 1 * 16 * 720 + 2 * 9 = 11538.
      std::uint8_t* top_left =
          indices + static_cast<std::ptrdiff_t>(row) * kTextCellHeight * kTextPictureWidth + column * kTextCellWidth;
      render_text_cell(screen.cell(row, column), cursor_here, phase, top_left, kTextPictureWidth);
    }
  }
}

}  // namespace pc::machine
