/*
 * Sets up and ends a world, runs its frames and takes in host messages. step is the centre: it
 * checks the time values, advances the clocks, then runs the stages in a fixed order, mostly
 * through Internals, which holds the queues and flags they share. post_message only queues, under
 * message_mutex, so its text waits for a frame to deliver it.
 */
#include "engine/world.h"

#include <cmath>

#include "engine/physics.h"
#include "engine/printable.h"
#include "engine/services.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world_internals.h"

namespace engine {

World::World(Services services)
    : services_(std::move(services)),
      physics_(std::make_unique<Physics>()),
      tweens_(std::make_unique<Tweens>()),
      ui_(std::make_unique<Ui>()),
      internals_(std::make_unique<Internals>(*this)) {
  fill_default_services(services_, log_);
  log_.set_clock([this] { return time_.real_time; });
}

World::~World() {
  // Handles read empty from here on; objects go without hooks, the world is ending.
  internals_->token.reset();
  internals_->destroy_all();
}

void World::Internals::UiModel::let_go(const Dying&) { ui.let_go(); }

void World::Internals::UiModel::each_held(const std::function<void(const SceneObject&)>& held) const {
  ui.each_held(held);
}

void World::set_services(Services s) {
  if (s.settings) services_.settings = std::move(s.settings);
  if (s.paintings) services_.paintings = std::move(s.paintings);
  if (s.host) services_.host = std::move(s.host);
  if (s.downloader) services_.downloader = std::move(s.downloader);
  if (s.audio) services_.audio = std::move(s.audio);
  if (s.resources) services_.resources = std::move(s.resources);
  if (s.interstitial) services_.interstitial = std::move(s.interstitial);
  if (s.text_measure) services_.text_measure = std::move(s.text_measure);
  if (s.characters) services_.characters = std::move(s.characters);
  if (s.today) services_.today = std::move(s.today);
}

void World::step(float real_dt) {
  auto& in = *internals_;
  // The hook depth is tested as well because hooks can also run between frames, when stepping is
  // false.
  if (in.stepping || in.hooks.hook_depth > 0) {
    log_.write(in.stepping ? "step: called during a frame; ignored" : "step: called from a hook or routine; ignored",
               Severity::warning);
    return;
  }
  // The clocks are running sums: a single NaN added to real_time would stay in it for good.
  if (!std::isfinite(real_dt) || real_dt < 0) {
    log_.write("step: bad frame time " + std::to_string(real_dt) + "; using 0", Severity::warning);
    real_dt = 0;
  }
  if (!std::isfinite(time_.time_scale) || time_.time_scale < 0) {
    log_.write("time scale " + std::to_string(time_.time_scale) + " is not a finite value >= 0; using 0", Severity::warning);
    time_.time_scale = 0;
  }
  in.stepping = true;
  // Components enabled before this frame start in it; later ones start next frame.
  size_t starts_due = in.hooks.to_start.size();

  time_.real_delta = real_dt;
  // With real_dt 0.02 and time_scale 0.5, real_time gains 0.02 and game_time 0.01; at scale 0 only
  // game time stands still.
  time_.delta = real_dt * time_.time_scale;
  time_.real_time += real_dt;
  time_.game_time += time_.delta;
  ++time_.frame;

  in.deliver_messages();
  in.guarded("download callback", [&] { downloader().poll(); });
  in.run_starts(starts_due);
  in.run_physics();
  in.guarded("ui", [&] { ui_->process(*this, input_); });
  in.run_frame_hooks();
  in.run_delayed_calls();
  in.run_routines();
  tweens_->advance(time_.delta);
  in.sweep();
  ENGINE_INVARIANT(in.to_destroy.empty() && in.marked == 0, "nothing stays marked after the sweep");
  in.stepping = false;
  while (in.pending_scene) {
    int index = *in.pending_scene;
    // The request is cleared before the load, so a new one left while the scene is being built
    // survives and is served by the next turn of the loop.
    in.pending_scene.reset();
    in.load_scene_now(index);
  }
  // Comes last, so the UI, the hooks and a scene being loaded all run before this frame's input is
  // closed.
  input_.end_frame();
}

bool World::post_message(std::string object, std::string method, MethodArg arg) {
  auto& in = *internals_;
  // The host's text enters the game here: whatever it holds, the game keeps only valid UTF-8.
  HostMessage m{valid_utf8(object), valid_utf8(method), arg ? MethodArg(valid_utf8(*arg)) : std::nullopt};
  const size_t bytes = Internals::text_bytes(m);
  // Text is validated and measured before the lock is taken, so a long message does not hold up
  // other threads.
  std::lock_guard lock(in.message_mutex);
  // Comparing with the room left avoids a sum that could overflow, and this same test keeps
  // message_bytes within the limit, so the subtraction does not wrap. With 10 bytes left, a
  // message of 10 is taken and one of 11 refused.
  if (in.messages.size() >= kMaxQueuedMessages || bytes > kMaxQueuedMessageBytes - in.message_bytes) {
    ++in.refused_messages;
    return false;
  }
  in.message_bytes += bytes;
  in.messages.push_back(std::move(m));
  return true;
}

void World::set_message_observer(std::function<void(const HostMessage&)> observer) {
  internals_->message_observer = std::move(observer);
}

}  // namespace engine
