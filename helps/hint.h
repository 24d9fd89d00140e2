#pragma once
// The hint button of the level's top bar. A press glides the pen, and the view with it, to just
// beside the nearest unpainted cube of the selected number (or, when that number is done, of the
// next one that isn't, which it selects), painting nothing on the way, and makes that cube pulse
// for two seconds. The first `free_hints` of a picture cost nothing, then `cost` coins each (the
// "coin" setting); with too few coins the press offers the reward video, whose reward pays for
// the hint. The button shows what the next hint costs, and the bar the coins held.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {
class Text;
}  // namespace engine

namespace helps {

class Hint : public engine::ComponentOf<Hint> {
 public:
  int cost = 10;
  int free_hints = 3;          // per picture
  float glide_seconds = 0.6f;  // the pen's way to the cube
  float pulse_seconds = 2;
  float beside = 0.8f;         // where the pen stops: this far from the cube's middle, in cubes
  engine::Ref<engine::Text> price;  // on the button: what the next hint costs
  engine::Ref<engine::Text> coins;  // the coins held
  engine::ObjectRef ring;           // drawn around the pulsing cube (a UI image under the canvas)

  void on_frame() override;
  // The button's press.
  void give();
  std::span<const engine::Method> methods() const override;

  // What a press does now.
  enum class Offer { none, free, coins, video, too_few };
  Offer offer() const;

 private:
  engine::SceneObject* target(std::string& label) const;
  void glide_to(engine::SceneObject& cube);
  void pulse(float dt);
  void settle_highlight(engine::SceneObject& cube);
  void show_price(Offer o);

  struct State {
    engine::ObjectId builder;
    size_t gems = 0;
    std::string active;
    int coins = 0, hints = 0;
    bool won = false, panel = false;
    int32_t ggtype = 0;
    friend bool operator==(const State&, const State&) = default;
  };
  State state_{{}, size_t(-1), {}, 0, 0, false, false, 0};
  engine::ObjectRef pulsing_;
  float pulse_left_ = 0;
  float glide_left_ = 0;
  int shown_coins_ = -1;
  Offer shown_offer_ = Offer::none;
  int shown_free_ = -1;
};

}  // namespace helps
