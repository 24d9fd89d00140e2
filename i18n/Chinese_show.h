#pragma once
// Shows its object in one language only: at start and again each time it is enabled, so an
// object enabled in the wrong language switches itself off again.
#include "engine/component.h"

namespace i18n {

class Chinese_show : public engine::ComponentOf<Chinese_show> {
 public:
  enum class showType { chinese_show = 0, english_show = 1 };

  showType chinaShow = showType::chinese_show;

  void on_start() override;
  void on_enable() override;
  // Sets the object active exactly when the current language is the one it is shown in.
  void showorhide();
};

}  // namespace i18n
