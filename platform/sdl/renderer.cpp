#include "platform/sdl/renderer.h"

#include "engine/object.h"
#include "engine/render.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/sdl/scene_pass.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/ui_pass.h"

namespace platform {

// The passes and textures hold references to gl and the atlas. Members are destroyed in reverse
// order, so what is used by others must be declared before them.
struct GlRenderer::Parts {
  GlFunctions gl;
  std::unique_ptr<GlyphAtlas> atlas;
  std::unique_ptr<AtlasTexture> atlas_texture;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<ScenePass> scene;
  std::unique_ptr<UiPass> ui;
};

GlRenderer::GlRenderer(engine::Log& log) : log_(log), parts_(std::make_unique<Parts>()) {}

GlRenderer::~GlRenderer() {
  // GL objects go before the functions that free them.
  parts_->ui.reset();
  parts_->scene.reset();
  parts_->atlas_texture.reset();
  parts_->textures.reset();
}

std::unique_ptr<GlRenderer> GlRenderer::create(engine::Log& log, void* (*get_proc)(const char*),
                                               std::shared_ptr<GlyphSource> glyphs, RendererOptions options) {
  std::unique_ptr<GlRenderer> r(new GlRenderer(log));
  Parts& p = *r->parts_;
  std::string missing;
  if (!p.gl.load(get_proc, missing)) {
    log.write("rendering off: OpenGL function " + missing + " not available", engine::Severity::warning);
    return nullptr;
  }
  p.atlas = std::make_unique<GlyphAtlas>(log, std::move(glyphs));
  p.textures = std::make_unique<TextureCache>(p.gl, p.atlas->size());
  p.atlas_texture = std::make_unique<AtlasTexture>(p.gl, *p.atlas, *p.textures);
  p.scene = std::make_unique<ScenePass>(p.gl, *p.atlas, *p.atlas_texture,
                                        ScenePassOptions{.grid = options.grid,
                                                         .grid_min_cubes = options.grid_min_cubes,
                                                         .grid_max_gem_triangles = options.grid_max_gem_triangles,
                                                         .label_fade_from = options.label_fade_from,
                                                         .label_fade_to = options.label_fade_to});
  p.ui = std::make_unique<UiPass>(p.gl, *p.atlas, *p.atlas_texture, *p.textures);
  std::string error;
  if (!p.scene->ready(error) || !p.ui->ready(error)) {
    log.write("rendering off: shaders failed to build (" + error + ")", engine::Severity::warning);
    return nullptr;
  }
  const char* version = reinterpret_cast<const char*>(p.gl.GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(p.gl.GetString(GL_RENDERER));
  log.write(std::string("renderer: OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?"));
  return r;
}

void GlRenderer::draw(engine::World& world) {
  Parts& p = *parts_;
  const GlFunctions& gl = p.gl;
  p.atlas->begin_frame();
  // A picture that replaced another lets the other's GPU copy go at once: a burst of large
  // pictures must not pile up copies of the ones already gone.
  if (++frames_ % 120 == 0 || p.textures->uploaded()) p.textures->sweep();
  width_ = world.screen().width;
  height_ = world.screen().height;
  gl.Viewport(0, 0, width_, height_);
  // What the grid needs the driver to build is built on the second frame: after the first is on
  // screen (the logo cover, in the game), before a level opens; the clear below wipes the dots
  // it draws.
  if (frames_ == 2) p.scene->warm_grid();
  engine::Camera* camera = world.main_camera();
  engine::Color bg = camera ? camera->background : engine::Color{0.1f, 0.1f, 0.12f, 1};
  gl.ClearColor(bg.r, bg.g, bg.b, 1);
  gl.DepthMask(GL_TRUE);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  auto font = world.resources().default_font();
  std::string font_path = font ? font->path : std::string();
  stats_ = {};
  int calls = 0;
  if (camera != nullptr) {
    engine::Mat4 view_proj = camera->projection() * camera->view();
    calls += p.scene->draw(world, view_proj, camera->object().position(), font_path);
    stats_.scene = p.scene->counts();
  }
  stats_.ui_draw_calls = p.ui->draw(world, font_path);
  stats_.draw_calls = calls + stats_.ui_draw_calls;
  stats_.ui_pages = p.textures->page_count();
}

void GlRenderer::finish() const {
  const GlFunctions& gl = parts_->gl;
  gl.Finish();
  // A browser's finish doesn't wait for its GPU process (WebGL queues the frame's commands); a
  // pixel read does.
  if (gl.es) {
    uint8_t pixel[4];
    gl.ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  }
}

std::shared_ptr<engine::Texture> GlRenderer::read_frame() const {
  if (width_ <= 0 || height_ <= 0) return nullptr;
  const GlFunctions& gl = parts_->gl;
  std::vector<uint8_t> bottom_up(size_t(width_) * height_ * 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  std::vector<uint8_t> top_down(bottom_up.size());
  const size_t row = size_t(width_) * 4;
  // GL returns the bottom row first, while the texture wants the top one first: with a height of
  // 3, row 0 is copied from row 2.
  for (int y = 0; y < height_; ++y)
    std::copy_n(bottom_up.data() + size_t(height_ - 1 - y) * row, row, top_down.data() + size_t(y) * row);
  // The frame is opaque even where blending left a smaller alpha.
  for (size_t i = 3; i < top_down.size(); i += 4) top_down[i] = 255;
  return std::make_shared<engine::Texture>("frame", width_, height_, std::move(top_down));
}

}  // namespace platform
