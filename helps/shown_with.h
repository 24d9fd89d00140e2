#pragma once
// Shows its object's Image only while `follow` is shown (a card's backdrop behind its picture).
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace helps {

class ShownWith : public engine::ComponentOf<ShownWith> {
 public:
  engine::ObjectRef follow;
  void on_frame() override {
    engine::SceneObject* f = follow.get();
    if (auto* image = object().get<engine::Image>()) image->set_enabled(f && f->active_self());
  }
};

}  // namespace helps
