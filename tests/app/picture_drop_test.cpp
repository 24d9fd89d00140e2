// Pictures dropped on the running game (through the input's dropped files, where the window's
// drop event and the script's "drop" put them). A picture that can be played as it is becomes the
// last level at once, kept under its content hash. A photo (more colours than the palette, or
// larger than a sitting's size) asks how big it should become: each choice is a level of that
// size, kept and there again in the next run; the same choice again is the level it already is,
// another size another level; Cancel or Escape keeps nothing. A file that can't be a level gets a
// toast saying why and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drive/script_driver.h"
#include "engine/content_hash.h"
#include "engine/keys.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "game/btnlvl.h"
#include "game/colors.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"
#include "helps/level_panel_state.h"
#include "photo_fixture.h"
#include "platform/picture/picture_codec.h"

namespace {

namespace fs = std::filesystem;

void write_photo(const fs::path& path, int w, int h) {
  std::string error;
  ASSERT_TRUE(apptest::write_photo(path, w, h, error)) << error;
}

void write_pixel_art(const fs::path& path, int w, int h, int n) {
  std::string error;
  ASSERT_TRUE(platform::write_png(path.string(), w, h, apptest::pixel_art_pixels(w, h, n), error)) << error;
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

constexpr const char* kDialog = "Canvas/PictureSizeDialog";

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
  size_t toasts() const { return scene.host->calls_to("androidToast").size(); }
  // Whether the object at `path` under the canvas shows.
  bool shown(const std::string& path) const {
    auto* o = w->find("Canvas")->find(path);
    return o && o->active_in_hierarchy();
  }
  bool asking() const { return shown("PictureSizeDialog"); }
  // The size cards the dialog shows, in its order.
  std::vector<std::string> cards() const {
    std::vector<std::string> out;
    for (const char* name : {"Small", "Medium", "Large", "Full"})
      if (shown(std::string("PictureSizeDialog/Card/") + name)) out.push_back(name);
    return out;
  }
  std::string card_text(const std::string& card, const std::string& line) const {
    return w->find(std::string(kDialog) + "/Card/" + card + "/" + line)->get<engine::Text>()->text;
  }
  // Presses a button of the dialog, as a click on it does, and lets a frame run.
  void press(const std::string& path) {
    auto* o = w->find(std::string(kDialog) + "/Card/" + path);
    ASSERT_NE(o, nullptr) << path;
    o->get<engine::Button>()->click();
    scene.run(1.0 / 60);
  }
};

struct SizeCase {
  const char* card;
  int width, height;
  const char* cubes;
};

TEST(PictureDrop, APhotoAsksItsSizeAndEachChoiceIsALevelKeptForTheNextRun) {
  DropGame g;
  g.start();
  const size_t built_in = g.level_count();
  ASSERT_GT(built_in, 0u);
  const fs::path photo = g.scene.dir / "holiday photo.png";
  write_photo(photo, 640, 427);
  const std::string hash = engine::content_hash(bytes_of(photo));

  // Each size once: a level of that size, with the colours its card said, under the photo's hash
  // and its size; the photo itself is not kept.
  const SizeCase sizes[] = {
      {"Small", 48, 32, "1,536 cubes"}, {"Medium", 80, 53, "4,240 cubes"}, {"Large", 128, 85, "10,880 cubes"}};
  std::vector<std::string> stored;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const SizeCase& c = sizes[i];
    SCOPED_TRACE(c.card);
    g.drop({photo});
    ASSERT_TRUE(g.asking()) << "a photo asks";
    EXPECT_EQ(g.cards(), (std::vector<std::string>{"Small", "Medium", "Large"})) << "no full size over the grid's 256";
    EXPECT_EQ(g.level_count(), built_in + i) << "nothing added while it asks";
    const std::string size = std::to_string(c.width) + " × " + std::to_string(c.height);
    EXPECT_EQ(g.card_text(c.card, "Size"), size);
    EXPECT_EQ(g.card_text(c.card, "Cubes"), c.cubes);
    const std::string colours = g.card_text(c.card, "Colours");
    g.press(c.card);
    EXPECT_FALSE(g.asking());
    ASSERT_EQ(g.level_count(), built_in + i + 1);
    auto level = g.level_picture(built_in + i + 1);
    EXPECT_EQ(level->width(), c.width);
    EXPECT_EQ(level->height(), c.height);
    const size_t n = game::palette_of(*level).size();
    EXPECT_LE(n, 40u);
    EXPECT_GT(n, 8u);
    EXPECT_EQ(colours, std::to_string(n) + " colours") << "the card told the truth";
    EXPECT_EQ(g.last_toast(), "Picture added: level " + std::to_string(built_in + i + 1));
    stored.push_back(hash + "-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
  }
  std::vector<std::string> want = stored;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(files_in(g.pictures), want) << "each size kept, nothing else";
  auto* state = g.w->find("Canvas/LevelsPanel")->get<helps::LevelPanelState>();
  EXPECT_EQ(state->levels.back().file, stored.back()) << "the panel's painting marks know the new level";
  // Its card plays it.
  g.scene.open_level(int(built_in + 2));
  EXPECT_EQ(g.w->find_all_with_tag("box").size(), size_t(80 * 53));

  // The same photo at a size it already is: that level, shown on its card and said again.
  g.drop({photo});
  EXPECT_EQ(g.card_text("Medium", "Have/Label"), "Level " + std::to_string(built_in + 2));
  EXPECT_TRUE(g.shown("PictureSizeDialog/Card/Medium/Have"));
  g.press("Medium");
  EXPECT_EQ(g.level_count(), built_in + 3);
  EXPECT_EQ(g.last_toast(), "Already in your levels: level " + std::to_string(built_in + 2));
  EXPECT_EQ(files_in(g.pictures).size(), 3u);

  // The next run finds them at the end, the same pictures (so their paintings' keys are too).
  std::vector<std::vector<uint8_t>> pixels;
  for (size_t i = 1; i <= 3; ++i) pixels.push_back(g.level_picture(built_in + i)->rgba());
  DropGame next;
  next.scene.options.pictures_dir = g.pictures.string();
  next.start();
  ASSERT_EQ(next.level_count(), built_in + 3);
  for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(next.level_picture(built_in + i)->rgba(), pixels[i - 1]) << i;
  next.drop({photo});
  EXPECT_TRUE(next.shown("PictureSizeDialog/Card/Large/Have")) << "known in the next run";
}

// Pixel art within the palette and the large size is a level at once, as dropped; a picture
// a little over it, or a small photo, asks, offering its own size too.
TEST(PictureDrop, PixelArtThatFitsIsAddedAtOnceAndTheOthersOfferTheirOwnSize) {
  DropGame g;
  g.start();
  const size_t levels = g.level_count();
  const fs::path art = g.scene.dir / "sprite.png";
  write_pixel_art(art, 40, 30, 12);
  g.drop({art});
  EXPECT_FALSE(g.asking());
  ASSERT_EQ(g.level_count(), levels + 1);
  EXPECT_EQ(g.level_picture(levels + 1)->width(), 40);
  EXPECT_EQ(game::palette_of(*g.level_picture(levels + 1)).size(), 12u) << "exactly as drawn";
  EXPECT_EQ(files_in(g.pictures), std::vector<std::string>{engine::content_hash(bytes_of(art)) + ".png"});
  EXPECT_EQ(g.last_toast(), "Picture added: level " + std::to_string(levels + 1));

  // 140 wide: past the large size (128, within a tenth of it), so the full size stands in for it.
  const fs::path wide_art = g.scene.dir / "mural.png";
  write_pixel_art(wide_art, 140, 70, 16);
  g.drop({wide_art});
  ASSERT_TRUE(g.asking());
  EXPECT_EQ(g.cards(), (std::vector<std::string>{"Small", "Medium", "Full"}));
  EXPECT_EQ(g.card_text("Full", "Size"), "140 × 70");
  EXPECT_EQ(g.card_text("Full", "Colours"), "16 colours") << "its own size keeps it as drawn";
  g.press("Full");
  ASSERT_EQ(g.level_count(), levels + 2);
  EXPECT_EQ(game::palette_of(*g.level_picture(levels + 2)).size(), 16u);

  // A small photo: too many colours, so it asks, up to its own 100 x 67.
  const fs::path small = g.scene.dir / "small photo.png";
  write_photo(small, 100, 67);
  g.drop({small});
  ASSERT_TRUE(g.asking());
  EXPECT_EQ(g.cards(), (std::vector<std::string>{"Small", "Medium", "Full"}));
  EXPECT_EQ(g.card_text("Full", "Size"), "100 × 67");
  g.press("Full");
  EXPECT_EQ(g.level_picture(levels + 3)->width(), 100);
}

// Cancel, the dialog's close, and Escape each keep nothing: no level, no file, no toast. The game
// waits while the dialog asks, also over a level being painted, and goes on after.
TEST(PictureDrop, CancelOrEscapeKeepsNothingAndTheGameWaitsWhileItAsks) {
  DropGame g;
  g.start();
  const size_t levels = g.level_count();
  const fs::path photo = g.scene.dir / "photo.jpg.png";
  write_photo(photo, 300, 200);
  ASSERT_TRUE(g.scene.open_level(1));
  const size_t toasts = g.toasts();
  for (const char* how : {"Cancel", "Escape"}) {
    SCOPED_TRACE(how);
    g.drop({photo});
    ASSERT_TRUE(g.asking());
    EXPECT_EQ(g.w->time().time_scale, 0) << "the level waits under the dialog";
    if (std::string(how) == "Cancel") {
      g.press("Cancel");
    } else {
      g.w->input().press_key(engine::kKeyEscape);
      g.scene.run(1.0 / 60);
      g.w->input().release_key(engine::kKeyEscape);
      g.scene.run(1.0 / 60);
    }
    EXPECT_FALSE(g.asking());
    EXPECT_EQ(g.w->time().time_scale, 1) << "and goes on after";
    EXPECT_FALSE(g.shown("PausePanel")) << "Escape went to the dialog, not the level";
    EXPECT_EQ(g.level_count(), levels);
    EXPECT_TRUE(files_in(g.pictures).empty()) << "not even a copy left behind";
    EXPECT_EQ(g.toasts(), toasts);
    EXPECT_TRUE(g.w->log().contains("dropped file '" + photo.string() + "' not added: no size chosen"));
  }
}

// Several dropped at once: the ones that fit are added at once in one toast, the photos ask one
// after another.
TEST(PictureDrop, SeveralPhotosAskOneAfterAnother) {
  DropGame g;
  g.start();
  const size_t levels = g.level_count();
  write_photo(g.scene.dir / "a.png", 300, 200);
  write_photo(g.scene.dir / "b.png", 200, 300);
  write_pixel_art(g.scene.dir / "c.png", 20, 20, 5);
  g.drop({g.scene.dir / "a.png", g.scene.dir / "c.png", g.scene.dir / "b.png"});
  EXPECT_EQ(g.level_count(), levels + 1);
  EXPECT_EQ(g.last_toast(), "Picture added: level " + std::to_string(levels + 1));
  ASSERT_TRUE(g.asking());
  EXPECT_EQ(g.card_text("Small", "Size"), "48 × 32") << "a.png first";
  g.press("Small");
  ASSERT_TRUE(g.asking());
  EXPECT_EQ(g.card_text("Small", "Size"), "32 × 48") << "then b.png";
  g.press("Cancel");
  EXPECT_FALSE(g.asking());
  EXPECT_EQ(g.level_count(), levels + 2);
  EXPECT_EQ(g.w->time().time_scale, 1);
}

// The dialog driven by a script, as scripted runs and tests drive the program: a drop, then a
// click on a size's card; a second drop, then Escape.
TEST(PictureDrop, AScriptDropsAPhotoAndChoosesItsSize) {
  DropGame g;
  g.start();
  const size_t levels = g.level_count();
  const fs::path photo = g.scene.dir / "scripted photo.png";
  write_photo(photo, 300, 200);
  auto script = drive::parse_script("0.2 drop " + photo.string() + "\n0.3 click " + kDialog +
                                        "/Card/Large\n0.4 drop " + photo.string() + "\n0.5 key escape\n",
                                    "s");
  ASSERT_EQ(script.error, "");
  drive::ScriptDriver driver(script.commands);
  g.scene.run(0.25, &driver);  // the game started 0.1 s ago
  ASSERT_EQ(g.level_count(), levels + 1);
  EXPECT_EQ(g.level_picture(levels + 1)->width(), 128);
  g.scene.run(0.1, &driver);
  EXPECT_TRUE(g.asking());
  EXPECT_TRUE(g.shown("PictureSizeDialog/Card/Large/Have"));
  EXPECT_FALSE(g.shown("PictureSizeDialog/Card/Small/Have")) << "a badge only on a size that is a level";
  g.scene.run(0.2, &driver);
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_FALSE(g.asking()) << "Escape closed it";
  EXPECT_EQ(g.level_count(), levels + 1);
  EXPECT_EQ(files_in(g.pictures).size(), 1u);
}

// A choice that can't be kept (the pictures folder gone, a file in its place) is a toast and a
// log line, and the game goes on with nothing kept. A script's press of a size the dialog doesn't
// offer, or of any size once it has closed, is a log line and nothing else.
TEST(PictureDrop, AChoiceThatCantBeKeptOrIsNotOfferedLogsAndChangesNothing) {
  DropGame g;
  g.start();
  const size_t levels = g.level_count();
  const fs::path photo = g.scene.dir / "photo.png";
  write_photo(photo, 300, 200);
  g.drop({photo});
  ASSERT_TRUE(g.asking());
  EXPECT_EQ(g.cards(), (std::vector<std::string>{"Small", "Medium", "Large"}));
  auto script = [&](const std::string& lines) {
    auto parsed = drive::parse_script(lines, "s");
    ASSERT_EQ(parsed.error, "");
    drive::ScriptDriver driver(parsed.commands);
    g.scene.run(1.0 / 30, &driver);
  };
  script("0 click " + std::string(kDialog) + "/Card/Full\n");
  EXPECT_TRUE(g.w->log().contains("no button at '" + std::string(kDialog) + "/Card/Full'"));
  EXPECT_TRUE(g.asking()) << "still asking";
  EXPECT_EQ(g.level_count(), levels);

  fs::remove_all(g.pictures);
  std::ofstream(g.pictures) << "not a folder";
  const size_t toasts = g.toasts();
  g.press("Small");
  EXPECT_FALSE(g.asking());
  EXPECT_EQ(g.toasts(), toasts + 1);
  EXPECT_EQ(g.last_toast(), "\"photo.png\" could not be saved");
  EXPECT_TRUE(g.w->log().contains("dropped file '" + photo.string() + "' not added: the folder '" + g.pictures.string() +
                                  "' can't be made"));
  EXPECT_EQ(g.level_count(), levels);
  EXPECT_TRUE(fs::is_regular_file(g.pictures)) << "what stood there is left alone";
  EXPECT_EQ(g.w->time().time_scale, 1) << "the game goes on";

  script("0 click " + std::string(kDialog) + "/Card/Small\n");
  EXPECT_TRUE(g.w->log().contains("no button at '" + std::string(kDialog) + "/Card/Small'"));
  EXPECT_EQ(g.toasts(), toasts + 1);
  EXPECT_EQ(g.level_count(), levels);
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
  write_pixel_art(g.scene.dir / "a.png", 30, 20, 6);
  write_pixel_art(g.scene.dir / "b.png", 20, 30, 7);
  std::ofstream(g.scene.dir / "c.gif") << "GIF89a";
  g.drop({g.scene.dir / "a.png", g.scene.dir / "c.gif", g.scene.dir / "b.png"});
  EXPECT_EQ(g.level_count(), levels + 2);
  EXPECT_EQ(g.last_toast(), "已添加 2/3 幅图片。“c.gif”不是 PNG 或 JPEG 图片");
  EXPECT_EQ(files_in(g.pictures).size(), 2u);
  // The size dialog in Chinese too.
  write_photo(g.scene.dir / "photo.png", 300, 200);
  g.drop({g.scene.dir / "photo.png"});
  ASSERT_TRUE(g.asking());
  EXPECT_EQ(g.card_text("Small", "Name"), "小图");
  EXPECT_EQ(g.card_text("Small", "Cubes"), "1,536 个方块");
  EXPECT_EQ(g.card_text("Cancel", "Label"), "取消");
  g.press("Small");
  EXPECT_EQ(g.last_toast(), "图片已添加：关卡 " + std::to_string(levels + 3));
}

}  // namespace
