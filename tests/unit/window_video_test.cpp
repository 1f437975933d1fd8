// The window's picture on SDL's dummy video driver: after a present the window's own
// pixels hold the picture's colours, when the changed rows come as several runs far
// apart (the status bar and the XIA in one frame) as when they come as one range, and
// rows drawn over with the same pixels send nothing.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sdl/window_video.h"

namespace pc::machine {
namespace {

constexpr int kW = 640, kH = 480;

class WindowVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    VideoSettings settings;
    settings.scale = 1;
    std::string reason;
    ASSERT_TRUE(video_.open(settings, reason)) << reason;
    for (int c = 0; c < 16; ++c) lut_[c] = 0x111111u * static_cast<std::uint32_t>(c);
    pixels_.assign(static_cast<std::size_t>(kW) * kH, 0);
  }
  void TearDown() override {
    video_.close();
    SDL_Quit();
  }

  bool show(const std::vector<Screen::RowRun>& written, int first, int last) {
    Picture p;
    p.indices = pixels_.data();
    p.w = kW;
    p.h = kH;
    std::copy(std::begin(lut_), std::end(lut_), p.lut);
    p.first_row = first;
    p.last_row = last;
    p.written = written.empty() ? nullptr : written.data();
    p.written_runs = static_cast<int>(written.size());
    return video_.present(p);
  }
  // Rows of the window that do not show the picture's colours.
  std::vector<int> rows_wrong() {
    SDL_Surface* s = SDL_GetWindowSurface(video_.window());
    std::vector<int> wrong;
    if (s == nullptr || s->w != kW || s->h != kH || s->format->BytesPerPixel != 4) {
      ADD_FAILURE() << "no 640 x 480 surface of 32-bit pixels";
      return wrong;
    }
    for (int y = 0; y < kH; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < kW; ++x)
        if ((row[x] & 0xffffffu) != lut_[pixels_[static_cast<std::size_t>(y) * kW + x]]) {
          wrong.push_back(y);
          break;
        }
    }
    return wrong;
  }
  void paint_row(int y, std::uint8_t colour) {
    for (int x = 0; x < kW; ++x) pixels_[static_cast<std::size_t>(y) * kW + x] = static_cast<std::uint8_t>((colour + x / 40) & 15);
  }

  WindowVideo video_;
  std::uint32_t lut_[16] = {};
  std::vector<std::uint8_t> pixels_;
};

TEST_F(WindowVideoTest, TheWindowShowsEveryRunOfRowsWritten) {
  for (int y = 0; y < kH; ++y) paint_row(y, static_cast<std::uint8_t>(y % 16));
  ASSERT_TRUE(show({}, 0, kH - 1));
  EXPECT_EQ(rows_wrong(), std::vector<int>{});
  // Three runs far apart, as the painter reports them: the top row, a band, the last row.
  const std::vector<Screen::RowRun> runs = {{0, 0}, {200, 203}, {479, 479}};
  for (const auto& r : runs)
    for (int y = r.first; y <= r.last; ++y) paint_row(y, 9);
  ASSERT_TRUE(show(runs, 0, 479));
  EXPECT_EQ(rows_wrong(), std::vector<int>{});
  // The same again as one range of rows, with other colours.
  for (const auto& r : runs)
    for (int y = r.first; y <= r.last; ++y) paint_row(y, 4);
  ASSERT_TRUE(show({}, 0, 479));
  EXPECT_EQ(rows_wrong(), std::vector<int>{});
  // Rows written over with the pixels they had: nothing to send.
  EXPECT_FALSE(show(runs, 0, 479));
  EXPECT_FALSE(show({}, 0, 479));
}

}  // namespace
}  // namespace pc::machine

#endif
