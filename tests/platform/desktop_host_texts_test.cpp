// The desktop host's overlays speak Chinese in a domestic build and English elsewhere, every
// text of them from the host's text table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/desktop_host/host_texts.h"

namespace platform {
namespace {

// Opens the host's overlays one by one, in a domestic and a non-domestic build, and compares the
// texts found in each with those the text table gives for that language. The texts are gathered by
// walking the overlay's object tree, so their order and number count as well as their wording. A
// second test looks at the table itself: both languages filled in, different from each other, and
// agreeing on whether a value is inserted.
constexpr std::string_view kClass = "com.game.common.CorvexMainActivity";

// Every text under `o`, depth first.
void texts_under(engine::SceneObject& o, std::vector<std::string>& out) {
  // An object's own text comes before those of its children, so the expected lists below follow
  // the order of the tree; moving a child in an overlay changes the result.
  if (auto* t = o.get<engine::Text>()) out.push_back(t->text);
  for (size_t i = 0; i < o.child_count(); ++i) texts_under(*o.child(i), out);
}

// One overlay to open and the texts it should show. The expected texts are a function of the
// language, so a single entry serves both builds; its lambdas capture nothing, which lets them
// convert to a plain function pointer.
struct OverlayCase {
  const char* overlay;
  std::function<void(DesktopHost&)> open;
  std::vector<std::string> (*expected)(bool chinese);
};

void call(DesktopHost& h, std::string_view method, std::vector<engine::HostArg> args = {}) {
  h.call_static(kClass, method, args);
}

TEST(DesktopHostTexts, OverlaysInTheLanguageOfTheBuild) {
  using namespace host_text;
  const OverlayCase cases[] = {
      {"HostBanner", [](DesktopHost& h) { call(h, "showBanner"); },
       [](bool zh) { return std::vector<std::string>{say(ad_tag, zh), say(banner_pitch, zh), say(get, zh)}; }},
      {"HostInterstitial", [](DesktopHost& h) { call(h, "showInsert"); },
       [](bool zh) {
         // The "X" is a literal, the same in both languages. The countdown reads 3 after a frame
         // of 0.01 s, so a just started second is not cut down to 2.
         return std::vector<std::string>{say(card_title, zh), say(card_pitch, zh), "X", say(closes_in, zh, "3")};
       }},
      {"HostVideo", [](DesktopHost& h) { call(h, "showVideo"); },
       [](bool zh) {
         return std::vector<std::string>{say(reward_video_title, zh), say(video_ends_in, zh, "5"),
                                         say(close_no_reward, zh)};
       }},
      {"HostNative", [](DesktopHost& h) { call(h, "showNative", {10, 10, 20}); },
       [](bool zh) { return std::vector<std::string>{say(ad_tag, zh), say(native_title, zh)}; }},
      {"HostPage", [](DesktopHost& h) { call(h, "yszc"); },
       [](bool zh) { return std::vector<std::string>{say(privacy, zh), say(privacy_body, zh), say(close, zh)}; }},
      {"HostPage", [](DesktopHost& h) { call(h, "slts", {12, std::optional<std::string>("")}); },
       [](bool zh) {
         // The 12 passed to slts has to turn up inside the body text.
         return std::vector<std::string>{say(age_rating, zh), say(age_rating_body, zh, "12"), say(close, zh)};
       }},
      {"HostToast", [](DesktopHost& h) { call(h, "nativeImageBtnClicked_self"); },
       [](bool zh) { return std::vector<std::string>{say(opening_game, zh, say(advertised_game, zh))}; }},
  };
  // The same flag configures the host and picks the language of the expected texts.
  for (bool domestic : {false, true}) {
    for (const OverlayCase& c : cases) {
      // A new world and host for each case, so that an overlay left open by one cannot be found by
      // the next; HostPage is looked up twice.
      engine::World world;
      world.create("ADManager");
      DesktopHost host(world, {.domestic = domestic});
      c.open(host);
      world.step(0.01f);  // the countdowns show their first figure
      engine::SceneObject* overlay = host.overlay(c.overlay);
      // A missing overlay ends the whole test, since it is dereferenced next; differing texts are
      // reported and the loop goes on.
      ASSERT_NE(overlay, nullptr) << c.overlay;
      std::vector<std::string> texts;
      texts_under(*overlay, texts);
      EXPECT_EQ(texts, c.expected(domestic)) << c.overlay << (domestic ? " (domestic)" : "");
    }
  }
}

TEST(DesktopHostTexts, EveryTextHasBothLanguagesAndTheChineseOneIsChinese) {
  using namespace host_text;
  // Listed by hand: a text added to the table is not checked until it is named here too.
  const HostText all[] = {ad_tag,         banner_pitch, get,        made_up_game,    card_title, card_pitch,
                          closes_in,      reward_video_title,       video_title,     close_no_reward, skip,
                          video_ends_in,  native_title, native_tag, opening_game,    advertised_game, game_centre, game_centre_body,
                          privacy,        privacy_body, more_games, more_games_body, age_rating, age_rating_body,
                          close};
  for (const HostText& t : all) {
    EXPECT_FALSE(t.english.empty());
    EXPECT_FALSE(t.chinese.empty());
    // The game names are brands; everything else has a Chinese text of its own.
    if (t.english != "Tile Tide") {
      // The exemption compares the whole text, so a longer text that merely contains the name must
      // still differ.
      EXPECT_NE(t.english, t.chinese);
    }
    // The placeholder has to be in both languages or in neither, otherwise the inserted value
    // would vanish from one of them. Only its presence is compared, not how often it occurs.
    EXPECT_EQ(t.english.find("{}") != std::string_view::npos, t.chinese.find("{}") != std::string_view::npos)
        << t.english;
  }
  EXPECT_EQ(say(closes_in, true, "3"), "3 秒后关闭");
  // Splits a text at its placeholder into what stands before and after the number; here nothing
  // follows it.
  EXPECT_EQ(around_number(video_ends_in, false), (std::pair<std::string, std::string>{"Video ends in ", ""}));
  // Without a placeholder the whole text is the first half, so an empty second half does not tell
  // the two situations apart.
  EXPECT_EQ(around_number(ad_tag, true), (std::pair<std::string, std::string>{"广告", ""}));
}

}  // namespace
}  // namespace platform
