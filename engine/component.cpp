/*
 * Turns a component's requests into entries in its world's shared state: enable changes go to the
 * activation code or a held list, delayed calls and routines to the schedule. A delayed call is
 * stored by method name and due game time, a routine with its owner and the time and frame of its
 * first wait. Methods that reach the world need an attached component.
 */
#include "engine/component.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"
#include "engine/world_internals.h"

namespace engine {

World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // An unattached component, or one on a template, only records the flag.
  if (!object_ || object_->is_template()) return;
  ++object_->world().structure_version_;
  auto& in = object_->world().internals();
  // Disabling acts at once even during a hold, while enabling then waits in the held list.
  if (!on) in.deactivate(*this);
  else if (in.hooks.hold_depth > 0) in.hooks.held.push_back(this);  // a scene or copy is being built
  else in.activate(*this);
}

bool Component::active_and_enabled() const {
  return enabled_ && object_ && object_->active_in_hierarchy();
}

const Method* Component::find_method(std::string_view name) const {
  for (const Method& m : methods())
    if (m.name == name) return &m;
  return nullptr;
}

void Component::invoke(std::string_view method, float delay) {
  World& w = world();
  if (!find_method(method)) {
    w.log().write("invoke: " + type_name(*this) + " on '" + object_->name() + "' lists no method '" +
                  std::string(method) + "'; not scheduled", Severity::warning);
    return;
  }
  if (std::isnan(delay)) {
    w.log().write("invoke '" + std::string(method) + "' on '" + object_->name() + "': delay is not a number; using 0", Severity::warning);
    delay = 0;
  }
  delay = std::max(delay, 0.0f);
  // The due time is absolute: a delay of 2 asked at game time 10 falls due at 12, and a negative
  // delay counts as 0.
  w.internals().schedule.add_call(Ref<Component>(this), std::string(method), w.time().game_time + double(delay));
}

void Component::cancel_invokes() {
  world().internals().schedule.cancel_calls(Ref<Component>(this));
}

void Component::start(Routine routine) {
  World& w = world();
  if (!object_->active_in_hierarchy() || object_->destroy_pending()) {
    w.log().write("routine of " + type_name(*this) + " on '" + object_->name() +
                  "' not started: the object is inactive", Severity::warning);
    return;
  }
  auto& in = w.internals();
  // The first stretch runs before the routine is stored, so one that fails or finishes without
  // waiting is never queued.
  if (!in.guarded(*this, "routine", [&] { routine.resume(); })) return;
  if (routine.done()) return;
  World::Internals::Schedule::RunningRoutine r;
  r.owner = this;
  r.routine = std::move(routine);
  r.waited_at = w.time().game_time;
  r.frame_at = w.time().frame;
  in.schedule.routines.push_back(std::move(r));
}

void Component::stop_routines() { world().internals().schedule.end_routines_of(*this); }

}  // namespace engine
