// Picture decoding and resource folders: fixtures are written into a temporary folder.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "platform/sdl/image_decode.h"
#include "platform/sdl/sdl_resources.h"

namespace {

namespace fs = std::filesystem;

class SdlPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test its own folder, so tests run in parallel
    // don't touch each other's files.
    dir_ = fs::temp_directory_path() / ("cubepaint_images_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, since stray pictures
    // would change the folder test's result.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A w x h PNG: red top-left pixel, blue bottom-left, the rest green.
  std::string png(const std::string& name, int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
      // Red and blue stay at the zero the vector starts with, so two writes per pixel make opaque
      // green.
      px[i * 4 + 1] = 255;
      px[i * 4 + 3] = 255;
    }
    auto set = [&](int x, int row, uint8_t r, uint8_t g, uint8_t b) {
      uint8_t* p = px.data() + (size_t(row) * w + x) * 4;
      p[0] = r, p[1] = g, p[2] = b;
    };
    set(0, 0, 255, 0, 0);
    // Skipped for a single row, where the bottom-left pixel is the red one just set.
    if (h > 1) set(0, h - 1, 0, 0, 255);
    std::string path = (dir_ / name).string();
    std::string error;
    // Records a failure but carries on, because an ASSERT can't leave a function that returns a
    // string.
    EXPECT_TRUE(platform::write_png(path, w, h, px, error)) << error;
    return path;
  }
  std::string file(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    // The unnamed stream is flushed and closed when the statement ends, so the file is complete
    // before its path is used.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A PNG signature and IHDR chunk that claim w x h, with no picture data after them.
  static std::string png_header(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The length 4 is spelled out because the literal starts with a zero byte, where an ordinary
    // conversion would stop.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    // Depth 8 and colour type 6 (RGBA), three zero bytes, then zeros where the CRC belongs. The
    // size case must be refused for its size even so.
    s += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return s;
  }

  fs::path dir_;
};

TEST_F(SdlPictures, DecodeTable) {
  std::string valid = png("valid.png", 5, 3);
  std::string whole = read(valid);
  struct Case {
    std::string name;
    // The fixtures are written while the table is being built. Each has its own file name because
    // they must all be on disk together when the loop runs.
    std::string path;
    bool ok;
    std::string reason_part;
  } cases[] = {
      {"valid png", valid, true, ""},
      {"1 x 1", png("one.png", 1, 1), true, ""},
      {"largest side allowed", png("tall.png", 1, 4096), true, ""},
      {"truncated png", file("truncated.png", whole.substr(0, whole.size() / 2)), false, "damaged"},
      {"zero bytes", file("empty.png", ""), false, "empty"},
      {"text named .png", file("notes.png", "just some words, not a picture\n"), false, "not a PNG or JPEG"},
      {"header claims 5000 x 5000", file("huge.png", png_header(5000, 5000)), false, "5000 x 5000"},
      {"one side too long", png("wide.png", 4097, 1), false, "4097 x 1"},
      {"missing file", (dir_ / "absent.png").string(), false, "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::DecodeResult r = platform::decode_image_file(c.path);
    // A missing texture is what marks a failure. The error text is then checked for one telling
    // part, not word for word.
    EXPECT_EQ(r.texture != nullptr, c.ok) << r.error;
    if (!c.ok) {
      EXPECT_NE(r.error.find(c.reason_part), std::string::npos) << r.error;
    }
  }
}

TEST_F(SdlPictures, PixelsArriveTopRowFirstAndReadUpFromTheBottom) {
  auto r = platform::decode_image_file(png("p.png", 4, 3));
  ASSERT_TRUE(r.texture) << r.error;
  const auto& t = *r.texture;
  // The texture is named after the file without folder or extension.
  EXPECT_EQ(t.name(), "p");
  EXPECT_EQ(t.width(), 4);
  EXPECT_EQ(t.height(), 3);
  // Texture rows count from the bottom, so in a picture 3 high the file's first row is y = 2.
  EXPECT_EQ(t.pixel(0, 2), (engine::Color{1, 0, 0, 1}));  // the top-left pixel of the file
  EXPECT_EQ(t.pixel(0, 0), (engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(t.pixel(3, 1), (engine::Color{0, 1, 0, 1}));
}

TEST_F(SdlPictures, JpegDecodesAndOversizedJpegIsRefusedFromItsHeader) {
  // This format keeps the bytes in the order red, green, blue, alpha on any machine.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  std::string path = (dir_ / "photo.jpg").string();
  ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  auto r = platform::decode_image_file(path);
  ASSERT_TRUE(r.texture) << r.error;
  EXPECT_EQ(r.texture->width(), 16);
  EXPECT_EQ(r.texture->height(), 8);
  // The tolerance allows for JPEG loss, and the sample is taken away from the edges of the
  // picture.
  EXPECT_NEAR(r.texture->pixel(8, 4).r, 200 / 255.0f, 0.05f);
  // Same file with the frame header's size patched to 5000 x 6000.
  std::string bytes = read(path);
  size_t sof = bytes.find("\xff\xc0");
  // Without the marker the offsets below would be counted from npos and the writes would land in
  // the wrong place.
  ASSERT_NE(sof, std::string::npos);
  // Height comes at offset 5 and width at offset 7, high byte first, after the marker, the segment
  // length and the precision byte. So 6000 is the height and the message reads 5000 x 6000.
  bytes[sof + 5] = char(6000 >> 8), bytes[sof + 6] = char(6000 & 0xff);
  bytes[sof + 7] = char(5000 >> 8), bytes[sof + 8] = char(5000 & 0xff);
  // Decodes from memory under a given name. The compressed data is still that of the 16 x 8
  // picture, so the size in the message can have come only from the header.
  auto big = platform::decode_image(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "big");
  EXPECT_FALSE(big.texture);
  EXPECT_NE(big.error.find("5000 x 6000"), std::string::npos) << big.error;
}

TEST_F(SdlPictures, SpriteFolderLoadsEveryPictureInNameOrderAndLogsTheBadOnes) {
  fs::create_directories(dir_ / "resources" / "chinese" / "ui");
  auto in = [&](const std::string& n) { return "resources/chinese/ui/" + n; };
  // Written before a_logo, so the order expected below can't simply be the order of creation.
  png(in("b_button.png"), 2, 2);
  png(in("a_logo.png"), 3, 1);
  file(in("readme.txt"), "not a sprite");
  // Has a picture's extension but not its content, so it is tried, logged and left out. The text
  // file above is left out as well.
  file(in("broken.png"), "garbage");
  engine::Log log;
  platform::ResourcesConfig config;
  // Sprite folders are looked up in "resources" below this root, and the streaming path is
  // "streaming" below it.
  config.assets_root = dir_.string();
  platform::SdlResources resources(log, config);
  auto sprites = resources.load_all_sprites("chinese/ui");
  // The size is asserted because the next lines index the list.
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0]->name, "a_logo");
  EXPECT_EQ(sprites[1]->name, "b_button");
  EXPECT_EQ(sprites[0]->texture->width(), 3);
  EXPECT_TRUE(log.contains("broken.png' not loaded: not a PNG or JPEG picture"));
  EXPECT_TRUE(resources.load_all_sprites("missing").empty());
  // This path would climb out of the resources folder. It gives an empty list like a missing
  // folder does, and the refusal shows in the log.
  EXPECT_TRUE(resources.load_all_sprites("../..").empty());
  EXPECT_TRUE(log.contains("resource folder '../..' refused"));
  EXPECT_EQ(resources.streaming_assets_path(), (dir_ / "streaming").string());
}

TEST_F(SdlPictures, LoadTextureIsRelativeToTheAssetsFolderAndLogsFailures) {
  png("level.png", 6, 4);
  engine::Log log;
  platform::ResourcesConfig config;
  config.assets_root = dir_.string();
  platform::SdlResources resources(log, config);
  // The path is taken from the assets root itself, not from its "resources" folder, and keeps its
  // extension.
  auto t = resources.load_texture("level.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 6);
  // A failed load is a null texture and a log line with the reason, so the caller has to test the
  // result before using it.
  EXPECT_FALSE(resources.load_texture("nope.png"));
  EXPECT_TRUE(log.contains("nope.png' not loaded: no such file"));
}

}  // namespace
