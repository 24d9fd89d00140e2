/*
 * Draws the 3D part of a frame in three steps: the cube grid, the remaining meshes instanced by
 * kind, then the remaining labels as instanced glyph quads. draw first collects the frame's
 * components into meshes_left_ and labels_left_, which draw_meshes and draw_labels turn into flat
 * float arrays for the instance buffers. The order of those floats, the attribute offsets set in
 * the constructor and the locations in the shaders must change together. A nonzero label_program_
 * stands for the whole pass having been built, and drawing does nothing without it.
 */
#include "platform/sdl/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeinfo>

#include "engine/object.h"
#include "engine/render.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/shading.h"

namespace platform {
namespace {

// Per-instance data of a mesh: world matrix, colour, lit flag, highlight.
constexpr int kMeshInstanceFloats = 22;
// Per-glyph data of a label: the label's world matrix, glyph rectangle (local), uv box, colour.
constexpr int kGlyphInstanceFloats = 28;
// Labels are rasterised at this pixel size and scaled to their world size.
constexpr int kLabelPixels = LabelSheet::kLabelPixels;

// A mat4 attribute takes four locations, so i_model fills 2 to 5 and the colour starts at 6.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 i_model;
layout(location = 6) in vec4 i_color;
layout(location = 7) in float i_lit;
layout(location = 8) in float i_highlight;
uniform mat4 u_view_proj;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
out float v_lit;
out float v_highlight;
void main() {
  vec4 w = i_model * vec4(a_pos, 1.0);
  gl_Position = u_view_proj * w;
  v_world = w.xyz;
  v_normal = mat3(i_model) * a_normal;
  v_color = i_color;
  v_lit = i_lit;
  v_highlight = i_highlight;
})";

// Directional light plus ambient; normals are turned toward the eye so winding doesn't matter.
const char* kMeshFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
in float v_lit;
in float v_highlight;
out vec4 o_color;
void main() {
  o_color = vec4(shade(v_color.rgb, v_highlight, v_lit > 0.5, normalize(v_normal), v_world), v_color.a);
})";

// a_corner is 0 or 1 on each axis, so mix picks one edge of the rectangle and the matching edge of
// the uv box; one shared quad thus serves all glyphs.
const char* kLabelVertex = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 1) in mat4 i_model;
layout(location = 5) in vec4 i_rect;
layout(location = 6) in vec4 i_uv;
layout(location = 7) in vec4 i_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec2 p = mix(i_rect.xy, i_rect.zw, a_corner);
  gl_Position = u_view_proj * (i_model * vec4(p, 0.0, 1.0));
  v_uv = mix(i_uv.xy, i_uv.zw, a_corner);
  v_color = i_color;
})";

const char* kLabelFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2DArray u_atlas;  // the glyph atlas on layer 0
out vec4 o_color;
void main() {
  float a = texture(u_atlas, vec3(v_uv, 0.0)).a * v_color.a;
  if (a < 0.01) discard;
  o_color = vec4(v_color.rgb, a);
})";

// Feeds the matrix as four vec4 columns: with first = 2 and offset 0, locations 2, 3, 4 and 5 read
// from bytes 0, 16, 32 and 48. The target vertex array and the instance buffer must be bound
// before the call, because VertexAttribPointer records both.
void mat4_attribute(const GlFunctions& gl, GLuint first, GLsizei stride, size_t offset) {
  for (GLuint c = 0; c < 4; ++c) {
    gl.EnableVertexAttribArray(first + c);
    gl.VertexAttribPointer(first + c, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offset + c * 4 * sizeof(float)));
    // Divisor 1 advances the column once per instance instead of once per vertex.
    gl.VertexAttribDivisor(first + c, 1);
  }
}

void instance_attribute(const GlFunctions& gl, GLuint loc, int size, GLsizei stride, size_t offset) {
  gl.EnableVertexAttribArray(loc);
  gl.VertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  gl.VertexAttribDivisor(loc, 1);
}

}  // namespace

ScenePass::ScenePass(const GlFunctions& gl, GlyphAtlas& atlas, AtlasTexture& atlas_texture, ScenePassOptions options)
    : gl_(gl),
      atlas_(atlas),
      atlas_texture_(atlas_texture),
      options_(options),
      cells_({.min_cubes = options.grid_min_cubes}),
      sheet_(gl, atlas),
      grid_(gl, {.max_gem_triangles = options.grid_max_gem_triangles,
                 .label_fade_from = options.label_fade_from,
                 .label_fade_to = options.label_fade_to}) {
  // GLSL wants #version first and the uniforms declared before the code that uses them, so the
  // header is put in front here; kMeshFragment has no version line and gets shade() from
  // shading_glsl().
  const std::string mesh_fragment =
      "#version 330 core\nuniform vec3 u_to_light;\nuniform vec3 u_eye;\n" + shading_glsl() + kMeshFragment;
  mesh_program_ = build_program(gl_, kMeshVertex, mesh_fragment.c_str(), error_);
  // Built only after the mesh program, so a nonzero label_program_ implies that both exist.
  if (mesh_program_) label_program_ = build_program(gl_, kLabelVertex, kLabelFragment, error_);
  if (!label_program_) return;
  // The grid's shaders count even when options_.grid is off. Zeroing label_program_ makes ready()
  // report the failure and draw() return early.
  if (!grid_.ready(error_)) {
    gl_.DeleteProgram(label_program_);
    label_program_ = 0;
    return;
  }
  mesh_u_ = {gl_.GetUniformLocation(mesh_program_, "u_view_proj"), gl_.GetUniformLocation(mesh_program_, "u_to_light"),
             gl_.GetUniformLocation(mesh_program_, "u_eye")};
  label_view_proj_ = gl_.GetUniformLocation(label_program_, "u_view_proj");
  label_atlas_ = gl_.GetUniformLocation(label_program_, "u_atlas");

  // 22 floats make 88 bytes: the matrix in floats 0 to 15, the colour in 16 to 19, lit at 20 and
  // highlight at 21, in the order draw_meshes appends them.
  const GLsizei mesh_stride = kMeshInstanceFloats * sizeof(float);
  for (int k = 0; k < kMeshKindCount; ++k) {
    std::vector<MeshVertex> v = build_mesh(static_cast<engine::MeshKind>(k));
    MeshBuffers& m = meshes_[k];
    m.vertex_count = int(v.size());
    gl_.GenVertexArrays(1, &m.vao);
    gl_.BindVertexArray(m.vao);
    gl_.GenBuffers(1, &m.vertices);
    gl_.BindBuffer(GL_ARRAY_BUFFER, m.vertices);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    gl_.GenBuffers(1, &m.instances);
    // From here the attribute pointers refer to the instance buffer; those for position and normal
    // keep the vertex buffer that was bound when they were set.
    gl_.BindBuffer(GL_ARRAY_BUFFER, m.instances);
    mat4_attribute(gl_, 2, mesh_stride, 0);
    instance_attribute(gl_, 6, 4, mesh_stride, 16 * sizeof(float));
    instance_attribute(gl_, 7, 1, mesh_stride, 20 * sizeof(float));
    instance_attribute(gl_, 8, 1, mesh_stride, 21 * sizeof(float));
  }

  const float corners[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  // 28 floats make 112 bytes: the matrix at float 0, the rectangle at 16, the uv box at 20 and the
  // colour at 24.
  const GLsizei glyph_stride = kGlyphInstanceFloats * sizeof(float);
  gl_.GenVertexArrays(1, &label_vao_);
  gl_.BindVertexArray(label_vao_);
  gl_.GenBuffers(1, &label_corners_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, label_corners_);
  gl_.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  gl_.GenBuffers(1, &label_instances_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, label_instances_);
  mat4_attribute(gl_, 1, glyph_stride, 0);
  instance_attribute(gl_, 5, 4, glyph_stride, 16 * sizeof(float));
  instance_attribute(gl_, 6, 4, glyph_stride, 20 * sizeof(float));
  instance_attribute(gl_, 7, 4, glyph_stride, 24 * sizeof(float));
  gl_.BindVertexArray(0);
}

ScenePass::~ScenePass() {
  for (auto& m : meshes_) {
    gl_.DeleteBuffers(1, &m.vertices);
    gl_.DeleteBuffers(1, &m.instances);
    gl_.DeleteVertexArrays(1, &m.vao);
  }
  gl_.DeleteBuffers(1, &label_corners_);
  gl_.DeleteBuffers(1, &label_instances_);
  gl_.DeleteVertexArrays(1, &label_vao_);
  if (mesh_program_) gl_.DeleteProgram(mesh_program_);
  if (label_program_) gl_.DeleteProgram(label_program_);
}

bool ScenePass::ready(std::string& error) const {
  error = error_;
  return label_program_ != 0;
}

void ScenePass::set_state() {
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  // World space is left-handed (x right, y up, z forward), so the view mirrors: an outward
  // face, wound counter-clockwise in right-handed terms, reaches the screen clockwise.
  gl_.FrontFace(GL_CW);
  gl_.CullFace(GL_BACK);
  gl_.DepthMask(GL_TRUE);
  gl_.Enable(GL_BLEND);
  // Alpha uses a source factor of ONE so that an opaque target stays opaque: 0.5 over 1 gives 0.5
  // + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Runs at most once, and not at all if draw has already shown a grid. What it draws lands in the
// current framebuffer, so the caller has to clear afterwards.
void ScenePass::warm_grid() {
  if (!label_program_ || !options_.grid || grid_warm_) return;
  grid_warm_ = true;
  set_state();
  grid_.warm(sheet_);
}

int ScenePass::draw(engine::World& world, const engine::Mat4& view_proj, engine::Vec3 eye,
                    const std::string& font_path) {
  counts_ = {};
  if (!label_program_) return 0;
  // Has to precede gather, which works with the sheet: a new font empties it and voids the layer
  // indices.
  sheet_.set_font(font_path);
  if (options_.grid) {
    cells_.gather(world, sheet_, meshes_left_, labels_left_);
  } else {
    for (engine::Component* c : world.components_of(typeid(engine::MeshRenderer)))
      if (c->active_and_enabled()) meshes_left_.push_back(static_cast<const engine::MeshRenderer*>(c));
    for (engine::Component* c : world.components_of(typeid(engine::Label3D)))
      if (c->active_and_enabled()) labels_left_.push_back(static_cast<const engine::Label3D*>(c));
  }

  set_state();
  // Points from a surface toward the light: mostly up, to the left and toward -z. The grid and the
  // mesh program get the same vector, so both are lit alike.
  const engine::Vec3 to_light = engine::normalized({-0.35f, 1.0f, -0.55f});
  // The grid first: it covers most of the frame, and what it hides fails the depth test early.
  int calls = 0;
  if (options_.grid) {
    calls += grid_.draw(cells_, sheet_, view_proj, eye, to_light, world.screen().height);
    grid_warm_ = grid_warm_ || cells_.active();
    counts_.grid_ready = grid_warm_;
    counts_.triangles += grid_.triangles();
    // Without an active grid these counts keep the zeros set at the top of draw.
    if (cells_.active()) {
      counts_.grid_cubes = cells_.cubes();
      counts_.grid_gems = cells_.gems();
      counts_.grid_labels = cells_.grid_labels();
    }
  }

  gl_.UseProgram(mesh_program_);
  gl_.UniformMatrix4fv(mesh_u_.view_proj, 1, GL_FALSE, view_proj.m.data());
  gl_.Uniform3f(mesh_u_.to_light, to_light.x, to_light.y, to_light.z);
  gl_.Uniform3f(mesh_u_.eye, eye.x, eye.y, eye.z);
  // Meshes come before labels because labels blend over what is already there and are tested
  // against its depth. draw_meshes also switches culling per kind, so culling is turned off only
  // after it.
  calls += draw_meshes();
  gl_.Disable(GL_CULL_FACE);  // labels are seen from both sides

  if (!font_path.empty()) {
    gl_.UseProgram(label_program_);
    gl_.UniformMatrix4fv(label_view_proj_, 1, GL_FALSE, view_proj.m.data());
    gl_.Uniform1i(label_atlas_, 0);
    calls += draw_labels(font_path, view_proj, world.screen().height);
  }
  gl_.BindVertexArray(0);
  // This frame's pointers go with it: none is left to read in the next, whose world may be another.
  meshes_left_.clear();
  labels_left_.clear();
  return calls;
}

// Sorts the instances by kind and opacity, then issues one instanced call for each kind present.
// The vectors are members, so their storage is reused from frame to frame.
int ScenePass::draw_meshes() {
  for (auto& v : opaque_) v.clear();
  for (auto& v : blended_) v.clear();
  for (const engine::MeshRenderer* r : meshes_left_) {
    int kind = static_cast<int>(r->mesh);
    // kind indexes the per-kind arrays, so a value outside them is dropped here.
    if (kind < 0 || kind >= kMeshKindCount) continue;
    auto& out = (r->color.a < 1 ? blended_ : opaque_)[kind];
    const auto& m = r->object().world_matrix().m;
    out.insert(out.end(), m.begin(), m.end());
    out.insert(out.end(), {r->color.r, r->color.g, r->color.b, r->color.a, r->lit ? 1.0f : 0.0f, r->highlight});
  }
  int calls = 0;
  for (int k = 0; k < kMeshKindCount; ++k) {
    // Opaque instances first so the blended ones land over what lies behind them.
    merged_ = opaque_[k];
    merged_.insert(merged_.end(), blended_[k].begin(), blended_[k].end());
    // A kind with no instances leaves uploaded_[k] as it was, still matching its GPU buffer; if
    // the same instances return later, they need no upload.
    if (merged_.empty()) continue;
    const MeshBuffers& m = meshes_[k];
    // Closed meshes hide their back faces; a quad is seen from both sides.
    if (static_cast<engine::MeshKind>(k) == engine::MeshKind::quad) gl_.Disable(GL_CULL_FACE);
    else gl_.Enable(GL_CULL_FACE);
    gl_.BindVertexArray(m.vao);
    // The GL_ARRAY_BUFFER binding is not part of the vertex array, so BufferData needs it set
    // explicitly.
    gl_.BindBuffer(GL_ARRAY_BUFFER, m.instances);
    // Instances that did not move or change stay on the GPU.
    if (merged_ != uploaded_[k]) {
      gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(merged_.size() * sizeof(float)), merged_.data(), GL_STREAM_DRAW);
      // After the swap merged_ holds the old data, so the count below reads uploaded_[k], which is
      // right whether or not an upload took place: 66 floats are 3 instances.
      uploaded_[k].swap(merged_);
    }
    const int instances = int(uploaded_[k].size() / kMeshInstanceFloats);
    gl_.DrawArraysInstanced(GL_TRIANGLES, 0, m.vertex_count, GLsizei(instances));
    counts_.instanced_meshes += instances;
    counts_.triangles += instances * (m.vertex_count / 3);
    ++calls;
  }
  return calls;
}

int ScenePass::draw_labels(const std::string& font_path, const engine::Mat4& view_proj, int screen_height) {
  // Layouts point at glyphs and their uv boxes in the atlas, so they hold only for the atlas
  // generation and font they were made with.
  if (layout_generation_ != atlas_.generation() || layout_font_ != font_path) {
    label_layouts_.clear();
    layout_generation_ = atlas_.generation();
    layout_font_ = font_path;
  }
  const FontMetrics* f = atlas_.font(font_path, kLabelPixels);
  if (f == nullptr) return 0;
  const float cell_h = float(f->height);
  glyph_instances_.clear();
  for (const engine::Label3D* l : labels_left_) {
    const auto& label = *l;
    if (label.text.empty() || label.size <= 0) continue;
    // The text alone is the key because every layout is made at kLabelPixels; the label's own size
    // comes in later through s, so two sizes of one text share an entry.
    auto it = label_layouts_.find(label.text);
    if (it == label_layouts_.end()) {
      it = label_layouts_.emplace(label.text, atlas_.layout(font_path, kLabelPixels, label.text, 0,
                                                              engine::TextAlign::center)).first;
    }
    const TextLayout& layout = it->second;
    const float s = label.size / cell_h;
    // Centres the text on the label's origin. With a cell height of 80 and size 0.4, s is 0.005,
    // so a layout 200 wide spans -100 to 100 pixels, or -0.5 to 0.5 units.
    const float dx = -layout.width * 0.5f, dy = layout.height * 0.5f;
    const auto& m = label.object().world_matrix().m;
    // Its glyphs' height on the screen: too small to read, a label would only speckle what it
    // lies on, so it fades out as the grid's labels do.
    float tallest = 0;
    for (const PlacedGlyph& g : layout.glyphs) tallest = std::max(tallest, std::fabs(g.y1 - g.y0) * s);
    const engine::Mat4 to_clip = view_proj * label.object().world_matrix();
    auto screen_y = [&](float y, float& w) {  // of the label's point (0, y): ndc y, and the depth
      // The point has x = z = 0, so only matrix columns 1 and 3 contribute; row 3 gives w and row
      // 1 clip y.
      w = to_clip.at(3, 1) * y + to_clip.at(3, 3);
      return (to_clip.at(1, 1) * y + to_clip.at(1, 3)) / (w != 0 ? w : 1e-6f);
    };
    float w_lo = 0, w_hi = 0;
    const float y_lo = screen_y(-tallest / 2, w_lo), y_hi = screen_y(tallest / 2, w_hi);
    // Normalised device coordinates span 2 over the screen height, hence the half: 0.02 apart on
    // 1000 rows is 10 pixels. If either end is at or behind the eye, the division means nothing
    // and px is 0.
    const float px = w_lo > 0 && w_hi > 0 ? std::fabs(y_hi - y_lo) * 0.5f * float(std::max(screen_height, 1)) : 0;
    const float t = std::clamp((px - grid_.fade_from()) / (grid_.fade_to() - grid_.fade_from()), 0.0f, 1.0f);
    // Smoothstep, which eases in and out: t = 0.25 gives 0.0625 * 2.5, about 0.16, and t = 0.5
    // gives 0.5.
    const float fade = t * t * (3 - 2 * t);
    if (fade <= 0) continue;
    for (const PlacedGlyph& g : layout.glyphs) {
      glyph_instances_.insert(glyph_instances_.end(), m.begin(), m.end());
      // v1 goes with y0 and v0 with y1, because atlas rows run downward while the label's y runs
      // up.
      glyph_instances_.insert(glyph_instances_.end(),
                              {(g.x0 + dx) * s, (g.y0 + dy) * s, (g.x1 + dx) * s, (g.y1 + dy) * s,
                               g.glyph->u0, g.glyph->v1, g.glyph->u1, g.glyph->v0,
                               label.color.r, label.color.g, label.color.b, label.color.a * fade});
    }
  }
  if (glyph_instances_.empty()) return 0;
  gl_.ActiveTexture(GL_TEXTURE0);
  // Synced only after the layouts above, which may have added glyphs to the atlas.
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, atlas_texture_.sync());
  // Glyph quads test depth without writing it, so overlapping ones do not cut into each other. The
  // negative offset pulls them toward the viewer, so text lying on a face does not fight with it.
  // Both settings are put back after the draw; the depth mask would otherwise also stop a later
  // depth clear.
  gl_.DepthMask(GL_FALSE);
  gl_.Enable(GL_POLYGON_OFFSET_FILL);
  gl_.PolygonOffset(-2, -2);
  gl_.BindVertexArray(label_vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, label_instances_);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(glyph_instances_.size() * sizeof(float)), glyph_instances_.data(),
                 GL_STREAM_DRAW);
  const int glyphs = int(glyph_instances_.size() / kGlyphInstanceFloats);
  gl_.DrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(glyphs));
  counts_.instanced_glyphs = glyphs;
  counts_.triangles += glyphs * 2;
  gl_.Disable(GL_POLYGON_OFFSET_FILL);
  gl_.DepthMask(GL_TRUE);
  return 1;
}

}  // namespace platform
