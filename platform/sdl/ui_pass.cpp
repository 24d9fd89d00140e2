/*
 * Turns the world's UI entries into one list of triangles and draws it in entry order. draw() runs
 * once a frame: it readies the layout cache, then build() hands each visible entry to image(),
 * raw_image() and text(), which all end in quad(). quad() clips on the CPU instead of with a
 * scissor, so quads with different clips can share a batch, and a new batch starts only where the
 * texture changes. Fetching a picture can make the cache move others, in which case draw() builds
 * the list a second time before uploading it.
 */
#include "platform/sdl/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/object.h"
#include "engine/ui.h"

namespace platform {
namespace {

// The attribute pointers in the constructor and the order of the values in quad() must agree with
// this.
constexpr int kVertexFloats = 9;  // x, y, u, v, layer, r, g, b, a

// Positions are pixels with y upward from the bottom: on a screen 800 wide, x = 0, 400 and 800
// become -1, 0 and 1. The layer is flat because blending between layers would have no meaning.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec3 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
flat out float v_layer;
out vec4 v_color;
void main() {
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
  v_uv = a_uv.xy;
  v_layer = a_uv.z;
  v_color = a_color;
})";

// Glyphs and pictures on the texture cache's layers: one texture, one look-up a pixel.
const char* kArrayFragment = R"(#version 330 core
in vec2 v_uv;
flat in float v_layer;
in vec4 v_color;
uniform sampler2DArray u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, vec3(v_uv, v_layer)) * v_color; })";

// A picture with a texture of its own.
const char* kOwnFragment = R"(#version 330 core
in vec2 v_uv;
flat in float v_layer;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; })";

// The clip as the pixels a scissor of it would keep.
engine::Rect snapped(const engine::Rect& r) {
  // The size is rounded up on its own, not from the far edge: x = 10.6 with width 20.5 becomes x =
  // 10 with width 21.
  return {std::floor(r.x), std::floor(r.y), std::ceil(r.width), std::ceil(r.height)};
}

engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that don't meet give a size of 0, which cut() then rejects.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Cuts the span [a0, a1] to [lo, hi], moving what it samples at its ends along; false when nothing
// is left.
bool cut(float& a0, float& a1, float& t0, float& t1, float lo, float hi) {
  // Swapping the samples along with the ends keeps a mirrored span mirrored.
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(t0, t1);
  }
  const float n0 = std::max(a0, lo), n1 = std::min(a1, hi);
  // This also turns away a span of no length, so the divisions below never see a zero span.
  if (n0 >= n1) return false;
  const float s0 = t0, s1 = t1, span = a1 - a0;
  // A span of 0 to 100 sampling 0 to 1, cut to 25 to 100, then samples 0.25 to 1. The old ends are
  // needed for both results, so a0 and a1 change last.
  t0 = s0 + (s1 - s0) * ((n0 - a0) / span);
  t1 = s0 + (s1 - s0) * ((n1 - a0) / span);
  a0 = n0;
  a1 = n1;
  return true;
}

// The button whose state this Image shows: one on its own object, or the nearest ancestor's
// that names it as its target image.
const engine::Button* button_showing(const engine::SceneObject& obj, const engine::Image& img) {
  // A button that is disabled or shows another image doesn't end the search; it goes on to the
  // root.
  for (const engine::SceneObject* o = &obj; o != nullptr; o = o->parent())
    if (const auto* b = o->get<engine::Button>(); b != nullptr && b->enabled() && b->shown_image() == &img) return b;
  return nullptr;
}

}  // namespace

UiPass::UiPass(const GlFunctions& gl, GlyphAtlas& atlas, AtlasTexture& atlas_texture, TextureCache& textures)
    : gl_(gl), atlas_(atlas), atlas_texture_(atlas_texture), textures_(textures) {
  const std::pair<Program*, const char*> programs[] = {{&array_program_, kArrayFragment},
                                                       {&own_program_, kOwnFragment}};
  for (auto [program, fragment] : programs) {
    program->id = build_program(gl_, kUiVertex, fragment, error_);
    // Leaves before any buffer is made; ready() then gives the reason and draw() does nothing.
    if (!program->id) return;
    program->screen = gl_.GetUniformLocation(program->id, "u_screen");
    program->texture = gl_.GetUniformLocation(program->id, "u_texture");
  }
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kVertexFloats * sizeof(float);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl_.EnableVertexAttribArray(1);
  // Offsets count floats: position at 0, u, v and layer at 2, colour at 5. Both programs share the
  // vertex shader, so one vertex array serves them both.
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
  gl_.BindVertexArray(0);
}

UiPass::~UiPass() {
  // The buffer is made together with the vertex array, so one check covers both.
  if (vao_) {
    gl_.DeleteBuffers(1, &vbo_);
    gl_.DeleteVertexArrays(1, &vao_);
  }
  for (const Program* p : {&array_program_, &own_program_})
    if (p->id) gl_.DeleteProgram(p->id);
}

bool UiPass::ready(std::string& error) const {
  error = error_;
  return array_program_.id != 0 && own_program_.id != 0;
}

UiPass::Source UiPass::source_of(const std::shared_ptr<engine::Texture>& t, float& u0, float& v0, float& u1,
                                 float& v1) {
  // Takes coordinates within the picture, v = 0 on its top row, and rewrites them to where the
  // cache put it: with u0 = 0.25 and du = 0.5 there, 0.5 stays 0.5 and 1 becomes 0.75. A texture
  // of its own has offset 0 and scale 1, so nothing changes.
  const TexturePlace p = textures_.get(t);
  u0 = p.u0 + u0 * p.du;
  u1 = p.u0 + u1 * p.du;
  v0 = p.v0 + v0 * p.dv;
  v1 = p.v0 + v1 * p.dv;
  return {float(p.layer), p.own};
}

void UiPass::quad(const Source& source, Quad q, const std::optional<engine::Rect>& clip, engine::Color color) {
  if (color.a <= 0) return;
  // Works on the by-value copy of the quad, one axis after the other.
  if (clip && (!cut(q.x0, q.x1, q.u0, q.u1, clip->x, clip->x + clip->width) ||
               !cut(q.y0, q.y1, q.v0, q.v1, clip->y, clip->y + clip->height)))
    return;
  // Only the last batch may be extended, or quads would be painted out of order: glyph, page
  // picture, own texture, glyph makes three batches. `first` counts vertices, not floats.
  if (batches_.empty() || batches_.back().own != source.own)
    batches_.push_back({source.own, int(vertices_.size() / kVertexFloats), 0});
  const float corners[4][4] = {{q.x0, q.y0, q.u0, q.v0}, {q.x0, q.y1, q.u0, q.v1}, {q.x1, q.y1, q.u1, q.v1},
                               {q.x1, q.y0, q.u1, q.v0}};
  // Two triangles that share the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 0, 2, 3}) {
    const float* c = corners[i];
    vertices_.insert(vertices_.end(), {c[0], c[1], c[2], c[3], source.layer, color.r, color.g, color.b, color.a});
  }
  batches_.back().count += 6;
}

void UiPass::image(const engine::UiEntry& e, const std::optional<engine::Rect>& clip) {
  const auto* img = e.image;
  if (img == nullptr || !img->enabled()) return;
  std::shared_ptr<engine::Sprite> sprite = img->sprite;
  engine::Color color = img->color;
  if (const auto* button = button_showing(*e.object, *img)) {
    // A button state without a sprite keeps the Image's own, while the tint always replaces the
    // colour.
    if (auto s = button->current_sprite()) sprite = s;
    color = button->current_tint();  // the Image colour times the state tint
  }
  const engine::Rect& r0 = e.screen;
  engine::Vec3 bl{r0.x, r0.y, 0}, tr{r0.x + r0.width, r0.y + r0.height, 0};
  // A plain rectangle samples the atlas's white texel, so it shares a batch with text.
  Source source;
  float u0 = atlas_.white_u(), u1 = u0, v_top = atlas_.white_v(), v_bottom = v_top;
  if (sprite && sprite->texture && sprite->texture->width() > 0 && sprite->texture->height() > 0) {
    const auto& t = *sprite->texture;
    // A sprite rectangle without width stands for the whole texture.
    engine::Rect r = sprite->rect.width > 0 ? sprite->rect : engine::Rect{0, 0, float(t.width()), float(t.height())};
    u0 = r.x / float(t.width());
    u1 = (r.x + r.width) / float(t.width());
    // Sprite rectangles count from the bottom, the cache's v from the top: in a texture 100 high,
    // y = 20 with height 30 gives v_top = 0.5 and v_bottom = 0.8.
    v_top = 1 - (r.y + r.height) / float(t.height());
    v_bottom = 1 - r.y / float(t.height());
    source = source_of(sprite->texture, u0, v_top, u1, v_bottom);
    if (img->preserve_aspect && r.height > 0) {
      // Shrinks the drawn box around its centre to the sprite's aspect.
      engine::Vec3 c = (bl + tr) * 0.5f;
      engine::Vec3 ax{(tr.x - bl.x) * 0.5f, 0, 0}, ay{0, (tr.y - bl.y) * 0.5f, 0};
      float w = engine::length(ax), h = engine::length(ay);
      float aspect = r.width / r.height;
      if (w > 0 && h > 0) {
        // w and h are half sizes, which leaves the ratio the same. A square sprite in a box of 200
        // by 100 has w = 100, h = 50 and aspect 1, so ax is halved and the picture is 100 by 100.
        if (w / h > aspect) ax = ax * (h * aspect / w);
        else ay = ay * (w / aspect / h);
      }
      bl = c - ax - ay;
      tr = c + ax + ay;
    }
  }
  // The first corner is the bottom left, so v_bottom goes with the lower y.
  quad(source, {bl.x, bl.y, tr.x, tr.y, u0, v_bottom, u1, v_top}, clip, color);
}

void UiPass::raw_image(const engine::UiEntry& e, const std::optional<engine::Rect>& clip) {
  const auto* raw = e.raw_image;
  if (raw == nullptr || !raw->enabled()) return;
  const engine::Rect& r = e.screen;
  Source source;
  float u0 = atlas_.white_u(), u1 = u0, v_top = atlas_.white_v(), v_bottom = v_top;
  if (raw->texture && raw->texture->width() > 0 && raw->texture->height() > 0) {
    // The whole texture, top row at v = 0; there is no sprite rectangle to turn over as in
    // image().
    u0 = 0, u1 = 1, v_top = 0, v_bottom = 1;
    source = source_of(raw->texture, u0, v_top, u1, v_bottom);
  }
  quad(source, {r.x, r.y, r.x + r.width, r.y + r.height, u0, v_bottom, u1, v_top}, clip, raw->color);
}

void UiPass::text(const engine::UiEntry& e, const std::optional<engine::Rect>& clip, const std::string& font_path) {
  const auto* t = e.text;
  if (t == nullptr || !t->enabled() || t->text.empty()) return;
  // The text's own font goes first and the pass's font fills in; with neither, nothing is drawn.
  const std::string& path = t->font && !t->font->path.empty() ? t->font->path : font_path;
  if (path.empty()) return;
  const engine::Rect box = e.screen;
  // A size of 14 at scale 1.5 asks for 21 px. Rounding to whole pixels lets nearly equal scales
  // share a layout.
  int px = std::clamp(int(std::lround(float(t->font_size) * e.scale)), 4, 512);
  // While the atlas is full this refers to the cache's scratch layout, which a later get() may
  // overwrite, so it is used up within this call.
  const TextLayout& layout = layouts_.get(atlas_, path, px, t->text, box.width, t->align);
  // Centres the block vertically: a box at y = 10 with height 100 and a layout 40 high give top =
  // 80, so the text runs from 80 down to 40.
  const float left = box.x, top = box.y + box.height * 0.5f + layout.height * 0.5f;
  // Glyphs are cut to the text's own rectangle as well.
  const engine::Rect cut_to = clip ? intersect(box, *clip) : box;
  for (const PlacedGlyph& g : layout.glyphs) {
    quad({}, {left + g.x0, top + g.y0, left + g.x1, top + g.y1, g.glyph->u0, g.glyph->v1, g.glyph->u1, g.glyph->v0},
         cut_to, t->color);
  }
}

void UiPass::build(engine::World& world, const std::string& font_path) {
  // Starting from empty lists lets draw() call this twice in a frame.
  vertices_.clear();
  batches_.clear();
  for (const engine::UiEntry& e : world.ui().entries(world)) {
    if (e.rect == nullptr) continue;
    std::optional<engine::Rect> clip;
    if (e.clipped) {
      // An entry clipped to nothing is dropped before it costs a texture upload or a layout.
      if (e.clip.width <= 0 || e.clip.height <= 0) continue;
      clip = snapped(e.clip);
    }
    // Later quads cover earlier ones, so an entry's text lies over its own pictures.
    image(e, clip);
    raw_image(e, clip);
    text(e, clip, font_path);
  }
}

int UiPass::draw(engine::World& world, const std::string& font_path) {
  if (!array_program_.id || !own_program_.id) return 0;
  layouts_.begin_frame(atlas_.generation());
  // Discards a move from before this frame, such as one by sweep(); every place is fetched anew
  // below, so only moves during the build matter.
  textures_.take_moved();
  build(world, font_path);
  // A picture new this frame made the cache pack its pages anew: the places taken before it moved.
  if (textures_.take_moved()) build(world, font_path);
  // Has to follow the building, whose layouts can add glyphs to the atlas.
  const GLuint array = atlas_texture_.sync();
  if (batches_.empty()) return 0;
  const auto& screen = world.screen();
  // The order of the list alone decides what covers what, so depth is neither tested nor written.
  gl_.Disable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Enable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 1 * 0.5 = 1, where the colour factors would give 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
  // The array on unit 0, pictures of their own on unit 1.
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, array);
  // Unit 1 stays active through the loop over the batches, so its binds reach the unit that
  // own_program_ samples.
  gl_.ActiveTexture(GL_TEXTURE1);
  for (const Program* p : {&array_program_, &own_program_}) {
    // Uniforms belong to a program, so each must be in use while its values are set.
    gl_.UseProgram(p->id);
    gl_.Uniform1i(p->texture, p == &array_program_ ? 0 : 1);
    gl_.Uniform2f(p->screen, float(screen.width), float(screen.height));
  }
  // The loop above leaves own_program_ in use; if its order changes, this must change too, or the
  // first batch could be drawn with the wrong program.
  const Program* in_use = &own_program_;
  for (const Batch& b : batches_) {
    const Program* p = b.own ? &own_program_ : &array_program_;
    if (p != in_use) gl_.UseProgram((in_use = p)->id);
    if (b.own) gl_.BindTexture(GL_TEXTURE_2D, b.own);
    gl_.DrawArrays(GL_TRIANGLES, b.first, b.count);
  }
  // Unit 0 is made active again, but the depth and blend settings stay as set here for whatever
  // draws next.
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindVertexArray(0);
  return int(batches_.size());
}

}  // namespace platform
