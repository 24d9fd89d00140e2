#pragma once
// The SDL window with its OpenGL 3.3 core context, and the events it turns into engine input.
#include <string>

#include "engine/log.h"
#include "engine/touch_gestures.h"
#include "engine/world.h"

struct SDL_Window;

namespace platform {

struct WindowConfig {
  int width = 0, height = 0;  // 0: 1280 x 720; the size when not fullscreen
  bool headless = false;      // SDL's offscreen driver: real GL frames, nothing on screen
  std::string title{};        // empty: "cubepaint"
  bool fullscreen = false;    // desktop fullscreen (the display's own mode, no mode change)
};

class SdlWindow {
 public:
  // Opens the window. Without a display it goes headless; without GL it runs with rendering
  // off. Each of these is logged once.
  SdlWindow(engine::Log& log, WindowConfig config = {});
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // A GL context is current and its functions can be loaded.
  bool has_gl() const { return gl_context_ != nullptr; }
  bool headless() const { return headless_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Loader for GlFunctions::load (SDL_GL_GetProcAddress).
  static void* gl_proc(const char* name);

  // Moves pending events into the world's input and screen size; false once the window was
  // closed (or the program asked to quit). F11 and Alt+Enter toggle fullscreen here and go no
  // further.
  bool pump(engine::World& world);
  // Desktop fullscreen on or off; the windowed size is kept for when it ends.
  void set_fullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // The size the window has when not fullscreen (what a next run should open with).
  int windowed_width() const { return windowed_w_; }
  int windowed_height() const { return windowed_h_; }
  // Shows the frame drawn since the last call.
  void present();
  // Whether present() waits for the display's vertical blank (windowed runs start with it on).
  void set_vsync(bool on);

 private:
  engine::Log& log_;
  SDL_Window* window_ = nullptr;
  void* gl_context_ = nullptr;
  bool video_ = false;
  bool headless_ = false;
  int width_ = 1280, height_ = 720;
  int windowed_w_ = 1280, windowed_h_ = 720;
  bool fullscreen_ = false;
  engine::TouchGestures touch_;
};

}  // namespace platform
