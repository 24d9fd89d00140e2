#pragma once
// The first-time hint: on the player's first level a hand drags across the view, with a line of
// words in the free space beside, above or below the picture, until the first cube is painted.
// Then it fades and never comes back (a settings key of ours records that). The builder makes the
// card, the hand, the dots and the words.
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace helps {

class DragHint : public engine::ComponentOf<DragHint> {
 public:
  engine::ObjectRef card, hand, pill, top_bar, bottom_bar;
  std::vector<engine::ObjectRef> dots;  // the hand's trail, left to right
  float reach = 150;                    // half the hand's path, canvas units
  // The words' card (canvas units): its font size, and the least it may take to keep off the
  // picture; its widest; the label's inset in it; its height around one line; its distance from
  // the picture and the band's edges.
  int words_size = 26, least_words_size = 20;
  float words_width = 640;
  engine::Vec2 words_inset{32, 12};
  float words_height = 64;
  float gap = 14;

  void on_enable() override;
  void on_frame() override;

 private:
  // Where the words go: the card's centre from the canvas's bottom-left corner, its size and
  // the font size, all canvas units.
  struct Place {
    engine::Vec2 centre, size;
    int font_size = 0;
  };
  void animate(float alpha);
  engine::Routine follow_the_picture();
  std::pair<float, float> band(engine::Vec2 units) const;  // the view band's top and bottom, canvas units
  void place_words();
  Place find_room(engine::Vec2 units, float top, float bottom, engine::Rect picture, const engine::Text& words,
                  float scale);
  float clock_ = 0, fading_ = 0;
  int done_ = -1;  // the settings key, once read
  // What the last place was worked out from: it is measured again only when one of them changes.
  std::vector<float> placed_for_;
  std::string placed_words_, placed_font_;
  Place placed_;
  int written_size_ = 0;  // the font size last given to the words
};

}  // namespace helps
