#pragma once
// Receiver of reward-video outcomes. A component implements it through
// engine::ComponentOf<MyReceiver, ads::ADCallback>; the ad manager holds it by weak handle.
#include "engine/component.h"

namespace ads {

class ADCallback : public engine::Component {
 public:
  // The video of request `i` was watched to the end.
  virtual void onVideoComplete(int i) = 0;
  // No video could be shown for request `i`.
  virtual void onVideoFailed(int i) = 0;
  // The video of request `i` was closed before the end.
  virtual void onVideoClose(int i) = 0;
  // The video of request `i` started.
  virtual void onVideoShow(int i) = 0;
};

}  // namespace ads
