// Delayed calls and routines run on game time: a time scale of 0 holds them while real time
// runs; routines end with their object; unlisted delayed names are logged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/testing/fake_downloader.h"
#include "engine/world.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using engine::World;

// Checks that delayed calls and routines advance on game time as World::step is called. Timed logs
// what ran: named methods append to calls, coroutines append to steps. The fixture makes one Timed
// in its own World, and run() steps it a number of frames, 0.02 seconds each by default, so a
// delay can be read as a frame count. Tests schedule with invoke or start, step, then compare the
// logs.
struct Timed : engine::ComponentOf<Timed> {
  std::vector<std::string> calls;
  double fired_at = -1;
  int* counter = nullptr;  // outlives the component
  void logo() {
    if (counter) ++*counter;
    calls.push_back("logo");
    fired_at = world().time().game_time;
  }
  void banner() { calls.push_back("banner"); }
  std::span<const engine::Method> methods() const override {
    // invoke finds methods by these names; one not listed here is logged and not scheduled.
    static const engine::Method table[] = {{"logo", &Timed::logo}, {"banner", &Timed::banner}};
    return table;
  }

  // A routine that notes each step with the game time.
  std::vector<std::string> steps;
  // Nothing runs until start is called; the body then runs up to its first co_await, so "begin" is
  // noted before any step.
  engine::Routine waits() {
    steps.push_back("begin");
    co_await engine::seconds(0.1f);
    steps.push_back("after 0.1");
    co_await engine::next_frame();
    steps.push_back("next frame");
  }
  engine::Routine forever() {
    for (;;) {
      steps.push_back("tick");
      co_await engine::next_frame();
    }
  }
  // The url is taken by value so that it lives in the coroutine's frame; a reference to the
  // caller's temporary string would dangle after the first suspension.
  engine::Routine download(std::string url) {
    auto result = co_await world().downloader().texture(url);
    steps.push_back(result.ok() ? "got " + result.texture->name() : "failed: " + result.error);
  }
};

struct TimingTest : ::testing::Test {
  // Declared before t, whose initializer uses it; members are initialized in declaration order.
  World w;
  Timed& t = w.create("timed").add<Timed>();
  void run(int frames, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) w.step(dt);
  }
};

TEST_F(TimingTest, DelayedCallFiresAfterItsGameTime) {
  t.invoke("logo", 0.1f);
  // Four frames reach 0.08, short of the 0.1 delay; the fifth makes it due.
  run(4);
  EXPECT_TRUE(t.calls.empty());
  run(1);
  EXPECT_THAT(t.calls, ElementsAre("logo"));
  EXPECT_NEAR(t.fired_at, 0.1, 1e-6);
}

TEST_F(TimingTest, TimeScaleZeroHoldsDelayedCallsAndRoutines) {
  t.invoke("logo", 0.05f);
  t.start(t.waits());
  w.time().time_scale = 0;
  // Ten frames of 0.02 add 0.2 to real time and nothing to game time, so neither wait gets any
  // shorter.
  run(10);
  EXPECT_TRUE(t.calls.empty());
  EXPECT_THAT(t.steps, ElementsAre("begin"));
  EXPECT_NEAR(w.time().real_time, 0.2, 1e-6);
  EXPECT_EQ(w.time().game_time, 0);
  w.time().time_scale = 1;
  // Five frames bring game time to 0.1: past the call's 0.05 and just enough for the routine,
  // whose next_frame then needs one frame more.
  run(5);
  EXPECT_THAT(t.calls, ElementsAre("logo"));
  EXPECT_THAT(t.steps, ElementsAre("begin", "after 0.1"));
  run(1);
  EXPECT_THAT(t.steps, ElementsAre("begin", "after 0.1", "next frame"));
}

TEST_F(TimingTest, SameDueCallsRunInOrderAndCancelDropsThem) {
  t.invoke("banner", 0.02f);
  t.invoke("logo", 0.02f);
  t.invoke("logo", 0.01f);
  // One step makes all three due. The earlier due time goes first, and the two equal ones keep the
  // order they were scheduled in.
  run(1);
  EXPECT_THAT(t.calls, ElementsAre("logo", "banner", "logo"));
  t.invoke("logo", 0.5f);
  t.cancel_invokes();
  // 0.6 seconds, past the cancelled call's 0.5, so it would have shown up.
  run(30);
  EXPECT_EQ(t.calls.size(), 3u);
}

TEST_F(TimingTest, UnlistedDelayedNameIsLoggedNotScheduled) {
  t.invoke("nosuch", 0);
  EXPECT_TRUE(w.log().contains("lists no method 'nosuch'"));
  run(2);
  EXPECT_TRUE(t.calls.empty());
}

TEST_F(TimingTest, BadDelaysCountAsZero) {
  t.invoke("logo", std::nanf(""));
  t.invoke("banner", -3);
  EXPECT_TRUE(w.log().contains("delay is not a number"));
  run(1);
  EXPECT_THAT(t.calls, ElementsAre("logo", "banner"));
  // The component is passed as a parameter and not captured: captures live in the lambda object, a
  // temporary that is gone before the routine resumes.
  t.start([](Timed& self) -> engine::Routine {
    co_await engine::seconds(std::nanf(""));
    self.steps.push_back("resumed");
  }(t));
  run(1);
  EXPECT_THAT(t.steps, ElementsAre("resumed"));
}

TEST_F(TimingTest, DelayedCallsFireWhileInactiveButNotAfterDestroy) {
  t.invoke("logo", 0.02f);
  t.object().set_active(false);
  run(1);
  EXPECT_THAT(t.calls, ElementsAre("logo"));
  int other_calls = 0;
  // The count is kept in the test's own variable, so it can be read after the component is
  // destroyed.
  auto& other = w.create("other").add<Timed>([&](Timed& o) { o.counter = &other_calls; });
  other.invoke("logo", 0.04f);
  other.invoke("logo", 0);
  w.destroy(other.object());
  run(3);
  EXPECT_EQ(other_calls, 0);
}

TEST_F(TimingTest, RoutineEndsWhenItsObjectIsDeactivated) {
  t.start(t.forever());
  run(2);
  // One tick from start itself and one from each of the two frames.
  EXPECT_THAT(t.steps, ElementsAre("tick", "tick", "tick"));
  t.object().set_active(false);
  run(2);
  t.object().set_active(true);
  run(2);
  EXPECT_EQ(t.steps.size(), 3u);  // never resumed, even when shown again
}

TEST_F(TimingTest, RoutineOnAnInactiveObjectIsLoggedAndDropped) {
  t.object().set_active(false);
  t.start(t.waits());
  EXPECT_TRUE(t.steps.empty());
  EXPECT_TRUE(w.log().contains("not started"));
}

TEST_F(TimingTest, RoutineWaitsForADownload) {
  auto downloader = std::make_shared<engine::FakeDownloader>();
  downloader->textures["http://x/pic.png"] = engine::Texture::solid("pic", 2, 2, {1, 0, 0, 1});
  // A World of its own, because the downloader is handed over at construction and the fixture's
  // World already exists.
  World world({.downloader = downloader});
  auto& c = world.create("dl").add<Timed>();
  c.start(c.download("http://x/pic.png"));
  c.start(c.download("http://x/missing.png"));
  EXPECT_TRUE(c.steps.empty());
  world.step(0.02f);  // poll completes both; the routine phase resumes them
  EXPECT_THAT(c.steps, ElementsAre("got pic", "failed: no such file: http://x/missing.png"));
}

}  // namespace
}  // namespace enginetest
