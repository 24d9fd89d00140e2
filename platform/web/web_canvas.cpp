/*
 * Connects the page's canvas to the engine: it creates the WebGL 2 context and turns browser
 * events into engine input. The constructor gives the page a pointer to this object, and the
 * exported cpweb_on_ functions take that pointer back and forward each event to its method. pump()
 * copies the canvas's size to the world's screen, and at() flips y with the height it last took.
 * Fingers go through the touch gestures, while the mouse is followed by the id of its last press.
 */
#include "platform/web/web_canvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include "engine/keys.h"

extern "C" {
int cpweb_input_attach(const char* selector, platform::WebCanvas* target);

// These functions are called from JavaScript only, so without EMSCRIPTEN_KEEPALIVE the linker
// could remove them. Flags cross as integers.
EMSCRIPTEN_KEEPALIVE void cpweb_on_pointer(platform::WebCanvas* c, int kind, int id, int finger, float x, float y) {
  c->pointer(kind, id, finger != 0, x, y);
}
EMSCRIPTEN_KEEPALIVE void cpweb_on_wheel(platform::WebCanvas* c, float notches) { c->wheel(notches); }
EMSCRIPTEN_KEEPALIVE void cpweb_on_pinch(platform::WebCanvas* c, float factor) { c->pinch(factor); }
EMSCRIPTEN_KEEPALIVE int cpweb_on_key(platform::WebCanvas* c, int down, int repeat, const char* name) {
  return c->key(down != 0, repeat != 0, name) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void cpweb_on_blur(platform::WebCanvas* c) { c->blur(); }
}

namespace platform {
namespace {

// The engine's key code of a KeyboardEvent.key, or -1: letters and digits as lower-case ASCII,
// and the keys the game names (the zoom keys '+' and '-', '=' being '+' without shift).
int key_code(const std::string& k) {
  // One byte means one ASCII character; other letters take two or more bytes in UTF-8 and end at
  // -1.
  if (k.size() == 1) {
    char c = k[0];
    // If Shift is let go first, a key goes down as 'A' and comes up as 'a'. Both give 97, so the
    // release finds the key that was pressed.
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c == '=') return '+';
    if (c == ' ') return 32;
    return static_cast<unsigned char>(c) < 128 ? int(c) : -1;
  }
  if (k == "Escape") return 27;
  if (k == "Enter") return 13;
  if (k == "Backspace") return 8;
  if (k == "Tab") return 9;
  if (k == "ArrowUp") return engine::kKeyUp;
  if (k == "ArrowDown") return engine::kKeyDown;
  if (k == "ArrowRight") return engine::kKeyRight;
  if (k == "ArrowLeft") return engine::kKeyLeft;
  return -1;
}

}  // namespace

WebCanvas::WebCanvas(engine::Log& log, engine::World& world, std::string selector)
    : log_(log), world_(world), selector_(std::move(selector)) {
  if (!cpweb_input_attach(selector_.c_str(), this)) {
    log_.write("rendering off: the page has no canvas '" + selector_ + "'", engine::Severity::warning);
    return;
  }
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = false;  // an opaque canvas, as a desktop window is
  a.depth = true;
  a.stencil = false;
  a.antialias = false;
  a.premultipliedAlpha = true;
  // The browser may clear the buffer once it has shown it, so a frame can't count on the last
  // one's pixels.
  a.preserveDrawingBuffer = false;
  a.failIfMajorPerformanceCaveat = false;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(selector_.c_str(), &a);
  // A working handle is positive. On failure context_ stays 0, so has_gl() is false, though input
  // is already attached.
  if (ctx <= 0) {
    log_.write("rendering off: the browser gives no WebGL 2 context (error " + std::to_string(int(ctx)) + ")",
               engine::Severity::warning);
    return;
  }
  emscripten_webgl_make_context_current(ctx);
  context_ = int(ctx);
  // Gives the world the real size at once, in place of the 1280 by 720 the fields start with.
  pump();
}

WebCanvas::~WebCanvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

void* WebCanvas::gl_proc(const char* name) { return emscripten_webgl_get_proc_address(name); }

void WebCanvas::pump() {
  int w = 0, h = 0;
  // When the size can't be read or a side is 0, the last good size stays, so the screen never gets
  // a zero side from here.
  if (emscripten_get_canvas_element_size(selector_.c_str(), &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
  world_.screen().width = width_;
  world_.screen().height = height_;
}

void WebCanvas::pointer(int kind, long id, bool finger, float x, float y) {
  engine::Input& input = world_.input();
  if (finger) {
    // at() turns the page's top-left origin into a bottom-left one: with a height of 720, y = 100
    // becomes 620.
    if (kind == 0) touch_.down(input, id, at(x, y));
    else if (kind == 1) touch_.move(input, id, at(x, y));
    else touch_.up(input, id);
    return;
  }
  if (kind == 0) {
    mouse_ = id;
    input.press(at(x, y));
  } else if (kind == 1) {
    // Moves are passed on whatever their pointer id; only the release is tied to the id that
    // pressed.
    input.move(at(x, y));  // a hovering mouse moves the pointer too, as on the desktop
  } else if (id == mouse_) {
    mouse_ = -1;
    input.release();
  }
}

void WebCanvas::wheel(float notches) { world_.input().add_scroll(notches); }

void WebCanvas::pinch(float factor) { world_.input().add_pinch(factor); }

bool WebCanvas::key(bool down, bool repeat, const std::string& name) {
  const int code = key_code(name);
  if (code < 0) return false;
  // Repeats press nothing again, but the key still counts as taken, so the page gets the same
  // answer for them as for the first press.
  if (!down) world_.input().release_key(code);
  else if (!repeat) world_.input().press_key(code);
  return true;
}

void WebCanvas::blur() {
  world_.input().release_keys();
  // Clearing mouse_ makes a late up event for the same press do nothing, so the press is released
  // once.
  if (mouse_ >= 0) {
    mouse_ = -1;
    world_.input().release();
  }
}

}  // namespace platform
