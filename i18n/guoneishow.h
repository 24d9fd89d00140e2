#pragma once
// An object shown only in Chinese, with an optional loading cover that appears with it the first
// time in a run of the program (not again when the scene is loaded again).
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/run_static.h"

namespace i18n {

class guoneishow : public engine::ComponentOf<guoneishow> {
 public:
  engine::ObjectRef loading;  // the loading cover; may be unset

  // The cover has been shown in this run.
  static engine::RunStatic<bool> hasshow;

  void on_start() override;
};

}  // namespace i18n
