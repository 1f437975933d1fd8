// The desktop icon drawn by tools/icon.cpp: square PNGs of the asked sizes, the
// background transparent, the sprites' own colours at one to one, whole-multiple
// sizes that repeat each pixel, and small sizes averaged rather than dropped.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#ifdef VANTU_ICON_TOOL

namespace {

struct Rgba {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;  // 4 bytes a pixel
  const std::uint8_t* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Rgba read_png(const std::string& path) {
  Rgba img;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return img;
  image.format = PNG_FORMAT_RGBA;
  img.px.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, img.px.data(), 0, nullptr)) return {};
  img.width = static_cast<int>(image.width);
  img.height = static_cast<int>(image.height);
  return img;
}

class IconTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/vantu_icon_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const std::string cmd = std::string(VANTU_ICON_TOOL) + " " + dir_ + " 16 96 192 256";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  static void TearDownTestSuite() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  static Rgba icon(int n) { return read_png(dir_ + "/vantu6-" + std::to_string(n) + ".png"); }
  static std::string dir_;
};
std::string IconTest::dir_;

TEST_F(IconTest, SquareWithATransparentBackground) {
  for (int n : {16, 96, 192, 256}) {
    SCOPED_TRACE(n);
    const Rgba img = icon(n);
    ASSERT_EQ(img.width, n);
    ASSERT_EQ(img.height, n);
    long opaque = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) opaque += img.at(x, y)[3] > 0;
    EXPECT_EQ(img.at(0, n - 1)[3], 0) << "a corner is background";
    EXPECT_EQ(img.at(n - 1, n - 1)[3], 0) << "a corner is background";
    // The three sprites cover a good part of the square, not all of it.
    EXPECT_GT(opaque, n * n / 8);
    EXPECT_LT(opaque, n * n * 3 / 4);
  }
}

TEST_F(IconTest, OneToOneKeepsTheSpritesColours) {
  const Rgba img = icon(96);
  ASSERT_EQ(img.width, 96);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      const std::uint8_t* p = img.at(x, y);
      ASSERT_TRUE(p[3] == 0 || p[3] == 255) << "no blending at one to one, at " << x << "," << y;
      if (p[3] == 255) colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
  }
  // The UFO's light grey body and light green outline, the rocket's yellow, the XIA's cyan.
  for (std::uint32_t want : {0xaaaaaau, 0x55ff55u, 0xffff55u, 0x00aaaau}) {
    EXPECT_TRUE(colours.count(want)) << std::hex << want;
  }
}

TEST_F(IconTest, WholeMultiplesRepeatEachPixelAndSmallSizesAverage) {
  const Rgba one = icon(96), two = icon(192), small = icon(16);
  ASSERT_EQ(two.width, 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 192; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(two.at(x, y)[c], one.at(x / 2, y / 2)[c]) << x << "," << y;
  // 96 to 16 averages 6 x 6 blocks: the sprites' edges come out partly transparent.
  ASSERT_EQ(small.width, 16);
  int partial = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) partial += small.at(x, y)[3] > 0 && small.at(x, y)[3] < 255;
  EXPECT_GT(partial, 10);
}

TEST(IconTool, RefusesBadSizes) {
  for (const char* args : {"", " /tmp", " /tmp 0", " /tmp 12px", " /tmp 5000"}) {
    // The refusal's message goes to a file of the test's own, and must say something.
    const std::string err = testing::TempDir() + "icon_refusal.err";
    const std::string cmd = std::string(VANTU_ICON_TOOL) + args + " 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << cmd;
    std::FILE* f = std::fopen(err.c_str(), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(std::fgetc(f), EOF) << cmd << " refused without a message";
    std::fclose(f);
    std::remove(err.c_str());
  }
}

}  // namespace

#endif
