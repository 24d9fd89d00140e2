// Pictures dropped on the running game (through the input's dropped files, where the window's
// drop event and the script's "drop" put them): a photo becomes the last level, reduced to the
// grid and the palette, is kept under its content hash and is there again in the next run; the
// same picture again is the level it already is; a file that can't be a level gets a toast
// saying why and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/content_hash.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "game/btnlvl.h"
#include "game/colors.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"
#include "helps/level_panel_state.h"
#include "platform/picture/picture_codec.h"

namespace {

namespace fs = std::filesystem;

// A w x h picture with soft colour fields and grain: far more colours than the palette has.
std::vector<uint8_t> photo_pixels(int w, int h) {
  std::vector<uint8_t> rgba;
  uint32_t seed = 99;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      int grain = int(seed >> 28) - 8;
      rgba.push_back(uint8_t(std::clamp(40 + x * 200 / w + grain, 0, 255)));
      rgba.push_back(uint8_t(std::clamp(60 + y * 180 / h + grain, 0, 255)));
      rgba.push_back(uint8_t(std::clamp(int(128 + 100 * std::sin(x * 0.05 + y * 0.03)) + grain, 0, 255)));
      rgba.push_back(255);
    }
  return rgba;
}

void write_photo(const fs::path& path, int w, int h) {
  std::string error;
  ASSERT_TRUE(platform::write_png(path.string(), w, h, photo_pixels(w, h), error)) << error;
}

std::vector<uint8_t> bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The game on the committed levels and the real picture decoder, with a data folder of its own.
struct DropGame {
  apptest::GameScene scene{"drop"};
  fs::path pictures = scene.dir / "data" / "pictures";
  engine::World* w = nullptr;

  explicit DropGame(const std::string& region = "EN") {
    scene.options.levels_dir.clear();
    scene.options.pictures_dir = pictures.string();
    scene.options.region = region;
    scene.committed_assets = true;
  }
  void start() {
    w = &scene.build();
    scene.run(0.1);
  }
  // Drops the files in one frame, as the window hands a drop of several over.
  void drop(const std::vector<fs::path>& files) {
    for (const auto& f : files) w->input().drop_file(f.string());
    scene.run(1.0 / 60);
  }
  size_t level_count() const { return game::gamemanager::instance->lvlcontent->child_count(); }
  std::shared_ptr<engine::Texture> level_picture(size_t n) const {
    auto* card = game::gamemanager::instance->lvlcontent->child(n - 1);
    return card->child(0)->get<game::btnlvl>()->pixelimg;
  }
  std::string last_toast() const {
    auto toasts = scene.host->calls_to("androidToast");
    if (toasts.empty()) return {};
    return std::get<std::optional<std::string>>(toasts.back().args.at(0)).value_or("");
  }
};

TEST(PictureDrop, APhotoBecomesTheLastLevelReducedAndStaysForTheNextRun) {
  DropGame g;
  g.start();
  const size_t built_in = g.level_count();
  ASSERT_GT(built_in, 0u);
  const fs::path photo = g.scene.dir / "holiday photo.png";
  write_photo(photo, 640, 427);
  g.drop({photo});

  ASSERT_EQ(g.level_count(), built_in + 1);
  auto level = g.level_picture(built_in + 1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->width(), 256) << "scaled to the grid, aspect kept";
  EXPECT_EQ(level->height(), 171);
  EXPECT_EQ(game::palette_of(*level).size(), 40u) << "reduced to the 40 labels";
  EXPECT_EQ(g.last_toast(), "Picture added: level " + std::to_string(built_in + 1));
  const std::string stored = engine::content_hash(bytes_of(photo)) + ".png";
  EXPECT_EQ(files_in(g.pictures), std::vector<std::string>{stored}) << "kept under its content hash, nothing else";
  EXPECT_EQ(bytes_of(g.pictures / stored), bytes_of(photo));
  auto* state = g.w->find("Canvas/LevelsPanel")->get<helps::LevelPanelState>();
  EXPECT_EQ(state->levels.back().file, stored) << "the panel's painting marks know the new level";
  // Its card plays it.
  auto* face = game::gamemanager::instance->lvlcontent->child(built_in)->child(0);
  face->get<engine::Button>()->click();
  g.scene.run(0.2);
  EXPECT_EQ(g.w->find_all_with_tag("box").size(), size_t(256 * 171));

  // The same picture again, under another name: the level it already is.
  const fs::path again = g.scene.dir / "copy.png";
  fs::copy_file(photo, again);
  g.drop({again});
  EXPECT_EQ(g.level_count(), built_in + 1);
  EXPECT_EQ(g.last_toast(), "Already in your levels: level " + std::to_string(built_in + 1));
  EXPECT_EQ(files_in(g.pictures).size(), 1u);
  // A built-in level's own file is that level.
  g.drop({fs::path("assets/levels") / files_in("assets/levels").front()});
  EXPECT_EQ(g.last_toast(), "Already in your levels: level 1");

  // The next run finds it at the end, the same picture.
  DropGame next;
  next.scene.options.pictures_dir = g.pictures.string();
  next.start();
  ASSERT_EQ(next.level_count(), built_in + 1);
  EXPECT_EQ(next.level_picture(built_in + 1)->rgba(), level->rgba());
}

TEST(PictureDrop, ARefusedFileGetsAToastSayingWhyAndChangesNothing) {
  DropGame g;
  g.start();
  const size_t levels = g.level_count();
  const fs::path dir = g.scene.dir;
  std::ofstream(dir / "damaged.png", std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(200, 'x');
  std::ofstream(dir / "notes.txt") << "a shopping list";
  fs::create_directory(dir / "holiday");
  write_photo(dir / "real.png", 20, 20);
  fs::create_symlink(dir / "real.png", dir / "link.png");
  // Sparse: a signature, then 40 MiB the disk doesn't hold.
  std::ofstream(dir / "huge.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
  fs::resize_file(dir / "huge.png", 40u << 20);
  auto clear = engine::Texture::solid("clear", 8, 8, {0, 0, 0, 0});
  std::string error;
  ASSERT_TRUE(platform::write_png((dir / "clear.png").string(), 8, 8, clear->rgba(), error)) << error;
  struct Case {
    const char* file;
    const char* toast;
    const char* log;  // why, in the log
  } cases[] = {
      {"damaged.png", "\"damaged.png\" is damaged and can't be read", "damaged picture"},
      {"notes.txt", "\"notes.txt\" is not a PNG or JPEG picture", "not a PNG or JPEG picture"},
      {"holiday", "\"holiday\" is a folder, not a picture", "a folder"},
      {"link.png", "\"link.png\" is a link: drop the picture itself", "a link, not the picture itself"},
      {"huge.png", "\"huge.png\" is too large", "file is 40 MiB, larger than 32 MiB"},
      {"clear.png", "\"clear.png\" has too little to paint", "no opaque pixel"},
      {"missing.png", "\"missing.png\" can't be found", "can't be opened (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    g.drop({dir / c.file});
    EXPECT_EQ(g.last_toast(), c.toast);
    EXPECT_EQ(g.level_count(), levels);
    EXPECT_TRUE(files_in(g.pictures).empty()) << "nothing kept, no copy left behind";
    EXPECT_TRUE(g.w->log().contains("dropped file '" + (dir / c.file).string() + "' not added: " + c.log));
  }
  // A folder dropped with a slash at its end is named by its own name.
  g.drop({dir / "holiday" / ""});
  EXPECT_EQ(g.last_toast(), "\"holiday\" is a folder, not a picture");
  // A file name is any bytes; the toast shows it as valid UTF-8.
  std::ofstream(dir / "caf\xe9.txt") << "not a picture";
  g.drop({dir / "caf\xe9.txt"});
  EXPECT_EQ(g.last_toast(), "\"caf\xef\xbf\xbd.txt\" is not a PNG or JPEG picture");
}

TEST(PictureDrop, SeveralAtOnceAreCountedInOneToastInTheGamesLanguage) {
  DropGame g("CN");
  g.start();
  const size_t levels = g.level_count();
  write_photo(g.scene.dir / "a.png", 30, 20);
  write_photo(g.scene.dir / "b.png", 20, 30);
  std::ofstream(g.scene.dir / "c.gif") << "GIF89a";
  g.drop({g.scene.dir / "a.png", g.scene.dir / "c.gif", g.scene.dir / "b.png"});
  EXPECT_EQ(g.level_count(), levels + 2);
  EXPECT_EQ(g.last_toast(), "已添加 2/3 幅图片。“c.gif”不是 PNG 或 JPEG 图片");
  EXPECT_EQ(files_in(g.pictures).size(), 2u);
}

}  // namespace
