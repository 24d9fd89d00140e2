#pragma once
// Hides its object after `seconds` of game time from its first frame (a loading cover, say).
#include <span>

#include "engine/component.h"
#include "engine/object.h"

namespace helps {

class HideAfter : public engine::ComponentOf<HideAfter> {
 public:
  float seconds = 2;
  void on_start() override { invoke("hide", seconds); }
  void hide() { object().set_active(false); }
  std::span<const engine::Method> methods() const override {
    static const engine::Method table[] = {engine::Method("hide", &HideAfter::hide)};
    return table;
  }
};

}  // namespace helps
