// Errors thrown by game code are caught where the engine called it, logged with object,
// component and hook, and the next frame runs normally.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace enginetest {

// Throws from the hook named in `where`; counts its frames.
struct Thrower : engine::ComponentOf<Thrower> {
  std::string where;
  int frames = 0;
  // Throws only when the hook's name matches `where`, so one instance fails in a single place
  // while its other hooks run normally.
  void fail(const char* hook) {
    if (where == hook) throw std::runtime_error(std::string("boom in ") + hook);
  }
  void on_create() override { fail("on_create"); }
  void on_start() override { fail("on_start"); }
  void on_frame() override {
    // Counted before the possible throw, so a frame that fails still counts.
    ++frames;
    fail("on_frame");
  }
  void later() { fail("later"); }
  void answer() { fail("answer"); }
  std::span<const engine::Method> methods() const override {
    // Static because the returned span does not own the table; a local array would be gone once
    // the call returned.
    static const engine::Method table[] = {{"later", &Thrower::later}, engine::host_callback("answer", &Thrower::answer)};
    return table;
  }
  engine::Routine body() {
    // Waiting first makes the throw come when the routine is resumed, not in its opening stretch.
    co_await engine::next_frame();
    fail("routine");
  }
};

namespace {

TEST(Errors, ThrowsAreLoggedWithObjectComponentAndHook) {
  struct Case {
    const char* where;
    const char* line;
  };
  // The click row names engine::Button, since the error belongs to the component whose handler was
  // running, even though Thrower's method threw it.
  const Case cases[] = {
      {"on_create", "error in Pen (enginetest::Thrower) on_create: boom in on_create"},
      {"on_start", "error in Pen (enginetest::Thrower) on_start: boom in on_start"},
      {"on_frame", "error in Pen (enginetest::Thrower) on_frame: boom in on_frame"},
      {"later", "error in Pen (enginetest::Thrower) later: boom in later"},
      {"routine", "error in Pen (enginetest::Thrower) routine: boom in routine"},
      {"answer", "error in Pen (enginetest::Thrower) answer: boom in answer"},
      {"click", "error in Pen (engine::Button) click: boom in click"},
  };
  for (const auto& c : cases) {
    engine::World w;
    auto& pen = w.create("Pen");
    pen.add<engine::RectElement>([](engine::RectElement& r) { r.size = {100, 100}; });
    pen.add<engine::Canvas>();
    pen.add<engine::Image>();
    // `where` is set in the callback because on_create already compares it; setting it after add
    // returned would be too late for the first case.
    auto& t = pen.add<Thrower>([&](Thrower& x) { x.where = c.where; });
    pen.add<engine::Button>().bind([&t] { t.fail("click"); });
    t.invoke("later", 0);
    t.start(t.body());
    w.post_message("Pen", "answer");
    // Press and release fall in separate steps, so the button sees a full click.
    w.input().press({640, 360});
    w.step(0.02f);
    w.input().release();
    w.step(0.02f);
    w.step(0.02f);
    EXPECT_TRUE(w.log().contains(c.line)) << c.where;
    EXPECT_EQ(t.frames, 3) << c.where;  // the frames went on
  }
}

TEST(Errors, ThrowInASceneBuilderIsLoggedAndTheBuiltPartStays) {
  engine::World w;
  w.register_scene(0, "broken", [](engine::World& world) {
    world.create("first");
    throw std::runtime_error("missing picture");
  });
  // The builder's exception does not reach this caller, and "first", created before the throw, can
  // still be found.
  w.load_scene(0);
  EXPECT_TRUE(w.log().contains("error in scene 'broken' builder: missing picture"));
  EXPECT_NE(w.find("first"), nullptr);
  w.step(0.02f);
}

}  // namespace
}  // namespace enginetest
