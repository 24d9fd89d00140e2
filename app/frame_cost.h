#pragma once
// What the frame log records of a drawn frame, from the renderer's counts (both entry points).
#include "drive/frame_log.h"
#include "platform/sdl/frame_stats.h"

namespace app {

inline drive::FrameCost frame_cost(const platform::FrameStats& s) {
  return {.draw_calls = s.draw_calls,
          .triangles = s.scene.triangles,
          .grid_cubes = s.scene.grid_cubes,
          .instanced_meshes = s.scene.instanced_meshes,
          .instanced_glyphs = s.scene.instanced_glyphs};
}

}  // namespace app
