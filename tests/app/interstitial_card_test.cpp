#include <gtest/gtest.h>

#include "drive/logging_host.h"
#include "engine/keys.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "platform/desktop_host/interstitial_card.h"

namespace {

struct Card {
  engine::World world;
  std::shared_ptr<drive::HostLog> host = std::make_shared<drive::HostLog>();
  // Two seconds keeps the timing tests short. Members are built in order of declaration, so this
  // and `host` must stay above the reference and the wrapper that use them.
  std::shared_ptr<platform::InterstitialCard> shared =
      std::make_shared<platform::InterstitialCard>(world, platform::InterstitialCardConfig{.seconds = 2, .sort_order = 0});
  platform::InterstitialCard& card = *shared;
  drive::LoggingInterstitial logged{shared, host};  // as the program wires it
  void run(float seconds) {
    // The small tolerance stops rounding in the summed 0.1 steps from adding one more: run(1.5) is
    // 15 steps.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) world.step(0.1f);
  }
};

TEST(InterstitialCard, ShowsOnlyOnceLoadedAndLogsEveryRequest) {
  Card c;
  c.logged.show();
  EXPECT_FALSE(c.card.showing());
  EXPECT_TRUE(c.world.log().contains("interstitial not shown: none loaded"));
  c.logged.cache();
  c.logged.show();
  EXPECT_TRUE(c.card.showing());
  auto* root = c.world.find("InterstitialCard");
  ASSERT_NE(root, nullptr);
  // Configured with sort order 0, the card must still end up above 100.
  EXPECT_GT(root->get<engine::Canvas>()->sort_order, 100);
  ASSERT_EQ(c.host->lines().size(), 3u);
  EXPECT_NE(c.host->lines()[0].find(R"("kind":"sdk","sdk":"interstitial","method":"show","args":[])"), std::string::npos);
  EXPECT_NE(c.host->lines()[1].find(R"("method":"cache")"), std::string::npos);
}

TEST(InterstitialCard, ClosesItselfInRealTimeEvenWhenTheGameIsPaused) {
  Card c;
  c.world.time().time_scale = 0;
  c.card.cache();
  c.card.show();
  c.run(1.5f);
  EXPECT_TRUE(c.card.showing());
  // 1.5 + 0.7 = 2.2 seconds, past the two-second limit though scaled time stands still.
  c.run(0.7f);
  EXPECT_FALSE(c.card.showing());
  c.card.show();  // the SDK keeps one loaded
  EXPECT_TRUE(c.card.showing());
}

TEST(InterstitialCard, EscapeOrTheCloseButtonCloseItEarly) {
  Card c;
  c.card.cache();
  c.card.show();
  // The whole test steps about half a second, so the two-second timer can't be what closes the
  // card.
  c.run(0.2f);
  c.world.input().press_key(engine::kKeyEscape);
  c.run(0.1f);
  c.world.input().release_key(27);
  EXPECT_FALSE(c.card.showing());
  c.card.show();
  c.run(0.1f);
  c.world.find("InterstitialCard/Card/Close")->get<engine::Button>()->click();
  c.run(0.1f);
  EXPECT_FALSE(c.card.showing());
}

}  // namespace
