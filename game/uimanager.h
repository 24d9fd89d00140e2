#pragma once
// Switches between the level panel and the running level.
#include <span>

#include "engine/component.h"
#include "engine/ref.h"

namespace game {

class uimanager : public engine::ComponentOf<uimanager> {
 public:
  engine::ObjectRef lvlpanel;  // the level panel

  // Caches an interstitial.
  void on_start() override;
  // Shows the level panel, pauses the pen, shows an interstitial.
  void backtolvlpaanel();
  // Hides the level panel and resumes the pen.
  void backtolvl();
  std::span<const engine::Method> methods() const override;
};

}  // namespace game
