// The opening's anchor table and title-card font, shared by the title cards and the lock-on game.
#pragma once

namespace vantu6 {

// Anchors of the opening: 0 the XIA card, 1 the "Vs" card and every lock-on message,
// 2 the UFO card (right/bottom justified, so its text ends at the anchor).
constexpr int text_x[3] = {0, 320, 639};
constexpr int text_y[3] = {0, 230, 450};

constexpr int font_no = 10;   // bold, the title cards
constexpr int font_size = 5;  // the title cards; the lock-on sight is drawn in size font_size + 3

}  // namespace vantu6
