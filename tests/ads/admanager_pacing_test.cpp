// ADManager creation, first frame, real-time pacing, cooldowns and timed actions.
#include <stdexcept>

#include "engine/services.h"
#include "engine/ui.h"
#include "tests/ads/ad_fixture.h"

namespace ads::testing {
namespace {

using ::testing::ElementsAre;

// Timelines step 0.25 s frames, which float sums add exactly.
constexpr float kQuarter = 0.25f;
MATCHER_P(Near, expected, "") { return std::abs(arg - expected) < 1e-6; }

// EN gives ad type 3 whatever the host answers, while CN and APP keep the answer. The limit
// follows from the type: 1 gives 60 s, 2 gives 20 s, 3 gives 1 s and 7 gives 0.
TEST_F(AdTest, CreationAppliesRegionRuleToHostAnswer) {
  struct Case {
    gnhw region;
    int answer;
    int ggtype;
    bool guonei;
    int limit;
  };
  for (Case c : {Case{gnhw::EN, 1, 3, false, 1}, Case{gnhw::EN, 0, 3, false, 1}, Case{gnhw::CN, 2, 2, true, 20},
                 Case{gnhw::APP, 1, 1, true, 60}, Case{gnhw::CN, 7, 7, true, 0}}) {
    // The next world() call builds a fresh world, but the recording host is shared. Its answer
    // must be set before add_manager, since the manager asks while it is created.
    world_.reset();
    host->answers["getGGtype"] = c.answer;
    auto& m = add_manager([&](ADManager& a) { a.Locale_area = c.region; });
    run(0.1);
    SCOPED_TRACE(int(c.region) * 100 + c.answer);
    EXPECT_EQ(m.ggtype, c.ggtype);
    EXPECT_EQ(m.isGuoNei, c.guonei);
    EXPECT_EQ(m.insertTimeLimit, c.limit);
    EXPECT_EQ(log().count("==ggtype==" + std::to_string(c.ggtype)), 1u);
    EXPECT_EQ(log().count("===awake=="), 1u);
    EXPECT_EQ(log().count("===Start=="), 1u);
  }
}

// No frame is stepped here, so the checks cover creation alone. The manager must still register
// itself as the instance when the query fails.
TEST_F(AdTest, FailingQueryKeepsConfiguredAdTypeAndIsReported) {
  host->failing.insert("getGGtype");
  auto& m = add_manager([](ADManager& a) {
    a.Locale_area = gnhw::EN;
    a.ggtype = 2;
  });
  EXPECT_EQ(m.ggtype, 2);  // no overseas rule
  EXPECT_FALSE(m.isGuoNei);
  EXPECT_TRUE(log().contains("getGGtype failed"));
  EXPECT_FALSE(log().contains("==ggtype=="));
  EXPECT_EQ(ADManager::_instance.get(), &m);
}

TEST_F(AdTest, AfterAFailingQueryTheFirstFrameUsesTheConfiguredAdType) {
  host->failing.insert("getGGtype");
  auto& m = add_manager([](ADManager& a) {
    a.Locale_area = gnhw::EN;
    a.ggtype = 2;
  });
  world().step(0.1f);
  EXPECT_EQ(log().count("===Start=="), 1u);
  // 20 s belongs to the configured type 2; the EN rule would have given type 3 and a limit of 1 s.
  EXPECT_EQ(m.insertTimeLimit, 20);
  EXPECT_EQ(calls("showBanner"), 1u);
}

TEST_F(AdTest, SecondManagerDestroysItselfAfterQuerying) {
  auto& first = add_manager();
  run(0.1);
  auto& second_root = world().create("ADManager");
  second_root.add<ADManager>();
  // Two queries show that the second manager asks the host before it gives way to the first.
  EXPECT_EQ(host->queries.size(), 2u);
  run(0.1);
  EXPECT_EQ(ADManager::_instance.get(), &first);
  EXPECT_EQ(world().find("ADManager"), &first.object());
  // One start line and one banner call mean that the second manager never got as far as its first
  // frame's work.
  EXPECT_EQ(log().count("===Start=="), 1u);
  EXPECT_EQ(calls("showBanner"), 1u);
}

TEST_F(AdTest, BannerEveryFifteenRealSecondsAndPlacedAtHalfHeight) {
  auto& m = add_manager();
  auto times = call_times("showBanner", 61, kQuarter);
  // The refreshes fall on multiples of 15 s of real time, not 15 s after the first banner, which
  // would give 15.25.
  EXPECT_THAT(times, ElementsAre(Near(0.25), Near(15), Near(30), Near(45), Near(60)));
  // 45 is half of the 90 units that the fixture gives bannerTest as its height.
  EXPECT_FLOAT_EQ(m.banerobj->position().y, 45);
  EXPECT_EQ(m.logoimg.get(), m.object().find("Canvas_AD/Image"));
}

// In EN with the flag set, 185 s holds three interstitials, at 60, 120 and 180 s. Clearing either
// condition must give none.
TEST_F(AdTest, AutomaticInterstitialOnlyOutsideTheDomesticRegion) {
  struct Case {
    gnhw region;
    bool seconds;
    size_t expected;
  };
  for (Case c : {Case{gnhw::EN, true, 3}, Case{gnhw::EN, false, 0}, Case{gnhw::CN, true, 0}, Case{gnhw::APP, true, 0}}) {
    world_.reset();
    // The host outlives each world, so the calls of the previous case have to be cleared before
    // counting.
    host->calls.clear();
    add_manager([&](ADManager& a) {
      a.Locale_area = c.region;
      a.hasInsert_Seconds = c.seconds;
    });
    auto times = call_times("showInsert", 185, kQuarter);
    SCOPED_TRACE(int(c.region));
    ASSERT_EQ(times.size(), c.expected);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 60.0 * double(i + 1), 1e-6);
  }
}

// Type 1 waits 60 s: the request at 10 s is refused with 50 s left, the one at 21 s is refused
// too, and 62 s passes. Type 2 waits 20 s: 10 s is refused with 10 s left, and 21 s and 62 s pass.
// Types 3 and 7 wait too briefly to refuse any of these, and type 0 refuses all four without a
// cooldown line.
TEST_F(AdTest, CooldownByAdType) {
  // Requests at 0 s and 10 s, then at 21 s and 62 s.
  struct Case {
    int ggtype;
    std::vector<int> passed;  // requests that reached the host
    double remaining;         // seconds named by the first refusal; < 0: no cooldown refusal
  };
  for (const Case& c : {Case{1, {0, 62}, 50}, Case{2, {0, 21, 62}, 10}, Case{3, {0, 10, 21, 62}, -1},
                        Case{7, {0, 10, 21, 62}, -1}, Case{0, {}, -1}}) {
    world_.reset();
    host->calls.clear();
    host->answers["getGGtype"] = c.ggtype;
    auto& m = add_manager([](ADManager& a) { a.Locale_area = gnhw::CN; });
    run(0.1);
    std::vector<int> passed;
    double last = 0;
    for (int at : {0, 10, 21, 62}) {
      // Only the gap since the last request is stepped, so the times count from the end of the
      // first frame. The request at 0 steps nothing.
      run(at - last);
      last = at;
      // Whether a request passed is read from the host's call count, because showInsert's own
      // result is not looked at.
      size_t before = calls("showInsert");
      m.showInsert();
      if (calls("showInsert") > before) passed.push_back(at);
    }
    SCOPED_TRACE(c.ggtype);
    EXPECT_EQ(passed, c.passed);
    const std::string prefix = "==插屏间隔未到==";
    std::vector<double> refusals;
    // rfind with position 0 tests for the prefix alone; the rest of the line is the number of
    // seconds left.
    for (auto& line : log().lines())
      if (line.rfind(prefix, 0) == 0) refusals.push_back(std::stod(line.substr(prefix.size())));
    if (c.remaining >= 0) {
      ASSERT_FALSE(refusals.empty());
      EXPECT_NEAR(refusals[0], c.remaining, 0.01);
    } else {
      EXPECT_TRUE(refusals.empty());
    }
    EXPECT_EQ(log().count("==ggtype == 0=="), c.ggtype == 0 ? 4u : 0u);
  }
}

TEST_F(AdTest, RefusalLogsRemainingSecondsAndKeepsTheWait) {
  host->answers["getGGtype"] = 2;
  auto& m = add_manager([](ADManager& a) { a.Locale_area = gnhw::CN; });
  run(0.1);
  m.showInsertIdIndex(4);
  world().step(1.0f / 60);
  m.showInsertId("x");
  // One frame of 1/60 s after the restart leaves 20 - 0.01667 = 19.98333 s.
  EXPECT_EQ(log().lines().back(), "==插屏间隔未到==19.98333");
  m.showInsertCloseSize(50);  // refused again: not restarted
  // A refused request that restarted the wait would put this back to 20.
  EXPECT_NEAR(m.insertTimeCount, 20 - 1.0f / 60, 1e-4);
  EXPECT_EQ(calls("showInsertIdIndex"), 1u);
  EXPECT_EQ(std::get<int32_t>(host->calls_to("showInsertIdIndex")[0].args[0]), 4);
  EXPECT_EQ(calls("showInsertId") + calls("showInsertSzie"), 0u);
  EXPECT_TRUE(log().contains("==showInsertIdIndex==4"));
}

TEST_F(AdTest, FailingHostCallKeepsTheRestartedCooldown) {
  host->failing.insert("showInsert");
  auto& m = add_manager([](ADManager& a) { a.Locale_area = gnhw::CN; });
  run(0.1);
  // The wait is restarted before the host is called, so the exception leaves the full 60 s of type
  // 1. No frame follows, hence the exact comparison.
  EXPECT_THROW(m.showInsert(), engine::HostError);
  EXPECT_EQ(m.insertTimeCount, 60);
}

// With time_scale at 0, 31 real seconds still cover the 20 s cooldown, the 5 s action and the
// banners of the first frame, 15 s and 30 s. The logo cover follows scaled time, so it stays until
// the scale is back at 1.
TEST_F(AdTest, PacingRunsOnWhilePausedButLogoCoverWaits) {
  host->answers["getGGtype"] = 2;
  auto& m = add_manager([](ADManager& a) { a.Locale_area = gnhw::CN; });
  world().step(0.1f);
  ASSERT_TRUE(m.logoimg->active_self());
  world().time().time_scale = 0;
  m.showInsert();
  int ran = 0;
  m.setTimeOut(Action{{}, "probe", [&] { ++ran; }}, 5);
  run(31);
  EXPECT_LE(m.insertTimeCount, 0);
  EXPECT_EQ(calls("showBanner"), 3u);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(m.logoimg->active_self());
  world().time().time_scale = 1;
  run(2.6);
  EXPECT_FALSE(m.logoimg->active_self());
}

// The cover shows outside EN, and in EN only with isApplication set.
TEST_F(AdTest, LogoCoverByRegionAndApplicationFlag) {
  struct Case {
    gnhw region;
    bool application;
    bool shown;  // right after the first frame
  };
  for (Case c : {Case{gnhw::CN, false, true}, Case{gnhw::APP, false, true}, Case{gnhw::EN, false, false},
                 Case{gnhw::EN, true, true}}) {
    world_.reset();
    auto& m = add_manager([&](ADManager& a) {
      a.Locale_area = c.region;
      a.isApplication = c.application;
    });
    world().step(0.1f);
    EXPECT_EQ(m.object().find("Canvas_AD/Image")->active_self(), c.shown) << int(c.region);
  }
}

// At 0.1 s a frame, 0.25 goes to 0.15, 0.05 and then -0.05, so the first three actions are due
// together in the third frame. The last one adds to the table during that very pass, which must
// neither disturb the pass nor count the new entry.
TEST_F(AdTest, TimedActionsCountDownFromASnapshot) {
  auto& m = add_manager();
  world().step(0.1f);
  std::vector<std::string> ran;
  auto probe = [&](std::string name) { return Action{{}, name, [&ran, name] { ran.push_back(name); }}; };
  m.setTimeOut(probe("a"), 0.25f);
  m.setTimeOut(probe("b"), 0.25f);
  m.setTimeOut(probe("c"), 1.0f);
  // An action that schedules another: the newcomer is first counted in the next frame.
  m.setTimeOut(Action{{}, "adder", [&] { m.setTimeOut(probe("d"), 0.05f); }}, 0.25f);
  run(0.3);  // 0.1 0.2 0.3: a, b and adder run in the third frame
  // "adder" records no name of its own, so two names are expected although three actions ran.
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(m.times.size(), 2u);
  EXPECT_NEAR(m.times[0].second, 0.7f, 1e-5);  // c counted down in that frame too
  EXPECT_NEAR(m.times[1].second, 0.05f, 1e-6);  // d not yet
  world().step(0.1f);
  EXPECT_EQ(ran.back(), "d");
}

// A waiting action is identified by its target object and routine name together; a difference in
// either one makes it a new action.
TEST_F(AdTest, SetTimeOutRefusesAPendingActionAndKeepsItsTime) {
  auto& m = add_manager();
  auto& other = world().create("Other").add<engine::RectElement>();
  int hits = 0;
  auto make = [&](engine::Component& target, std::string routine) {
    return bind_action(target, std::move(routine), [&hits] { ++hits; });
  };
  m.setTimeOut(make(other, "iv"), 1);
  world().step(0.5f);
  EXPECT_THROW(m.setTimeOut(make(other, "iv"), 5), std::logic_error);
  EXPECT_NO_THROW(m.setTimeOut(make(other, "other"), 5));  // another routine
  EXPECT_NO_THROW(m.setTimeOut(make(m, "iv"), 5));         // another object
  // The refused call asked for 5 s, but the waiting entry keeps the 0.5 s it had left.
  EXPECT_NEAR(m.times[0].second, 0.5f, 1e-6);
  world().step(0.6f);
  // Only the first action is due after 1.1 s; the other two were set to 5 s and still have 4.4 s
  // left.
  EXPECT_EQ(hits, 1);
  EXPECT_NO_THROW(m.setTimeOut(make(other, "iv"), 1));  // gone from the table: may come again
}

// The failing action is due in the same frame as the good one and was added before it, so its
// exception must not end the pass. The further frames show that neither action runs again.
TEST_F(AdTest, FailingTimedActionIsDroppedAndOthersStillRun) {
  auto& m = add_manager();
  int ran = 0;
  m.setTimeOut(Action{{}, "bad", [] { throw std::runtime_error("boom"); }}, 0.1f);
  m.setTimeOut(Action{{}, "good", [&] { ++ran; }}, 0.1f);
  run(0.3);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(m.times.empty());
  EXPECT_TRUE(log().contains("error in ADManager (ads::ADManager) timed action 'bad': boom"));
}

TEST_F(AdTest, AdTypeZeroRefusesBannerOnEveryRefresh) {
  host->answers["getGGtype"] = 0;
  add_manager([](ADManager& a) { a.Locale_area = gnhw::CN; });
  run(31);
  EXPECT_EQ(calls("showBanner"), 0u);
  // The three attempts are those of the first frame, 15 s and 30 s: a refusal doesn't stop the
  // refresh timer.
  EXPECT_EQ(log().count("==ggtype=0="), 3u);
}

// Messages are matched against the methods marked as host callbacks, so a public method such as
// showInsert can't be started by a message with its name.
TEST_F(AdTest, HostMessagesReachOnlyTheCallbacks) {
  auto& m = add_manager();
  world().step(0.1f);
  m.showVideo(Action{{}, "reward", [] {}}, Action{});
  // Clearing here keeps the calls made by the first frame and by showVideo out of the counts
  // below.
  host->calls.clear();
  for (const char* name : {"showInsert", "logo", "androidToast", "setTimeOut", "nothing"})
    world().post_message("ADManager", name, std::string("x"));
  world().post_message("ADManager", "onVideoComplete");
  world().step(0.1f);
  EXPECT_EQ(calls("showInsert"), 0u);
  EXPECT_EQ(calls("androidToast"), 1u);  // the completion toast only
  EXPECT_TRUE(log().contains("message 'logo' to 'ADManager' dropped: not a host callback"));
  EXPECT_TRUE(log().contains("message 'nothing' to 'ADManager' dropped"));
  int hosts = 0;
  // host_callback adds 1 for each marked method. Marking or unmarking a method changes what the
  // host can reach, and this total has to change with it.
  for (const engine::Method& method : m.methods()) hosts += method.host_callback;
  EXPECT_EQ(hosts, 7);
}

}  // namespace
}  // namespace ads::testing
