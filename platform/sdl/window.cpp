/*
 * Brings up SDL video, a window and a GL context in steps that can each fail; video_, window_ and
 * gl_context_ record how far that got, and pump, present, the setters and the destructor test them
 * before acting. pump then drains SDL's event queue into the world's input, and present swaps the
 * buffers. SDL counts y downward from the top edge while the input gets it upward from the bottom,
 * so pump flips positions with the current height. Size events update width_ and height_, and the
 * windowed size follows them outside fullscreen.
 */
#include "platform/sdl/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/keys.h"

namespace platform {
namespace {

bool has_display() {
  // A variable that is set but empty counts as no display.
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != 0) || (w != nullptr && *w != 0);
}

// Lower-case ASCII for letters and digits, and the few control keys the game names.
int key_code(SDL_Keycode sym) {
  // SDL's key codes for letters are the lower-case characters whatever Shift does, so no case
  // folding is needed.
  if ((sym >= 'a' && sym <= 'z') || (sym >= '0' && sym <= '9')) return int(sym);
  switch (sym) {
    case SDLK_ESCAPE: return engine::kKeyEscape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return engine::kKeyEnter;
    case SDLK_SPACE: return engine::kKeySpace;
    case SDLK_BACKSPACE: return engine::kKeyBackspace;
    case SDLK_TAB: return engine::kKeyTab;
    // The zoom keys: '=' is '+' without shift on most layouts.
    case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: return '+';
    case SDLK_MINUS: case SDLK_KP_MINUS: return '-';
    case SDLK_UP: return engine::kKeyUp;
    case SDLK_DOWN: return engine::kKeyDown;
    case SDLK_RIGHT: return engine::kKeyRight;
    case SDLK_LEFT: return engine::kKeyLeft;
    // Other ASCII keys pass through as they are. SDL's codes for keys without a character, such as
    // F5, lie far above 127 and give -1, which pump drops.
    default: return sym > 0 && sym < 128 ? int(sym) : -1;
  }
}

// The desktop's fullscreen keys: F11, and Alt+Enter (either Alt, either Enter).
bool toggles_fullscreen(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

// Keeps the GL driver libraries loaded until the process ends. Unloaded at SDL's video quit,
// their remaining allocations would show up in leak reports as frames of an unknown module,
// which no suppression can name.
void pin_gl_drivers() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const char* n = info->dlpi_name;
        // Substring matches on the library's path.
        if (n != nullptr && (std::strstr(n, "dri") || std::strstr(n, "EGL") || std::strstr(n, "GLX") ||
                             std::strstr(n, "gallium") || std::strstr(n, "LLVM") || std::strstr(n, "libGL")))
          static_cast<std::vector<std::string>*>(out)->push_back(n);
        // Zero continues the walk over the loaded objects; any other value would end it.
        return 0;
      },
      &names);
  // RTLD_NOLOAD loads nothing new, it just finds a library that is already there, and
  // RTLD_NODELETE then marks it to stay. The handles need no dlclose.
  for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

SdlWindow::SdlWindow(engine::Log& log, WindowConfig config) : log_(log) {
  width_ = config.width > 0 ? config.width : 1280;
  height_ = config.height > 0 ? config.height : 720;
  windowed_w_ = width_;
  windowed_h_ = height_;
  headless_ = config.headless;
  if (!headless_ && !has_display()) {
    log_.write("no display found: running headless");
    headless_ = true;
  }
  // Reads headless_ at the time of the call, so the second attempt below picks the offscreen
  // driver. The variable must be set before SDL starts video, which is when SDL chooses its
  // driver; the 1 overwrites a value from the environment.
  auto init_video = [&] {
    if (headless_) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  };
  video_ = init_video();
  if (!video_ && !headless_) {
    log_.write(std::string("no window system (") + SDL_GetError() + "): running headless");
    headless_ = true;
    video_ = init_video();
  }
  if (!video_) {
    log_.write(std::string("rendering off: SDL video unavailable (") + SDL_GetError() + ")", engine::Severity::warning);
    return;
  }
  // These attributes shape the window's pixel format and the context, so they have to be set
  // before both are created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | (headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
  std::string title = config.title.empty() ? "cubepaint" : config.title;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, flags);
  if (window_ == nullptr) {
    log_.write(std::string("rendering off: no window (") + SDL_GetError() + ")", engine::Severity::warning);
    return;
  }
  gl_context_ = SDL_GL_CreateContext(window_);
  if (gl_context_ == nullptr) {
    log_.write(std::string("rendering off: no OpenGL 3.3 core context (") + SDL_GetError() + ")", engine::Severity::warning);
    return;
  }
  // Runs once the context exists, because creating it is what loads the drivers to be pinned.
  pin_gl_drivers();
  // Headless frames never reach a screen: don't wait for a vertical blank.
  SDL_GL_SetSwapInterval(headless_ ? 0 : 1);
  if (config.fullscreen) set_fullscreen(true);
}

void SdlWindow::set_fullscreen(bool on) {
  if (window_ == nullptr || on == fullscreen_) return;
  // The resulting size event is handled in a later poll, when fullscreen_ already has its new
  // value: entering leaves the windowed size alone, leaving updates it. On failure fullscreen_
  // stays unchanged, so the next toggle tries the same switch again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_.write(std::string("fullscreen not ") + (on ? "entered: " : "left: ") + SDL_GetError(), engine::Severity::warning);
    return;
  }
  fullscreen_ = on;
  log_.write(on ? "fullscreen" : "windowed");
}

void SdlWindow::set_vsync(bool on) {
  // Without a context this does nothing, and headless runs keep an interval of 0 even when `on` is
  // true.
  if (gl_context_ != nullptr && SDL_GL_SetSwapInterval(on && !headless_ ? 1 : 0) != 0)
    log_.write(std::string("vertical sync not changed: ") + SDL_GetError(), engine::Severity::warning);
}

SdlWindow::~SdlWindow() {
  // Torn down in reverse order of creation: the context goes before its window, and both before
  // the video subsystem. SDL counts subsystem starts, so the quit must match a start that
  // succeeded.
  if (gl_context_ != nullptr) SDL_GL_DeleteContext(gl_context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last SDL user frees SDL's own state too (its per-thread error text).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void* SdlWindow::gl_proc(const char* name) { return SDL_GL_GetProcAddress(name); }

bool SdlWindow::pump(engine::World& world) {
  world.screen().width = width_;
  world.screen().height = height_;
  // Without video there are no events to read; returning true lets the program carry on without a
  // window.
  if (!video_) return true;
  bool open = true;
  engine::Input& input = world.input();
  // Uses the height at the time of the call, so events after a resize in the same drain use the
  // new one. With a height of 720, y = 20 becomes 700.
  auto flip = [&](float y) { return float(height_) - y; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on after a quit, so events still queued reach the input before false is
        // returned.
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0) {
          width_ = e.window.data1;
          height_ = e.window.data2;
          if (!fullscreen_) {
            windowed_w_ = width_;
            windowed_h_ = height_;
          }
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          open = false;
        }
        break;
      // The left button is the pointer; the right and middle ones drag the view.
      case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touches; they are skipped here and below, or one
        // finger would count both as pointer and as touch.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.press({float(e.button.x), flip(float(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.move({float(e.motion.x), flip(float(e.motion.y))});
        // Movement needs its sign changed but no offset: 5 pixels down is yrel = 5 and pans by -5.
        if (e.motion.state & (SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) input.add_pan({float(e.motion.xrel), -float(e.motion.yrel)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) input.release();
        break;
      case SDL_MOUSEWHEEL:
        // A flipped wheel reports reversed values, so negating them gives the same sign for both
        // settings.
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
          input.add_scroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
        break;
      // Touch positions are fractions of the window.
      case SDL_FINGERDOWN:
        // In a 1280 x 720 window, a touch at (0.5, 0.25) is 640 across and 180 down, which flips
        // to (640, 540).
        touch_.down(input, long(e.tfinger.fingerId), {e.tfinger.x * float(width_), flip(e.tfinger.y * float(height_))});
        break;
      case SDL_FINGERMOTION:
        touch_.move(input, long(e.tfinger.fingerId), {e.tfinger.x * float(width_), flip(e.tfinger.y * float(height_))});
        break;
      case SDL_FINGERUP:
        touch_.up(input, long(e.tfinger.fingerId));
        break;
      case SDL_KEYDOWN:
        // A held key counts as one press, and holding F11 doesn't flicker between the modes.
        if (e.key.repeat) break;
        if (toggles_fullscreen(e.key.keysym)) {
          set_fullscreen(!fullscreen_);
          break;
        }
        if (int k = key_code(e.key.keysym.sym); k >= 0) input.press_key(k);
        break;
      case SDL_KEYUP:
        if (int k = key_code(e.key.keysym.sym); k >= 0) input.release_key(k);
        break;
      // A dropped file is a level to add; dropped text is not wanted, but SDL hands it over too.
      case SDL_DROPFILE:
      case SDL_DROPTEXT:
        // SDL allocates this string and leaves freeing it to the receiver, for both event types.
        if (e.drop.file != nullptr) {
          if (e.type == SDL_DROPFILE) input.drop_file(e.drop.file);
          SDL_free(e.drop.file);
        }
        break;
      default:
        break;
    }
  }
  // Written again because a size event in the loop may have changed it since the start of the
  // call.
  world.screen().width = width_;
  world.screen().height = height_;
  return open;
}

void SdlWindow::present() {
  if (window_ != nullptr && gl_context_ != nullptr) SDL_GL_SwapWindow(window_);
}

}  // namespace platform
