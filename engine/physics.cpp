/*
 * Connects colliders, rigid bodies and ray casts to a PhysicsIndex, which does the geometry.
 * Colliders enter the index when enabled and leave it when disabled or destroyed, and raycast()
 * screens the ray before passing it on.
 */
#include "engine/physics.h"

#include <cmath>

#include "engine/object.h"
#include "engine/physics_index.h"
#include "engine/world.h"

namespace engine {

void BoxCollider::on_enable() { world().physics().add(*this); }
void BoxCollider::on_disable() { world().physics().remove(*this); }
// After on_disable this finds nothing to do, as the index ignores unknown colliders.
void BoxCollider::on_destroy() { world().physics().remove(*this); }

void RigidBody::on_physics_step() {
  SceneObject& obj = object();
  // A velocity of 5 over a 0.02 s step moves the object 0.1 units.
  obj.set_position(obj.position() + velocity * world().time().fixed_delta);
}

Physics::Physics() : index_(std::make_unique<PhysicsIndex>()) {}
Physics::~Physics() = default;

std::optional<RayHit> Physics::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                       uint32_t layer_mask) {
  // Unit length makes the ray parameter a distance in world units.
  Vec3 dir = normalized(direction);
  bool finite = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
                std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z);
  // A zero or non-finite ray, or a negative or NaN reach, hits nothing.
  if (!finite || dir == Vec3{} || !(max_distance >= 0)) return std::nullopt;
  return index_->raycast(origin, dir, max_distance, layer_mask);
}

void Physics::add(BoxCollider& c) { index_->add(c); }
void Physics::remove(BoxCollider& c) { index_->remove(c); }
void Physics::moved(BoxCollider& c) { index_->moved(c); }

}  // namespace engine
