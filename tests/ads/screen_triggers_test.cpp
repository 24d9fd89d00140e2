// InertEnable, showinertad, myadmanager countdowns, ADGGType and loadingEnable.
#include "ads/ADGGType.h"
#include "ads/InertEnable.h"
#include "ads/loadingEnable.h"
#include "ads/myadmanager.h"
#include "ads/showinertad.h"
#include "engine/object.h"
#include "tests/ads/ad_fixture.h"

namespace ads::testing {
namespace {

// Panels are created after start(), so that a manager is there to take their requests. The counts
// look at one host method by name, so calls made at startup do not disturb them.
class TriggerTest : public AdTest {
 protected:
  ADManager* m = nullptr;

  // Ad type 7 (no cooldown) so that every request that gets through reaches the host.
  void start(int ggtype = 7, int start_after = 0, bool more = false) {
    host->answers["getGGtype"] = ggtype;
    m = &add_manager([&](ADManager& a) {
      a.Locale_area = gnhw::CN;
      a.startAdtime = start_after;
      a.hasMore = more;
    });
    world().step(0.1f);
  }
  // Returned inactive, so that adding a trigger does not yet count as an activation. The test
  // decides when the first one happens.
  engine::SceneObject& panel(const char* name) {
    auto& p = world().create(name);
    p.set_active(false);
    return p;
  }
  // One complete activation. It takes two steps, 0.2 s in all, which tests with countdowns must
  // reckon with.
  void toggle(engine::SceneObject& p) {
    p.set_active(true);
    world().step(0.1f);
    p.set_active(false);
    world().step(0.1f);
  }
};

TEST_F(TriggerTest, InertEnableRequestsFromTheStartCount) {
  start(7, 3);
  auto& p = panel("Pause");
  p.add<InertEnable>();
  std::vector<size_t> after;
  for (int i = 0; i < 5; ++i) {
    toggle(p);
    after.push_back(calls("showInsert"));
  }
  // With a start count of 3 the first two activations are counted but send nothing. The third
  // sends the first request, and from then on each one adds another.
  EXPECT_EQ(after, (std::vector<size_t>{0, 0, 1, 2, 3}));
  EXPECT_TRUE(log().contains("Pause==onenable5"));
}

TEST_F(TriggerTest, TheTwoTriggerKindsCountSeparately) {
  start();
  auto& a = panel("A");
  a.add<InertEnable>([](InertEnable& e) { e.isdelay = true; });
  auto& b = panel("B");
  b.add<showinertad>([](showinertad& s) { s.isdelay = false; });
  for (int i = 0; i < 2; ++i) {
    toggle(a);
    toggle(b);
  }
  // Two activations of each kind leave both counters at 2 and not one shared counter at 4. The
  // counters are read per world.
  EXPECT_EQ(InertEnable::intime.get(world()), 2);
  EXPECT_EQ(showinertad::intime.get(world()), 2);
  EXPECT_EQ(calls("showInsert"), 4u);
}

// A second game in the same process (a fresh world) counts its activations from zero again.
TEST_F(TriggerTest, EachRunCountsItsOwnActivations) {
  for (int run = 0; run < 2; ++run) {
    world_.reset();
    // The start count is 2 and each kind is activated once. A request would go out if the kinds
    // shared a counter or if the second run carried on from the first.
    start(7, 2);
    auto& a = panel("A");
    a.add<InertEnable>();
    auto& b = panel("B");
    b.add<showinertad>([](showinertad& s) { s.isdelay = false; });
    toggle(a);
    toggle(b);
    SCOPED_TRACE(run);
    EXPECT_TRUE(log().contains("A==onenable1"));
    EXPECT_TRUE(log().contains("B==onenable1"));
    EXPECT_EQ(calls("showInsert"), 0u) << "one activation of each is below the start count of 2";
  }
}

TEST_F(TriggerTest, ShowinertadWaitsItsDelayInGameTime) {
  start();
  auto& p = panel("Levels");
  p.add<showinertad>();  // defaults: 0.75 s delayed call
  p.set_active(true);
  // Five seconds pass at time scale 0 and must not count towards the delay. Then 0.7 s is still
  // short of 0.75 s, and another 0.1 s passes it.
  world().time().time_scale = 0;
  run(5);
  EXPECT_EQ(calls("showInsert"), 0u);
  world().time().time_scale = 1;
  run(0.7);
  EXPECT_EQ(calls("showInsert"), 0u);
  run(0.1);
  EXPECT_EQ(calls("showInsert"), 1u);
}

TEST_F(TriggerTest, ShowinertadWithIstimeRearmsTheRealTimeCountdown) {
  start();
  auto& driver = world().create("myadmanager").add<myadmanager>();
  auto& p = panel("Levels");
  p.add<showinertad>([](showinertad& s) { s.istime = true; });
  world().time().time_scale = 0;  // real time: runs while paused
  toggle(p);                      // 0.2 s
  p.set_active(true);             // re-armed at 0.75
  // Read before another step runs: the second activation sets the countdown back to its full 0.75
  // s instead of going on from what was left.
  EXPECT_FLOAT_EQ(driver.insertdelay1, 0.75f);
  run(1);
  // Two activations, but the first countdown was replaced before it ran out, so one request is
  // sent.
  EXPECT_EQ(calls("showInsert"), 1u);
  EXPECT_EQ(log().count("==================="), 1u);
}

TEST_F(TriggerTest, GameCountdownFiresOnceInGameTime) {
  start();
  auto& driver = world().create("myadmanager").add<myadmanager>();
  world().step(0.1f);
  ASSERT_EQ(myadmanager::_instance.get(), &driver);
  driver.insertdelay = 0.5f;
  run(0.3);
  // 0.3 s of the first countdown are gone. Arming it again starts a new 0.5 s and does not queue a
  // second request.
  driver.insertdelay = 0.5f;  // armed again: restarts, still one request
  world().time().time_scale = 0;
  // Far longer than the countdown, but the game is paused, and this one runs in game time, unlike
  // insertdelay1.
  run(2);
  EXPECT_EQ(calls("showInsert"), 0u);
  world().time().time_scale = 1;
  run(1);
  EXPECT_EQ(calls("showInsert"), 1u);
}

TEST_F(TriggerTest, NativeIconTimeline) {
  struct Case {
    bool more;
    float icontime;
    float period;
    std::vector<double> expected;  // seconds after creation
  };
  // With hasMore the first icon comes at 2.5 s and repeats every 30 s; the one due at 92.5 s falls
  // outside the 65 s watched. Without hasMore an icontime of 0 shows nothing, and 10 gives 10 s
  // and 40 s. A period of 0 means no repeat.
  for (const Case& c : {Case{true, 0, 30, {2.5, 32.5, 62.5}}, Case{false, 0, 30, {}},
                        Case{false, 10, 30, {10, 40}}, Case{false, 10, 0, {10}}}) {
    world_.reset();
    start(7, 0, c.more);
    // start() has already used some time, so the call times are measured from here.
    double t0 = world().time().real_time;
    world().create("myadmanager").add<myadmanager>([&](myadmanager& d) {
      d.icontime = c.icontime;
      d.icontimecd = c.period;
      d.x = 1;
      d.y = 2;
      d.s = 3;
    });
    auto times = call_times("showNative", 65, 0.25f);
    ASSERT_EQ(times.size(), c.expected.size()) << c.more << c.icontime;
    // The world moves in steps of 0.25 s, so a call may come up to one step late; the extra 0.01
    // covers rounding.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i] - t0, c.expected[i], 0.26);
    if (!times.empty()) {
      EXPECT_EQ(std::get<int32_t>(host->calls_to("showNative")[0].args[2]), 3);
    }
  }
}

TEST_F(TriggerTest, FirstLiveMyadmanagerIsRegistered) {
  start();
  auto& first = world().create("A").add<myadmanager>();
  world().create("B").add<myadmanager>();
  EXPECT_EQ(myadmanager::_instance.get(), &first);
  world().destroy(first.object());
  world().step(0.1f);
  auto& third = world().create("C").add<myadmanager>();
  // B is still alive but was passed over when it was added, and it does not move up when A is
  // destroyed. The next one added takes the free place.
  EXPECT_EQ(myadmanager::_instance.get(), &third);
}

TEST_F(TriggerTest, ADGGTypeHidesOnlyWithAdsOff) {
  for (int ggtype : {0, 3}) {
    world_.reset();
    start(ggtype);
    auto& button = world().create("VideoButton");
    button.add<ADGGType>();
    run(0.1);
    // The button hides for type 0 and stays for type 3.
    EXPECT_EQ(button.active_self(), ggtype != 0) << ggtype;
  }
}

TEST_F(TriggerTest, TriggersWithoutAManagerRequestNothing) {
  // start() is not called, so there is no manager to ask. Both triggers must put up with that, and
  // the button stays visible because no ad type says otherwise.
  auto& p = world().create("Panel");
  p.add<InertEnable>();
  auto& button = world().create("VideoButton");
  button.add<ADGGType>();
  run(1);
  EXPECT_TRUE(host->calls.empty());
  EXPECT_TRUE(button.active_self());
}

TEST_F(TriggerTest, LoadingCoverHidesAfterTwoSeconds) {
  auto& cover = world().create("Loading");
  cover.add<loadingEnable>();
  // At 1.9 s the cover still shows, and at 2.1 s it is gone. No manager is created, so the cover
  // works on its own.
  run(1.9);
  EXPECT_TRUE(cover.active_self());
  run(0.2);
  EXPECT_FALSE(cover.active_self());
}

}  // namespace
}  // namespace ads::testing
