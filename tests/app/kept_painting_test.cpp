// A picture's painting kept on the assembled game: back, quit and a new run bring it back with
// its counts and progress; a changed picture starts afresh and a renamed one keeps its painting;
// a finished picture opens finished; writes are batched; the level cards show what is painted;
// "Restart picture" starts over; a painting that doesn't fit its picture is skipped with a line.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <utility>

#include "drive/script_driver.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/PenController.h"
#include "game/boxgrid.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"
#include "helps/kept_painting.h"

namespace {

using engine::Color;
const Color kRed{0.8f, 0.2f, 0.2f, 1}, kBlue{0.2f, 0.3f, 0.8f, 1};

// The lower rows red (label "1"), the upper rows blue ("2"); a transparent corner.
std::shared_ptr<engine::Texture> halves(int w, int h, const std::string& name = "halves") {
  auto t = engine::Texture::solid(name, w, h, kRed);
  for (int y = h / 2; y < h; ++y)
    for (int x = 0; x < w; ++x) t->set_pixel(x, y, kBlue);
  t->set_pixel(w - 1, h - 1, {0, 0, 0, 0});
  return t;
}

using Cells = std::set<std::pair<float, float>>;

struct Session : apptest::GameScene {
  engine::World* w = nullptr;
  explicit Session(const std::string& tag) : GameScene(tag) {}
  // The next run of the game: the same stored settings and paintings.
  Session(const std::string& tag, const Session& before) : GameScene(tag) {
    settings = before.settings;
    paintings = before.paintings;
  }
  engine::World& start(double settle = 2.5) { return *(w = &GameScene::start(settle)); }
  void level(int n) { ASSERT_TRUE(open_level(n, 0.1)); }
  void click(const std::string& path) {
    auto* o = w->find(path);
    ASSERT_NE(o, nullptr) << path;
    o->get<engine::Button>()->click();
    run(0.1);
  }
  game::PenController& pen() { return *w->find_first<game::PenController>(); }
  Cells painted() {
    Cells out;
    for (const auto& ref : w->find_all_with_tag("box"))
      if (ref->get<game::boxgrid>()->vide) out.insert({ref->position().x, ref->position().z});
    return out;
  }
  Cells gems() {
    Cells out;
    for (const auto& ref : w->find_all_with_tag("mygem")) out.insert({ref->position().x, ref->position().z});
    return out;
  }
  // Paints up to `n` unpainted cubes of `label` (all when n < 0) as the pen does.
  void paint(const std::string& label, int n = -1) { apptest::paint_cubes(*w, label, n); }
  std::string text(const std::string& path) { return w->find("Canvas")->find(path)->get<engine::Text>()->text; }
  std::string count_on(size_t swatch) {
    return game::gamemanager::instance->contentScrl->child(swatch)->find("Count")->get<engine::Text>()->text;
  }
  engine::SceneObject& card(size_t i) { return *game::gamemanager::instance->lvlcontent->child(i); }
};

TEST(KeptPainting, BackQuitAndANewRunBringTheSameCubesCountsAndProgressBack) {
  Session first("kept_first");
  first.add_level("a.png", halves(6, 4));  // 12 red, 11 blue
  first.start();
  first.level(1);
  first.paint("1", 5);
  first.paint("2", 3);
  first.run(0.1);
  const Cells painted = first.painted();
  ASSERT_EQ(painted.size(), 8u);
  const std::string progress = first.text("HUD/Progress/Label"), red = first.count_on(0), blue = first.count_on(1);
  EXPECT_EQ(progress, "34% painted");
  first.click("Canvas/HUD/BackButton");
  EXPECT_EQ(first.paintings->paintings().size(), 1u) << "written when the level panel shows";
  first.click("Canvas/LevelsPanel/ResumeButton");
  first.paint("1", 2);  // and two more, then the game ends before the next write is due
  first.run(0.05);
  first.world.reset();

  Session second("kept_second", first);
  second.add_level("a.png", halves(6, 4));
  auto& w = second.start();
  EXPECT_TRUE(second.card(0).find("Progress")->active_self()) << "the card shows the picture is begun";
  EXPECT_EQ(second.card(0).find("Progress/Pill/Label")->get<engine::Text>()->text, "43%");
  second.level(1);
  Cells now = second.painted();
  EXPECT_EQ(now.size(), 10u);
  EXPECT_TRUE(std::includes(now.begin(), now.end(), painted.begin(), painted.end()));
  EXPECT_EQ(second.gems(), now) << "each painted cube has its gem";
  EXPECT_EQ(second.text("HUD/Progress/Label"), "43% painted");
  EXPECT_EQ(second.count_on(0), "5");
  EXPECT_EQ(second.count_on(1), "8");
  // Restored before the first frame of the level: the frame that builds it shows it painted.
  second.click("Canvas/HUD/BackButton");
  ASSERT_TRUE(drive::press_level_button(w, 1));
  w.step(1.0f / 60);  // the click: the old grid goes, the builder is made
  w.step(1.0f / 60);  // the build
  EXPECT_EQ(second.painted().size(), 10u);
  EXPECT_EQ(second.text("HUD/Progress/Label"), "43% painted");
  EXPECT_FALSE(w.log().contains("wiin"));
}

TEST(KeptPainting, AChangedPictureStartsAfreshAndARenamedOneKeepsItsPainting) {
  Session first("kept_rename");
  first.add_level("a.png", halves(6, 4));
  first.start();
  first.level(1);
  first.paint("1", 4);
  first.click("Canvas/HUD/BackButton");
  first.world.reset();

  Session renamed("kept_renamed", first);
  renamed.add_level("zz_new_name.png", halves(6, 4, "other"));
  renamed.start();
  renamed.level(1);
  EXPECT_EQ(renamed.painted().size(), 4u);

  Session changed("kept_changed", first);
  auto picture = halves(6, 4);
  picture->set_pixel(0, 0, kBlue);  // one pixel of another colour
  changed.add_level("a.png", picture);
  changed.start();
  EXPECT_FALSE(changed.card(0).find("Progress")->active_self());
  changed.level(1);
  EXPECT_TRUE(changed.painted().empty());
}

TEST(KeptPainting, AFinishedPictureOpensFinishedAndRestartStartsItOver) {
  Session first("kept_finished");
  first.add_level("a.png", halves(6, 4));
  first.add_level("b.png", halves(4, 4));
  auto& w1 = first.start();
  first.level(1);
  first.paint("1");
  first.paint("2");
  first.run(0.5);
  ASSERT_TRUE(first.pen().winlvl);
  EXPECT_EQ(first.paintings->paintings().begin()->second.count(), 23u) << "written at the win";
  first.run(5);
  ASSERT_NE(w1.find("LevelsPanel"), nullptr);
  EXPECT_TRUE(first.card(0).find("Done")->active_self());
  EXPECT_FALSE(first.card(0).find("Progress")->active_self());
  EXPECT_FALSE(first.card(1).find("Done")->active_self());
  first.world.reset();

  Session second("kept_finished_again", first);
  second.add_level("a.png", halves(6, 4));
  second.add_level("b.png", halves(4, 4));
  auto& w = second.start();
  EXPECT_TRUE(second.card(0).find("Done")->active_self());
  second.level(1);
  second.run(6);
  EXPECT_TRUE(second.pen().winlvl) << "finished";
  EXPECT_EQ(second.painted().size(), 23u);
  EXPECT_EQ(w.log().count("wiin"), 0u) << "no second win";
  EXPECT_EQ(second.interstitial->count("show"), 0);
  EXPECT_EQ(w.find("LevelsPanel"), nullptr) << "the picture stays for the player to look at";

  // Pause, "Restart picture" asks first; the second press starts over.
  second.click("Canvas/HUD/PauseButton");
  second.click("Canvas/PausePanel/Card/Restart");
  EXPECT_EQ(second.text("PausePanel/Card/Restart/Label"), "Tap again to start over");
  EXPECT_EQ(second.painted().size(), 23u);
  second.click("Canvas/PausePanel/Card/Restart");
  EXPECT_EQ(w.find("PausePanel"), nullptr) << "the dialog closes";
  EXPECT_TRUE(second.painted().empty());
  EXPECT_TRUE(second.gems().empty());
  EXPECT_FALSE(second.pen().winlvl) << "it can be won again";
  EXPECT_EQ(second.text("HUD/Progress/Label"), "0% painted");
  EXPECT_EQ(second.count_on(0), "12");
  EXPECT_TRUE(second.paintings->paintings().empty());
  // Painted again, it wins again.
  second.paint("1");
  second.paint("2");
  second.run(0.5);
  EXPECT_EQ(w.log().count("wiin"), 1u);
}

// While the player paints, the painting is written at most once a second, and what is written
// never lags more than a second behind what is painted.
TEST(KeptPainting, WritesAreBatchedAndNeverMoreThanASecondBehind) {
  Session g("kept_batch");
  g.add_level("a.png", halves(16, 16));
  auto& w = g.start();
  g.level(1);
  const int saves_before = g.paintings->saves();
  std::deque<std::pair<double, size_t>> history;  // real time, cubes painted
  std::vector<double> written;
  int last_saves = saves_before;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    if (frame % 9 == 0) g.paint(frame % 2 ? "1" : "2", 1);
    w.step(1.0f / 60);
    const double now = w.time().real_time;
    history.push_back({now, g.painted().size()});
    if (g.paintings->saves() != last_saves) {
      last_saves = g.paintings->saves();
      written.push_back(now);
    }
    // What the store holds now covers everything painted a second ago.
    while (history.size() > 1 && history[1].first <= now - 1.0 - 1e-6) history.pop_front();
    const auto& kept = g.paintings->paintings();
    size_t stored = kept.empty() ? 0 : kept.begin()->second.count();
    if (history.front().first <= now - 1.0 + 1e-6) {
      ASSERT_GE(stored, history.front().second) << "at " << now;
    }
  }
  ASSERT_GE(written.size(), 5u);
  for (size_t i = 1; i < written.size(); ++i) EXPECT_GE(written[i] - written[i - 1], 1.0 - 1e-6);
  // Right after a write, a cube painted waits for the next one; a pause writes it at once.
  g.paint("2", 1);
  for (int saves = g.paintings->saves(), i = 0; g.paintings->saves() == saves && i < 120; ++i) w.step(1.0f / 60);
  g.paint("1", 1);
  w.step(1.0f / 60);
  EXPECT_EQ(g.paintings->paintings().begin()->second.count(), g.painted().size() - 1);
  g.click("Canvas/HUD/PauseButton");
  EXPECT_EQ(g.paintings->paintings().begin()->second.count(), g.painted().size());
}

TEST(KeptPainting, APaintingThatDoesNotFitItsPictureIsSkippedWithALogLine) {
  Session g("kept_foreign");
  auto picture = halves(6, 4);
  g.add_level("a.png", picture);
  engine::Painting wrong = engine::Painting::blank(6, 4);
  wrong.set(5, 3, true);  // the transparent corner: no cube there
  g.paintings->save(helps::picture_key(*picture), wrong);
  auto& w = g.start();
  EXPECT_FALSE(g.card(0).find("Progress")->active_self());
  g.level(1);
  EXPECT_TRUE(g.painted().empty());
  EXPECT_TRUE(w.log().contains("painting of 'halves' (" + helps::picture_key(*picture) +
                               ") skipped: it paints pixel 5, 3, which has no cube"));
}

TEST(KeptPainting, AFinishedMarkOfAnEarlierBuildBecomesAFinishedPainting) {
  Session g("kept_adopt");
  auto picture = halves(6, 4);
  g.add_level("a.png", picture);
  g.settings->set("firsttime", 0);
  g.settings->set("finished_a.png", 1);
  g.start();
  EXPECT_TRUE(g.card(0).find("Done")->active_self());
  EXPECT_FALSE(g.settings->has("finished_a.png"));
  ASSERT_TRUE(g.paintings->load(helps::picture_key(*picture)));
  EXPECT_EQ(g.paintings->load(helps::picture_key(*picture))->count(), 23u);
}

}  // namespace
