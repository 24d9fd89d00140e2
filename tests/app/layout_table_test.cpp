// The layout table: seven window sizes by the game's screens (the level panel, a level just
// started, the pause panel, the win, the game-centre dialog), each read from the scene dump with
// the desktop host's banner and native card and the self-ad cards up: no two visible controls, captions or host ads
// overlap, every control lies inside the window, every text fits its box, and every cube of the
// started level shows between the top bar and the palette bar. The host's own cards and video,
// too, at several sizes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <thread>
#include <string>
#include <vector>

#include "drive/scene_dump.h"
#include "drive/script_driver.h"
#include "engine/keys.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/PenController.h"
#include "game/boxgrid.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"
#include "layout_checks.h"
#include "photo_fixture.h"
#include "platform/curl/curl_downloader.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/desktop_host/host_style.h"
#include "platform/picture/picture_codec.h"
#include "platform/sdl/ttf_text_measure.h"

namespace {

struct WindowSize {
  int width, height;
  const char* region = "EN";  // CN: the Chinese build, its own elements and wider captions
};

std::string name_of(const WindowSize& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + (std::string(s.region) == "EN" ? "" : s.region);
}
void PrintTo(const WindowSize& s, std::ostream* os) { *os << name_of(s); }

// The assembled game on the committed levels, with the desktop host's overlays (quick to close)
// and texts measured with the real font.
struct LaidOutGame {
  apptest::GameScene scene{"layout"};
  std::shared_ptr<platform::DesktopHost> host;
  engine::World* w = nullptr;

  // `pictures`: with a pictures folder, so pictures can be dropped.
  explicit LaidOutGame(WindowSize size, decltype(apptest::GameScene::builder) builder = scenes::build_game_scene,
                       bool pictures = false) {
    scene.builder = std::move(builder);
    scene.options.levels_dir.clear();
    if (pictures) scene.options.pictures_dir = (scene.dir / "pictures").string();
    scene.options.region = size.region;
    // The desktop's panel: its quit button makes the top row the tightest of the builds.
    scene.options.desktop = true;
    scene.committed_assets = true;
    const bool domestic = std::string(size.region) != "EN";
    scene.before_build = [this, size, domestic](engine::World& world) {
      world.screen().width = size.width;
      world.screen().height = size.height;
      host = std::make_shared<platform::DesktopHost>(
          world, platform::DesktopHostConfig{.card_seconds = 0.01f, .page_seconds = 0.01f, .domestic = domestic});
      auto font = world.resources().default_font();
      world.set_services({.host = host,
                          .downloader = std::make_shared<platform::CurlDownloader>(world.log(), std::make_shared<platform::PictureCodec>()),
                          .text_measure = std::make_shared<platform::TtfTextMeasure>(world.log(), font ? font->path : "")});
    };
    w = &scene.build();
  }

  // Lets the frame settle, with any interstitial card the host showed closed again.
  void settle(double seconds = 0.2) { scene.run(seconds, nullptr, 0.05f); }
  // Runs frames until the self-ad card at `path` shows its pictures (they load on other threads).
  bool self_ad_shown(const std::string& path) {
    for (int i = 0; i < 400; ++i) {
      auto* card = w->find(path);
      auto* picture = card ? card->find("Picture") : nullptr;
      auto* art = picture ? picture->get<engine::Image>() : nullptr;
      if (art && art->sprite && picture->active_in_hierarchy()) return true;
      scene.run(0.02, nullptr, 0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  void click(const std::string& path) {
    auto* o = w->find(path);
    ASSERT_NE(o, nullptr) << path;
    o->get<engine::Button>()->click();
  }
  // Paints every cube of the level at once, as the pen would, so the win follows.
  void paint_all() { apptest::paint_cubes(*w, ""); }
  nlohmann::json dump() { return drive::scene_dump(*w, w->time().real_time); }
};

std::string lines(const std::vector<std::string>& faults, size_t most = 6) {
  std::string out;
  for (size_t i = 0; i < faults.size() && i < most; ++i) out += "\n  " + faults[i];
  if (faults.size() > most) out += "\n  ... and " + std::to_string(faults.size() - most) + " more";
  return out;
}

void expect_laid_out(const nlohmann::json& dump, const std::string& screen) {
  auto all = layout::items(dump);
  auto o = layout::overlaps(all), x = layout::outside_window(dump, all), t = layout::unfitted_texts(dump);
  EXPECT_TRUE(o.empty()) << screen << ":" << lines(o);
  EXPECT_TRUE(x.empty()) << screen << ":" << lines(x);
  EXPECT_TRUE(t.empty()) << screen << ":" << lines(t);
}

bool has_item(const nlohmann::json& dump, const std::string& path) {
  for (const auto& it : layout::items(dump))
    if (it.path == path) return true;
  return false;
}

class LayoutTable : public ::testing::TestWithParam<WindowSize> {};

TEST_P(LayoutTable, EveryScreenHoldsTogether) {
  LaidOutGame g(GetParam());
  auto& w = *g.w;
  // The loading cover (and in Chinese builds the logo and the health advice) is gone and the
  // native card is up.
  g.settle(std::string(GetParam().region) == "EN" ? 3 : 5);
  EXPECT_TRUE(g.self_ad_shown("Canvas/LevelsPanel/SelfAd"));
  auto panel = g.dump();
  expect_laid_out(panel, "level panel");
  EXPECT_TRUE(has_item(panel, "DesktopHostAds/HostBanner") && has_item(panel, "DesktopHostAds/HostNative"))
      << "the host's ads take part in the check";
  EXPECT_TRUE(has_item(panel, "Canvas/LevelsPanel/SelfAd/Picture/Info/Install")) << "and the self-ad card";
  if (std::string(GetParam().region) != "EN") {
    EXPECT_TRUE(has_item(panel, "Canvas/LevelsPanel/AgeRating")) << "the Chinese build's own button";
  }

  {
    std::vector<std::string> row;
    for (const char* name : {"MoreGames", "Privacy", "AgeRating", "GameCenter", "ResumeButton", "SettingsButton",
                             "QuitButton"})
      row.push_back(std::string("Canvas/LevelsPanel/") + name);
    auto close = layout::too_close(panel, row, 4);
    EXPECT_TRUE(close.empty()) << "level panel:" << lines(close);
  }
  if (std::string(GetParam().region) != "EN") {
    // The game's name under the Chinese logo, large enough to read.
    auto small = layout::text_smaller_than(panel, "Canvas/LevelsPanel/Subcaption", 13);
    EXPECT_TRUE(small.empty()) << lines(small);
  }

  g.click("Canvas/LevelsPanel/GameCenter");
  g.settle(0.1);
  expect_laid_out(g.dump(), "game-centre dialog");
  g.click("Canvas/GameCenterDialog/Card/Later");
  g.click("Canvas/LevelsPanel/SettingsButton");
  g.settle(0.1);
  expect_laid_out(g.dump(), "settings dialog");
  g.click("Canvas/SettingsDialog/Card/Done");
  // Escape on the level panel asks whether to quit.
  w.input().press_key(engine::kKeyEscape);
  g.settle(0.1);
  w.input().release_key(engine::kKeyEscape);
  auto quit = g.dump();
  expect_laid_out(quit, "quit question");
  EXPECT_TRUE(has_item(quit, "Canvas/QuitDialog/Card/Yes"));
  g.click("Canvas/QuitDialog/Card/No");

  // The largest picture, with the most colours.
  size_t count = game::gamemanager::instance->lvlcontent->child_count();
  ASSERT_TRUE(drive::press_level_button(w, int(count)));
  g.settle(0.6);
  auto level = g.dump();
  expect_laid_out(level, "level just started");
  auto band = layout::cubes_outside_band(level);
  EXPECT_TRUE(band.empty()) << "level just started:" << lines(band);
  auto swatches = layout::swatches_outside_band(level, layout::items(level));
  EXPECT_TRUE(swatches.empty()) << "level just started:" << lines(swatches);
  auto cut = layout::cut_swatches(level);
  EXPECT_TRUE(cut.empty()) << "level just started:" << lines(cut);
  EXPECT_TRUE(has_item(level, "Canvas/HUD/Hint") && has_item(level, "Canvas/HUD/Hint/Price") &&
              has_item(level, "Canvas/HUD/Coins/Label"))
      << "the hint, its price and the coins take part in the check";
  EXPECT_TRUE(has_item(level, "Canvas/DragHint/Card/Words/Label")) << "the first level shows the drag hint";
  auto hint_over = layout::drag_hint_over_the_picture(level);
  EXPECT_TRUE(hint_over.empty()) << lines(hint_over);

  g.click("Canvas/HUD/PauseButton");
  // From the frame the dialog opens, its self-ad card is whole or not drawn.
  for (int frame = 0; frame < 6; ++frame) {
    auto blank = layout::blank_self_ad(g.dump(), "Canvas/PausePanel/Card/SelfAd");
    EXPECT_TRUE(blank.empty()) << "pause panel, frame " << frame << ":" << lines(blank);
    g.scene.run(0.02, nullptr, 0.02f);
  }
  g.settle(0.1);
  EXPECT_TRUE(g.self_ad_shown("Canvas/PausePanel/Card/SelfAd"));
  auto pause = g.dump();
  expect_laid_out(pause, "pause panel");
  EXPECT_TRUE(has_item(pause, "Canvas/PausePanel/Card/SelfAd/Picture/Info/Install"));
  g.click("Canvas/PausePanel/Card/SettingsButton");
  g.settle(0.1);
  expect_laid_out(g.dump(), "settings over the pause dialog");
  g.click("Canvas/SettingsDialog/Card/Done");
  g.click("Canvas/PausePanel/Card/Resume");

  g.click("Canvas/HUD/BackButton");
  g.settle(0.2);
  auto back = g.dump();
  expect_laid_out(back, "level panel with Continue");
  EXPECT_TRUE(has_item(back, "Canvas/LevelsPanel/ResumeButton"));

  ASSERT_TRUE(drive::press_level_button(w, 1));
  g.settle(0.2);
  g.paint_all();
  g.settle(1.2);
  ASSERT_TRUE(w.find_first<game::PenController>()->winlvl);
  auto win = g.dump();
  expect_laid_out(win, "win");
  EXPECT_TRUE(has_item(win, "Canvas/WinEffect/Banner/Label"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTable,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1024, 768}, WindowSize{1280, 720},
                                           WindowSize{1920, 1080}, WindowSize{2560, 1440}, WindowSize{720, 1280},
                                           WindowSize{1080, 1920}, WindowSize{390, 844}, WindowSize{800, 600, "CN"},
                                           WindowSize{1280, 720, "CN"}, WindowSize{720, 1280, "CN"},
                                           WindowSize{390, 844, "CN"}),
                         [](const auto& info) { return name_of(info.param); });

// The size dialog a dropped photo opens, over the level panel and over a level: four sizes (a
// photo within the grid, one of them a level already, with its badge) and three (a tall photo
// past the grid), in wide and tall windows. Besides the table's checks: the dialog stays clear of
// the banner and inside the window, each size's card inside the dialog, and each picture large
// enough to judge the size by.
class SizeDialogLayout : public ::testing::TestWithParam<WindowSize> {};

std::vector<std::string> size_dialog_faults(const nlohmann::json& d) {
  std::vector<std::string> out = layout::overlapping(d, "Canvas/PictureSizeDialog/Card", "DesktopHostAds/HostBanner");
  const float W = d["screen"][0].get<float>(), H = d["screen"][1].get<float>();
  const nlohmann::json* card = layout::object_at(d, "Canvas/PictureSizeDialog/Card");
  if (!card || !layout::drawn(*card)) return {"the size dialog is not shown"};
  const layout::Box c = layout::box_of((*card)["rect"]);
  if (c.l < 0 || c.t < 0 || c.r() > W || c.b() > H) out.push_back(layout::describe("the dialog", c) + " leaves the window");
  size_t sizes = 0;
  for (const char* name : {"Small", "Medium", "Large", "Full"}) {
    const std::string path = std::string("Canvas/PictureSizeDialog/Card/") + name;
    const nlohmann::json* o = layout::object_at(d, path);
    if (!o || !layout::drawn(*o)) continue;
    ++sizes;
    const layout::Box b = layout::box_of((*o)["rect"]);
    if (b.l < c.l || b.t < c.t || b.r() > c.r() || b.b() > c.b()) out.push_back(layout::describe(path, b) + " leaves the dialog");
    const nlohmann::json* p = layout::object_at(d, path + "/Preview");
    if (!p || !p->contains("rect") || layout::box_of((*p)["rect"]).h < 60)
      out.push_back(path + "/Preview is under 60 pixels tall");
  }
  if (sizes < 3) out.push_back("only " + std::to_string(sizes) + " sizes shown");
  return out;
}

TEST_P(SizeDialogLayout, TheSizesFitBesideOrUnderEachOtherClearOfTheBanner) {
  const WindowSize size = GetParam();
  LaidOutGame g(size, scenes::build_game_scene, true);
  g.settle(std::string(size.region) == "EN" ? 3 : 5);
  std::string error;
  const auto wide = g.scene.dir / "wide.png", tall = g.scene.dir / "tall.png";
  ASSERT_TRUE(apptest::write_photo(wide, 200, 150, error)) << error;
  ASSERT_TRUE(apptest::write_photo(tall, 600, 900, error)) << error;
  auto drop = [&](const std::filesystem::path& file) {
    g.w->input().drop_file(file.string());
    g.settle(0.1);
  };
  drop(wide);
  g.click("Canvas/PictureSizeDialog/Card/Medium");
  drop(wide);
  auto four = g.dump();
  ASSERT_NE(layout::object_at(four, "Canvas/PictureSizeDialog/Card/Full"), nullptr);
  EXPECT_TRUE(has_item(four, "Canvas/PictureSizeDialog/Card/Medium/Have/Label")) << "the badge takes part";
  expect_laid_out(four, "four sizes");
  auto faults = size_dialog_faults(four);
  EXPECT_TRUE(faults.empty()) << "four sizes:" << lines(faults);
  g.click("Canvas/PictureSizeDialog/Card/Cancel");

  ASSERT_TRUE(drive::press_level_button(*g.w, 1));
  g.settle(0.3);
  drop(tall);
  auto three = g.dump();
  expect_laid_out(three, "three sizes over a level");
  faults = size_dialog_faults(three);
  EXPECT_TRUE(faults.empty()) << "three sizes over a level:" << lines(faults);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SizeDialogLayout,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{800, 600}, WindowSize{390, 844},
                                           WindowSize{1080, 1920}, WindowSize{2560, 1440}, WindowSize{2560, 720},
                                           WindowSize{1280, 720, "CN"},
                                           WindowSize{390, 844, "CN"}, WindowSize{800, 600, "CN"}),
                         [](const auto& info) { return name_of(info.param); });

// The ad test panel, its native-image test picture up: buttons, picture, captions and the banner
// stand clear of each other, and every button shows whole, none cut off by the menu's clip.
class DemoLayout : public ::testing::TestWithParam<WindowSize> {};

TEST_P(DemoLayout, EveryButtonShowsWholeBesideThePictureAndAboveTheBanner) {
  LaidOutGame g(GetParam(), scenes::build_demo_scene);
  g.settle(4.2);  // past the 2 s to 4 s in which the panel hides its buttons
  g.click("Canvas/menu/showNativeImg");
  g.settle(0.1);
  auto d = g.dump();
  expect_laid_out(d, "ad test panel");
  EXPECT_TRUE(has_item(d, "DesktopHostAds/HostBanner")) << "the banner takes part in the check";
  EXPECT_TRUE(has_item(d, "Canvas/nativeImg/Label")) << "and the picture";
  std::vector<std::string> cut;
  size_t buttons = 0;
  for (const auto& o : d["objects"]) {
    const std::string path = o["path"];
    if (!o.value("button", false) || path.rfind("Canvas/menu/", 0) != 0) continue;
    ++buttons;
    layout::Box b = layout::box_of(o["rect"]), seen = layout::seen(o);
    if (!o.value("visible", false) || seen.w < b.w - 0.5f || seen.h < b.h - 0.5f)
      cut.push_back(layout::describe(path, b) + " is cut to " + layout::describe("", seen));
  }
  EXPECT_EQ(buttons, g.w->find("Canvas/menu")->child_count()) << "every button is in the dump";
  EXPECT_TRUE(cut.empty()) << lines(cut);
}

INSTANTIATE_TEST_SUITE_P(SixSizes, DemoLayout,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1024, 768}, WindowSize{1280, 720},
                                           WindowSize{1920, 1080}, WindowSize{720, 1280}, WindowSize{1080, 1920}),
                         [](const auto& info) { return name_of(info.param); });

// The desktop host's interstitial card, reward video and page, each over the level panel: its card
// (the video's picture) keeps the host's margin from every edge of the window, landscape or
// portrait, and what it shows holds together; a resize while it is up keeps it fitted.
struct HostOverlayCase {
  const char* method;
  const char* card;
};
constexpr HostOverlayCase kHostOverlays[] = {{"showInsert", "DesktopHost/HostInterstitial/Card"},
                                             {"showVideo", "DesktopHost/HostVideo/Screen"},
                                             {"yszc", "DesktopHost/HostPage/Card"}};

constexpr std::string_view kHostClass = "com.game.common.CorvexMainActivity";

std::vector<std::string> card_off_margin(const nlohmann::json& dump, const std::string& path, float scale) {
  const float W = dump["screen"][0].get<float>(), H = dump["screen"][1].get<float>();
  const float m = platform::kCardMarginDp * scale - 0.5f;
  for (const auto& o : dump["objects"]) {
    if (o["path"] != path) continue;
    layout::Box b = layout::box_of(o["rect"]);
    if (b.l >= m && b.t >= m && b.r() <= W - m && b.b() <= H - m) return {};
    return {layout::describe(o["path"], b) + " comes nearer than " + std::to_string(int(m + 0.5f)) +
            " pixels to an edge of the " + std::to_string(int(W)) + "x" + std::to_string(int(H)) + " window"};
  }
  return {path + " is not in the dump"};
}

class HostOverlayLayout : public ::testing::TestWithParam<WindowSize> {};

TEST_P(HostOverlayLayout, CardsAndTheVideoFitTheWindowWithMargins) {
  const WindowSize size = GetParam();
  LaidOutGame g(size);
  g.settle(std::string(size.region) == "EN" ? 3 : 5);
  const std::vector<engine::HostArg> none;
  for (const HostOverlayCase& c : kHostOverlays) {
    SCOPED_TRACE(c.method);
    g.host->call_static(kHostClass, c.method, none);
    auto* card = g.w->find(c.card);
    ASSERT_NE(card, nullptr);
    auto d = g.dump();  // as the frame that shows it draws it
    expect_laid_out(d, c.card);
    // The card covers the banner, but its seconds stay clear of the banner's button.
    auto over_get = layout::overlapping(d, std::string(c.card).substr(0, std::string(c.card).rfind('/')) + "/Countdown",
                                        "DesktopHostAds/HostBanner/Get");
    EXPECT_TRUE(over_get.empty()) << lines(over_get);
    auto off = card_off_margin(d, c.card, card->rect()->scale());
    EXPECT_TRUE(off.empty()) << lines(off);
    g.w->destroy(*card->parent());
    g.settle(0.05);
  }
}

INSTANTIATE_TEST_SUITE_P(SevenSizes, HostOverlayLayout,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1280, 720}, WindowSize{1920, 1080},
                                           WindowSize{720, 1280}, WindowSize{1080, 1920}, WindowSize{600, 1000},
                                           WindowSize{720, 1280, "CN"}),
                         [](const auto& info) { return name_of(info.param); });

TEST(HostOverlayLayoutResize, TheVideoNarrowsAndWidensWithTheWindow) {
  LaidOutGame g({1280, 720});
  g.settle(3);
  g.host->call_static(kHostClass, "showVideo", {});
  auto* screen = g.w->find("DesktopHost/HostVideo/Screen");
  ASSERT_NE(screen, nullptr);
  for (WindowSize s : {WindowSize{720, 1280}, WindowSize{1280, 720}}) {
    g.w->screen().width = s.width;
    g.w->screen().height = s.height;
    g.settle(0.05);
    auto off = card_off_margin(g.dump(), "DesktopHost/HostVideo/Screen", screen->rect()->scale());
    EXPECT_TRUE(off.empty()) << name_of(s) << ":" << lines(off);
  }
  EXPECT_NEAR(screen->rect()->rect_size().x, 880, 0.5f) << "back to its own width where there is room";
}

// A window too low for every button (a 32:9 screen): the buttons scroll inside the band, clear of
// the play button and the banner below it.
TEST(DemoLayoutScroll, AWindowTooLowForEveryButtonScrollsThemAboveTheFooter) {
  LaidOutGame g({2560, 720}, scenes::build_demo_scene);
  g.settle(4.2);
  g.click("Canvas/menu/showNativeImg");
  g.settle(0.1);
  expect_laid_out(g.dump(), "ad test panel, 2560x720");
  auto* menu = g.w->find("Canvas/menu");
  EXPECT_GT(menu->get<engine::ScrollContent>()->content_size().y, menu->rect()->rect_size().y + 1)
      << "the buttons don't all fit, so they scroll";
}

// The first-time hint on the player's first picture, small or large: its words keep off the
// picture, landscape or portrait.
struct FirstPicture {
  WindowSize size;
  int level;
  bool turns = true;  // turned, the window leaves room around the picture (600x800 has none for a square one)
};
void PrintTo(const FirstPicture& f, std::ostream* os) { *os << name_of(f.size) << "_level" << f.level; }

class DragHintPlace : public ::testing::TestWithParam<FirstPicture> {};

TEST_P(DragHintPlace, TheWordsLeaveThePictureInSight) {
  LaidOutGame g(GetParam().size);
  g.settle(std::string(GetParam().size.region) == "EN" ? 3 : 5);
  ASSERT_TRUE(drive::press_level_button(*g.w, GetParam().level));
  g.settle(0.6);
  auto level = g.dump();
  ASSERT_TRUE(has_item(level, "Canvas/DragHint/Card/Words/Label")) << "the first level shows the drag hint";
  auto over = layout::drag_hint_over_the_picture(level);
  EXPECT_TRUE(over.empty()) << lines(over);
  expect_laid_out(level, "the first level with its hint");
  // A phone turned: from the first frame in the new shape, the words keep off the picture.
  if (!GetParam().turns) return;
  std::swap(g.w->screen().width, g.w->screen().height);
  g.scene.run(0.02, nullptr, 0.02f);
  auto turned = layout::drag_hint_over_the_picture(g.dump());
  EXPECT_TRUE(turned.empty()) << "turned:" << lines(turned);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DragHintPlace,
    ::testing::Values(FirstPicture{{800, 600}, 1}, FirstPicture{{1280, 720}, 1}, FirstPicture{{1920, 1080}, 1},
                      FirstPicture{{720, 1280}, 1}, FirstPicture{{390, 844}, 1}, FirstPicture{{1280, 720, "CN"}, 1},
                      FirstPicture{{800, 600}, 2}, FirstPicture{{1280, 720}, 17}, FirstPicture{{1920, 1080}, 17},
                      FirstPicture{{1080, 1920}, 17}, FirstPicture{{800, 600, "CN"}, 17, false}),
    [](const auto& info) { return name_of(info.param.size) + "_level" + std::to_string(info.param.level); });

// Every committed picture starts whole between the bars, in the three shapes of window.
class LayoutFraming : public ::testing::TestWithParam<WindowSize> {};

TEST_P(LayoutFraming, EveryCommittedLevelStartsWholeInTheViewBand) {
  const WindowSize size = GetParam();
  LaidOutGame g(size);
  auto& w = *g.w;
  g.settle(0.1);
  const size_t count = game::gamemanager::instance->lvlcontent->child_count();
  ASSERT_GE(count, 16u);
  for (size_t n = 1; n <= count; ++n) {
    ASSERT_TRUE(drive::press_level_button(w, int(n)));
    g.settle(0.1);
    engine::Rect top = w.find("Canvas/HUD")->rect()->screen_rect();
    engine::Rect bottom = w.find("Canvas/PaletteBar")->rect()->screen_rect();
    auto* cam = w.main_camera();
    int outside = 0;
    for (const auto& ref : w.find_all_with_tag("box")) {
      engine::Vec3 p = cam->world_to_screen(ref->position());
      outside += p.z <= 0 || p.x < 0 || p.x > float(size.width) || p.y > top.y || p.y < bottom.y + bottom.height;
    }
    EXPECT_EQ(outside, 0) << "level " << n << " at " << name_of(size);
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeShapes, LayoutFraming,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{1280, 720}, WindowSize{720, 1280}),
                         [](const auto& info) { return name_of(info.param); });

TEST(LayoutTableResize, ALevelStaysWholeAndTidyWhenTheWindowChangesWhilePlaying) {
  LaidOutGame g({1280, 720});
  auto& w = *g.w;
  g.settle(3);
  ASSERT_TRUE(drive::press_level_button(w, int(game::gamemanager::instance->lvlcontent->child_count())));
  g.settle(0.6);
  for (WindowSize s : {WindowSize{720, 1280}, WindowSize{800, 600}, WindowSize{2560, 1440}}) {
    w.screen().width = s.width;
    w.screen().height = s.height;
    g.settle(0.1);
    auto d = g.dump();
    expect_laid_out(d, "resized to " + name_of(s));
    auto band = layout::cubes_outside_band(d);
    EXPECT_TRUE(band.empty()) << "resized to " << name_of(s) << ":" << lines(band);
  }
}

}  // namespace
