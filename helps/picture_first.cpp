/*
 * Keeps a card undrawn until its picture and button sprite are there or the wait is over, deciding
 * afresh each frame in on_frame() and applying changes through draw().
 */
#include "helps/picture_first.h"

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace helps {

namespace {

bool has_picture(const engine::ObjectRef& ref) {
  auto* o = ref.get();
  auto* image = o ? o->get<engine::Image>() : nullptr;
  return image && image->sprite;
}

// Switches the components, not the objects: on_frame() reads the area's active_self(), which this
// must leave alone.
void draw_all(engine::SceneObject& o, bool on) {
  if (auto* image = o.get<engine::Image>(); image && image->enabled() != on) image->set_enabled(on);
  if (auto* text = o.get<engine::Text>(); text && text->enabled() != on) text->set_enabled(on);
  for (size_t i = 0; i < o.child_count(); ++i) draw_all(*o.child(i), on);
}

}  // namespace

void PictureFirst::on_frame() {
  auto* area = picture.get();
  const bool shown = area && area->active_self();
  // Back to 0 while hidden, so each showing gets the full wait.
  shown_for_ = shown ? shown_for_ + world().time().real_delta : 0;
  const bool ready = has_picture(picture) && (!button || has_picture(button));
  draw(shown && (ready || shown_for_ >= seconds));
}

void PictureFirst::draw(bool on) {
  if (drawn_ == int(on)) return;
  drawn_ = int(on);
  if (auto* area = picture.get()) draw_all(*area, on);
  if (auto* b = backdrop.get())
    if (auto* image = b->get<engine::Image>()) image->set_enabled(on);
}

}  // namespace helps
