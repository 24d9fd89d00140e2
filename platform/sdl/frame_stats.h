#pragma once
// What a drawn frame cost, counted by the renderer's passes.

namespace platform {

struct SceneCounts {
  int triangles = 0;         // sent to GL by the 3D pass
  int grid_cubes = 0;        // cubes, gems and labels drawn as the grid surface
  int grid_gems = 0;
  int grid_labels = 0;
  int instanced_meshes = 0;  // other meshes, one instance each
  int instanced_glyphs = 0;  // glyphs of other labels
  bool grid_ready = false;   // the grid's shaders have run (readied or drawn)
};

struct FrameStats {
  int draw_calls = 0;
  int ui_draw_calls = 0;  // of draw_calls, the UI's
  int ui_pages = 0;       // atlas pages holding the UI's pictures
  SceneCounts scene;
};

}  // namespace platform
