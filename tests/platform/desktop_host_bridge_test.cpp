// The desktop host: its answers come back as messages to "ADManager", its overlays run in real time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/keys.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/testing/test_services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "engine/host_contract.h"
#include "platform/desktop_host/desktop_host.h"

namespace platform {
namespace {

// Checks a DesktopHost from outside: a test calls or queries it by method name, steps the world,
// then looks at the overlays it has up and at the messages that came back. The fixture's make()
// has to come first, because it builds the host and hooks the observer that fills the message
// list. Frames matter as much as calls, since countdowns, fades and Escape presses play out while
// the world is stepped. A test may call make() again for other settings; the world and the
// recorded messages then carry over, so it clears the list itself where that matters.
constexpr std::string_view kClass = "com.game.common.CorvexMainActivity";

class DesktopHostTest : public ::testing::Test {
 protected:
  // Declared before the host, which is built on it: members are destroyed in reverse order, so the
  // world outlives the host.
  engine::World world{engine::test_services()};
  std::vector<std::string> messages;  // "method" or "method:arg"
  bool quit = false;
  std::unique_ptr<DesktopHost> host;

  // The config is taken by value because its quit callback is replaced here, whatever the test
  // passed. On a second call the new host is constructed before the assignment destroys the old
  // one, so for a moment both stand on the same world.
  void make(DesktopHostConfig config = {}) {
    config.quit = [this] { quit = true; };
    host = std::make_unique<DesktopHost>(world, config);
    world.create("ADManager");  // the addressee; the messages are seen through the observer
    // A message without an argument is recorded as the bare method name, while one with an empty
    // text would end in a colon, so the two stay distinguishable.
    world.set_message_observer([this](const engine::HostMessage& m) {
      messages.push_back(m.method + (m.arg ? ":" + *m.arg : ""));
    });
  }
  void call(std::string_view method, std::vector<engine::HostArg> args = {}) {
    host->call_static(kClass, method, args);
  }
  // Rounds to whole frames rather than truncating: 3.2 s over 0.1f comes to just under 32, because
  // 0.1f is slightly more than 0.1, and truncation would lose a frame.
  void run(double seconds, float dt = 0.1f) {
    for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) world.step(dt);
  }
};

TEST_F(DesktopHostTest, RewardVideoOutcomes) {
  struct Case {
    const char* title;
    bool no_fill;
    bool close_early;
    std::vector<std::string> expected;
  };
  // In the first case the 3 s video is still up after 1 s and over by 4 s. In the second it is
  // closed at 1 s, so the later frames must not add a completion. In the third there is no overlay
  // at any point, just the failure message.
  for (const Case& c : {Case{"watched", false, false, {"onVideoShow", "onVideoComplete"}},
                        Case{"closed early", false, true, {"onVideoShow", "onVideoClose"}},
                        Case{"no fill", true, false, {"onVideoFailed"}}}) {
    // The fixture lives through all three passes, so messages of the previous case would otherwise
    // be counted in this one.
    messages.clear();
    make({.no_fill = c.no_fill, .video_seconds = 3});
    world.time().time_scale = 0;  // the host keeps running while the game is paused
    call("showVideo");
    run(1);
    EXPECT_EQ(host->overlay("HostVideo") != nullptr, !c.no_fill) << c.title;
    if (c.close_early) host->close_video();
    run(3);
    EXPECT_EQ(messages, c.expected) << c.title;
    EXPECT_EQ(host->overlay("HostVideo"), nullptr) << c.title;
  }
}

TEST_F(DesktopHostTest, EscapeClosesTheVideoAndThenThePage) {
  make();
  // The page is opened before the video, so the first Escape has to take the overlay opened last.
  call("more");
  call("showVideo");
  world.step(0.1f);
  world.input().press_key(engine::kKeyEscape);
  world.step(0.1f);
  world.input().release_key(27);
  world.step(0.1f);
  EXPECT_EQ(host->overlay("HostVideo"), nullptr);
  EXPECT_NE(host->overlay("HostPage"), nullptr);  // one overlay per press
  EXPECT_EQ(messages, (std::vector<std::string>{"onVideoShow", "onVideoClose"}));
  // The release above makes this a new press; the frame that ran after it shows that the first
  // press did not reach the page too.
  world.input().press_key(engine::kKeyEscape);
  world.step(0.1f);
  EXPECT_EQ(host->overlay("HostPage"), nullptr);
}

TEST_F(DesktopHostTest, FullScreenVideoAndInterstitialCloseWithoutMessages) {
  make();
  call("FullScreenVideo");
  call("showInsertSzie", {int32_t{50}});
  ASSERT_NE(host->overlay("HostVideo"), nullptr);
  ASSERT_NE(host->overlay("HostInterstitial"), nullptr);
  // After 3.2 s the interstitial has run out; the next 2 s bring the total to 5.2 s, by which time
  // the video has ended as well. Unlike showVideo, neither reports anything to the game.
  run(3.2);
  EXPECT_EQ(host->overlay("HostInterstitial"), nullptr);
  run(2);
  EXPECT_EQ(host->overlay("HostVideo"), nullptr);
  EXPECT_TRUE(messages.empty());
}

TEST_F(DesktopHostTest, QueriesAnswerTheConfiguredValuesOrFail) {
  make({.ggtype = 0, .language = 1});
  EXPECT_EQ(host->query_int("getGGtype"), 0);
  EXPECT_EQ(host->query_int("getLanguageType"), 1);
  EXPECT_THROW(host->query_int("getSomething"), engine::HostError);
  // A host built without these settings answers with its defaults, 1 and 2.
  make();
  EXPECT_EQ(host->query_int("getGGtype"), 1);
  EXPECT_EQ(host->query_int("getLanguageType"), 2);
  make({.ggtype_fails = true});
  EXPECT_THROW(host->query_int("getGGtype"), engine::HostError);
}

TEST_F(DesktopHostTest, UnknownClassMethodOrArgumentsFailLikeJni) {
  make();
  // One argument list for three methods: showInsertIdIndex takes it while showBanner and
  // showInsertId refuse it, so the failure comes from the signature and not from the value.
  const engine::HostArg one_int[] = {int32_t{1}};
  EXPECT_THROW(host->call_static("com.other.Activity", "showBanner", {}), engine::HostError);
  EXPECT_THROW(host->call_static(kClass, "showBaner", {}), engine::HostError);
  EXPECT_THROW(host->call_static(kClass, "showBanner", one_int), engine::HostError);
  EXPECT_THROW(host->call_static(kClass, "showInsertId", one_int), engine::HostError);
  EXPECT_NO_THROW(host->call_static(kClass, "showInsertIdIndex", one_int));
  // The messages it sends back are held to the contract as well.
  EXPECT_THROW(engine::check_host_message("onVideoShoww", std::nullopt), engine::HostError);
  EXPECT_THROW(engine::check_host_message("onVideoShow", "x"), engine::HostError) << "a message that carries no text";
  EXPECT_NO_THROW(engine::check_host_message("onVideoShow", std::nullopt));
  EXPECT_NO_THROW(engine::check_host_message("onRetrurnBtnStr", "clickBnText,A;"));
}

TEST_F(DesktopHostTest, EveryCallAndQueryOfTheHostContractIsHandled) {
  make({.quit = [] {}});
  // Walks the contract itself, so a method added there is tried here without a change to the test.
  // Entries that are neither call nor query match no branch.
  for (const engine::HostMethod& m : engine::host_contract()) {
    std::vector<engine::HostArg> args;
    // Builds arguments from the signature letters: 'i' gives the int 1 and any other letter the
    // text "x", so "is" becomes 1 and "x".
    for (char kind : m.args) args.push_back(kind == 'i' ? engine::HostArg(int32_t{1}) : engine::HostArg(std::optional<std::string>("x")));
    if (m.kind == engine::HostKind::call) {
      EXPECT_NO_THROW(host->call_static(kClass, m.name, args)) << m.name;
    } else if (m.kind == engine::HostKind::query) {
      EXPECT_NO_THROW(host->query_int(m.name)) << m.name;
    }
    world.step(0.02f);
  }
}

TEST_F(DesktopHostTest, ExitGameCallsTheQuitCallback) {
  make();
  // An ordinary event goes first, to show that the flag is raised by exitGame and not by just any
  // call.
  call("onEvent", {std::optional<std::string>("enterGame")});
  EXPECT_FALSE(quit);
  call("exitGame");
  EXPECT_TRUE(quit);
}

TEST_F(DesktopHostTest, NativeImageAndGameCentreAnswers) {
  // The configured descriptor must come back unchanged as the argument of the message.
  make({.self_ads = {"clickBnText,Play;logo,;img,;icon,;"}});
  call("showNativeImage_selfId", {std::optional<std::string>("p"), std::optional<std::string>("0,0,1,1"),
                                  std::optional<std::string>("0,0,1,1"), int32_t{0}});
  call("enterVivoGameCenter");
  world.step(0.1f);
  EXPECT_EQ(messages, (std::vector<std::string>{"onRetrurnBtnStr:clickBnText,Play;logo,;img,;icon,;",
                                                "enterVivoGameCenterSucccess"}));
  EXPECT_NE(host->overlay("HostPage"), nullptr);
  messages.clear();
  make({.no_fill = true});
  call("showNativeImage_self");
  world.step(0.1f);
  EXPECT_EQ(messages, (std::vector<std::string>{"onRetrurnBtnStr"}));  // no descriptor: null
}

TEST_F(DesktopHostTest, SelfAdsOfOurGamesInTurnWithShippedPicturesAndAClickToast) {
  make();
  const std::vector<engine::HostArg> request = {std::optional<std::string>("p"), std::optional<std::string>("1;2;3;4"),
                                                std::optional<std::string>("5;6;7;8;b"), int32_t{1}};
  // Four requests for three games: the answers run first, second, third, first.
  for (int i = 0; i < 4; ++i) call("showNativeImage_selfId", request);
  world.step(0.1f);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[3], messages[0]);  // three games, then the first again
  EXPECT_NE(messages[1], messages[0]);
  EXPECT_NE(messages[2], messages[1]);
  const std::string streaming = world.resources().streaming_assets_path();
  const std::regex picture(streaming + R"(/selfad/[a-z_]+\.png)");
  size_t pictures = 0;
  // Stops at three because the fourth answer repeats the first and its pictures would be counted
  // twice.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(messages[i]);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(messages[i].rfind("onRetrurnBtnStr:clickBnText,", 0), 0u);
    for (std::sregex_iterator it(messages[i].begin(), messages[i].end(), picture), end; it != end; ++it, ++pictures)
      EXPECT_TRUE(std::filesystem::is_regular_file(it->str())) << it->str();
  }
  EXPECT_EQ(pictures, 8u);  // logo and icon of each game; a main picture for two of them
  call("nativeImageBtnClicked_self");
  auto* toast = host->overlay("HostToast");
  ASSERT_NE(toast, nullptr);
  ASSERT_NE(toast->get_in_children<engine::Text>(), nullptr);
  EXPECT_NE(toast->get_in_children<engine::Text>()->text.find("Sky Garden"), std::string::npos);
}

TEST_F(DesktopHostTest, ADomesticHostCaptionsItsSelfAdsInChinese) {
  make({.domestic = true});
  call("showNativeImage_self");
  world.step(0.1f);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("onRetrurnBtnStr:clickBnText,试玩 Sky Garden;", 0), 0u) << messages[0];
}

TEST_F(DesktopHostTest, BannerNativeAndToastOverlays) {
  make();
  call("showBanner");
  // Repeating the call must not add a second banner: the canvas would then hold three children
  // instead of the two counted below.
  call("showBanner");
  call("showNative", {int32_t{30}, int32_t{10}, int32_t{40}});
  call("androidToast", {std::optional<std::string>("Reward for success")});
  auto* banner = host->overlay("HostBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->parent()->child_count(), 2u);  // one banner and one native card on their canvas
  auto* native = host->overlay("HostNative");
  ASSERT_NE(native, nullptr);
  EXPECT_NEAR(banner->rect()->screen_rect().height, 50, 0.5f);  // 50 dp; a dp is a pixel at 1280 x 720
  auto* toast = host->overlay("HostToast");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->get_in_children<engine::Text>()->text, "Reward for success");
  run(1.7);
  // Checked before the saved toast pointer is read again; at 1.7 s the toast is still up, with its
  // alpha already below 0.85 * 0.7 = 0.595. By 2.1 s it is gone and the pointer must not be used.
  ASSERT_NE(host->overlay("HostToast"), nullptr);
  EXPECT_LT(toast->get<engine::Image>()->color.a, 0.85f * 0.7f);  // fading
  run(0.4);
  EXPECT_EQ(host->overlay("HostToast"), nullptr);
  call("hideBanner");
  call("hideNative");
  world.step(0.1f);
  EXPECT_EQ(host->overlay("HostBanner"), nullptr);
  EXPECT_EQ(host->overlay("HostNative"), nullptr);
}

// The native card is sized in dp and placed by fractions of the screen, kept whole and off the
// banner: its own point at (x %, y %) lies on the screen's, 6 dp inside the edges.
TEST_F(DesktopHostTest, NativeCardSitsWholeAtTheEdgeItIsAskedFor) {
  make();
  struct Case {
    int x, y, size, width, height;  // screen pixels
    // Measured from the lower left of the screen. The first case gives 1280 - 6 - 58 = 1216 and
    // 720 - 6 - 78 = 636; at 2560 x 1440 margin and card double, giving 2428 and 1272. The second
    // case keeps the 50 dp strip free although this test shows no banner.
    float left, bottom;             // expected corner, pixels
  } cases[] = {
      {100, 100, 58, 1280, 720, 1280 - 6 - 58, 720 - 6 - 78},  // top-right: under the window's corner
      {0, 0, 58, 1280, 720, 6, 6 + 50},                        // bottom-left: above the banner strip
      {100, 100, 58, 2560, 1440, 2560 - 12 - 116, 1440 - 12 - 156},  // 2 px a dp
      {50, 100, 500, 720, 1280, (720 - 160) / 2.0f, 1280 - 6 - 214},  // the size is capped at 160 dp
  };
  for (const Case& c : cases) {
    // The size is set before the call, as the card is measured right after it, with no frame in
    // between.
    world.screen().width = c.width;
    world.screen().height = c.height;
    call("showNative", {int32_t{c.x}, int32_t{c.y}, int32_t{c.size}});
    // From the second case on, the card being replaced still exists at this point, so the lookup
    // has to return the new one.
    auto* native = host->overlay("HostNative");
    ASSERT_NE(native, nullptr);
    engine::Rect r = native->rect()->screen_rect();
    EXPECT_NEAR(r.x, c.left, 0.5f) << c.x << "," << c.y << " at " << c.width << "x" << c.height;
    EXPECT_NEAR(r.y, c.bottom, 0.5f) << c.x << "," << c.y << " at " << c.width << "x" << c.height;
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, float(c.width));
    world.step(0.1f);  // the card replaced ends with the frame
  }
}

}  // namespace
}  // namespace platform
