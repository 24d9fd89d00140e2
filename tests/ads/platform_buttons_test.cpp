// VivoScript's daily entry, the region rules of the platform buttons, and the Demo test panel.
#include "ads/Demo.h"
#include "ads/MoreScript.h"
#include "ads/NewBehaviourScript.h"
#include "ads/SDKPlatformManager.h"
#include "ads/VivoScript.h"
#include "ads/YszcScripte.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "tests/ads/ad_fixture.h"

namespace ads::testing {
namespace {

// Call start() before add_vivo(), so that the manager is already running when the script looks at
// the date and the stored day.
class ButtonsTest : public AdTest {
 protected:
  ADManager* m = nullptr;
  // The host's answer is set before the manager exists, so it is there when the manager starts.
  // The optional function runs after the region is set and may override it or other fields. Calls
  // are cleared before the manager is added, so calls made during startup stay in the record.
  void start(gnhw region, int ggtype = 1, std::function<void(ADManager&)> more = {}) {
    host->answers["getGGtype"] = ggtype;
    host->calls.clear();
    m = &add_manager([&](ADManager& a) {
      a.Locale_area = region;
      if (more) more(a);
    });
    world().step(0.1f);
  }
  struct Vivo {
    VivoScript* script;
    engine::SceneObject* btn1;
    engine::SceneObject* btn2;
    engine::SceneObject* layer;
  };
  // The layer starts hidden so that a test can see clickbtn() open it. The script's fields are
  // filled while it is being added, and the step afterwards lets it decide whether btn1 shows.
  Vivo add_vivo() {
    auto& w = world();
    Vivo v{nullptr, &w.create("btn1"), &w.create("btn2"), &w.create("dialog")};
    v.layer->set_active(false);
    v.script = &w.create("GameCenter").add<VivoScript>([&](VivoScript& s) {
      s.btn1 = v.btn1;
      s.btn2 = v.btn2;
      s.gamecenterLayer = v.layer;
    });
    w.step(0.1f);
    return v;
  }
};

TEST_F(ButtonsTest, DailyEntryAcrossDates) {
  // Each row is a start of its own: the day stored by an earlier entry (none: never entered), the
  // date, whether btn1 shows, and whether the player then enters the game centre. Only the day of
  // the month counts.
  struct Row {
    std::optional<int> stored;
    int month, day;
    bool shown;
    bool enter;
  };
  // The third row has the same day number one month later (5 March, then 5 April) and stays
  // hidden. The last row has 31 stored on 1 February: the numbers differ, so the entry shows.
  const Row rows[] = {
      {std::nullopt, 3, 5, true, true}, {5, 3, 5, false, false}, {5, 4, 5, false, false},
      {5, 4, 6, true, true},            {6, 4, 6, false, false}, {31, 2, 1, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.month) + "-" + std::to_string(r.day) + ", stored " +
                 (r.stored ? std::to_string(*r.stored) : "none"));
    world_.reset();
    // New settings for each row, or the day stored by one row would decide the next. A row without
    // a stored day leaves the key out, which the script logs as day 0.
    settings = std::make_shared<engine::MemorySettings>();
    if (r.stored) settings->set("vivo_gamecenter_day", *r.stored);
    date = {2026, r.month, r.day};
    start(gnhw::CN);
    Vivo v = add_vivo();
    EXPECT_TRUE(log().contains("=======recourdday:" + std::to_string(r.stored.value_or(0))));
    EXPECT_EQ(v.btn1->active_self(), r.shown);
    EXPECT_TRUE(v.btn2->active_self());
    if (!r.enter) continue;
    // Entering takes two actions: clickbtn() opens the layer, and open() sends the request to the
    // host.
    v.script->clickbtn();
    EXPECT_TRUE(v.layer->active_self());
    v.script->open();
    EXPECT_EQ(calls("enterVivoGameCenter"), 1u);
    EXPECT_EQ(settings->get("vivo_gamecenter_day", -1), r.stored.value_or(-1));  // only a success stores the day
    // The host's success message is what hides both buttons, stores the day and shows the toast.
    // The step after posting gives the message time to be handled.
    world().post_message("ADManager", "enterVivoGameCenterSucccess");
    world().step(0.1f);
    EXPECT_FALSE(v.btn1->active_self());
    EXPECT_FALSE(v.btn2->active_self());
    EXPECT_EQ(settings->get("vivo_gamecenter_day"), r.day);
    EXPECT_TRUE(log().contains(" == enter=="));
    auto toast = host->calls_to("androidToast");
    // Guards the back() below, which needs at least one toast.
    ASSERT_FALSE(toast.empty());
    EXPECT_EQ(*std::get<std::optional<std::string>>(toast.back().args[0]), "恭喜获得奖励");
    // The same day's next start keeps the entry hidden.
    world_.reset();
    // The settings object is kept here while the world is reset, so the day just stored survives
    // as it would between two runs of the game.
    start(gnhw::CN);
    EXPECT_FALSE(add_vivo().btn1->active_self());
  }
}

// The request is sent, but no success message is posted. After a second btn1 still shows and no
// day is stored, so the player can try again.
TEST_F(ButtonsTest, NoAnswerFromTheHostChangesNothing) {
  start(gnhw::EN);
  Vivo v = add_vivo();
  v.script->open();
  run(1);
  EXPECT_TRUE(v.btn1->active_self());
  EXPECT_FALSE(settings->has("vivo_gamecenter_day"));
  EXPECT_TRUE(log().contains("=======recourdday:0"));
}

TEST_F(ButtonsTest, RegionRulesOfMoreAndPrivacyButtons) {
  struct Case {
    gnhw region;
    bool has_more, application;
    bool more_shown, privacy_shown;
  };
  // The rows show two rules. The privacy button hides in EN alone. The more button also needs
  // hasMore set and isApplication unset: CN with both set hides it, while CN with hasMore alone
  // shows it.
  for (Case c : {Case{gnhw::EN, true, false, false, false}, Case{gnhw::CN, true, false, true, true},
                 Case{gnhw::APP, true, false, true, true}, Case{gnhw::CN, false, false, false, true},
                 Case{gnhw::CN, true, true, false, true}}) {
    world_.reset();
    start(c.region, 1, [&](ADManager& a) {
      a.hasMore = c.has_more;
      a.isApplication = c.application;
    });
    auto& more = world().create("More");
    auto& more_script = more.add<MoreScript>();
    auto& privacy = world().create("Privacy");
    auto& privacy_script = privacy.add<YszcScripte>();
    world().step(0.1f);
    // Packs the row into one number for the failure message: the last two digits are hasMore and
    // isApplication, so 10 at the end means the first is set and the second is not.
    SCOPED_TRACE(int(c.region) * 100 + c.has_more * 10 + c.application);
    EXPECT_EQ(more.active_self(), c.more_shown);
    EXPECT_EQ(privacy.active_self(), c.privacy_shown);
    // The handlers are called directly, so the host is reached even in rows where the button is
    // hidden. The region rules decide visibility, not whether a click is passed on.
    more_script.clickMore();
    privacy_script.clickMore();
    EXPECT_EQ(calls("more"), 1u);
    EXPECT_EQ(calls("yszc"), 1u);
  }
}

class DemoTest : public ButtonsTest {
 protected:
  Demo* demo = nullptr;
  engine::Text* count = nullptr;
  engine::SceneObject* menu = nullptr;
  engine::SceneObject* picture = nullptr;
  // Needs start() first, since Demo's requests go through the manager. The picture begins hidden
  // so that showNativeImg() has a visible effect. No step is run here; tests that depend on
  // elapsed time run their own.
  void add_demo() {
    auto& w = world();
    count = &w.create("goodnum").add<engine::Text>();
    menu = &w.create("menu");
    picture = &w.create("nativeImg");
    picture->set_active(false);
    demo = &w.create("Demo").add<Demo>([&](Demo& d) {
      d.goodnum = count;
      d.menu = menu;
      d.nativeImg = picture;
    });
  }
};

TEST_F(DemoTest, EveryButtonMakesItsRequest) {
  start(gnhw::CN, 7);
  add_demo();
  // Each operation by the name a button binds, and the host method it reaches.
  const std::pair<const char*, const char*> cases[] = {
      {"showInsert", "showInsertIdIndex"}, {"showInsertSize", "showInsertSzie"},
      {"showInsertVideo", "FullScreenVideo"}, {"showVideo", "showVideo"},
      {"showBanner", "showBanner"}, {"hideBanner", "hideBanner"},
      {"showNative", "showNative"}, {"hidNative", "hideNative"},
      {"nativeImageBtnClicked", "nativeImageBtnClicked_self"}, {"onEvent", "onEvent"},
      {"slts", "slts"}, {"more", "more"}, {"yszc", "yszc"},
      {"exitgame", "exitGame"}, {"enterGameCenter", "enterVivoGameCenter"}};
  // Operations are looked up by name, as a bound button would do it, so a renamed method fails
  // here. The check asks for at least one call because an operation may send others besides the
  // one listed.
  for (auto [op, host_method] : cases) {
    host->calls.clear();
    const engine::Method* method = demo->find_method(op);
    // A missing name stops the test here, before the null pointer would be used.
    ASSERT_NE(method, nullptr) << op;
    method->call(*demo, std::nullopt);
    EXPECT_GE(calls(host_method), 1u) << op;
  }
  host->calls.clear();
  // This operation takes an id, so it is called directly instead of through the table, which
  // passes no argument.
  demo->showInsertid("abc");
  EXPECT_EQ(*std::get<std::optional<std::string>>(host->calls_to("showInsertId").at(0).args[0]), "abc");
  demo->showNative();
  auto native = host->calls_to("showNative").at(0).args;
  EXPECT_EQ(std::get<int32_t>(native[0]), 30);
  EXPECT_EQ(std::get<int32_t>(native[1]), 10);
  EXPECT_EQ(std::get<int32_t>(native[2]), 40);
  demo->showNativeImg();
  EXPECT_TRUE(picture->active_self());
  // The table's last row, enterGameCenter, stored an action with the manager. This message runs
  // it, and the action writes the reward line.
  world().post_message("ADManager", "enterVivoGameCenterSucccess");
  world().step(0.1f);
  EXPECT_EQ(log().lines().back(), "获得奖励");
}

TEST_F(DemoTest, RewardCountWithAdsOffAndThroughTheHost) {
  settings->set("gooditme", 4);
  start(gnhw::EN, 0);
  m->ggtype = 0;  // EN turns every answer into 3
  add_demo();
  // Checked without a step since add_demo(): the stored count is already on screen when the
  // component has been added.
  EXPECT_EQ(count->text, "4");
  EXPECT_EQ(world().screen().orientation, engine::Orientation::auto_rotation);
  // With ads off the reward comes within the call itself, so the count goes from 4 to 5 without a
  // host message.
  demo->showVideo();
  EXPECT_EQ(settings->get("gooditme"), 5);
  EXPECT_EQ(count->text, "5");
  EXPECT_TRUE(log().contains("这里写获得奖励的方法"));
  EXPECT_EQ(*std::get<std::optional<std::string>>(host->calls_to("androidToast").at(0).args[0]),
            "Reward for success");
  m->ggtype = 3;
  demo->showVideo();
  // With type 3 the video goes through the host. The count stays at 5 until onVideoComplete
  // arrives and then becomes 6.
  EXPECT_EQ(settings->get("gooditme"), 5);
  world().post_message("ADManager", "onVideoComplete");
  world().step(0.1f);
  EXPECT_EQ(count->text, "6");
}

TEST_F(DemoTest, RewardCountStopsAtTheLargestValue) {
  settings->set("gooditme", INT32_MAX - 1);
  start(gnhw::EN, 0);
  m->ggtype = 0;
  add_demo();
  // The first reward reaches INT32_MAX and the second must leave it there, since one more would
  // overflow a 32-bit int.
  demo->showVideo();
  demo->showVideo();
  EXPECT_EQ(settings->get("gooditme"), INT32_MAX);
  EXPECT_EQ(count->text, std::to_string(INT32_MAX));
}

TEST_F(DemoTest, MenuHidesAtTwoAndReturnsAtFourSeconds) {
  start(gnhw::CN);
  add_demo();
  world().step(0.1f);
  // With the step before it this makes 1.9 s, just short of hiding. The next 0.2 s reach 2.1 s,
  // and two more seconds reach 4.1 s, past the return.
  run(1.8);
  EXPECT_TRUE(menu->active_self());
  run(0.2);
  EXPECT_FALSE(menu->active_self());
  run(2);
  EXPECT_TRUE(menu->active_self());
}

TEST_F(DemoTest, DiagnosticsAndPlatformSingleton) {
  auto& o = world().create("Probe");
  o.add<engine::RectElement>([](engine::RectElement& r) { r.size = {100, 50}; });
  o.add<NewBehaviourScript>();
  world().step(0.1f);
  // The 100x50 element sits in the middle of the screen: (1280 - 100) / 2 = 590 and (720 - 50) / 2
  // = 335.
  EXPECT_TRUE(log().contains("(590.0, 335.0, 0.0)"));  // bottom-left on the 1280x720 screen
  EXPECT_EQ(&SDKPlatformManager::getInstance(), &SDKPlatformManager::getInstance());
}

}  // namespace
}  // namespace ads::testing
