#include <gtest/gtest.h>

#include "scenes/level_catalogue.h"

#include <new>
#include <set>

#include "engine/object.h"
#include "engine/testing/memory_resources.h"
#include "engine/ui.h"
#include "game/colors.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"
#include "platform/sdl/sdl_resources.h"

namespace {

using engine::Color;

// A w x h picture of n colours (up to 64) a player tells apart, in turn.
std::shared_ptr<engine::Texture> colours(int w, int h, int n) {
  auto t = engine::Texture::solid("t", w, h, Color{0, 0, 0, 0});
  auto level = [](int k) { return 0.1f + 0.3f * float(k % 4); };
  for (int i = 0; i < w * h; ++i) {
    int k = i % n;
    t->set_pixel(i % w, i / w, Color{level(k), level(k / 4), level(k / 16), 1});
  }
  return t;
}

// Answers like the memory double, but runs out of memory on one file.
struct FailingResources : engine::MemoryResources {
  std::string fails_on;
  engine::PictureResult read_picture(const std::string& path) override {
    if (path.ends_with(fails_on)) throw std::bad_alloc();
    return MemoryResources::read_picture(path);
  }
};

// Pictures with too many colours or larger than the grid are made playable; the others are left
// out, each with one line saying why.
TEST(LevelCatalogue, BadPicturesAreLeftOutWithOneLineEachAndLargeOnesReduced) {
  apptest::GameScene s("catalogue");
  s.add_level("a_good.png", colours(4, 4, 3));
  s.add_level("b_empty.png", engine::Texture::solid("e", 5, 5, Color{1, 0, 0, 0}));
  s.add_level("c_colours.png", colours(8, 8, 41));
  s.add_level("d_large.png", colours(512, 2, 2));
  s.add_level("e_broken.png", nullptr);
  s.add_level("f_good.png", colours(3, 1, 1));
  const auto dir = std::filesystem::path(s.options.levels_dir);
  std::ofstream(dir / "notes.txt") << "not a picture";
  std::ofstream(dir / "g_text.png") << "not a picture";
  s.add_level("h_dot.png", colours(1, 1, 1));
  auto lonely = engine::Texture::solid("l", 3, 3, Color{0, 0, 0, 0});
  lonely->set_pixel(1, 1, Color{1, 0, 0, 1});
  s.add_level("i_lonely.png", lonely);
  // Sparse: no disk taken, but 5 GiB to read whole.
  s.add_level("j_huge.png", colours(4, 4, 3));
  std::filesystem::resize_file(dir / "j_huge.png", 5ull << 30);
  // The file system says a file; reading it fails.
  std::filesystem::create_symlink("/proc/self/mem", dir / "k_unreadable.png");
  s.add_level("l_no_memory.png", colours(4, 4, 3));
  s.add_level("m_good.png", colours(2, 2, 2));
  // A JPEG is a picture too, by its first bytes.
  std::ofstream(dir / "n_photo.jpeg", std::ios::binary) << "\xff\xd8\xff\xe0";
  s.resources->textures[(dir / "n_photo.jpeg").string()] = colours(6, 4, 5);
  std::filesystem::create_directory(dir / "o_folder.png");
  FailingResources resources;
  resources.textures = s.resources->textures;
  resources.fails_on = "l_no_memory.png";
  engine::Log log;
  scenes::LevelLimits limits{.max_colors = 40, .max_hints = 40, .max_side = 256};
  auto levels = scenes::load_level_catalogue(resources, log, s.options.levels_dir, limits);
  std::vector<std::string> files;
  for (auto& l : levels) files.push_back(l.file);
  EXPECT_EQ(files, (std::vector<std::string>{"a_good.png", "c_colours.png", "d_large.png", "f_good.png",
                                             "m_good.png", "n_photo.jpeg"}));
  ASSERT_EQ(levels.size(), 6u);
  ASSERT_NE(levels[0].thumbnail, nullptr);
  EXPECT_GT(levels[0].thumbnail->texture->width(), 4);
  // 41 colours reduced to the 40 labels (the two that share one may land on a third and join it).
  const size_t reduced = game::palette_of(*levels[1].picture).size();
  EXPECT_LE(reduced, 40u);
  EXPECT_GE(reduced, 38u);
  const std::string reduced_note = "made playable: colours reduced to " + std::to_string(reduced);
  EXPECT_EQ(levels[2].picture->width(), 256) << "scaled to the grid";
  EXPECT_EQ(levels[2].picture->height(), 1);
  const std::pair<const char*, std::string> want[] = {
      {"b_empty.png", "skipped: no opaque pixel"},
      {"c_colours.png", reduced_note},
      {"d_large.png", "made playable: 512 x 2 scaled to 256 x 1"},
      {"e_broken.png", "skipped: unreadable file"},
      {"g_text.png", "skipped: not a PNG or JPEG picture"},
      {"h_dot.png", "skipped: only one opaque pixel (a level needs two cubes to be won)"},
      {"i_lonely.png", "skipped: only one opaque pixel"},
      {"j_huge.png", "skipped: file is 5120 MiB, larger than 32 MiB"},
      {"k_unreadable.png", "skipped: unreadable file (Input/output error)"},
      {"l_no_memory.png", "skipped: out of memory"},
  };
  EXPECT_EQ(log.lines().size(), std::size(want));
  for (auto [file, why] : want)
    EXPECT_TRUE(log.contains(std::string("level picture '") + file + "' " + why)) << file;
  scenes::LevelLimits few_hints{.max_colors = 40, .max_hints = 2, .max_side = 0};
  EXPECT_EQ(scenes::level_problem(*colours(3, 3, 3), few_hints), "more colours than hint colours (over 2)");
}

TEST(LevelCatalogue, FolderWithoutUsablePicturesGivesAnEmptyPanelWithAMessage) {
  apptest::GameScene s("empty");
  s.add_level("x.png", nullptr);
  auto& w = s.build();
  s.run(0.1);
  auto* gm = game::gamemanager::instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->lvlcontent->child_count(), 0u);
  auto* msg = w.find("Canvas/LevelsPanel/Empty");
  ASSERT_NE(msg, nullptr);
  EXPECT_NE(msg->get<engine::Text>()->text.find("No pictures"), std::string::npos);
  EXPECT_TRUE(w.log().contains("level picture 'x.png' skipped: unreadable file"));
}

TEST(LevelCatalogue, CommittedLevelsAreAllUsableAndCoverTheSizes) {
  engine::Log log;
  platform::SdlResources resources(log, {.assets_root = "assets", .font_path = ""});
  scenes::LevelLimits limits{.max_colors = 40, .max_hints = 40, .max_side = 256};
  auto levels = scenes::load_level_catalogue(resources, log, "assets/levels", limits);
  EXPECT_GE(levels.size(), 16u);
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator("assets/levels")) files += e.path().extension() == ".png";
  EXPECT_EQ(levels.size(), files);  // none left out
  std::set<int> widths;
  size_t most_colours = 0;
  for (auto& l : levels) {
    widths.insert(l.picture->width());
    most_colours = std::max(most_colours, game::palette_of(*l.picture).size());
  }
  for (int w : {8, 19, 20, 21, 40, 41, 64}) EXPECT_TRUE(widths.count(w)) << w;
  EXPECT_GE(most_colours, 11u);
}

// A file name is any bytes: the catalogue keeps it as valid UTF-8, read through the real name.
TEST(LevelCatalogue, AFileNameThatIsNotUtf8IsKeptWithAReplacementCharacter) {
  apptest::GameScene s("catalogue_utf8");
  s.add_level("caf\xe9.png", colours(2, 2, 2));
  engine::Log log;
  auto levels = scenes::load_level_catalogue(*s.resources, log, s.options.levels_dir, {.max_side = 256});
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].file, "caf\xef\xbf\xbd.png");
  EXPECT_EQ(levels[0].thumbnail->name, "caf\xef\xbf\xbd");
}

}  // namespace
