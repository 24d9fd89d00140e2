// The game scene in Chinese and English: our own Chinese texts sit on the objects they name, the
// domestic regions show a Chinese game from the first frame (texts, pictures with words, the
// picture button's states, the elements of one language), and the English game keeps its texts.
#include <gtest/gtest.h>

#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"
#include "i18n/Chinese_show.h"
#include "i18n/ItemTransalte.h"
#include "i18n/LanguageManager.h"
#include "i18n/guoneishow.h"
#include "scenes/translations.h"

namespace {

using engine::Text;

// A picture two pixels wide and one high, red at x 0 and blue at x 1, which gives the scene one
// small level of two colours to open.
std::shared_ptr<engine::Texture> two_colours() {
  auto t = engine::Texture::solid("level", 2, 1, {0.8f, 0.2f, 0.2f, 1});
  t->set_pixel(1, 0, {0.2f, 0.2f, 0.8f, 1});
  return t;
}

// The constructor only fills in the region, host answers and level, so a test must call build()
// before at(), text() or click(). Text tests leave `pictures` false; the two tests that compare
// sprites pass true.
struct Scene : apptest::GameScene {
  explicit Scene(const std::string& region, bool pictures = false) : GameScene("lang_" + region) {
    options.region = region;
    committed_assets = pictures;
    host->answers["getGGtype"] = 1;  // ads on: the reward button stays
    host->answers["getLanguageType"] = 2;
    add_level("a.png", two_colours());
    options.pictures_dir = (dir / "pictures").string();  // the size dialog is there too
  }
  // Paths are relative to Canvas, and hidden objects are found too, which is how the tests can
  // check that an element is inactive. A missing object throws, because an ASSERT_ macro can't be
  // used in a function that returns a value.
  engine::SceneObject& at(const std::string& path) {
    engine::SceneObject* canvas = world->find("Canvas");
    engine::SceneObject* o = canvas ? canvas->find(path) : nullptr;
    if (!o) throw std::runtime_error("no Canvas/" + path);
    return *o;
  }
  // An object without a Text gives a marker string, so the comparison fails and prints it instead
  // of dereferencing null.
  std::string text(const std::string& path) {
    Text* t = at(path).get<Text>();
    return t ? t->text : "<no text>";
  }
  // Presses the button directly and steps no frame, so a check right after it sees only what the
  // click itself changed; effects that take frames need a run() afterwards.
  void click(const std::string& path) {
    auto* b = at(path).get<engine::Button>();
    if (!b) throw std::runtime_error("no button at Canvas/" + path);
    b->click();
  }
};

// Guards the table against renamed objects and reworded labels: a stale path throws in at(), and a
// changed English text fails the comparison.
TEST(LanguageScene, EveryTranslationNamesAnEnglishTextOfTheScene) {
  Scene s("EN");
  s.build();  // before the first frame: the texts as the builders wrote them
  for (const scenes::Translation& t : scenes::translations()) {
    SCOPED_TRACE(std::string(t.path));
    engine::SceneObject& o = s.at(std::string(t.path));
    EXPECT_EQ(s.text(std::string(t.path)), t.english);
    auto* item = o.get<i18n::ItemTransalte>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->transstr, t.chinese);
  }
}

// Feeds each Chinese text back in as if it were a source text. It has to come out unchanged, or a
// second pass over an already translated object would replace it.
TEST(LanguageScene, OurChineseTextsSurviveAnotherTranslationPass) {
  Scene s("CN");
  s.build();
  s.run(0.05);
  for (const scenes::Translation& t : scenes::translations())
    EXPECT_EQ(i18n::LanguageManager::getLanguageText(std::string(t.chinese)), t.chinese) << t.chinese;
}

TEST(LanguageScene, DomesticRegionsShowChineseFromTheFirstFrame) {
  for (const char* region : {"CN", "APP"}) {
    SCOPED_TRACE(region);
    Scene s(region);
    auto& w = s.build();
    w.step(1.0f / 60);
    EXPECT_TRUE(w.log().contains("1+2"));
    // What shows is Chinese; hidden panels turn Chinese as they are first shown.
    for (const scenes::Translation& t : scenes::translations()) {
      engine::SceneObject& o = s.at(std::string(t.path));
      // The expected language depends on whether the object is showing, since the table also
      // covers texts inside panels that are still closed.
      EXPECT_EQ(s.text(std::string(t.path)), o.active_in_hierarchy() ? t.chinese : t.english) << t.path;
    }
    // No frame is stepped from here to the second loop over the table, so the texts of whatever
    // these calls open must turn Chinese on activation, not on a later update.
    s.click("LevelsPanel/GameCenter");
    s.at("WinEffect").set_active(true);
    // Read before the pause button is pressed: unlike the table's texts, this title doesn't wait
    // for its panel to be shown.
    EXPECT_EQ(s.text("PausePanel/Card/Title"), "暂停");  // from the language table
    // The Chinese game puts the default font on the label; in the English game the same label's
    // font stays null.
    EXPECT_EQ(s.at("HUD/BackButton/Label").get<Text>()->font, w.resources().default_font());
    // Elements of Chinese builds: the age rating and, once per run, the health-advice cover.
    EXPECT_TRUE(s.at("LevelsPanel/AgeRating").active_self());
    EXPECT_TRUE(s.at("HealthCover").active_self());
    EXPECT_TRUE(i18n::guoneishow::hasshow.get(w));
    s.click("HUD/PauseButton");
    for (const scenes::Translation& t : scenes::translations()) {
      engine::SceneObject& o = s.at(std::string(t.path));
      EXPECT_EQ(s.text(std::string(t.path)), o.active_in_hierarchy() ? t.chinese : t.english) << t.path;
    }
    EXPECT_TRUE(s.at("PausePanel/Card/HealthTip").active_self());
    EXPECT_FALSE(s.at("PausePanel/Card/Tip").active_self());
    EXPECT_EQ(s.text("PausePanel/Card/Coins"), "金币：0");
    // "Continue" shows with a running level, in Chinese too.
    s.click("PausePanel/Card/Resume");
    // The button that opens a level sits on the first child of its card. The run() after it lets
    // the level start before Back returns to the level panel.
    game::gamemanager::instance->lvlcontent->child(0)->child(0)->get<engine::Button>()->click();
    s.run(0.1);
    s.click("HUD/BackButton");
    s.run(0.1);
    ASSERT_TRUE(s.at("LevelsPanel/ResumeButton").active_self());
    EXPECT_EQ(s.text("LevelsPanel/ResumeButton/Label"), "继续");
  }
}

TEST(LanguageScene, TheEnglishGameKeepsItsTexts) {
  Scene s("EN");
  auto& w = s.build();
  w.step(1.0f / 60);
  EXPECT_TRUE(w.log().contains("2+2"));
  // No test of active_in_hierarchy here: in English, shown and hidden texts alike keep what the
  // builders wrote.
  for (const scenes::Translation& t : scenes::translations()) EXPECT_EQ(s.text(std::string(t.path)), t.english) << t.path;
  EXPECT_EQ(s.text("PausePanel/Card/Title"), "PAUSE");
  EXPECT_EQ(s.at("HUD/BackButton/Label").get<Text>()->font, nullptr);
  EXPECT_FALSE(s.at("LevelsPanel/AgeRating").active_self());
  EXPECT_FALSE(s.at("HealthCover").active_self());
  s.click("HUD/PauseButton");
  EXPECT_TRUE(s.at("PausePanel/Card/Tip").active_self());
  EXPECT_FALSE(s.at("PausePanel/Card/HealthTip").active_self());
  EXPECT_EQ(s.text("PausePanel/Card/Coins"), "Coins: 0");
}

TEST(LanguageScene, TheHealthCoverShowsOncePerRunAndGoesAfterTheLogo) {
  Scene s("CN");
  auto& w = s.build();
  // The two runs bracket the moment the cover goes: still up after 4 seconds, gone after 5.
  s.run(4.0);
  EXPECT_TRUE(s.at("HealthCover").active_self());
  s.run(1.0);
  EXPECT_FALSE(s.at("HealthCover").active_self());
  // Reloading the scene keeps the same world, and the has-shown flag is read per world, so the
  // cover stays away. The age rating is back, which shows that the Chinese elements were set up
  // again and only the cover is limited to once.
  w.load_scene(w.active_scene());
  s.run(0.1);
  EXPECT_FALSE(s.at("HealthCover").active_self());
  EXPECT_TRUE(s.at("LevelsPanel/AgeRating").active_self());
}

TEST(LanguageScene, ADialogOpenedLaterIsChineseWhenItFirstAppears) {
  Scene s("CN");
  auto& w = s.build();
  // Lets the scene's first frames pass, so the dialog opened next can't owe its Chinese texts to
  // them.
  s.run(0.1);
  s.click("LevelsPanel/GameCenter");
  // Before the frame that first draws it.
  EXPECT_EQ(s.text("GameCenterDialog/Card/Title"), "游戏中心");
  EXPECT_EQ(s.text("GameCenterDialog/Card/Go/Label"), "前往");
  EXPECT_TRUE(w.log().contains("游戏中心"));  // the dialog's title, logged as it is translated again
}

TEST(LanguageScene, PicturesWithWordsAndThePictureButtonSwapToTheirChineseTwins) {
  Scene cn("CN", true);
  cn.build();
  cn.run(0.05);
  auto* manager = i18n::LanguageManager::_instance.get();
  ASSERT_NE(manager, nullptr);
  // A name that isn't loaded gives null, and two nulls compare equal, so the logo's twin is
  // checked for null before it is compared.
  auto chinese = [&](const std::string& name) { return manager->ht.count(name) ? manager->ht.at(name) : nullptr; };
  auto* logo = cn.at("LevelsPanel/Title").get<engine::Image>();
  ASSERT_NE(logo, nullptr);
  EXPECT_NE(chinese("title_logo"), nullptr);
  EXPECT_EQ(logo->sprite, chinese("title_logo"));
  EXPECT_EQ(cn.at("WinEffect/Banner/Badge").get<engine::Image>()->sprite, chinese("win_badge"));
  EXPECT_EQ(cn.at("LevelsPanel/ResumeButton/Face").get<engine::Image>()->sprite, chinese("btn_continue"));
  auto* button = cn.at("LevelsPanel/ResumeButton").get<engine::Button>();
  // The button draws through its Face child, so the normal picture is swapped there while the
  // other states are swapped on the button itself.
  EXPECT_EQ(button->shown_image(), cn.at("LevelsPanel/ResumeButton/Face").get<engine::Image>());
  EXPECT_NE(button->pressed_sprite, nullptr);
  // The state pictures are filed under names ending in _380_120, whereas the face uses plain
  // btn_continue.
  EXPECT_EQ(button->highlighted_sprite, chinese("btn_continue_hover_380_120"));
  EXPECT_EQ(button->pressed_sprite, chinese("btn_continue_down_380_120"));
  EXPECT_EQ(button->disabled_sprite, chinese("btn_continue_off_380_120"));
}

TEST(LanguageScene, TheEnglishGameKeepsItsPictures) {
  Scene en("EN", true);
  en.build();
  en.run(0.05);
  auto* manager = i18n::LanguageManager::_instance.get();
  ASSERT_NE(manager, nullptr);
  auto* logo = en.at("LevelsPanel/Title").get<engine::Image>();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->sprite->name, "title_logo");
  // The twin is filed under the same name as the English logo, so only comparing pointers tells
  // them apart; at() throws if the twin was never loaded.
  EXPECT_NE(logo->sprite, manager->ht.at("title_logo"));  // the twin is loaded, not shown
  auto* button = en.at("LevelsPanel/ResumeButton").get<engine::Button>();
  ASSERT_NE(button->pressed_sprite, nullptr);
  EXPECT_EQ(button->pressed_sprite->name, "btn_continue_down");
}

}  // namespace
