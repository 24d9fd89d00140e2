// SDL events into engine input: pointer (y flipped to up-from-the-bottom), touch, keys, dropped
// files, resize, quit; and the window's own keys, F11 and Alt+Enter, which toggle fullscreen.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/keys.h"
#include "engine/world.h"
#include "platform/sdl/window.h"

namespace {

// Feeds made-up SDL events through a real window and reads the result from the world's input. A
// test pushes events onto SDL's queue, calls `pump` to have them translated, checks the input,
// then calls `end_frame`, which clears what lasts one frame, such as scroll, pinch and dropped
// files. Several events pushed before one `pump` count as the same frame. The window is 400 by
// 300, and the expected pointer positions are worked out from that size.
class SdlWindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<platform::SdlWindow>(log_, platform::WindowConfig{400, 300, true, "input"});
    // Skipping in SetUp keeps the test body from running, so no test pushes events without a
    // working queue.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) GTEST_SKIP() << "SDL video could not start here";
  }
  // SDL copies the event, so a local one will do. It returns 1 when queued, 0 when filtered out
  // and a negative number on error, hence the exact comparison.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event mouse_button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
  }
  // Declared before `window_`, which is built with it, and so destroyed after it.
  engine::Log log_;
  engine::World world_;
  std::unique_ptr<platform::SdlWindow> window_;
};

TEST_F(SdlWindowInput, MouseFeedsThePrimaryPointerWithYUp) {
  push(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_TRUE(world_.input().pointer_down());
  EXPECT_TRUE(world_.input().pointer_held());
  // SDL counts y down from the top: 300 - 20 = 280.
  EXPECT_EQ(world_.input().pointer_position(), (engine::Vec2{10, 280}));
  world_.input().end_frame();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 50;
  move.motion.y = 0;
  push(move);
  // Move and release share one frame, and the pointer must end at the release with y at the top
  // edge, 300 - 0 = 300.
  push(mouse_button(SDL_MOUSEBUTTONUP, 50, 0));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_TRUE(world_.input().pointer_released());
  EXPECT_EQ(world_.input().pointer_position(), (engine::Vec2{50, 300}));
}

TEST_F(SdlWindowInput, FirstFingerDrivesThePointerAndASecondMakesAPinch) {
  // SDL gives finger positions as fractions of the window, not pixels: x 0.5 is 200 of 400, and y
  // 0.25 is 75 from the top, so 225 from the bottom.
  auto finger = [](Uint32 type, long id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_TRUE(world_.input().pointer_down());
  EXPECT_EQ(world_.input().pointer_position(), (engine::Vec2{200, 225}));
  world_.input().end_frame();
  // A second finger: the pointer lets go (the pen stops), and spreading the two zooms.
  push(finger(SDL_FINGERDOWN, 8, 0.75f, 0.25f));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_FALSE(world_.input().pointer_held());
  EXPECT_TRUE(world_.input().pointer_released());
  world_.input().end_frame();
  push(finger(SDL_FINGERMOTION, 8, 0.9f, 0.25f));  // 100 -> 160 pixels apart
  push(finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f));
  ASSERT_TRUE(window_->pump(world_));
  // Pinch is the ratio of the new distance to the old: 160 / 100 = 1.6.
  EXPECT_NEAR(world_.input().pinch(), 1.6f, 1e-3f);
  EXPECT_FALSE(world_.input().pointer_held());
  EXPECT_EQ(world_.input().pointer_position(), (engine::Vec2{200, 225}));  // the first finger moved nothing
  world_.input().end_frame();
  // A ratio rests at 1, not 0: no zoom.
  EXPECT_EQ(world_.input().pinch(), 1.0f);
  // One finger left is still the pinch; only a new touch after both are up drives the pointer.
  push(finger(SDL_FINGERUP, 8, 0.9f, 0.25f));
  push(finger(SDL_FINGERMOTION, 7, 0.4f, 0.25f));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_FALSE(world_.input().pointer_held());
  push(finger(SDL_FINGERUP, 7, 0.4f, 0.25f));
  // The last finger up and a new one down arrive in the same `pump`, and the new touch must still
  // count as a fresh press, at 0.25 * 400 = 100 and 300 - 150 = 150.
  push(finger(SDL_FINGERDOWN, 9, 0.25f, 0.5f));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_TRUE(world_.input().pointer_down());
  EXPECT_EQ(world_.input().pointer_position(), (engine::Vec2{100, 150}));
}

TEST_F(SdlWindowInput, TheWheelScrollsAndPlusMinusKeysArrive) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  wheel.wheel.preciseY = 2;
  push(wheel);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other way
  // Only `preciseY` changes here, while `y` stays 2. The flipped event counts negative, so the sum
  // is 2 - 0.5 = 1.5; adding up the whole steps would give 0.
  wheel.wheel.preciseY = 0.5f;
  push(wheel);
  // The key is `=` with no Shift set, yet it must arrive as '+', and the keypad's minus as the
  // plain '-'.
  push(key(SDL_KEYDOWN, SDLK_EQUALS));
  push(key(SDL_KEYDOWN, SDLK_KP_MINUS));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_FLOAT_EQ(world_.input().scroll(), 1.5f);
  EXPECT_TRUE(world_.input().key_down('+'));
  EXPECT_TRUE(world_.input().key_down('-'));
  world_.input().end_frame();
  EXPECT_EQ(world_.input().scroll(), 0.0f);
}

TEST_F(SdlWindowInput, KeysArriveAsLowerCaseAsciiEscapeAs27AndArrowsAsEngineCodes) {
  struct Case {
    SDL_Keycode sym;
    int code;
  } cases[] = {{SDLK_a, 'a'},      {SDLK_n, 'n'},      {SDLK_5, '5'},
               {SDLK_ESCAPE, 27},  {SDLK_RETURN, 13},  {SDLK_SPACE, 32},
               {SDLK_UP, engine::kKeyUp},       {SDLK_DOWN, engine::kKeyDown},
               {SDLK_LEFT, engine::kKeyLeft},   {SDLK_RIGHT, engine::kKeyRight}};
  for (const Case& c : cases) {
    push(key(SDL_KEYDOWN, c.sym));
    ASSERT_TRUE(window_->pump(world_));
    EXPECT_TRUE(world_.input().key_down(c.code)) << c.code;
    push(key(SDL_KEYUP, c.sym));
    // Ends the frame of the press before the release is pumped, so each key goes down and up in
    // separate frames.
    world_.input().end_frame();
    ASSERT_TRUE(window_->pump(world_));
    EXPECT_FALSE(world_.input().key_held(c.code)) << c.code;
  }
}

TEST_F(SdlWindowInput, F11AndAltEnterToggleFullscreenAndGoNoFurther) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
  } cases[] = {{SDLK_F11, KMOD_NONE}, {SDLK_RETURN, KMOD_LALT}, {SDLK_KP_ENTER, KMOD_RALT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    // The window keeps its state from one case to the next, so each case compares with the state
    // it found, not with a fixed value.
    const bool before = window_->fullscreen();
    SDL_Event down = key(SDL_KEYDOWN, c.sym);
    down.key.keysym.mod = c.mod;
    push(down);
    ASSERT_TRUE(window_->pump(world_));
    EXPECT_NE(window_->fullscreen(), before);
    EXPECT_FALSE(world_.input().key_down(13)) << "the toggle is the window's, not the game's";
    // SDL's own window says so too (the one with the GL context, where there is GL).
    if (SDL_Window* sdl = SDL_GL_GetCurrentWindow()) {
      // SDL's desktop fullscreen flag is made of more than one bit, so the masked value is
      // compared with the whole flag, not just with zero.
      EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP,
                window_->fullscreen() ? Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
    }
    world_.input().end_frame();
    // Held down, the key repeats: no toggle back and forth.
    down.key.repeat = 1;
    push(down);
    ASSERT_TRUE(window_->pump(world_));
    EXPECT_NE(window_->fullscreen(), before);
  }
  // Enter alone is the game's.
  push(key(SDL_KEYDOWN, SDLK_RETURN));
  // Read before `pump`, while the key press is still waiting in the queue.
  const bool now = window_->fullscreen();
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_EQ(window_->fullscreen(), now);
  EXPECT_TRUE(world_.input().key_down(13));
}

TEST_F(SdlWindowInput, ADroppedFileArrivesForOneFrameAndDroppedTextNot) {
  auto drop = [](Uint32 type, const char* what) {
    SDL_Event e{};
    e.type = type;
    e.drop.file = SDL_strdup(what);  // SDL hands over a copy the receiver frees
    return e;
  };
  push(drop(SDL_DROPFILE, "/home/me/Pictures/cat photo.jpg"));
  // Dropped text sits between two files to show that it is passed over without losing the file
  // behind it or changing their order.
  push(drop(SDL_DROPTEXT, "some text"));
  push(drop(SDL_DROPFILE, "/tmp/b.png"));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_EQ(world_.input().dropped_files(),
            (std::vector<std::string>{"/home/me/Pictures/cat photo.jpg", "/tmp/b.png"}));
  world_.input().end_frame();
  EXPECT_TRUE(world_.input().dropped_files().empty());
}

TEST_F(SdlWindowInput, ResizeUpdatesTheScreenAndCloseEndsTheRun) {
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  // For this event `data1` is the width and `data2` the height. Only the event is sent, so the new
  // screen size must come from these numbers.
  resize.window.data1 = 800;
  resize.window.data2 = 450;
  push(resize);
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_EQ(world_.screen().width, 800);
  EXPECT_EQ(world_.screen().height, 450);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // A false return from `pump` is how the caller learns that the run is over; the other events in
  // these tests leave it true.
  EXPECT_FALSE(window_->pump(world_));
}

}  // namespace
