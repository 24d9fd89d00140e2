#pragma once
// Framing and zoom of the main camera, which rides on the pen (it is the pen's child, so the view
// follows the pen and the win lift carries it up). When a level starts the camera backs off until
// the whole picture lies between the top bar and the palette bar; the mouse wheel (away from the
// UI), a two-finger pinch and the + / - keys then zoom smoothly between a close-up and the whole
// picture. A picture larger than `whole_up_to` starts at the distance where its labels are still
// legible instead. Moving the camera while the pointer is held re-bases the pen's tracked ground
// point by the same shift, so a zoom never moves or paints by itself.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace helps {

class ViewZoom : public engine::ComponentOf<ViewZoom> {
 public:
  engine::ObjectRef top_bar;     // the view band's upper edge is its lower edge (none: the window top)
  engine::ObjectRef bottom_bar;  // the band's lower edge is its upper edge (none: the window bottom)
  float pitch = 58;              // degrees below the horizon, at the close-up
  float far_pitch = 72;          // looking down more steeply from afar: a big picture keeps its depth
  float far_pitch_distance = 70; // distance at which far_pitch is reached
  float close_distance = 11.4f;  // the close-up, from the camera to the point under the pen
  float play_height = 1;         // the pen's height over the table while painting
  float legible_pixels = 22;     // narrowest cube, at a scale of 1, for the start of a big picture
  int whole_up_to = 64;          // pictures up to this many cubes a side start whole
  float zoom_rate = 1.6f;        // per second, while + or - is held (natural log of the factor)
  float wheel_factor = 0.85f;    // distance factor per wheel notch

  void on_frame() override;

  // Camera distance now, and the one it eases to.
  float distance() const { return distance_; }
  float target() const { return target_; }
  // The range of the current picture: the close-up and the whole picture.
  float nearest() const { return near_; }
  float farthest() const { return far_; }

 private:
  struct Band {
    float bottom = 0, top = 0, width = 0, height = 0;  // window pixels, y up
    friend bool operator==(const Band&, const Band&) = default;
  };
  struct Bounds {
    engine::Vec3 min, max;  // world box of the cubes
    bool empty = true;
  };
  Band band() const;
  float pitch_at(float d) const;
  engine::Vec3 offset(float d, const Band& b) const;  // camera position relative to the pen
  bool shows(float d, const Band& b, engine::Vec3 pen_ground) const;
  float whole_distance(const Band& b, engine::Vec3 pen_ground) const;
  float cube_pixels(float d, const Band& b, engine::Vec3 pen_ground) const;
  void frame_level(const Band& b, bool snap);
  void read_input();
  void apply();

  engine::ObjectId builder_;
  size_t cubes_ = 0;
  Bounds bounds_;
  Band band_;
  float distance_ = 0, target_ = 0, near_ = 0, far_ = 0, start_ = 0;
  bool zoomed_ = false;  // the player zoomed since the level started
  bool won_ = false;
};

}  // namespace helps
