#pragma once
// Texts that fit their boxes: each shown Text whose string, size, box or scale changed gets the
// largest font size, up to the one it was authored with, at which it is drawn inside its box
// without clipping (as the text measure service measures it). Strings and sizes are looked at
// every frame; boxes on a new window size and every few frames, as working them out costs more. Covers every text of the world,
// the host's overlays and later translations included. A text that can't fit even at a quarter
// of its size is logged once and drawn at that size.
#include <string>
#include <unordered_map>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace helps {

class TextFit : public engine::ComponentOf<TextFit> {
 public:
  void on_frame() override;

 private:
  struct Entry {
    engine::Ref<engine::Text> text;
    int authored = 0;  // the size set by whoever wrote the text
    int fitted = 0;    // the size this component set
    std::string string;
    float width = -1, height = -1, scale = -1;
    bool warned = false;
  };
  void fit(engine::Text& t, Entry& e, bool boxes);
  std::unordered_map<const engine::Text*, Entry> entries_;
  int screen_w_ = -1, screen_h_ = -1;
  long frame_ = 0;
};

}  // namespace helps
