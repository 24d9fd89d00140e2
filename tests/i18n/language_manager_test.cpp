// The language manager's creation (shared instance, host query, replacement folders) and the
// language it reports.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui.h"
#include "i18n_fixture.h"

namespace i18n::testing {
namespace {

// Each test sets the recording host's answers and the in-memory folders first and creates the
// managers after, because the language manager asks the host and loads its pictures while it is
// being created. The checks then read the manager's fields, the static _instance and changeType,
// and the host's list of queries. Resetting world_ starts another run inside one test: the next
// call builds a new world, while the host, its answers and the folders stay, as the fixture owns
// them.
TEST_F(I18nTest, CreationLoadsTheFourFoldersFirstNameWinsAndKeepsTheLastFolder) {
  auto early = sprite("shared", 10, 10), late = sprite("shared", 20, 20);
  resources->folders["chinese/Textures"] = {early, sprite("texture_only", 8, 8)};
  resources->folders["chinese/Textures/LevelIcon"] = {sprite("icon", 8, 8)};
  resources->folders["chinese/UI 2.0"] = {late, nullptr};
  resources->folders["chinese/UI 2.0/2.0"] = {sprite("logo", 8, 8), sprite("badge", 8, 8)};
  host->answers["getLanguageType"] = 7;
  auto& m = managers(true);

  EXPECT_TRUE(log().contains("==awake000=="));
  EXPECT_EQ(m.languagType, 7);  // the host's answer, until the language is first asked
  EXPECT_EQ(host->queries.back(), "getLanguageType");
  // Six sprites go in under five names: the second "shared" is dropped and the null entry adds
  // nothing.
  ASSERT_EQ(m.ht.size(), 5u);
  EXPECT_EQ(m.ht.at("shared"), early);
  ASSERT_EQ(m.spriteArr.size(), 2u);
  EXPECT_EQ(m.spriteArr[0]->name, "logo");
  EXPECT_EQ(m.spriteArr[1]->name, "badge");
  EXPECT_EQ(LanguageManager::replacement_folders(),
            (std::vector<std::string>{"chinese/Textures", "chinese/Textures/LevelIcon", "chinese/UI 2.0",
                                      "chinese/UI 2.0/2.0"}));
}

TEST_F(I18nTest, AFailedLanguageQueryEndsCreationBeforeThePictures) {
  resources->folders["chinese/UI 2.0/2.0"] = {sprite("logo", 8, 8)};
  host->failing.insert("getLanguageType");
  auto& m = managers(true);
  EXPECT_TRUE(log().contains("getLanguageType failed"));
  // The folder does hold a logo, so an empty table means that loading never ran.
  EXPECT_TRUE(m.ht.empty());
  EXPECT_TRUE(m.spriteArr.empty());
  EXPECT_EQ(LanguageManager::_instance.get(), &m);
  // Texts still translate; pictures stay.
  auto& title = text_object(nullptr, "Title", "PAUSE");
  auto& logo = world().create("Logo");
  logo.add<engine::Image>([](engine::Image& i) { i.sprite = sprite("logo", 4, 4); });
  auto old = logo.get<engine::Image>()->sprite;
  m.changeTextPart(title);
  m.changeTextPart(logo);
  EXPECT_EQ(title.get<engine::Text>()->text, "暂停");
  EXPECT_EQ(logo.get<engine::Image>()->sprite, old);
}

TEST_F(I18nTest, TheFirstManagerStaysAndLaterOnesRemoveThemselves) {
  resources->folders["chinese/UI 2.0/2.0"] = {sprite("logo", 8, 8)};
  auto& first = managers(true);
  auto* first_sprite = first.spriteArr.at(0).get();
  auto& second_object = world().create("LanguageManager2");
  second_object.add<LanguageManager>([](LanguageManager& m) { m.isChinese = true; });
  world().step(0.1f);
  EXPECT_EQ(LanguageManager::_instance.get(), &first);
  EXPECT_EQ(world().find("LanguageManager2"), nullptr);
  EXPECT_EQ(first.spriteArr.at(0).get(), first_sprite);
  EXPECT_EQ(first.ht.size(), 1u);
  // Its creation still ran: the shared key column follows its isChinese.
  EXPECT_EQ(LanguageManager::changeType.get(world()), 1);
  EXPECT_EQ(host->queries.size(), 3u);  // getGGtype, then getLanguageType for each manager
}

TEST_F(I18nTest, TheManagerSurvivesSceneLoads) {
  world().register_scene(0, "s", [](engine::World&) {});
  auto& m = managers(false);
  world().load_scene(0);
  world().step(0.1f);
  EXPECT_EQ(LanguageManager::_instance.get(), &m);
}

TEST_F(I18nTest, TheKeyColumnStartsEnglishInEveryRun) {
  // The first run leaves the column at 1, so reading 2 in the second shows that nothing carries
  // over into the new world.
  managers(false, true);
  EXPECT_EQ(LanguageManager::changeType.get(world()), 1);
  world_.reset();
  managers(false, false);
  EXPECT_EQ(LanguageManager::changeType.get(world()), 2);
}

TEST_F(I18nTest, TheLanguageFollowsTheDomesticFlagNotTheHost) {
  // The host's answer is the opposite of the expected one in both halves, so agreement by chance
  // is ruled out.
  host->answers["getLanguageType"] = 1;
  auto& m = managers(false);
  EXPECT_EQ(LanguageManager::getLanguageType(), 2);
  // Asking has overwritten the host's 1 with 0 here, and its 2 with 1 in the domestic run, so the
  // field must be read after the call.
  EXPECT_EQ(m.languagType, 0);
  world_.reset();
  host->answers["getLanguageType"] = 2;
  auto& cn = managers(true);
  EXPECT_EQ(LanguageManager::getLanguageType(), 1);
  EXPECT_EQ(cn.languagType, 1);
}

TEST_F(I18nTest, AskingForTheLanguageWithoutAManagerIsAnError) {
  EXPECT_THROW(LanguageManager::getLanguageType(), std::logic_error);
  add_language_manager();
  EXPECT_THROW(LanguageManager::getLanguageType(), std::logic_error);  // no ad manager yet
  // The ad manager comes after the language manager and still counts, since the flag is looked up
  // when the language is asked for.
  add_ad_manager(true);
  EXPECT_EQ(LanguageManager::getLanguageType(), 1);
}

}  // namespace
}  // namespace i18n::testing
