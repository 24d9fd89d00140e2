#pragma once
// Daily game-centre entry: the entry button shows at start unless the player entered the game
// centre on today's day of the month.
#include "engine/component.h"
#include "engine/ref.h"

namespace ads {

class VivoScript : public engine::ComponentOf<VivoScript> {
 public:
  engine::ObjectRef gamecenterLayer;  // the game-centre dialog
  engine::ObjectRef btn1;             // entry button, visible while today's entry is open
  engine::ObjectRef btn2;             // second button, hidden after a successful entry

  void on_start() override;
  // Shows the game-centre dialog.
  void clickbtn();
  // Asks the host to enter the game centre.
  void open();
  std::span<const engine::Method> methods() const override;

 private:
  void entered();
};

}  // namespace ads
