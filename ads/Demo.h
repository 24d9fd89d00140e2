#pragma once
// Test panel: one operation per ad request, wired to buttons by the scene.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace ads {

class Demo : public engine::ComponentOf<Demo> {
 public:
  engine::Ref<engine::Text> goodnum;  // shows the stored test reward count
  engine::ObjectRef menu;             // the panel's button group
  engine::ObjectRef nativeImg;        // a test picture

  void on_create() override;
  void on_start() override;
  std::span<const engine::Method> methods() const override;

  void hide();  // hides `menu`
  void show();  // shows `menu`
  void showInsert();
  void showInsertid(const std::string& id);
  void showInsertSize();
  void showInsertVideo();
  void showVideo();
  void showBanner();
  void hideBanner();
  void showNative();
  void hidNative();
  void showNativeImg();
  void nativeImageBtnClicked();
  void onEvent();
  void slts();
  void more();
  void yszc();
  void exitgame();
  void enterGameCenter();

 private:
  void reward();
  void show_count();
};

}  // namespace ads
