// The frame phases that call game code: host messages, starts, physics steps, frame hooks,
// delayed calls and routines. World::step runs them in order.
#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/printable.h"
#include "engine/world_internals.h"

namespace engine {

namespace {
// Game time compares with a little slack so 0.02 s steps reach a 0.1 s wait on the fifth step.
constexpr double kTimeSlack = 1e-6;
// A frame runs at most this many physics steps; the rest of a huge frame time is dropped.
constexpr int kMaxPhysicsSteps = 1000;
}  // namespace

void World::Internals::deliver_messages() {
  std::vector<HostMessage> batch;
  size_t refused = 0;
  {
    std::lock_guard lock(message_mutex);
    const auto end = messages.begin() + long(std::min(messages.size(), kMessagesPerFrame));
    batch.assign(std::make_move_iterator(messages.begin()), std::make_move_iterator(end));
    messages.erase(messages.begin(), end);
    for (const HostMessage& m : batch) message_bytes -= text_bytes(m);
    refused = std::exchange(refused_messages, 0);
  }
  if (refused > 0)
    world.log().write(std::to_string(refused) + " host messages refused: the queue was full (" +
                          std::to_string(kMaxQueuedMessages) + " messages or " +
                          std::to_string(kMaxQueuedMessageBytes / (1024 * 1024)) + " MiB)",
                      Severity::warning);
  for (const HostMessage& msg : batch) {
    if (message_observer) guarded("message observer", [&] { message_observer(msg); });
    std::string what = "message '" + printable(msg.method, kLoggedTextBytes) + "' to '" +
                       printable(msg.object, kLoggedTextBytes) + "' dropped: ";
    SceneObject* target = world.find(msg.object);
    if (!target) {
      world.log().write(what + "no active object of that name", Severity::warning);
      continue;
    }
    bool listed = false;
    bool delivered = false;
    for (size_t i = 0; i < target->components_.size() && !delivered; ++i) {
      Component& c = *target->components_[i];
      const Method* m = c.find_method(msg.method);
      if (!m) continue;
      listed = true;
      if (!m->host_callback) continue;
      delivered = true;
      guarded(c, msg.method, [&] { m->call(c, msg.arg); });
    }
    if (!delivered) world.log().write(what + (listed ? "not a host callback" : "no component lists that method"), Severity::warning);
  }
}

void World::Internals::run_starts(size_t due) {
  auto& to_start = hooks.to_start;
  due = std::min(due, to_start.size());
  if (due == 0) return;
  std::vector<Component*> batch(to_start.begin(), to_start.begin() + long(due));
  to_start.erase(to_start.begin(), to_start.begin() + long(due));
  std::vector<Component*> waiting;
  for (Component* c : batch) {
    // Still waiting when disabled: on_enable queues it again.
    if (c->started_ || !c->enable_fired_) continue;
    // Marked for destruction: it starts once moved out of the dying subtree, or never.
    if (c->object_->destroy_pending_) {
      waiting.push_back(c);
      continue;
    }
    c->started_ = true;
    guarded(*c, "on_start", [&] { c->on_start(); });
  }
  to_start.insert(to_start.begin(), waiting.begin(), waiting.end());
}

void World::Internals::run_physics() {
  Time& t = world.time();
  float fixed = t.fixed_delta > 0 ? t.fixed_delta : 0.02f;
  physics_accumulator += t.delta;
  float frame_delta = t.delta;
  t.delta = fixed;  // inside a physics step, delta is the step
  int steps = 0;
  while (physics_accumulator + kTimeSlack >= fixed) {
    if (++steps > kMaxPhysicsSteps) {
      world.log().write("physics: frame time too long; dropped " + std::to_string(physics_accumulator) + " s");
      physics_accumulator = 0;
      break;
    }
    physics_accumulator -= fixed;
    auto& list = hooks.physics_list;
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = list[i];
      if (!c->started_ || !c->enable_fired_ || c->object_->destroy_pending_) continue;
      guarded(*c, "on_physics_step", [&] { c->on_physics_step(); });
    }
  }
  if (physics_accumulator < 0) physics_accumulator = 0;
  t.delta = frame_delta;
}

void World::Internals::run_frame_hooks() {
  // Counted range: components added by these hooks land after it and run next frame.
  auto& list = hooks.frame_list;
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c->started_ || !c->enable_fired_ || c->object_->destroy_pending_) continue;
    guarded(*c, "on_frame", [&] { c->on_frame(); });
  }
}

void World::Internals::run_delayed_calls() {
  auto& delayed = schedule.delayed;
  if (delayed.empty()) return;
  double now = world.time().game_time + kTimeSlack;
  auto first_due = std::find_if(delayed.begin(), delayed.end(), [&](auto& d) { return d.due <= now; });
  if (first_due == delayed.end()) return;
  std::vector<Schedule::DelayedCall> ready;
  std::vector<Schedule::DelayedCall> waiting;
  for (auto& d : delayed) (d.due <= now ? ready : waiting).push_back(std::move(d));
  delayed = std::move(waiting);
  std::sort(ready.begin(), ready.end(),
            [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& d : ready) {
    Component* c = d.target.get();
    if (!c || c->object_->template_) continue;
    // Marked for destruction: it runs once moved out of the dying subtree; the sweep drops it.
    if (c->object_->destroy_pending_) {
      delayed.push_back(std::move(d));
      continue;
    }
    const Method* m = c->find_method(d.method);
    if (!m) continue;
    guarded(*c, d.method, [&] { m->call(*c, std::nullopt); });
  }
}

void World::Internals::run_routines() {
  auto& routines = schedule.routines;
  if (routines.empty()) return;
  const Time& t = world.time();
  size_t n = routines.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines[i].ended) continue;
    Component* c = routines[i].owner;
    if (!c->object_->active_in_hierarchy_) {
      routines[i].ended = true;
      continue;
    }
    // Marked for destruction: no further step, unless it is moved out of the dying subtree.
    if (c->object_->destroy_pending_) continue;
    const auto& wait = routines[i].routine.wait();
    bool next = t.frame > routines[i].frame_at;
    bool ready = false;
    switch (wait.kind) {
      case detail::RoutineWait::Kind::seconds:
        // A NaN or negative wait counts as 0: it resumes next frame rather than never.
        ready = next && t.game_time + kTimeSlack >= routines[i].waited_at + std::max(0.0, double(wait.seconds));
        break;
      case detail::RoutineWait::Kind::external:
        ready = wait.external_ready && *wait.external_ready;
        break;
      default:
        ready = next;
        break;
    }
    if (!ready) continue;
    // The body may start routines (growing the list), so index again after it.
    bool ok = guarded(*c, "routine", [&] { routines[i].routine.resume(); });
    auto& r = routines[i];
    if (!ok || r.routine.done()) {
      r.ended = true;
    } else {
      r.waited_at = t.game_time;
      r.frame_at = t.frame;
    }
  }
  // Ended frames go now that none runs; their locals' destructors may start or end routines,
  // so they leave the list before they are destroyed.
  std::vector<Schedule::RunningRoutine> ended;
  for (auto& r : routines)
    if (r.ended) ended.push_back(std::move(r));
  std::erase_if(routines, [](const Schedule::RunningRoutine& r) { return r.ended; });
  ended.clear();
}

// --- the schedule

void World::Internals::Schedule::add_call(Ref<Component> target, std::string method, double due) {
  delayed.push_back({std::move(target), std::move(method), due, next_call_order++});
}

void World::Internals::Schedule::cancel_calls(const Ref<Component>& target) {
  std::erase_if(delayed, [&](const DelayedCall& d) { return d.target == target; });
}

void World::Internals::Schedule::end_routines_of(const Component& c) {
  for (auto& r : routines)
    if (r.owner == &c) r.ended = true;
}

void World::Internals::Schedule::destroy_routines_of(const Component& c) {
  std::vector<RunningRoutine> gone;
  for (auto& r : routines)
    if (r.owner == &c) gone.push_back(std::move(r));
  if (gone.empty()) return;
  std::erase_if(routines, [&](const RunningRoutine& r) { return r.owner == &c; });
  gone.clear();  // the frames go here, their owner still whole
}

void World::Internals::Schedule::clear() {
  while (!routines.empty() || !delayed.empty()) {
    auto frames = std::move(routines);
    auto calls = std::move(delayed);
    routines.clear();
    delayed.clear();
  }
}

void World::Internals::Schedule::let_go(const Dying&) {
  std::erase_if(delayed, [](const DelayedCall& d) {
    Component* c = d.target.get();
    return !c || c->object_->destroy_pending_;
  });
  // The sweep destroyed their frames with their owners' hooks; one left here is our bug, and
  // still better ended than left pointing at freed memory.
  for (const RunningRoutine& r : routines)
    ENGINE_INVARIANT(!r.owner->object_->destroy_pending_, "routines of dying components went with their hooks");
  std::erase_if(routines, [](const RunningRoutine& r) { return r.owner->object_->destroy_pending_; });
}

void World::Internals::Schedule::each_held(const std::function<void(const SceneObject&)>& held) const {
  for (const RunningRoutine& r : routines) held(*r.owner->object_);
  // Delayed calls hold handles, which read empty once their target is freed.
}

}  // namespace engine
