// The text screen's picture as a VGA monitor shows it: 80 x 25 cells of 9 x 16
// pixels (720 x 400), glyphs from the 8 x 16 console font, blinking characters
// and a blinking underline cursor, the blink taken from virtual time. The one
// renderer of text mode: the window, the snapshots and the browser all show it.
#pragma once

#include <cstdint>

#include "clock/vclock.h"
#include "console/text_screen.h"

namespace pc::machine {

constexpr int kTextCellWidth = 9;
constexpr int kTextCellHeight = 16;
constexpr int kTextPictureWidth = TextScreen::kColumns * kTextCellWidth;  // 720
constexpr int kTextPictureHeight = TextScreen::kRows * kTextCellHeight;   // 400

// The text mode's refresh: 70 frames a second. Blinking characters show for 16
// frames and hide for 16 (a 32-frame cycle, about 0.46 s); the cursor blinks
// twice as fast (8 frames on, 8 off).
constexpr std::uint64_t kTextFrameNs = kNsPerSecond / 70;
constexpr int kCharacterBlinkFrames = 32;
constexpr int kCursorBlinkFrames = 16;
// The underline cursor covers these pixel rows of its cell.
constexpr int kCursorFirstRow = 13;
constexpr int kCursorLastRow = 14;

struct BlinkPhase {
  bool characters_on = true;  // blinking characters show their glyphs
  bool cursor_on = true;      // the cursor shows
  bool operator==(const BlinkPhase&) const = default;
};

// The phase at virtual time t_ns (both on in the first frames after start-up).
BlinkPhase blink_phase_at(std::uint64_t t_ns);
// The first virtual time after t_ns at which the phase is different.
std::uint64_t next_blink_change_ns(std::uint64_t t_ns);

// The picture as palette indices (0..15 of the standard 16 colours), row by row,
// kTextPictureWidth x kTextPictureHeight. The ninth column of a cell is the
// background, except for the line-drawing bytes 0xC0-0xDF, which repeat their
// eighth column so that their lines join across cells.
void render_text_picture(const TextScreen& screen, BlinkPhase phase, std::uint8_t* indices);
// Only the text rows first_row..last_row (0..24) of that picture, into the same
// whole-picture buffer: what a presenter redraws when the blink turned and only
// the cursor's row and the rows with blinking characters can differ.
void render_text_rows(const TextScreen& screen, BlinkPhase phase, int first_row, int last_row,
                      std::uint8_t* indices);

// One cell's 9 x 16 pixels into a picture of row length stride (for the renderer
// and for tests that look at a single cell).
void render_text_cell(const TextCell& cell, bool cursor_here, BlinkPhase phase, std::uint8_t* top_left,
                      int stride);

}  // namespace pc::machine
