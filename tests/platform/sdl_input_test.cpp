// SDL events into engine input: pointer (y flipped to up-from-the-bottom), touch, keys, resize, quit.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/keys.h"
#include "engine/world.h"
#include "platform/sdl/window.h"

namespace {

class SdlWindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<platform::SdlWindow>(log_, platform::WindowConfig{400, 300, true, "input"});
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) GTEST_SKIP() << "SDL video could not start here";
  }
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
  engine::Log log_;
  engine::World world_;
  std::unique_ptr<platform::SdlWindow> window_;
};

TEST_F(SdlWindowInput, MouseFeedsThePrimaryPointerWithYUp) {
  push(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_TRUE(world_.input().pointer_down());
  EXPECT_TRUE(world_.input().pointer_held());
  EXPECT_EQ(world_.input().pointer_position(), (engine::Vec2{10, 280}));
  world_.input().end_frame();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 50;
  move.motion.y = 0;
  push(move);
  push(mouse_button(SDL_MOUSEBUTTONUP, 50, 0));
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_TRUE(world_.input().pointer_released());
  EXPECT_EQ(world_.input().pointer_position(), (engine::Vec2{50, 300}));
}

TEST_F(SdlWindowInput, FirstFingerDrivesThePointer) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 7;
  down.tfinger.x = 0.5f;
  down.tfinger.y = 0.25f;
  push(down);
  SDL_Event other = down;
  other.tfinger.fingerId = 8;
  other.tfinger.x = 0.9f;
  push(other);
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_TRUE(world_.input().pointer_down());
  EXPECT_EQ(world_.input().pointer_position(), (engine::Vec2{200, 225}));
  SDL_Event up = other;
  up.type = SDL_FINGERUP;
  push(up);  // the second finger lifting doesn't release the pointer
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_TRUE(world_.input().pointer_held());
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
    world_.input().end_frame();
    ASSERT_TRUE(window_->pump(world_));
    EXPECT_FALSE(world_.input().key_held(c.code)) << c.code;
  }
}

TEST_F(SdlWindowInput, ResizeUpdatesTheScreenAndCloseEndsTheRun) {
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 800;
  resize.window.data2 = 450;
  push(resize);
  ASSERT_TRUE(window_->pump(world_));
  EXPECT_EQ(world_.screen().width, 800);
  EXPECT_EQ(world_.screen().height, 450);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(window_->pump(world_));
}

}  // namespace
