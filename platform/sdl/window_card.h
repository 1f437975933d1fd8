// A small card of text that the window draws over the picture it shows (the pause's
// "Paused: press a key"), in the console's 8 x 16 characters: yellow on blue in a cyan
// frame, as the page's card. It is the window's own, never part of the machine's
// picture: snapshots, screenshots and traces do not see it. SDL-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::machine {

struct CardPicture {
  int w = 0, h = 0;
  std::vector<std::uint32_t> xrgb;  // w x h, row by row, 0x00RRGGBB
};

constexpr std::uint32_t kCardText = 0xffff55, kCardGround = 0x0000aa, kCardFrame = 0x55ffff;

// The card for text, its characters enlarged `scale` times (1 or more).
CardPicture card_picture(const std::string& text, int scale);

// The enlargement for a picture area h_px high: whole steps of 480 rows, at least 1.
int card_scale(int area_h_px);

}  // namespace pc::machine
