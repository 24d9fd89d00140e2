#pragma once
// The win hides the pen's body, marker included, and a hidden marker can't be found by its tag:
// a colour picked meanwhile would not reach it. So the marker takes the pen's colour each time it
// shows.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "game/PenController.h"

namespace helps {

class MarkerColour : public engine::ComponentOf<MarkerColour> {
 public:
  engine::Ref<game::PenController> pen;
  void on_enable() override {
    auto* p = pen.get();
    auto* mesh = object().get<engine::MeshRenderer>();
    if (p && mesh) mesh->color = p->activeColor;
  }
};

}  // namespace helps
