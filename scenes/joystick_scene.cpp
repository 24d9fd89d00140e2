// A small arena game (--scene joystick): steer the character with the on-screen joystick, the
// arrow keys or WASD, and pick up the gem wherever it lands. Walls mark the bounds; the camera
// keeps the whole arena in view at any window size; a line on top reads position and speed.
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui_joystick.h"
#include "engine/ui_parts.h"
#include "helps/joystick_arena.h"
#include "player/PlayerController.h"
#include "scenes/scene_style.h"
#include "scenes/scenes.h"

namespace ui = engine::ui;

namespace scenes {
namespace {

using engine::Color;
using engine::Vec3;

constexpr float kHalf = 5;           // the floor spans -5..5 on x and z
constexpr float kWall = 0.3f;        // wall thickness
constexpr float kWallHeight = 0.6f;
constexpr float kRadius = 0.4f;      // the character's half-width
// The centre stays this far from the walls: its radius, plus one step's travel at full stick
// (the body moves after the clamp within a step), plus a little air.
constexpr float kBound = kHalf - kRadius - 0.1f;
constexpr float kMoveSpeed = 100;    // with 0.02 s steps: 2 units per second at full stick

constexpr Color kFloor{0.25f, 0.29f, 0.36f, 1};
constexpr Color kLine{0.31f, 0.36f, 0.44f, 1};
constexpr Color kWallColor{0.9f, 0.45f, 0.35f, 1};
constexpr Color kBodyColor{0.16f, 0.62f, 0.56f, 1};
constexpr Color kNoseColor{0.98f, 0.86f, 0.35f, 1};
constexpr Color kEyeColor{0.97f, 0.97f, 0.99f, 1};
constexpr Color kGemColor{0.62f, 0.45f, 0.88f, 1};

engine::SceneObject& mesh(engine::World& w, const char* name, engine::MeshKind kind, Vec3 at, Vec3 scale, Color c,
                          engine::SceneObject* parent = nullptr, bool lit = true) {
  auto& o = w.create(name, {.parent = parent, .position = at});
  o.set_local_scale(scale);
  o.add([&](engine::MeshRenderer& m) {
    m.mesh = kind;
    m.color = c;
    m.lit = lit;
  });
  return o;
}

void build_arena(engine::World& w) {
  auto& arena = w.create("Arena");
  auto& floor = mesh(w, "Floor", engine::MeshKind::quad, {0, 0, 0}, {2 * kHalf, 2 * kHalf, 1}, kFloor, &arena);
  floor.set_local_rotation(engine::Quat::euler({90, 0, 0}));
  // A line every unit, so distance and speed can be read off the floor.
  for (int i = 1; i < int(2 * kHalf); ++i) {
    float at = float(i) - kHalf;
    mesh(w, "LineX", engine::MeshKind::cube, {at, 0.005f, 0}, {0.04f, 0.01f, 2 * kHalf}, kLine, &arena, false);
    mesh(w, "LineZ", engine::MeshKind::cube, {0, 0.005f, at}, {2 * kHalf, 0.01f, 0.04f}, kLine, &arena, false);
  }
  const float out = kHalf + kWall / 2, span = 2 * kHalf + 2 * kWall, y = kWallHeight / 2;
  mesh(w, "WallNorth", engine::MeshKind::cube, {0, y, out}, {span, kWallHeight, kWall}, kWallColor, &arena);
  mesh(w, "WallSouth", engine::MeshKind::cube, {0, y, -out}, {span, kWallHeight, kWall}, kWallColor, &arena);
  mesh(w, "WallEast", engine::MeshKind::cube, {out, y, 0}, {kWall, kWallHeight, span}, kWallColor, &arena);
  mesh(w, "WallWest", engine::MeshKind::cube, {-out, y, 0}, {kWall, kWallHeight, span}, kWallColor, &arena);
}

// The character: a round body with a beak, a stripe on top and two eyes at its front (+z), so its
// facing shows from above whichever way it turns. It starts facing the camera.
engine::SceneObject& build_player(engine::World& w, engine::Joystick& stick) {
  auto& player = w.create("Player", {.position = {0, 0, -2}, .rotation = engine::Quat::euler({0, 180, 0})});
  // The controller steps before the body, so the velocity it sets moves the body in that step.
  auto& pc = player.add([&](player::PlayerController& p) {
    p.joystick = &stick;
    p.moveSpeed = kMoveSpeed;
    p.maxX = kBound;
    p.maxZ = kBound;
  });
  pc.thisRigidbody = &player.add<engine::RigidBody>();
  mesh(w, "Body", engine::MeshKind::cylinder, {0, 0.45f, 0}, {2 * kRadius, 0.9f, 2 * kRadius}, kBodyColor, &player);
  mesh(w, "Nose", engine::MeshKind::cube, {0, 0.55f, kRadius}, {0.26f, 0.22f, 0.5f}, kNoseColor, &player);
  mesh(w, "Stripe", engine::MeshKind::cube, {0, 0.9f, 0.15f}, {0.12f, 0.03f, 0.3f}, kNoseColor, &player);
  mesh(w, "EyeLeft", engine::MeshKind::sphere, {-0.17f, 0.88f, 0.25f}, {0.17f, 0.17f, 0.17f}, kEyeColor, &player);
  mesh(w, "EyeRight", engine::MeshKind::sphere, {0.17f, 0.88f, 0.25f}, {0.17f, 0.17f, 0.17f}, kEyeColor, &player);
  return player;
}

}  // namespace

void build_joystick_scene(engine::World& world, const SceneOptions& options) {
  auto& w = world;
  const bool chinese = options.domestic();
  build_arena(w);

  auto& canvas = ui::canvas(w, "Canvas", 0);
  auto& stick = ui::joystick(w, canvas, "Joystick", {0, 0}, {170, 170}, 220, 96, {1, 1, 1, 0.35f},
                             {0.96f, 0.97f, 1, 0.95f});
  auto& bar = ui::box(w, canvas, "Readout", {0, 1}, {1, 1}, {0, 56}, {0, -28});
  ui::image(bar, {0.05f, 0.06f, 0.1f, 0.6f}, false);
  auto& readout = ui::text(ui::fill(w, bar, "Label"), "", 28, style::kWhite);
  auto& hint = ui::box(w, canvas, "Hint", {0, 1}, {1, 1}, {0, 32}, {0, -76});
  ui::text(hint, chinese ? "拖动摇杆，或按方向键 / WASD，去拿宝石" : "Drag the stick, or use the arrow keys / WASD, to reach the gem",
           22, {0.85f, 0.88f, 0.95f, 1});

  auto& player = build_player(w, stick);
  auto& gem = mesh(w, "Gem", engine::MeshKind::gem, {2.5f, 0.5f, 2}, {0.7f, 0.7f, 0.7f}, kGemColor);

  auto& camera = w.create("Main Camera");
  camera.add([](engine::Camera& c) {
    c.fov_y = 45;
    c.background = {0.11f, 0.12f, 0.16f, 1};
  });
  const float e = kHalf + kWall;
  camera.add([&](helps::ArenaCamera& a) {
    a.pitch = 58;
    // By component: the object's rect() is set only once the element's on_create has run.
    a.keep_clear = stick.object().get<engine::RectElement>();
    for (float x : {-e, e})
      for (float z : {-e, e})
        for (float y : {0.0f, kWallHeight}) a.bounds.push_back({x, y, z});
  });

  canvas.add([&](helps::ArenaHud& h) {
    h.player = &player;
    h.body = player.get<engine::RigidBody>();
    h.gem = &gem;
    h.readout = &readout;
    h.spots = {{-3, 0.5f, -2.5f}, {3.6f, 0.5f, 3.4f}, {-3.8f, 0.5f, 3}, {0.5f, 0.5f, -3.9f},
               {3.9f, 0.5f, -1}, {-1.5f, 0.5f, 0.8f}, {1.8f, 0.5f, 3.9f}, {-3.9f, 0.5f, -3.9f}};
    if (chinese) {
      h.position_caption = "位置";
      h.speed_caption = "速度";
      h.gems_caption = "宝石";
    }
  });
}

}  // namespace scenes
