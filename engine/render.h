#pragma once
// Rendering state that backends read: meshes with a material colour, 3D text, the camera.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct Font;

enum class MeshKind { cube, gem, sphere, quad, cylinder };

// Draws a unit mesh (1 x 1 x 1 around the object's position) with the object's placement.
class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  MeshKind mesh = MeshKind::cube;
  Color color{1, 1, 1, 1};  // the material colour
  bool lit = true;          // shaded by the scene light; false draws the flat colour
  // Emphasis drawn over the material colour, 0 (none) to 1, without changing `color`: the game
  // marks what the player should look at (the cubes of the selected number) with it.
  float highlight = 0;
};

// Text drawn in the object's local x-y plane, centred on its position, readable when viewed
// along the object's forward (+z) axis with the object's up (+y) as up.
class Label3D : public ComponentOf<Label3D> {
 public:
  std::string text;
  Color color{0, 0, 0, 1};
  float size = 0.5f;  // height of a line, world units
};

// Perspective camera looking along its object's forward axis. The main camera renders the
// scene; its background colour clears the window.
class Camera : public ComponentOf<Camera> {
 public:
  float fov_y = 60;  // degrees
  float near_clip = 0.1f;
  float far_clip = 1000;
  Color background{0.1f, 0.1f, 0.12f, 1};
  bool main = true;

  Mat4 view() const;
  Mat4 projection() const;  // aspect from the world's screen size
  // Ray from the camera through a screen point (pixels, y up from the bottom).
  Ray screen_point_to_ray(Vec2 screen) const;
  // Screen pixels (y up) and depth (distance along the view axis) of a world point.
  Vec3 world_to_screen(Vec3 world) const;
};

}  // namespace engine
