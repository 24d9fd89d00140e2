#pragma once
// The page's canvas with its WebGL 2 context, and the browser's pointer, touch, wheel and key
// events on it turned into engine input (js/input.js). The page keeps the canvas's drawing
// buffer at the size it is shown at times the device pixel ratio; the world's screen follows it.
#include <string>

#include "engine/log.h"
#include "engine/touch_gestures.h"
#include "engine/world.h"

namespace platform {

class WebCanvas {
 public:
  // The canvas found by CSS `selector`; without it, or without WebGL 2, rendering is off (logged).
  WebCanvas(engine::Log& log, engine::World& world, std::string selector = "#cubepaint-canvas");
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  bool has_gl() const { return context_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Loader for GlFunctions::load.
  static void* gl_proc(const char* name);
  // Takes the canvas's current size into the world's screen.
  void pump();

  // Events from the page (canvas pixels, origin top-left). kind: 0 down, 1 move, 2 up.
  void pointer(int kind, long id, bool finger, float x, float y);
  void wheel(float notches);
  void pinch(float factor);
  // A key by the browser's KeyboardEvent.key; true when the game takes it.
  bool key(bool down, bool repeat, const std::string& name);
  // The page lost the focus: held keys and the mouse are let go.
  void blur();

 private:
  engine::Vec2 at(float x, float y) const { return {x, float(height_) - y}; }
  engine::Log& log_;
  engine::World& world_;
  std::string selector_;
  int context_ = 0;
  int width_ = 1280, height_ = 720;
  long mouse_ = -1;  // the pointer id of the mouse button held
  engine::TouchGestures touch_;
};

}  // namespace platform
