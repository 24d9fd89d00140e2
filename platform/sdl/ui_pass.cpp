#include "platform/sdl/ui_pass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/object.h"
#include "engine/ui.h"

namespace platform {
namespace {

constexpr int kVertexFloats = 8;  // x, y, u, v, r, g, b, a

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
})";

const char* kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; })";


bool same_clip(const std::optional<engine::Rect>& a, const std::optional<engine::Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

// The button whose state this Image shows: one on its own object, or the nearest ancestor's
// that names it as its target image.
const engine::Button* button_showing(const engine::SceneObject& obj, const engine::Image& img) {
  for (const engine::SceneObject* o = &obj; o != nullptr; o = o->parent())
    if (const auto* b = o->get<engine::Button>(); b != nullptr && b->enabled() && b->shown_image() == &img) return b;
  return nullptr;
}

}  // namespace

UiPass::UiPass(const GlFunctions& gl, GlyphAtlas& atlas, AtlasTexture& atlas_texture, TextureCache& textures)
    : gl_(gl), atlas_(atlas), atlas_texture_(atlas_texture), textures_(textures) {
  program_ = build_program(gl_, kUiVertex, kUiFragment, error_);
  if (!program_) return;
  atlas_marker_ = atlas_texture_.sync();
  screen_uniform_ = gl_.GetUniformLocation(program_, "u_screen");
  texture_uniform_ = gl_.GetUniformLocation(program_, "u_texture");
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kVertexFloats * sizeof(float);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
  gl_.BindVertexArray(0);
}

UiPass::~UiPass() {
  if (!program_) return;
  gl_.DeleteBuffers(1, &vbo_);
  gl_.DeleteVertexArrays(1, &vao_);
  gl_.DeleteProgram(program_);
}

bool UiPass::ready(std::string& error) const {
  error = error_;
  return program_ != 0;
}

void UiPass::quad(GLuint texture, const std::optional<engine::Rect>& clip, const Corner (&c)[4], engine::Color color) {
  if (color.a <= 0) return;
  if (clip && (clip->width <= 0 || clip->height <= 0)) return;
  if (batches_.empty() || batches_.back().texture != texture || !same_clip(batches_.back().clip, clip)) {
    batches_.push_back({texture, clip, int(vertices_.size() / kVertexFloats), 0});
  }
  for (int i : {0, 1, 2, 0, 2, 3})
    vertices_.insert(vertices_.end(), {c[i].x, c[i].y, c[i].u, c[i].v, color.r, color.g, color.b, color.a});
  batches_.back().count += 6;
}

void UiPass::image(const engine::UiEntry& e, const std::optional<engine::Rect>& clip) {
  const auto* img = e.image;
  if (img == nullptr || !img->enabled()) return;
  std::shared_ptr<engine::Sprite> sprite = img->sprite;
  engine::Color color = img->color;
  if (const auto* button = button_showing(*e.object, *img)) {
    if (auto s = button->current_sprite()) sprite = s;
    color = button->current_tint();  // the Image colour times the state tint
  }
  const engine::Rect& r0 = e.screen;
  std::array<engine::Vec3, 4> wc = {engine::Vec3{r0.x, r0.y, 0}, engine::Vec3{r0.x, r0.y + r0.height, 0},
                                    engine::Vec3{r0.x + r0.width, r0.y + r0.height, 0},
                                    engine::Vec3{r0.x + r0.width, r0.y, 0}};  // bl, tl, tr, br
  // A plain rectangle samples the atlas's white texel, so it shares a batch with text.
  GLuint tex = atlas_marker_;
  float u0 = atlas_.white_u(), u1 = u0, v_top = atlas_.white_v(), v_bottom = v_top;
  if (sprite && sprite->texture && sprite->texture->width() > 0 && sprite->texture->height() > 0) {
    const auto& t = *sprite->texture;
    engine::Rect r = sprite->rect.width > 0 ? sprite->rect : engine::Rect{0, 0, float(t.width()), float(t.height())};
    tex = textures_.get(sprite->texture);
    u0 = r.x / float(t.width());
    u1 = (r.x + r.width) / float(t.width());
    v_top = 1 - (r.y + r.height) / float(t.height());
    v_bottom = 1 - r.y / float(t.height());
    if (img->preserve_aspect && r.height > 0) {
      // Shrinks the drawn box around its centre to the sprite's aspect.
      engine::Vec3 c = (wc[0] + wc[2]) * 0.5f;
      engine::Vec3 ax = (wc[3] - wc[0]) * 0.5f, ay = (wc[1] - wc[0]) * 0.5f;
      float w = engine::length(ax), h = engine::length(ay);
      float aspect = r.width / r.height;
      if (w > 0 && h > 0) {
        if (w / h > aspect) ax = ax * (h * aspect / w);
        else ay = ay * (w / aspect / h);
      }
      wc = {c - ax - ay, c - ax + ay, c + ax + ay, c + ax - ay};
    }
  }
  Corner c[4] = {{wc[0].x, wc[0].y, u0, v_bottom},
                 {wc[1].x, wc[1].y, u0, v_top},
                 {wc[2].x, wc[2].y, u1, v_top},
                 {wc[3].x, wc[3].y, u1, v_bottom}};
  quad(tex, clip, c, color);
}

void UiPass::raw_image(const engine::UiEntry& e, const std::optional<engine::Rect>& clip) {
  const auto* raw = e.raw_image;
  if (raw == nullptr || !raw->enabled()) return;
  const engine::Rect& r = e.screen;
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  Corner c[4] = {{x0, y0, 0, 1}, {x0, y1, 0, 0}, {x1, y1, 1, 0}, {x1, y0, 1, 1}};
  GLuint tex = atlas_marker_;
  if (raw->texture && raw->texture->width() > 0 && raw->texture->height() > 0) {
    tex = textures_.get(raw->texture);
  } else {
    for (Corner& k : c) k.u = atlas_.white_u(), k.v = atlas_.white_v();
  }
  quad(tex, clip, c, raw->color);
}

void UiPass::text(const engine::UiEntry& e, const std::optional<engine::Rect>& clip, const std::string& font_path) {
  const auto* t = e.text;
  if (t == nullptr || !t->enabled() || t->text.empty()) return;
  const std::string& path = t->font && !t->font->path.empty() ? t->font->path : font_path;
  if (path.empty()) return;
  const engine::Rect box = e.screen;
  int px = std::clamp(int(std::lround(float(t->font_size) * e.scale)), 4, 512);
  const TextLayout& layout = layouts_.get(atlas_, path, px, t->text, box.width, t->align);
  const float left = box.x, top = box.y + box.height * 0.5f + layout.height * 0.5f;
  for (const PlacedGlyph& g : layout.glyphs) {
    float x0 = left + g.x0, x1 = left + g.x1, y0 = top + g.y0, y1 = top + g.y1;
    float u0 = g.glyph->u0, u1 = g.glyph->u1, vt = g.glyph->v0, vb = g.glyph->v1;
    // Clip to the text's own rectangle, trimming the atlas box with it.
    float cx0 = std::max(x0, box.x), cx1 = std::min(x1, box.x + box.width);
    float cy0 = std::max(y0, box.y), cy1 = std::min(y1, box.y + box.height);
    if (cx0 >= cx1 || cy0 >= cy1) continue;
    auto lerp = [](float a, float b, float f) { return a + (b - a) * f; };
    float fu0 = (cx0 - x0) / (x1 - x0), fu1 = (cx1 - x0) / (x1 - x0);
    float fv0 = (cy0 - y0) / (y1 - y0), fv1 = (cy1 - y0) / (y1 - y0);
    float nu0 = lerp(u0, u1, fu0), nu1 = lerp(u0, u1, fu1);
    float nvb = lerp(vb, vt, fv0), nvt = lerp(vb, vt, fv1);
    Corner c[4] = {{cx0, cy0, nu0, nvb}, {cx0, cy1, nu0, nvt}, {cx1, cy1, nu1, nvt}, {cx1, cy0, nu1, nvb}};
    quad(atlas_marker_, clip, c, t->color);
  }
}

int UiPass::draw(engine::World& world, const std::string& font_path) {
  if (!program_) return 0;
  vertices_.clear();
  batches_.clear();
  layouts_.begin_frame(atlas_.generation());
  for (const engine::UiEntry& e : world.ui().entries(world)) {
    if (e.rect == nullptr) continue;
    std::optional<engine::Rect> clip;
    if (e.clipped) clip = e.clip;
    image(e, clip);
    raw_image(e, clip);
    text(e, clip, font_path);
  }
  if (batches_.empty()) return 0;
  GLuint atlas = atlas_texture_.sync();
  const auto& screen = world.screen();
  gl_.Disable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.UseProgram(program_);
  gl_.Uniform1i(texture_uniform_, 0);
  gl_.Uniform2f(screen_uniform_, float(screen.width), float(screen.height));
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
  gl_.ActiveTexture(GL_TEXTURE0);
  int calls = 0;
  for (const Batch& b : batches_) {
    if (b.clip) {
      gl_.Enable(GL_SCISSOR_TEST);
      gl_.Scissor(GLint(std::floor(b.clip->x)), GLint(std::floor(b.clip->y)), GLsizei(std::ceil(b.clip->width)),
                  GLsizei(std::ceil(b.clip->height)));
    } else {
      gl_.Disable(GL_SCISSOR_TEST);
    }
    gl_.BindTexture(GL_TEXTURE_2D, b.texture == atlas_marker_ ? atlas : b.texture);
    gl_.DrawArrays(GL_TRIANGLES, b.first, b.count);
    ++calls;
  }
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.BindVertexArray(0);
  return calls;
}

}  // namespace platform
