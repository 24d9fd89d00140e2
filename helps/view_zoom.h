#pragma once
// The main camera's view of the picture. The camera rides on the pen (it is the pen's child), but
// where it looks is its own: a point of the table (the focus) shown in the middle of the view band
// between the top bar and the palette bar, from a distance. The view follows the pen only when the
// pen comes within a margin of the band's edge (a dead zone), so a picture that fits holds still
// while it is painted and a close-up moves on as the pen nears its edge. A level starts with the
// whole picture in view; the mouse wheel (away from the UI), a two-finger pinch and + / - zoom
// between a close-up and the whole picture, toward the pen; two fingers, the right or middle mouse
// button and the arrow keys pan, as far as the picture reaches. At the win the view eases to the
// whole picture and holds there while the pen lifts. Moving the view while the pointer is held
// shifts the pen's tracked ground point by as much, so a view change never moves or paints by
// itself: the pen follows the finger alone.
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
  float close_distance = 11.4f;  // the close-up, from the camera to the focus
  float play_height = 1;         // the pen's height over the table while painting
  float legible_pixels = 32;     // a cube this wide (at a scale of 1) shows its label well
  float dead_zone = 0.15f;       // the margin at the band's edges where the pen moves the view, of the band's size
  float zoom_rate = 1.6f;        // per second, while + or - is held (natural log of the factor)
  float wheel_factor = 0.85f;    // distance factor per wheel notch
  float key_pan = 0.9f;          // arrow keys: band heights a second

  void on_frame() override;

  // Camera distance now, and the one it eases to.
  float distance() const { return distance_; }
  float target() const { return target_; }
  // The range of the current picture: the close-up and the whole picture.
  float nearest() const { return near_; }
  float farthest() const { return far_; }
  // The table point in the middle of the band.
  engine::Vec3 focus() const { return focus_; }
  // Brings table point `ground` into the view, inside the dead zone, zooming in until a cube is
  // about `legible_pixels` wide (and never under 30 pixels) when the view is farther out (a hint
  // shows its cube this way).
  void bring_into_view(engine::Vec3 ground);
  // The window rectangle (pixels, y up) that holds the whole picture as it is seen now; empty
  // before a picture is framed.
  engine::Rect picture_on_screen() const;

 private:
  struct Band {
    float bottom = 0, top = 0, width = 0, height = 0;  // window pixels, y up
    friend bool operator==(const Band&, const Band&) = default;
  };
  struct Bounds {
    engine::Vec3 min, max;  // world box of the cubes
    bool empty = true;
    engine::Vec3 centre() const { return (min + max) * 0.5f; }
    engine::Vec3 corner(int i) const { return {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z}; }
  };
  // The camera for a focus and a distance, and what it sees.
  struct Eye {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Mat4 view_proj, inverse;
    float screen_w = 1, screen_h = 1;
    engine::Vec3 project(engine::Vec3 p) const;  // screen x, y (pixels, y up) and depth
    engine::Vec3 ground_under(engine::Vec2 screen) const;  // the table point under a screen point
  };
  Band band() const;
  float pitch_at(float d) const;
  engine::Vec3 offset(float d, const Band& b) const;  // camera position relative to the focus
  Eye eye(engine::Vec3 focus, float d) const;
  bool shows(float d, const Band& b, engine::Vec3 focus) const;
  float whole_distance(const Band& b) const;
  float legible_distance(engine::Vec3 at) const;
  void frame_level(bool snap);
  // The player's zoom and pan: true when the view changed.
  bool read_input(float& zoom_by, engine::Vec2& pan_by);
  void zoom_toward(engine::Vec3 anchor, float from, float to);
  void pan(engine::Vec2 pixels);
  void keep_on_picture();
  // The shift of the focus that brings `ground` inside the band's inner region (widened to the
  // picture where the whole picture fits), none when it is there already.
  engine::Vec3 into_zone(engine::Vec3 ground, float margin) const;
  void apply(const Eye& seen);

  engine::ObjectId builder_;
  size_t cubes_ = 0;
  Bounds bounds_;
  Band band_;
  engine::Vec3 focus_, framed_, pen_seen_, look_at_;  // framed_: the focus that shows the whole picture
  Eye seen_;  // the view the pen looked through this frame (the last one applied)
  float distance_ = 0, target_ = 0, near_ = 0, far_ = 0;
  bool zoomed_ = false;   // the player zoomed or panned since the level started
  bool looking_ = false;    // easing toward look_at_
  bool following_ = false;  // easing after the pen, which is out of view
  bool won_ = false;
  double won_at_ = -1e9;    // game time of the win
};

}  // namespace helps
