#include "helps/joystick_arena.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/world.h"

namespace helps {

namespace {

// Two decimals, without a "-0.00" for a value that rounds to zero.
std::string fixed2(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v) < 0.005f ? 0.0f : v);
  return buf;
}

float ground_distance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void ArenaCamera::on_frame() {
  engine::Camera* camera = object().get<engine::Camera>();
  if (!camera) return;
  const float w = float(world().screen().width), h = float(world().screen().height);
  if (!(w > 0 && h > 0)) return;
  // The free part of the window, in pixels.
  engine::Rect free{margin * w, margin * h, (1 - 2 * margin) * w, (1 - margin - top_margin) * h};
  if (const engine::RectElement* clear = keep_clear.get()) {
    engine::Rect r = clear->screen_rect();
    float pad = margin * std::min(w, h);
    if (w >= h) {
      float left = std::max(free.x, r.x + r.width + pad);
      free.width -= left - free.x;
      free.x = left;
    } else {
      float bottom = std::max(free.y, r.y + r.height + pad);
      free.height -= bottom - free.y;
      free.y = bottom;
    }
  }
  if (!(free.width > 0 && free.height > 0)) return;

  const engine::Quat r = engine::Quat::euler({pitch, 0, 0});
  object().set_rotation(r);
  const engine::Vec3 forward = r.rotate({0, 0, 1}), right = r.rotate({1, 0, 0}), up = r.rotate({0, 1, 0});
  // Where the target should appear, in -1..1 of the view; the sideways shift that puts it there
  // grows with the distance, so the whole picture scales and the fit stays a halving search.
  const float ndc_x = (free.x + free.width / 2) / w * 2 - 1, ndc_y = (free.y + free.height / 2) / h * 2 - 1;
  const float tan_y = std::tan(camera->fov_y * 0.5f * 3.14159265f / 180), tan_x = tan_y * w / h;
  auto fits = [&](float d) {
    object().set_position(target - forward * d - right * (ndc_x * d * tan_x) - up * (ndc_y * d * tan_y));
    for (engine::Vec3 p : bounds) {
      engine::Vec3 s = camera->world_to_screen(p);
      if (s.z <= camera->near_clip || s.x < free.x || s.x > free.x + free.width || s.y < free.y ||
          s.y > free.y + free.height)
        return false;
    }
    return true;
  };
  float lo = 1, hi = 500;
  if (fits(hi)) {
    for (int i = 0; i < 30; ++i) {
      float mid = (lo + hi) * 0.5f;
      (fits(mid) ? hi : lo) = mid;
    }
    fits(hi);
  }
  distance_ = hi;
}

void ArenaHud::on_frame() {
  engine::SceneObject* p = player.get();
  if (!p) return;
  engine::Vec3 at = p->position();
  if (engine::SceneObject* g = gem.get()) {
    g->set_local_rotation(engine::Quat::axis_angle({0, 1, 0}, float(std::fmod(world().time().game_time * 90, 360.0))));
    if (!spots.empty() && ground_distance(at, g->position()) < reach) {
      ++collected_;
      // The next spot that is not right under the player.
      for (size_t tries = 0; tries < spots.size(); ++tries) {
        engine::Vec3 s = spots[next_spot_++ % spots.size()];
        if (ground_distance(at, s) >= 2 * reach) {
          g->set_position(s);
          break;
        }
      }
    }
  }
  engine::RigidBody* b = body.get();
  float speed = b ? engine::length(b->velocity) : 0;
  if (engine::Text* t = readout.get())
    t->text = position_caption + " (" + fixed2(at.x) + ", " + fixed2(at.z) + ")   " + speed_caption + " " +
              fixed2(speed) + "   " + gems_caption + " " + std::to_string(collected_);
}

}  // namespace helps
