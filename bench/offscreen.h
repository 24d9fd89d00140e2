#pragma once
// An offscreen 1280 x 720 window and renderer for the benchmarks that draw frames.
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/ttf_glyphs.h"
#include "platform/sdl/window.h"

namespace benchtools {

struct Offscreen {
  engine::Log log;
  platform::SdlWindow window{log, {1280, 720, true, "bench"}};
  std::unique_ptr<platform::GlRenderer> renderer;

  explicit Offscreen(platform::RendererOptions options = {}) {
    if (window.has_gl())
      renderer = platform::GlRenderer::create(log, &platform::SdlWindow::gl_proc, std::make_shared<platform::TtfGlyphs>(log),
                                              options);
  }
  // False, and the benchmark skipped, without a GL context.
  bool ready(benchmark::State& state) {
    if (renderer) return true;
    state.SkipWithError("no OpenGL context");
    return false;
  }
};

}  // namespace benchtools
