// The pen: the body that dips when it paints, the colour marker and the main camera, which rides
// on the pen so the view follows it and the win lift carries it up; its distance (framing and
// zoom) is the helps::ViewZoom's.
#include <cmath>

#include "engine/object.h"
#include "engine/render.h"
#include "game/PenController.h"
#include "helps/marker_colour.h"
#include "helps/view_zoom.h"
#include "scenes/game_parts.h"

namespace scenes {

namespace {

constexpr float kCameraPitch = 58;   // degrees below the horizon
constexpr float kCameraHeight = 9;   // above the pen

engine::SceneObject& part(engine::World& w, engine::SceneObject* parent, std::string name, engine::Vec3 at,
                          engine::Quat rotation = {}, std::string tag = {}) {
  return w.create(std::move(name), {.parent = parent, .position = at, .rotation = rotation, .tag = std::move(tag)});
}

void add_mesh(engine::SceneObject& o, engine::MeshKind kind, bool lit) {
  o.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
    m.mesh = kind;
    m.lit = lit;
  });
}

}  // namespace

engine::SceneObject& build_pen(engine::World& w, engine::SceneObject& gem, GameSceneParts& parts) {
  auto& pen = part(w, nullptr, "Pen", {0, 1, 10});
  auto& body = part(w, &pen, "Body", {0, 0, 0});
  auto& tip = part(w, &body, "Tip", {0, 0, 0});
  auto& ring = part(w, &tip, "Ring", {0, 0.05f, 0});
  ring.set_local_scale({1.25f, 0.08f, 1.25f});
  add_mesh(ring, engine::MeshKind::cylinder, false);
  auto& marker = part(w, &tip, "Marker", {0, 0.3f, 0}, {}, "pengem");
  marker.set_local_scale({0.7f, 0.45f, 0.7f});
  add_mesh(marker, engine::MeshKind::gem, true);
  auto& cam = part(w, &pen, "Main Camera",
                   {0, kCameraHeight, -(1 + kCameraHeight) / std::tan(kCameraPitch * 3.14159265f / 180)},
                   engine::Quat::axis_angle({1, 0, 0}, kCameraPitch));
  cam.add<engine::Camera>([](engine::Camera& c) {
    c.fov_y = 50;
    c.background = {0.93f, 0.95f, 0.97f, 1};
  });
  parts.camera = &cam;
  auto& controller = pen.add<game::PenController>([&](game::PenController& p) {
    p.layerMask = 1u << kCubeLayer;
    p.speed = 40;
    p.gem = &gem;
    p.penanim = &tip;
  });
  marker.add<helps::MarkerColour>([&](helps::MarkerColour& m) { m.pen = &controller; });
  parts.pen = &pen;
  return pen;
}

void add_view_zoom(GameSceneParts& parts) {
  if (!parts.camera) return;
  parts.camera->add<helps::ViewZoom>([&](helps::ViewZoom& z) {
    z.pitch = kCameraPitch;
    z.play_height = 1;  // where a level puts the pen
    z.top_bar = parts.hud;
    z.bottom_bar = parts.palette_bar;
  });
}

}  // namespace scenes
