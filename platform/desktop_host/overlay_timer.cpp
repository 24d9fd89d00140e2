/*
 * Counts an overlay down in real time, refreshes its text, scales its alpha near the end, then
 * destroys the object and runs done.
 */
#include "platform/desktop_host/overlay_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"

namespace platform {

namespace {

template <class F>
void each_in_tree(engine::SceneObject& o, F&& f) {
  f(o);
  for (size_t i = 0; i < o.child_count(); ++i) each_in_tree(*o.child(i), f);
}

}  // namespace

void OverlayTimer::apply_fade(float k) {
  // Alphas are recorded at the first fade step, and k scales those rather than the current ones,
  // so steps don't compound: 0.8 at k 0.5 gives 0.4.
  if (base_alpha_.empty()) {
    each_in_tree(object(), [&](engine::SceneObject& o) {
      if (auto* i = o.get<engine::Image>()) base_alpha_.emplace_back(engine::Ref<engine::Component>(i), i->color.a);
      if (auto* t = o.get<engine::Text>()) base_alpha_.emplace_back(engine::Ref<engine::Component>(t), t->color.a);
    });
  }
  for (auto& [ref, alpha] : base_alpha_) {
    engine::Component* c = ref.get();
    if (auto* i = dynamic_cast<engine::Image*>(c)) i->color.a = alpha * k;
    if (auto* t = dynamic_cast<engine::Text*>(c)) t->color.a = alpha * k;
  }
}

void OverlayTimer::on_frame() {
  remaining -= world().time().real_delta;
  // Rounding up shows 3 at 2.1 seconds left, and 0 only once time is up.
  if (engine::Text* t = countdown.get())
    t->text = countdown_prefix + std::to_string(std::max(0, int(std::ceil(remaining)))) + countdown_suffix;
  if (fade > 0 && remaining < fade) apply_fade(std::clamp(remaining / fade, 0.0f, 1.0f));
  if (remaining <= 0) {
    // Moved out first, so the callback doesn't depend on this component after destroy.
    auto finish = std::move(done);
    done = nullptr;
    world().destroy(object());
    if (finish) finish();
  }
}

}  // namespace platform
