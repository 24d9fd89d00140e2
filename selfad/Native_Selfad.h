#pragma once
// A self-promotion ad inside the game's own interface. Each time it is enabled it measures its
// picture area and click button on the screen, sends both rectangles to the host through the ad
// manager, and shows the descriptor the host answers with: caption, logo, main picture (or icon).
// Whenever one panel gets a descriptor, the picture areas of the others are hidden.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {
class Image;  // engine/ui.h
class Text;  // engine/ui.h
}  // namespace engine

namespace selfad {

// A rectangle by its centre: x, y the centre, in screen pixels (origin bottom-left).
struct CentredRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class Native_Selfad : public engine::ComponentOf<Native_Selfad> {
 public:
  // --- scene values
  engine::Ref<engine::Text> adtext;  // caption of the click button ("clickBnText")
  engine::Ref<engine::Image> logo;
  engine::Ref<engine::Image> bg;     // picture area; its object shown or hidden is the panel's state
  engine::ObjectRef clickBtn;        // optional; its Image gets the button background
  std::string posid = "0";
  int32_t adIndex = 0;
  std::string btnbgname;             // button background: <streaming assets>/<btnbgname>.png

  // Every panel enabled so far, by its own object. Entries stay; dead ones are skipped.
  static std::vector<std::pair<engine::ObjectRef, engine::Ref<Native_Selfad>>> allAd;

  // --- state
  float sw = 0, sh = 0;  // size of the canvas in canvas units, measured at each enable
  std::optional<std::string> adstr;
  std::optional<std::string> btnstr;

  void on_enable() override;
  std::span<const engine::Method> methods() const override;

  // Request step: loads the button background, measures both rectangles, asks the ad manager.
  void iv();
  // Runs the request step again at once.
  void flushAd();
  // Reports the click to the host and hides the picture area.
  void onAdClick();
  // The host's answer: caption, logo and main picture or icon; hides the other panels.
  void on_descriptor(const engine::MethodArg& s);
  // "left;top;width;height" of a UI object in screen pixels from the top-left corner.
  std::string tran(engine::SceneObject& go);
  // Routine: fetches the picture at `url` into `_Image`; a refused or failed fetch changes nothing.
  engine::Routine loadImg(engine::Ref<engine::Image> _Image, std::string url);
  // Routine: loads <streaming assets>/<btnname>.png into `_Image`.
  engine::Routine loadBtnbg(engine::Ref<engine::Image> _Image, std::string btnname);
  // Centre and size of a UI object in screen pixels, also written to the log.
  CentredRect GetScreenCoordinates(engine::SceneObject& uiElement);
  // Picture-name format test; every name passes.
  bool imageGeshe(const std::string& gs);

 private:
  // `descriptor`: the number of the descriptor whose picture this is (none for the button
  // background); a picture that arrives after a newer descriptor is dropped.
  engine::Routine fetch_into(engine::Ref<engine::Image> image, std::string url, std::optional<uint64_t> descriptor);
  void start_download(engine::Routine r);
  void log(std::string line);

  uint64_t descriptors_ = 0;  // non-empty descriptors received so far
};

}  // namespace selfad
