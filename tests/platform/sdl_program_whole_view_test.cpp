// The largest built-in picture, seen whole as a level starts, reads as clean cube tops: the
// program's own frame, offscreen, holds little high-frequency energy over the picture (labels
// too small to read would turn it into dashes and moiré, and so would gaps between cubes
// narrower than a pixel).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "platform/picture/picture_codec.h"
#include "platform/sqlite/open_settings.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Energy {
  double value = 0;  // mean |pixel - its 3 x 3 neighbourhood's mean|, luminance 0..1
  int pixels = 0;
};

// Over the picture's cube tops (the box the dump's cubes span on the screen, inset by two pixels
// so the picture's own outline stays out).
Energy high_frequency(const engine::Texture& f, float l, float t, float r, float b) {
  auto lum = [&](int x, int y) {
    engine::Color c = f.pixel(x, f.height() - 1 - y);  // rows from the top, as the dump counts them
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
  };
  Energy e;
  for (int y = int(t) + 2; y < int(b) - 2; ++y)
    for (int x = int(l) + 2; x < int(r) - 2; ++x) {
      double around = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) around += lum(x + dx, y + dy);
      e.value += std::fabs(lum(x, y) - around / 9);
      ++e.pixels;
    }
  if (e.pixels > 0) e.value /= e.pixels;
  return e;
}

struct Shot {
  std::shared_ptr<engine::Texture> frame;
  float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;  // where the cubes are, window pixels from the top-left
  std::string output;
};

Shot whole_level(const testing_support::TempFolder& dir, const std::string& size, int level) {
  {
    // The first-time drag hint has been seen: nothing lies over the picture.
    engine::Log log;
    platform::open_stores(dir / "data", log).settings->set("drag_hint_done", 1);
  }
  const std::string script = dir / "script.txt", shot = dir / "shot.png", dump = dir / "dump.json";
  std::ofstream(script) << "3.8 level " << level << "\n4.6 key escape\n4.8 dump " << dump << "\n";
  std::string cmd = "env SDL_AUDIODRIVER=dummy " CUBEPAINT_BINARY_DIR "/app/cubepaint --headless --size " + size +
                    " --simulate 4.9 --script " + script + " --screenshot " + shot + " --data-dir " + (dir / "data") + " 2>&1";
  Shot s;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return s;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) s.output.append(buf, n);
  pclose(p);
  auto png = platform::PictureCodec().decode_file(shot);
  s.frame = png.texture;
  std::ifstream in(dump);
  if (!in) return s;
  auto d = nlohmann::json::parse(in);
  for (const auto& o : d["objects"]) {
    if (o["tag"] != "box" || !o.contains("screen")) continue;
    float x = o["screen"][0].get<float>(), y = o["screen"][1].get<float>();
    s.l = std::min(s.l, x), s.r = std::max(s.r, x), s.t = std::min(s.t, y), s.b = std::max(s.b, y);
  }
  return s;
}

// Below this the picture reads as flat tops with the edges between its colours (measured: 0.0005
// at 1280 x 720, 0.0003 at 720 x 1280). Labels drawn however small measure about 0.012, the gaps
// between cubes left open where they are under a pixel about 0.0037.
constexpr double kClean = 0.0015;

TEST(ProgramWholeView, TheLargestBuiltInPictureSeenWholeHoldsNoDashesOrMoire) {
  for (const char* size : {"1280x720", "720x1280", "1080x1920"}) {
    SCOPED_TRACE(size);
    testing_support::TempFolder dir;
    Shot s = whole_level(dir, size, 17);
    if (s.output.find("rendering off") != std::string::npos) GTEST_SKIP() << "no OpenGL here";
    ASSERT_TRUE(s.frame) << s.output;
    ASSERT_GT(s.r - s.l, 200) << "the picture is in the dump";
    Energy e = high_frequency(*s.frame, s.l, s.t, s.r, s.b);
    ASSERT_GT(e.pixels, 40000);
    EXPECT_LT(e.value, kClean) << "high-frequency energy over the picture";
  }
}

}  // namespace
