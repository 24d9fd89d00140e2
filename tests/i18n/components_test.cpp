// The translatable components: a pass at start, a pass at every enabling, items with their own
// texts and pictures, objects shown in one language, and the domestic loading cover once per run.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/object.h"
#include "engine/ui.h"
#include "i18n/Chinese_show.h"
#include "i18n/ItemTransalte.h"
#include "i18n/TranslateObject.h"
#include "i18n/TranslateObject_enable.h"
#include "i18n/guoneishow.h"
#include "i18n_fixture.h"

namespace i18n::testing {
namespace {

using engine::Image;
using engine::RawImage;
using engine::Text;
using Show = Chinese_show::showType;

// One row of the language matrix. The object is expected to stay active when its setting matches
// the run: chinese_show with domestic, or english_show with overseas.
struct ShowCase {
  Show show;
  bool domestic;
  bool active;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ShowCase. Without it a failing case is reported as raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) {
  *os << (c.show == Show::chinese_show ? "chinese_show" : "english_show") << (c.domestic ? ", domestic" : ", overseas");
}

class ChineseShow : public I18nTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ChineseShow, ActiveOnlyInItsLanguageAtStartAndAtEveryEnabling) {
  const ShowCase& c = GetParam();
  managers(c.domestic);
  auto& o = world().create("Notice");
  o.add<Chinese_show>([&](Chinese_show& s) { s.chinaShow = c.show; });
  world().step(0.1f);
  EXPECT_EQ(o.active_self(), c.active);
  // No step separates this call from the next check, so the component has to act inside the
  // enabling itself. The step after that checks that a later frame does not flip the result.
  o.set_active(true);  // shown again by some other code
  EXPECT_EQ(o.active_self(), c.active);
  world().step(0.1f);
  EXPECT_EQ(o.active_self(), c.active);
}

INSTANTIATE_TEST_SUITE_P(Languages, ChineseShow,
                         ::testing::Values(ShowCase{Show::chinese_show, true, true},
                                           ShowCase{Show::chinese_show, false, false},
                                           ShowCase{Show::english_show, true, false},
                                           ShowCase{Show::english_show, false, true}));

TEST_F(I18nTest, ChineseShowDefaultsToChinese) { EXPECT_EQ(Chinese_show().chinaShow, Show::chinese_show); }

// The component acts when the run's language and the language the scene was built in differ, so
// acts equals domestic != scene_in_chinese. A domestic run of an English scene acts; a domestic
// run of a Chinese scene has nothing to replace.
struct ItemCase {
  bool domestic;
  bool scene_in_chinese;
  bool acts;
};
void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << (c.domestic ? "domestic" : "overseas") << (c.scene_in_chinese ? ", Chinese scene" : ", English scene");
}

class ItemTranslate : public I18nTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemTranslate, OwnTextAndPictureInTheOtherLanguage) {
  const ItemCase& c = GetParam();
  managers(c.domestic, c.scene_in_chinese);
  auto own = sprite("badge_cn", 16, 16);
  auto before = sprite("badge", 16, 16);
  auto& o = text_object(nullptr, "Item", "PAUSE");
  o.add<Image>([&](Image& i) { i.sprite = before; });
  // Starts without a texture, so the cases that do not act can expect null below.
  o.add<RawImage>();
  o.add<ItemTransalte>([&](ItemTransalte& t) {
    t.transstr = "我们的文字";
    t.trancsprite = own;
  });
  world().step(0.1f);
  EXPECT_EQ(o.get<Text>()->text, c.acts ? "我们的文字" : "PAUSE");  // no table lookup
  EXPECT_EQ(o.get<Text>()->font, c.acts ? font : nullptr);
  EXPECT_EQ(o.get<Image>()->sprite, c.acts ? own : before);
  EXPECT_EQ(o.get<RawImage>()->texture, c.acts ? own->texture : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, ItemTranslate,
                         ::testing::Values(ItemCase{true, false, true}, ItemCase{false, false, false},
                                           ItemCase{false, true, true}, ItemCase{true, true, false}));

TEST_F(I18nTest, ItemTranslateWithoutAPictureLeavesPicturesAndActsOnce) {
  managers(true);
  auto before = sprite("badge", 16, 16);
  // The panel starts inactive, which holds back the item's pass until set_active(true) further
  // down.
  auto& panel = world().create("Panel", {.active = false});
  auto& o = text_object(&panel, "Item", "Later");
  o.add<Image>([&](Image& i) { i.sprite = before; });
  o.add<ItemTransalte>([](ItemTransalte& t) { t.transstr = "稍后"; });
  // This object has neither text nor image. It is active, so its pass runs in the step below and
  // must cope with the missing widgets.
  world().create("Bare").add<ItemTransalte>([](ItemTransalte& t) { t.transstr = "x"; });
  panel.set_active(true);
  // Already when the panel first appears, before the frame that draws it.
  EXPECT_EQ(o.get<Text>()->text, "稍后");
  EXPECT_EQ(o.get<Image>()->sprite, before);
  // A marker: if hiding and showing the panel ran the pass a second time, the component would
  // write its own text over it.
  o.get<Text>()->text = "changed since";
  panel.set_active(false);
  panel.set_active(true);
  world().step(0.1f);
  EXPECT_EQ(o.get<Text>()->text, "changed since");
}

TEST_F(I18nTest, TranslateObjectTranslatesItsSubtreeBeforeTheFirstFrame) {
  managers(true);
  auto& panel = text_object(nullptr, "Panel", "Hat");
  auto& child = text_object(&panel, "Child", "PAUSE");
  panel.add<TranslateObject>();
  // Adding the component translates nothing by itself; the pass waits for the step.
  EXPECT_EQ(child.get<Text>()->text, "PAUSE");
  world().step(0.1f);
  EXPECT_EQ(panel.get<Text>()->text, "帽子");
  EXPECT_EQ(child.get<Text>()->text, "暂停");
}

TEST_F(I18nTest, TranslateObjectEnableTranslatesAtEveryShowing) {
  managers(true);
  auto& title = text_object(nullptr, "Title", "PAUSE");
  // Hidden before the component is added, so the first set_active(true) in the loop is also the
  // component's first enabling.
  title.set_active(false);
  auto& item = text_object(&title, "Item", "Pistol");
  title.add<TranslateObject_enable>();
  for (int shown = 1; shown <= 3; ++shown) {
    // Emptied on each round, so the counts below belong to one showing.
    log().clear();
    title.set_active(true);
    EXPECT_EQ(log().count("1+2"), 1u) << "showing " << shown;
    // The component logs its own text before translating it. The first showing therefore logs
    // PAUSE, and the second and third log the 暂停 left by the pass before. Translating a text that
    // is already translated must leave it as it is.
    EXPECT_EQ(log().count(shown == 1 ? "PAUSE" : "暂停"), 1u) << "its text, logged first";
    EXPECT_EQ(title.get<Text>()->text, "暂停");
    EXPECT_EQ(item.get<Text>()->text, "手枪");
    title.set_active(false);
  }
}

TEST_F(I18nTest, TranslateObjectEnableWithoutATextLogsAndSkipsThePass) {
  managers(true);
  auto& panel = world().create("Panel", {.active = false});
  // Only the child has a text. The component looks for one on its own object, and the missing
  // widget stops it before the pass, so the child stays untranslated too.
  auto& item = text_object(&panel, "Item", "PAUSE");
  panel.add<TranslateObject_enable>();
  panel.set_active(true);
  EXPECT_TRUE(log().contains("TranslateObject_enable needs a text widget"));
  // This is the line counted once per showing in the test above, so its absence means no pass ran.
  EXPECT_FALSE(log().contains("1+2"));
  EXPECT_EQ(item.get<Text>()->text, "PAUSE");
}

TEST_F(I18nTest, WithoutManagersComponentsLogAndChangeNothing) {
  auto& o = text_object(nullptr, "Item", "PAUSE");
  o.add<TranslateObject>();
  o.add<ItemTransalte>([](ItemTransalte& t) { t.transstr = "x"; });
  auto& shown = world().create("Shown");
  shown.add<Chinese_show>();
  world().step(0.1f);
  EXPECT_TRUE(log().contains("no language manager"));
  EXPECT_EQ(o.get<Text>()->text, "PAUSE");
  // With no manager to give the language, Chinese_show leaves the object visible instead of hiding
  // it.
  EXPECT_TRUE(shown.active_self());

  // A language manager alone is not enough for Chinese_show, which also needs the ad manager. The
  // log is cleared so that the message checked below comes from the new object.
  add_language_manager();  // still no ad manager to ask
  log().clear();
  auto& later = world().create("Later");
  later.add<Chinese_show>();
  world().step(0.1f);
  EXPECT_TRUE(log().contains("no ad manager"));
  EXPECT_TRUE(later.active_self());
}

class GuoneiShow : public I18nTest {
 protected:
  // A scene with the domestic element and its cover, as a scene builder makes it.
  engine::ObjectRef cover_;
  // The cover is created inactive, so the tests take finding it by name as proof that the element
  // showed it. The last object has no cover assigned, which the component must tolerate both when
  // it shows and when it hides.
  void build_scene(engine::World& w) {
    auto& cover = w.create("Cover", {.active = false});
    cover_ = &cover;
    auto& element = w.create("Element");
    element.add<guoneishow>([&](guoneishow& g) { g.loading = &cover; });
    w.create("Bare").add<guoneishow>();
  }
};

TEST_F(GuoneiShow, TheCoverShowsOncePerRunAcrossSceneLoads) {
  managers(true);
  world().register_scene(0, "s", [this](engine::World& w) { build_scene(w); });
  world().load_scene(0);
  world().step(0.1f);
  EXPECT_TRUE(world().find("Element"));
  EXPECT_TRUE(world().find("Cover"));
  EXPECT_TRUE(guoneishow::hasshow.get(world()));
  // The second load builds a new element and a new inactive cover, but hasshow is kept per world
  // and outlives the load. The element stays visible and its cover is not shown.
  world().load_scene(0);
  world().step(0.1f);
  EXPECT_TRUE(world().find("Element"));
  EXPECT_EQ(world().find("Cover"), nullptr);

  // A new run shows it again.
  world_.reset();
  // The flag is looked up through the world, so a new world starts without it. The managers and
  // the scene registration went with the old world and have to be set up again.
  managers(true);
  world().register_scene(0, "s", [this](engine::World& w) { build_scene(w); });
  world().load_scene(0);
  world().step(0.1f);
  EXPECT_TRUE(world().find("Cover"));
}

TEST_F(GuoneiShow, OverseasTheElementAndItsCoverAreHidden) {
  managers(false);
  world().register_scene(0, "s", [this](engine::World& w) { build_scene(w); });
  world().load_scene(0);
  // cover_ is set by build_scene, so this must come after load_scene. Forcing the cover active
  // proves that the element hides it, since it would otherwise be inactive anyway.
  cover_->set_active(true);  // whatever showed it
  world().step(0.1f);
  EXPECT_EQ(world().find("Element"), nullptr);
  EXPECT_EQ(world().find("Cover"), nullptr);
  EXPECT_EQ(world().find("Bare"), nullptr);
  // Hiding overseas does not use up the one showing of the run.
  EXPECT_FALSE(guoneishow::hasshow.get(world()));
}

}  // namespace
}  // namespace i18n::testing
