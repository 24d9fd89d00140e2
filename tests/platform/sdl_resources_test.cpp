// SdlResources: resource folders and textures by path, decoded by the picture codec.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/log.h"
#include "platform/picture/picture_codec.h"
#include "platform/sdl/sdl_resources.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// Writes a w by h picture with every byte 255, four bytes per pixel, so a 3 by 1 picture takes 12
// bytes. A failed write is reported with the codec's reason but doesn't stop the calling test.
void png(const std::string& path, int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4, 255);
  std::string error;
  EXPECT_TRUE(platform::write_png(path, w, h, px, error)) << error;
}

TEST(SdlResources, SpriteFolderLoadsEveryPictureInNameOrderAndLogsTheBadOnes) {
  TempFolder dir;
  fs::create_directories(dir / "resources/chinese/ui");
  auto in = [&](const std::string& n) { return dir / ("resources/chinese/ui/" + n); };
  // Written out of name order, since a directory listing promises no order and the checks below
  // expect a_logo first.
  png(in("b_button.png"), 2, 2);
  png(in("a_logo.png"), 3, 1);
  png(in("c_caf\xe9.png"), 1, 1);  // a file name is any bytes; a sprite name is valid UTF-8
  testing_support::write_file(in("readme.txt"), "not a sprite");
  testing_support::write_file(in("broken.png"), "garbage");
  engine::Log log;
  platform::SdlResources resources(log, {.assets_root = dir.path(), .font_path = ""});
  auto sprites = resources.load_all_sprites("chinese/ui");
  // Five files give three sprites: readme.txt and broken.png are left out. This must be an ASSERT,
  // because the lines below index the vector.
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[0]->name, "a_logo");
  EXPECT_EQ(sprites[1]->name, "b_button");
  // The lone byte e9 is not valid UTF-8, so the name carries U+FFFD, encoded as ef bf bd, in its
  // place.
  EXPECT_EQ(sprites[2]->name, "c_caf\xef\xbf\xbd");
  EXPECT_EQ(sprites[0]->texture->width(), 3);
  EXPECT_TRUE(log.contains("broken.png' not loaded: not a PNG or JPEG picture"));
  EXPECT_TRUE(resources.load_all_sprites("missing").empty());
  // A path climbing out of the resource folder gives an empty result, like a missing folder, but
  // also logs a refusal.
  EXPECT_TRUE(resources.load_all_sprites("../..").empty());
  EXPECT_TRUE(log.contains("resource folder '../..' refused"));
  EXPECT_EQ(resources.streaming_assets_path(), dir / "streaming");
}

TEST(SdlResources, TexturesAreRelativeToTheAssetsFolderAndFailuresLoggedOrReturned) {
  TempFolder dir;
  png(dir / "level.png", 6, 4);
  engine::Log log;
  platform::SdlResources resources(log, {.assets_root = dir.path(), .font_path = ""});
  auto t = resources.load_texture("level.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 6);
  EXPECT_FALSE(resources.load_texture("nope.png"));
  EXPECT_TRUE(log.contains("nope.png' not loaded: no such file"));
  // read_picture hands the reason back and logs nothing.
  log.clear();
  auto r = resources.read_picture("nope.png");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, "no such file");
  // Depends on the clear above, as the failed load_texture had already logged a line.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
