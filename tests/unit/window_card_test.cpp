// The window's card of text (the pause's): a cyan frame, blue inside, the text in yellow
// within its padding, and larger in whole steps for a larger picture.
#include <gtest/gtest.h>

// The window backend is built only with SDL (the sanitizer build has none).
#if __has_include(<SDL.h>)
#include "sdl/window_card.h"

namespace pc::machine {
namespace {

TEST(WindowCard, AFrameAroundTheTextInItsColours) {
  struct Case {
    const char* text;
    int scale;
    int w, h;  // 8 x 16 per character, a frame of 2 and a padding of 10 and 6, enlarged
  };
  const Case cases[] = {{"P", 1, 8 + 24, 16 + 16}, {"Paused", 1, 48 + 24, 16 + 16}, {"Paused", 2, 96 + 48, 32 + 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " x" + std::to_string(c.scale));
    const CardPicture card = card_picture(c.text, c.scale);
    ASSERT_EQ(card.w, c.w);
    ASSERT_EQ(card.h, c.h);
    const int frame = 2 * c.scale, left = 12 * c.scale, top = 8 * c.scale;
    int text = 0;
    for (int y = 0; y < card.h; ++y) {
      for (int x = 0; x < card.w; ++x) {
        const std::uint32_t p = card.xrgb[static_cast<std::size_t>(y) * card.w + x];
        const bool in_frame = x < frame || y < frame || x >= card.w - frame || y >= card.h - frame;
        const bool in_text = x >= left && x < card.w - left && y >= top && y < card.h - top;
        if (in_frame) {
          EXPECT_EQ(p, kCardFrame) << x << "," << y;
        } else if (!in_text) {
          EXPECT_EQ(p, kCardGround) << x << "," << y;
        } else {
          EXPECT_TRUE(p == kCardText || p == kCardGround) << x << "," << y;
        }
        text += p == kCardText ? 1 : 0;
      }
    }
    // A capital P of the console's font lights a few dozen pixels, times the enlargement squared.
    EXPECT_GT(text, 20 * c.scale * c.scale);
  }
  EXPECT_EQ(card_scale(480), 1);
  EXPECT_EQ(card_scale(768), 1);
  EXPECT_EQ(card_scale(960), 2);
  EXPECT_EQ(card_scale(100), 1);
}

}  // namespace
}  // namespace pc::machine
#endif
