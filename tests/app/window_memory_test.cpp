// The window's size and fullscreen outlive the run: a toggle by F11 (as SDL delivers the key) and a
// resize are stored once they hold still, and the next window opens with them; a size given on
// the command line wins, and a stored size no window could have is left out.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/window_memory.h"
#include "engine/testing/memory_settings.h"
#include "engine/world.h"

namespace {

using app::WindowMemory;

SDL_Event key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

TEST(WindowMemory, FullscreenAndSizeAreStoredWhenTheyHoldStillAndRestoredNextRun) {
  engine::MemorySettings settings;
  engine::Log log;
  engine::World world;
  platform::WindowConfig config{.width = 640, .height = 480, .headless = true};
  WindowMemory::restore(config, settings, false);
  EXPECT_FALSE(config.fullscreen);
  EXPECT_EQ(config.width, 640) << "nothing stored yet: the default stays";
  {
    platform::SdlWindow window(log, config);
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) GTEST_SKIP() << "SDL video could not start here";
    WindowMemory memory(settings);
    memory.frame(window, 0);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 900;
    resize.window.data2 = 700;
    SDL_PushEvent(&resize);
    SDL_Event f11 = key(SDLK_F11);
    SDL_PushEvent(&f11);
    ASSERT_TRUE(window.pump(world));
    ASSERT_TRUE(window.fullscreen());
    memory.frame(window, 0.1);
    EXPECT_FALSE(settings.has(WindowMemory::kFullscreenKey)) << "not before it held still";
    memory.frame(window, 0.7);
    EXPECT_EQ(settings.get(WindowMemory::kFullscreenKey), 1);
    EXPECT_EQ(settings.get(WindowMemory::kWidthKey), 900);
    EXPECT_EQ(settings.get(WindowMemory::kHeightKey), 700);
  }
  platform::WindowConfig next{.headless = true};
  WindowMemory::restore(next, settings, false);
  EXPECT_TRUE(next.fullscreen);
  EXPECT_EQ(next.width, 900);
  EXPECT_EQ(next.height, 700);
  platform::SdlWindow window(log, next);
  EXPECT_TRUE(window.fullscreen()) << "the next run opens fullscreen";
  EXPECT_EQ(window.windowed_width(), 900);

  // F11 again, and the run ends before it held still: stored at the exit.
  SDL_Event f11 = key(SDLK_F11);
  SDL_PushEvent(&f11);
  WindowMemory memory(settings);
  memory.frame(window, 0);
  ASSERT_TRUE(window.pump(world));
  memory.frame(window, 0.1);
  memory.flush(window);
  EXPECT_EQ(settings.get(WindowMemory::kFullscreenKey), 0);
}

TEST(WindowMemory, ACommandLineSizeWinsAndAnImpossibleStoredSizeIsLeftOut) {
  engine::MemorySettings settings;
  settings.set(WindowMemory::kWidthKey, 1024);
  settings.set(WindowMemory::kHeightKey, 768);
  platform::WindowConfig given{.width = 800, .height = 600};
  WindowMemory::restore(given, settings, true);
  EXPECT_EQ(given.width, 800);
  EXPECT_EQ(given.height, 600);
  settings.set(WindowMemory::kWidthKey, 100000);
  platform::WindowConfig odd{.width = 1280, .height = 720};
  WindowMemory::restore(odd, settings, false);
  EXPECT_EQ(odd.width, 1280);
  EXPECT_EQ(odd.height, 720);
}

}  // namespace
