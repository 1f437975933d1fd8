// Snapshots: the PNG shows the palette-mapped screen, and a failed write leaves no file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/screen.h"
#include "graphics/snapshot.h"
#include "platform/graphics.h"
#include "png_snapshot.h"
#include "screen_picture.h"

namespace {

namespace fs = std::filesystem;
using namespace pc;

// Each test draws on a newly initialised graphics screen, writes it as a PNG into a scratch
// directory, then decodes the file or inspects what the directory holds.
class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(harness::fresh_graphics(), grOk);
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("vantu_snap_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Snapshot, ShowsThePaletteAndTheBackgroundColourOnIndexZero) {
  putpixel(10, 20, LIGHTRED);
  // The last pixel of a 640 by 480 screen, so a cropped or shifted picture shows up.
  putpixel(639, 479, WHITE);
  setbkcolor(RED);
  const std::string path = (dir_ / "shot.png").string();
  std::string error;
  ASSERT_TRUE(machine::write_png(path, error)) << error;
  harness::Snapshot img;
  ASSERT_TRUE(img.load(path));
  EXPECT_EQ(img.width, 640);
  EXPECT_EQ(img.height, 480);
  EXPECT_EQ(img.rgb_at(10, 20), 0xFF5555u);
  EXPECT_EQ(img.rgb_at(639, 479), 0xFFFFFFu);
  EXPECT_EQ(img.rgb_at(0, 0), 0xAA0000u);  // index 0 shows the background colour
  // Nothing is redrawn: only the colour shown for index 0 changes, so (0, 0) turns black while
  // (10, 20) stays light red. The second write also has to replace the existing file.
  setbkcolor(BLACK);
  ASSERT_TRUE(machine::write_png(path, error)) << error;
  ASSERT_TRUE(img.load(path));
  EXPECT_EQ(img.rgb_at(0, 0), 0x000000u);
  EXPECT_EQ(img.rgb_at(10, 20), 0xFF5555u);
}

TEST_F(Snapshot, UnwritablePlaceFailsNamingTheFileAndLeavesNothing) {
  const std::string path = (dir_ / "no_such_dir" / "shot.png").string();
  std::string error;
  EXPECT_FALSE(machine::write_png(path, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // A directory in the way of the rename: the temporary file is cleaned up.
  const fs::path blocked = dir_ / "blocked.png";
  fs::create_directories(blocked / "inside");
  EXPECT_FALSE(machine::write_png(blocked.string(), error));
  EXPECT_NE(error.find("blocked.png"), std::string::npos) << error;
  int entries = 0;
  // Adds 1 for each entry other than the blocking directory, so a leftover from either failed
  // write makes the count nonzero.
  for (const auto& e : fs::directory_iterator(dir_)) entries += e.path().filename() != "blocked.png";
  EXPECT_EQ(entries, 0);
}

}  // namespace
