/*
 * Moves the pen with the player's drag, paints the cube beneath it and plays the win sequence.
 * Each frame, on_frame first compares the gem and cube lists that Spawner gathers, then turns
 * changes of the pointer's ground point into smoothed steps, then looks below the pen for a cube
 * to paint. drawanim and mywinlvl are routines that go on over later frames, and the flags
 * stopmove and winlvl tell on_frame that they have begun. Spawner sets the first active colour and
 * number and clears winlvl for a new level.
 */
#include "game/PenController.h"

#include "audio/SoundManager.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/Spawner.h"
#include "game/boxgrid.h"
#include "game/gamemanager.h"
#include "game/screen_ads.h"
#include "game/smoothing.h"
#include "game/uimanager.h"

namespace game {

// Widths of exactly 20 and 40 give no target: 19 lifts to y 20, 20 stays, 21 goes to (0, 60, -25)
// and 41 to (0, 100, -60).
std::optional<engine::Vec3> win_lift_target(int width) {
  if (width < 20) return engine::Vec3{0, 20, 0};
  if (width == 20) return std::nullopt;
  if (width < 40) return engine::Vec3{0, 60, -25};
  if (width == 40) return std::nullopt;
  return engine::Vec3{0, 100, -60};
}

void PenController::on_start() { world().interstitial().cache(); }

// The ray uses the default layers rather than layerMask, so the point can lie on any collider in
// those layers, not just on a cube.
std::optional<engine::Vec3> PenController::ground_point() {
  auto* cam = world().main_camera();
  if (!cam) return std::nullopt;
  engine::Ray ray = cam->screen_point_to_ray(world().input().pointer_position());
  auto hit = world().physics().raycast(ray.origin, ray.direction, engine::kInfinity, engine::kDefaultRaycastLayers);
  if (!hit) return std::nullopt;
  return hit->point;
}

// Callers build the target from the pen's current position, so a z step that follows an x step in
// the same frame starts where the x step left it.
void PenController::step_toward(engine::Vec3 target) {
  a = target;
  object().set_position(smooth_step(object().position(), a, currentspeed, world().time().delta, speed));
}

void PenController::on_frame() {
  auto& input = world().input();
  // Complete once every cube carries a gem; the win sequence starts once per level.
  if (auto* spawn = world().find_with_tag("spawn"); spawn && !winlvl) {
    spawnerobj = spawn->get<Spawner>();
    if (auto* sp = spawnerobj.get()) {
      size_t g = sp->mygems.size(), b = sp->myboxes.size();
      // Two empty lists do not count as a win, and neither does a single cube; 12 gems on 12 cubes
      // do. winlvl is set before the routine starts, so the following frames skip this test.
      if (g != 0 && b >= 2 && g == b) {
        winlvl = true;
        start(mywinlvl());
        world().log().write("wiin");
        arm_insert_delay();
      }
    }
  }
  // The smoothing's velocity carries over between the axis steps of one frame only.
  currentspeed = engine::Vec3{};
  auto* gm = gamemanager::instance.get();
  bool gamrun = gm && gm->gamrun;
  engine::Vec2 pointer = input.pointer_position();
  // A press above the band starts tracking the drag from its ground point.
  if (input.pointer_down() && pointer.y > kBottomBand && gamrun) {
    // If the ray misses, x and z keep their old values and the next hit is measured from that
    // older point.
    if (auto h = ground_point()) {
      x = h->x;
      z = h->z;
    }
  }
  // The pen follows the change of the ground point, one x step and one z step at most.
  if (input.pointer_held() && !stopmove && pointer.y > kBottomBand && gamrun) {
    // Only the change since the last tracked point moves the pen, so a press does not pull it to
    // the pointer. While stopmove is set x and z stay put, and the distance dragged meanwhile is
    // applied once it clears.
    if (auto h = ground_point()) {
      if (h->x > x) {
        float d = h->x - x;
        // Updating x here makes the opposite test below fail. With x = 2 and a hit at 2.5, d is
        // 0.5, and x then equals the hit.
        x = h->x;
        step_toward(object().position() + engine::Vec3{d, 0, 0});
      }
      if (h->x < x) {
        float d = h->x - x;
        x = h->x;
        step_toward(object().position() + engine::Vec3{d, 0, 0});
      }
      if (h->z > z) {
        float d = h->z - z;
        z = h->z;
        step_toward(object().position() + engine::Vec3{0, 0, d});
      }
      if (h->z < z) {
        float d = h->z - z;
        z = h->z;
        step_toward(object().position() + engine::Vec3{0, 0, d});
      }
    }
  }
  // Holding paints the matching cube under the pen, wherever the pointer is and whatever the game's state.
  if (input.pointer_held()) {
    engine::SceneObject& pen = object();
    // The ray leaves the pen along its own downward axis, so the pen's position, not the
    // pointer's, decides which cube is painted.
    auto hit = world().physics().raycast(pen.position(), -pen.up(), engine::kInfinity, layerMask);
    if (hit && hit->object) {
      engine::SceneObject* cube = hit->object;
      auto* face = cube->child(0);
      auto* label = face ? face->get<engine::Label3D>() : nullptr;
      auto* box = cube->get<boxgrid>();
      if (label && box && label->text == activeNumber && !box->vide) {
        // Set before the routine starts, so holding over the same cube next frame does not place a
        // second gem.
        box->vide = true;
        start(drawanim(cube));
      }
    }
  }
}

// Dips the pen, places the gem at the low point and raises the pen again. Each reference is
// fetched again after a wait, because its object may be gone by then.
engine::Routine PenController::drawanim(engine::ObjectRef hit) {
  stopmove = true;
  if (auto* p = penanim.get()) world().tweens().local_y_to(*p, -3, 0.02f);
  co_await engine::seconds(0.02f);
  if (auto* sm = audio::SoundManager::instance.get()) sm->Play("tap");
  if (auto* cube = hit.get()) place_gem(*cube, activeColor);
  if (auto* p = penanim.get()) world().tweens().local_y_to(*p, 0, 0.02f);
  co_await engine::seconds(0.02f);
  stopmove = false;
}

engine::SceneObject* PenController::place_gem(engine::SceneObject& cube, std::optional<engine::Color> c) {
  auto* tmpl = gem.get();
  if (!tmpl) return nullptr;
  // The gem becomes a sibling of the cube, not its child.
  auto& g = world().instantiate(
      *tmpl, {.parent = cube.parent(), .position = cube.position() + engine::Vec3{0, 0.7f, 0}, .rotation = engine::Quat{}});
  if (auto* r = g.get<engine::MeshRenderer>(); r && c) r->color = *c;
  return &g;
}

engine::Routine PenController::mywinlvl() {
  auto* sp = spawnerobj.get();
  // Without a builder or picture the width is 0, which selects the lift for small pictures.
  int width = sp && sp->pixelTex ? sp->pixelTex->width() : 0;
  if (auto target = win_lift_target(width)) world().tweens().move_to(object(), *target, 1);
  if (auto* sm = audio::SoundManager::instance.get()) sm->Play("win");
  if (auto* c0 = object().child(0)) c0->set_active(false);
  if (auto* gm = gamemanager::instance.get())
    if (auto* fx = gm->effect.get()) fx->set_active(true);
  // The lift takes one second of these five; the advertisement, the end of the win sound and the
  // level panel come after them.
  co_await engine::seconds(5);
  world().interstitial().show();
  if (auto* sm = audio::SoundManager::instance.get()) sm->Stopp("win");
  if (auto* c0 = object().child(0)) c0->set_active(true);
  if (auto* ui = world().find_first<uimanager>())
    if (auto* panel = ui->lvlpanel.get()) panel->set_active(true);
}

}  // namespace game
