#pragma once
// A self-ad card that shows itself only with its picture: while its picture area is shown but
// neither its picture nor its button's background has come yet, nothing of the card is drawn (a
// card built up piece by piece reads as a blank one); a card shown again shows its last picture
// until the new one replaces it. After `seconds` it shows whatever it has. The backdrop behind
// the picture follows the card.
#include "engine/component.h"
#include "engine/ref.h"

namespace helps {

class PictureFirst : public engine::ComponentOf<PictureFirst> {
 public:
  engine::ObjectRef picture;   // the picture area (an Image), with the rest of the card under it
  engine::ObjectRef button;    // the button whose background comes from a file (an Image)
  engine::ObjectRef backdrop;  // drawn behind the picture while the card shows
  float seconds = 3;

  void on_frame() override;

 private:
  void draw(bool on);
  float shown_for_ = 0;
  int drawn_ = -1;  // as last set: 0 off, 1 on
};

}  // namespace helps
