// The joystick arena: framing at every window shape, steering within the walls, the readout and
// the gem pickups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/options.h"
#include "engine/keys.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui_joystick.h"
#include "engine/world.h"
#include "helps/joystick_arena.h"
#include "player/PlayerController.h"
#include "scenes/scenes.h"

namespace {

// Fixed step, so the distances below follow from the number of steps alone.
constexpr float kDt = 1.0f / 60;

struct Arena {
  engine::World world;
  explicit Arena(int w = 1280, int h = 720, std::string region = "EN") {
    world.screen().width = w;
    world.screen().height = h;
    scenes::SceneOptions o;
    o.region = std::move(region);
    scenes::register_scenes(world, o);
    world.load_scene(scenes::kJoystickScene);
    // One step after loading, so the scripts have run before a test reads positions or text.
    world.step(kDt);
  }
  engine::SceneObject& player() { return *world.find("Player"); }
  std::string readout() { return world.find("Canvas/Readout/Label")->get<engine::Text>()->text; }
  void frames(float seconds) {
    // Rounded, not cut: 0.1 s must be 6 steps even if the division lands just under 6.
    for (int i = 0; i < int(std::lround(seconds / kDt)); ++i) world.step(kDt);
  }
};

// The name has to agree in three places: the scene table, the option parser and the usage text.
TEST(JoystickScene, IsReachedByItsOptionName) {
  EXPECT_EQ(scenes::scene_index("joystick"), scenes::kJoystickScene);
  auto r = app::parse_options({"--scene", "joystick"});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.options.scene, "joystick");
  EXPECT_NE(app::usage().find("joystick"), std::string::npos);
}

TEST(JoystickScene, TheWholeArenaIsInViewAndClearOfTheStickAtEveryWindowSize) {
  for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {800, 600}, {1920, 1080}, {1080, 1920}}) {
    Arena a(w, h);
    auto* cam_obj = a.world.find("Main Camera");
    auto* camera = cam_obj->get<engine::Camera>();
    auto* framing = cam_obj->get<helps::ArenaCamera>();
    engine::Rect stick = a.world.find("Canvas/Joystick")->rect()->screen_rect();
    ASSERT_FALSE(framing->bounds.empty());
    // The corners are projected to pixels; z > 0 rules out a point behind the camera, which could
    // otherwise land inside the window.
    for (engine::Vec3 p : framing->bounds) {
      engine::Vec3 s = camera->world_to_screen(p);
      EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.x <= float(w) && s.y >= 0 && s.y <= float(h))
          << w << "x" << h << " corner " << p.x << "," << p.y << "," << p.z;
      // Beside the stick with the margin between: right of it in a wide window, above it in a
      // tall one.
      const float gap = framing->margin * float(std::min(w, h)) - 0.5f;
      // The gap is the camera's margin as a share of the shorter side, less half a pixel for
      // rounding. Screen y grows upward, so "above the stick" means a larger y.
      if (w >= h) EXPECT_GT(s.x, stick.x + stick.width + gap) << w << "x" << h;
      else EXPECT_GT(s.y, stick.y + stick.height + gap) << w << "x" << h;
    }
    // Not a speck either: the arena spans a good part of the window's shorter side.
    engine::Vec3 left = camera->world_to_screen(framing->bounds.front());
    engine::Vec3 right = camera->world_to_screen(framing->bounds.back());
    // At 1280x720 this asks for more than 324 pixels. The absolute value makes the order of the
    // two corners irrelevant.
    EXPECT_GT(std::fabs(right.x - left.x), 0.45f * float(std::min(w, h))) << w << "x" << h;
  }
}

TEST(JoystickScene, KeysSteerTheCharacterAtTwoUnitsPerSecondAndTheWallsHold) {
  Arena a;
  engine::Vec3 start = a.player().position();
  // The key stays down until the release further on, so the second of free walking runs straight
  // into the push against the wall.
  a.world.input().press_key(engine::kKeyRight);
  a.frames(1);
  EXPECT_NEAR(a.player().position().x - start.x, 2, 0.1);
  EXPECT_NE(a.readout().find("speed 2.00"), std::string::npos) << a.readout();
  // Held against the east wall for a while: the centre never passes the authored bound by more
  // than one step's travel, so the body stays inside the walls.
  auto* pc = a.player().get<player::PlayerController>();
  // Four more seconds at 2 units each would carry the character 8 units if nothing held it. One
  // step covers 2/60, about 0.033, which is within the 0.05 allowed.
  for (int i = 0; i < 240; ++i) {
    a.world.step(kDt);
    EXPECT_LE(a.player().position().x, pc->maxX + 0.05f);
  }
  // With a body radius of 0.4 and the wall's face at x = 5, maxX has to stay below 4.55. Raising
  // the bound alone would push the body into the wall.
  EXPECT_LT(pc->maxX + 0.4f + 0.05f, 5.0f);  // radius and one step inside the wall's face
  a.world.input().release_key(engine::kKeyRight);
  a.frames(0.1f);
  EXPECT_NE(a.readout().find("speed 0.00"), std::string::npos) << a.readout();
  EXPECT_NE(a.readout().find("position (4.5"), std::string::npos) << a.readout();
}

TEST(JoystickScene, DraggingTheOnScreenStickSteersToo) {
  Arena a(720, 1280);
  engine::Rect r = a.world.find("Canvas/Joystick")->rect()->screen_rect();
  engine::Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
  a.world.input().press(c);
  // The press gets a step of its own at the stick's centre, so the drag starts from there before
  // the pointer moves.
  a.world.step(kDt);
  a.world.input().move(c + engine::Vec2{0, r.height});  // straight up, past the rim
  // Measured from here because no step has run since the move: half a second at 2 units per second
  // is 1 unit along z. Dragging past the rim must not make it faster.
  engine::Vec3 start = a.player().position();
  a.frames(0.5f);
  engine::Vec3 moved = a.player().position() - start;
  EXPECT_NEAR(moved.z, 1, 0.1);
  EXPECT_NEAR(moved.x, 0, 1e-4);
  EXPECT_NEAR(a.player().forward().z, 1, 1e-4);
}

TEST(JoystickScene, ReachingTheGemCountsItAndMovesItElsewhere) {
  Arena a;
  auto* hud = a.world.find("Canvas")->get<helps::ArenaHud>();
  auto* gem = a.world.find("Gem");
  for (int n = 1; n <= 3; ++n) {
    engine::Vec3 at = gem->position();
    // Only x and z are matched; the character stays on the floor at y = 0.
    a.player().set_position({at.x, 0, at.z});
    a.world.step(kDt);
    EXPECT_EQ(hud->collected(), n);
    engine::Vec3 next = gem->position();
    // The character still stands where the gem was, so a new place within reach would be collected
    // again at once and break the count of one per round.
    EXPECT_GT(std::hypot(next.x - at.x, next.z - at.z), 2 * hud->reach);
    EXPECT_NE(a.readout().find("gems " + std::to_string(n)), std::string::npos) << a.readout();
  }
}

TEST(JoystickScene, TheDomesticBuildsReadInChinese) {
  for (auto [region, first_word] : {std::pair{"CN", "位置"}, {"APP", "位置"}, {"EN", "position"}}) {
    Arena a(1280, 720, region);
    // rfind from position 0 is a "starts with" test: it gives 0 only when the text begins with
    // that word.
    EXPECT_EQ(a.readout().rfind(first_word, 0), 0u) << region << ": " << a.readout();
    const std::string hint = a.world.find("Canvas/Hint")->get<engine::Text>()->text;
    // Compares two truths, so it fails both for a Chinese hint in EN and for any other hint
    // elsewhere. The region is a C string, and without the std::string the comparison would be
    // between pointers.
    EXPECT_EQ(hint.rfind("拖动", 0) == 0, std::string(region) != "EN") << region << ": " << hint;
  }
}

}  // namespace
