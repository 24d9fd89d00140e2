#pragma once
// Test panel: one operation per ad request, wired to buttons by the scene.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class Text;  // engine/ui.h
}  // namespace engine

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
  // Button operations; each makes one ad manager request (nothing without an ad manager).
  void showInsert();                          // showInsertIdIndex(1)
  void showInsertid(const std::string& id);   // showInsertId(id)
  void showInsertSize();                      // showInsertCloseSize(50)
  void showInsertVideo();                     // showFullScreenVideo()
  void showVideo();                           // reward video; the reward adds 1 to "gooditme"
  void showBanner();                          // showBanner()
  void hideBanner();                          // hideBanner()
  void showNative();                          // showNative(30, 10, 40)
  void hidNative();                           // hideNative()
  void showNativeImg();                       // shows `nativeImg`; no request
  void nativeImageBtnClicked();               // nativeImageBtnClicked()
  void onEvent();                             // onEvent("enterGame")
  void slts();                                // showslts(16, none)
  void more();                                // more()
  void yszc();                                // yizc()
  void exitgame();                            // exitGame()
  void enterGameCenter();                     // enterVivoGameCenter; success only logs

 private:
  void reward();
  void show_count();
};

}  // namespace ads
