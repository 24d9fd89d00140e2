#pragma once
// Physics: box colliders on layers, ray casts with a layer mask, rigid bodies whose velocity the
// fixed 0.02 s step integrates. Ray casts go through a spatial index, never a scan of the scene.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An oriented box around the object's placement; its layer is the object's layer. Only colliders
// of objects active in the hierarchy are hit.
class BoxCollider : public ComponentOf<BoxCollider> {
 public:
  // Read when the collider is enabled or its object moves; after changing them on an enabled
  // collider, call world().physics().moved(collider).
  Vec3 center;            // local offset of the box centre
  Vec3 size{1, 1, 1};     // local size, scaled by the object's scale

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

// Moves its object by `velocity` (world units per second) every physics step.
class RigidBody : public ComponentOf<RigidBody> {
 public:
  Vec3 velocity;
  void on_physics_step() override;
};

struct RayHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  SceneObject* object = nullptr;  // valid for the current call only
  BoxCollider* collider = nullptr;
};

class PhysicsIndex;

class Physics {
 public:
  Physics();
  ~Physics();
  // Nearest hit along the ray within max_distance, against colliders on the layers in
  // layer_mask. `direction` need not be unit length.
  // A box the ray starts inside is not hit (no entering face); one starting on a face is, at
  // distance 0. Objects marked for destruction are skipped. A zero or non-finite ray hits nothing.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float max_distance = kInfinity,
                                uint32_t layer_mask = kDefaultRaycastLayers);

  // Index upkeep, called by colliders and by objects whose placement changed.
  void add(BoxCollider& c);
  void remove(BoxCollider& c);
  void moved(BoxCollider& c);

 private:
  std::unique_ptr<PhysicsIndex> index_;
};

}  // namespace engine
