#pragma once
// The interstitial-ad SDK of the desktop: a full-window card advertising a made-up game of ours,
// drawn with engine UI objects in a kept canvas on top of everything. It closes itself after a
// few seconds of real time (also headless), or earlier by its close button or Escape.
#include <memory>
#include <string>

#include "engine/ref.h"
#include "engine/services.h"
#include "engine/world.h"

namespace platform {

struct InterstitialCardConfig {
  float seconds = 0;  // how long a card stays up; 0 = 3 s
  int sort_order = 0;  // canvas sort order; 0 = 1100 (over the game and the host's banner, like a phone interstitial)
};

class InterstitialCard : public engine::InterstitialSdk {
 public:
  explicit InterstitialCard(engine::World& world, InterstitialCardConfig config = {});
  // Loads one card; the SDK keeps one loaded from then on.
  void cache() override;
  // Shows the card when one is loaded and none is up; otherwise a log line.
  void show() override;
  // A card is up.
  bool showing() const;
  // Takes the card down now.
  void close();

 private:
  engine::World& world_;
  InterstitialCardConfig config_;
  bool loaded_ = false;
  engine::ObjectRef card_;
};

}  // namespace platform
