#include "platform/sdl/grid_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/sdl/gem_shape.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/meshes.h"
#include "platform/sdl/shading.h"

namespace platform {
namespace {

using engine::Vec3;

// The software rasteriser runs every instruction of a shader on every block of pixels it covers:
// a branch skips nothing, and a loop of one round taken only where needed costs more than the
// work it would skip. So the cost of a pass is its pixels times its shader's length: each shader
// here is kept to what all its pixels need, and pixels that need nothing are kept off it by
// geometry (faces the eye can't see are not sent, gems get a triangle each) and by depth (what
// the gems hide fails the depth test before the faces' shader runs).

const char* kCellGlsl = R"(
uniform vec3 u_origin;      // centre of cell (0, 0); y: the cubes' centre height
uniform vec2 u_pitch;       // cell pitch along x and z
uniform ivec2 u_cells;      // cells along x and z
uniform usampler2D u_cell_data;
vec3 unpack_rgb(uint w) { return vec3(float(w & 255u), float((w >> 8) & 255u), float((w >> 16) & 255u)) / 255.0; }
vec3 cell_centre(ivec2 cell) { return u_origin + vec3(float(cell.x) * u_pitch.x, 0.0, float(cell.y) * u_pitch.y); }
)";

// Few gems: one triangle per gem, turned to the eye and fitted around the gem's corners as seen
// from there, so only the pixels near a gem run its ray test.
const char* kGemTriangleVertex = R"(
layout(location = 0) in vec2 a_cell;  // the gem's cell, on each of its triangle's corners
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec3 u_origin;
uniform vec2 u_pitch;
uniform vec3 u_gem_offset;  // gem centre minus its cell centre
uniform vec3 u_gem_scale;
uniform float u_gem_radius;
uniform usampler2D u_cell_data;
// The view ray in the gem's mesh units: from the eye, toward this point of the triangle.
flat out vec3 v_from;
out vec3 v_ray;
flat out uvec4 v_cell;
void main() {
  v_cell = texelFetch(u_cell_data, ivec2(a_cell), 0);
  vec3 centre = u_origin + vec3(a_cell.x * u_pitch.x, 0.0, a_cell.y * u_pitch.y) + u_gem_offset;
  v_from = (u_eye - centre) / u_gem_scale;
  vec3 w = centre - u_eye;
  float dist = length(w);
  w /= max(dist, 1e-30);
  vec3 right = normalize(cross(w, abs(w.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
  vec3 up = cross(right, w);
  // Point down, where the tip is, and squashed as the girdle looks from here: the edges' normals
  // (top, lower left, lower right) in the plane through the centre facing the eye.
  float squash = clamp(abs(w.y), 0.25, 1.0);
  vec2 n[3] = vec2[](vec2(0.0, 1.0 / squash), vec2(-0.8660254, -0.5 / squash), vec2(0.8660254, -0.5 / squash));
  // Each edge as far out as the farthest corner seen through that plane, and a little more so no
  // edge pixel of the gem falls outside; an eye inside the gem's sphere (never in a level) gets
  // no triangle.
  float h[3] = float[](-kFar, -kFar, -kFar);
  for (int i = 0; i < kGemCorners; ++i) {
    vec3 rel = centre + kGemCorner[i] * u_gem_scale - u_eye;
    vec3 seen = rel * (dist / max(dot(rel, w), 1e-30));
    vec2 p = vec2(dot(seen, right), dot(seen, up));
    for (int e = 0; e < 3; ++e) h[e] = max(h[e], dot(n[e], p));
  }
  bool outside = dist > u_gem_radius * 1.001;
  for (int e = 0; e < 3; ++e) h[e] = outside ? h[e] + 0.01 * u_gem_radius * length(n[e]) : 0.0;
  // Corner k where the two edges other than edge k meet.
  int k = gl_VertexID % 3, a = k == 0 ? 1 : 0, b = k == 2 ? 1 : 2;
  float det = n[a].x * n[b].y - n[a].y * n[b].x;
  vec2 corner = vec2(h[a] * n[b].y - h[b] * n[a].y, n[a].x * h[b] - n[b].x * h[a]) / det;
  vec3 world = centre + right * corner.x + up * corner.y;
  v_ray = (world - u_eye) / u_gem_scale;
  gl_Position = u_view_proj * vec4(world, 1.0);
})";

// Both gem shaders end alike: the depth and colour of the point `hit` on the facet whose normal
// (mesh units) is `facet`, of the gem of the cell whose words are `c`.
const char* kGemPixelGlsl = R"(
uniform mat4 u_view_proj;
uniform vec3 u_gem_scale;
out vec4 o_color;
void gem_pixel(vec3 hit, vec3 facet, uvec4 c) {
  vec4 clip = u_view_proj * vec4(hit, 1.0);
  float z = clip.z / clip.w;
  if (clip.w <= 0.0 || z < -1.0 || z > 1.0) discard;
  gl_FragDepth = z * 0.5 + 0.5;
  vec3 n = normalize(u_gem_scale * facet);
  float highlight = float((c.w >> 16) & 255u) / 255.0;
  o_color = vec4(shade(unpack_rgb(c.y), highlight, ((c.x >> 24) & 8u) != 0u, n, hit), 1.0);
}
)";

// The ray is interpolated in the gem's units (exact: it is linear in the point), so a pixel
// starts its test at once.
const char* kGemTriangleFragment = R"(
flat in vec3 v_from;
in vec3 v_ray;
flat in uvec4 v_cell;

void main() {
  int facet;
  float t = gem_enter(v_from, v_ray, facet);
  if (t < 0.0) discard;
  gem_pixel(u_eye + v_ray * u_gem_scale * t, kGemNormal[facet], v_cell);
})";

const char* kGemSlabVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
uniform mat4 u_view_proj;
uniform vec3 u_box_min;
uniform vec3 u_box_max;
out vec3 v_world;
void main() {
  v_world = mix(u_box_min, u_box_max, a_pos + 0.5);
  gl_Position = u_view_proj * vec4(v_world, 1.0);
})";

// Many gems: the back faces of the slab they lie in, whose pixels walk the view ray through the
// few cells it crosses there. Gems lie inside their cells' columns, so the first cell along the
// ray whose gem it meets holds the nearest gem.
const char* kGemSlabFragment = R"(
in vec3 v_world;
uniform vec3 u_box_min;     // the slab every gem lies in
uniform vec3 u_box_max;
uniform vec3 u_gem_offset;  // gem centre minus its cell centre

void main() {
  vec3 d = normalize(v_world - u_eye);
  vec3 safe = vec3(abs(d.x) < 1e-7 ? (d.x < 0.0 ? -1e-7 : 1e-7) : d.x, abs(d.y) < 1e-7 ? (d.y < 0.0 ? -1e-7 : 1e-7) : d.y,
                   abs(d.z) < 1e-7 ? (d.z < 0.0 ? -1e-7 : 1e-7) : d.z);
  vec3 inv = 1.0 / safe;
  vec3 a = (u_box_min - u_eye) * inv, b = (u_box_max - u_eye) * inv;
  vec3 near3 = min(a, b), far3 = max(a, b);
  float t = max(max(max(near3.x, near3.y), near3.z), 0.0);
  float t_end = min(min(far3.x, far3.y), far3.z);
  if (t > t_end) discard;

  vec3 entry = u_eye + d * t;
  ivec2 cell = clamp(ivec2(floor((entry.xz - u_origin.xz) / u_pitch + 0.5)), ivec2(0), u_cells - 1);
  ivec2 stp = ivec2(d.x > 0.0 ? 1 : -1, d.z > 0.0 ? 1 : -1);
  vec2 edge = u_origin.xz + (vec2(cell) + vec2(stp) * 0.5) * u_pitch;
  vec2 t_next = (edge - u_eye.xz) * inv.xz;
  vec2 t_step = abs(u_pitch * inv.xz);
  float hit_t = kFar;
  uvec4 hit_cell = uvec4(0u);
  int hit_facet = 0;
  vec3 ld = d / u_gem_scale;
  int steps = u_cells.x + u_cells.y + 1;
  for (int i = 0; i < steps; ++i) {
    uvec4 c = texelFetch(u_cell_data, cell, 0);
    int facet;
    float tg = gem_enter((u_eye - cell_centre(cell) - u_gem_offset) / u_gem_scale, ld, facet);
    if (((c.x >> 24) & 4u) != 0u && tg >= 0.0) {
      hit_t = tg;
      hit_cell = c;
      hit_facet = facet;
      break;
    }
    if (t_next.x < t_next.y) {
      if (t_next.x > t_end) break;
      cell.x += stp.x;
      t_next.x += t_step.x;
    } else {
      if (t_next.y > t_end) break;
      cell.y += stp.y;
      t_next.y += t_step.y;
    }
    if (cell.x < 0 || cell.y < 0 || cell.x >= u_cells.x || cell.y >= u_cells.y) break;
  }
  if (hit_t == kFar) discard;
  gem_pixel(u_eye + d * hit_t, kGemNormal[hit_facet], hit_cell);
})";

// A point of a face quad lies on the face of the cube half a cube inward along the face's normal:
// where that is in cells is linear in the point, so it is found per corner. Every face sent looks
// toward the eye, so its light is found per corner too.
const char* kFaceVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_view_proj;
uniform vec3 u_cube_half;
uniform vec3 u_origin;
uniform vec2 u_pitch;
out vec2 v_in_cells;  // cell (0, 0) covers [0, 1) along x and z
flat out float v_light;
void main() {
  v_in_cells = (a_pos.xz - a_normal.xz * u_cube_half.xz - u_origin.xz) / u_pitch + 0.5;
  v_light = light(a_normal);
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
})";

// A pixel shows the face of its cell's cube if the cube reaches this far across the cell;
// elsewhere (between cubes, empty cells) it is dropped. Where the gap between two cubes is
// narrower on the screen than a pixel it closes instead (a pixel would show it or not by where
// its centre falls: streaks and moiré over a picture seen whole; the sides under a closed gap
// are not sent). The face texture holds each cell's colour with its highlight laid over, and in
// alpha whether there is a cube (0 no, 0.5 unlit, 1 lit).
const char* kFaceFragment = R"(
in vec2 v_in_cells;
flat in float v_light;
uniform vec2 u_cube_across;  // half a cube across a cell, in cells (a hair more: touching cubes leave no seam)
uniform vec2 u_cell_px;      // a cell's width and depth on the screen at depth 1, in pixels (the depth over the slant)
uniform sampler2D u_faces;
out vec4 o_color;

void main() {
  vec2 at = floor(v_in_cells);
  ivec2 cell = ivec2(at);
  vec4 c = texelFetch(u_faces, clamp(cell, ivec2(0), u_cells - 1), 0);
  float d = 1.0 / max(gl_FragCoord.w, 1e-12);  // the depth along the view
  vec2 gap_px = (0.5 - u_cube_across) * 2.0 * vec2(u_cell_px.x / d, u_cell_px.y / (d * d));
  // A gap narrowed under a pixel would hit pixel centres only here and there (dashes and broken
  // lines over the picture): it shows whole or not at all.
  vec2 across = mix(vec2(0.5001), u_cube_across, step(vec2(kGapShut), gap_px));
  bool inside = all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, u_cells)) &&
                all(lessThanEqual(abs(v_in_cells - at - 0.5), across));
  if (!inside || c.a < 0.25) discard;
  o_color = vec4(c.a > 0.75 ? c.rgb * v_light : c.rgb, 1.0);
})";

// The label bands: where the point is in cells and its depth along the view, both linear in
// the point.
const char* kBandVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
uniform mat4 u_view_proj;
uniform vec3 u_origin;
uniform vec2 u_pitch;
out vec2 v_in_cells;  // cell (0, 0) covers [0, 1) along x and z
out float v_depth;
void main() {
  v_in_cells = (a_pos.xz - u_origin.xz) / u_pitch + 0.5;
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
  v_depth = gl_Position.w;
})";

// Every label lies in one plane just above the tops: a pixel of a label band (a quad in that
// plane over the labels of one row) shows the label of the cell it lies over, blended over the
// face the depth test finds it in front of. Only the bands run the label lookup, not every face
// pixel.
const char* kLabelFragment = R"(
in vec2 v_in_cells;
in float v_depth;
uniform vec2 u_uv_per_cell; // texture coordinates per cell of a label of scale 1
uniform float u_lod_at_one; // mip level of a label pixel one world unit wide seen at depth 1
uniform float u_ink_px;     // screen pixels of a label texture's height at scale 1, seen at depth 1
uniform vec2 u_fade;        // labels fade out between these heights in pixels, none below the first
uniform sampler2DArray u_labels;
uniform sampler2D u_label_info;
out vec4 o_color;

void main() {
  vec2 at = floor(v_in_cells);
  ivec2 lc = ivec2(at);
  uvec4 l = texelFetch(u_cell_data, clamp(lc, ivec2(0), u_cells - 1), 0);
  uint layer = l.w & 65535u;
  vec4 scale = texelFetch(u_label_info, ivec2(int(layer), 0), 0);  // log2 s, 1 / s
  vec4 ink = texelFetch(u_label_info, ivec2(int(layer), 1), 0);
  vec2 uv = (v_in_cells - at - 0.5) * (scale.y * u_uv_per_cell) + 0.5;
  // Mipmapped by the area a screen pixel covers on the labels' plane (depth^3 / (f^2 height), so
  // no derivatives), half a level sharper: a label seen at a slant stays as crisp as a face-on
  // one (its longer footprint would blur it), at the cost of a little shimmer along the slant.
  float lod = 1.5 * log2(max(v_depth, 1e-6)) + u_lod_at_one - scale.x - 0.5;
  bool shown = all(greaterThanEqual(lc, ivec2(0))) && all(lessThan(lc, u_cells)) && ((l.x >> 24) & 16u) != 0u &&
               all(greaterThanEqual(uv, ink.xy)) && all(lessThanEqual(uv, ink.zw));
  // The ink's height on the screen: along the slant a pixel covers depth^2 / (f h) of the plane.
  float px = (ink.w - ink.y) * exp2(scale.x) * u_ink_px / max(v_depth * v_depth, 1e-12);
  float coverage = shown ? textureLod(u_labels, vec3(uv, float(layer)), lod).r : 0.0;
  float a = coverage * float(l.z >> 24) / 255.0 * smoothstep(u_fade.x, u_fade.y, px);
  o_color = vec4(unpack_rgb(l.z), a >= 0.01 ? a : 0.0);
})";

std::string fragment_source(const char* body, const std::string& extra) {
  return std::string("#version 330 core\nuniform vec3 u_eye;\nuniform vec3 u_to_light;\nconst float kFar = 3.0e38;\n") +
         shading_glsl() + kCellGlsl + extra + body;
}

// (Re)makes `texture` as `width` x `height` texels read one by one (no filtering), bound on the
// active unit.
void make_cell_texture(const GlFunctions& gl, GLuint& texture, GLint internal_format, GLenum format, GLenum type,
                       int width, int height, const void* texels) {
  if (!texture) gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.TexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, format, type, texels);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Floats of a face vertex: position, normal.
constexpr int kFaceFloats = 6;
// A gap between cubes narrower on the screen than a pixel is closed, a wider one shows whole: a
// pixel or more across, it covers a pixel centre in every row it crosses, an unbroken line.
constexpr float kGapShut = 1.0f;

}  // namespace

GridPass::GridPass(const GlFunctions& gl, GridPassConfig config)
    : gl_(gl),
      max_gem_triangles_(config.max_gem_triangles > 0 ? config.max_gem_triangles : kDefaultMaxGemTriangles),
      fade_from_(config.label_fade_from > 0 ? config.label_fade_from : kDefaultLabelFadeFrom),
      fade_to_(std::max(config.label_fade_to > 0 ? config.label_fade_to : kDefaultLabelFadeTo, fade_from_ + 0.01f)) {
  const std::string gem_glsl = GemShape::get().glsl() + kGemPixelGlsl;
  const std::string triangle_vertex =
      "#version 330 core\nconst float kFar = 3.0e38;\n" + GemShape::get().corners_glsl() + kGemTriangleVertex;
  gem_programs_[0] =
      build_program(gl_, triangle_vertex.c_str(), fragment_source(kGemTriangleFragment, gem_glsl).c_str(), error_);
  if (!gem_programs_[0]) return;
  gem_programs_[1] = build_program(gl_, kGemSlabVertex, fragment_source(kGemSlabFragment, gem_glsl).c_str(), error_);
  if (!gem_programs_[1]) return;
  const std::string face_vertex =
      "#version 330 core\nuniform vec3 u_eye;\nuniform vec3 u_to_light;\n" + shading_glsl() + kFaceVertex;
  char gaps[64];
  // "%#g": a float literal with its point, whatever the value (GLSL ES converts no int to float).
  std::snprintf(gaps, sizeof gaps, "const float kGapShut = %#.9g;\n", double(kGapShut));
  face_program_ = build_program(gl_, face_vertex.c_str(), fragment_source(kFaceFragment, gaps).c_str(), error_);
  if (!face_program_) return;
  label_program_ = build_program(gl_, kBandVertex, fragment_source(kLabelFragment, "").c_str(), error_);
  if (!label_program_) return;
  for (int i = 0; i < 2; ++i) {
    auto gem = [&](const char* name) { return gl_.GetUniformLocation(gem_programs_[i], name); };
    gem_u_[i] = {cell_uniforms(gem_programs_[i]), gem("u_gem_offset"), gem("u_gem_radius"), gem("u_gem_scale"),
                 gem("u_box_min"),                 gem("u_box_max"),    gem("u_cell_data")};
  }
  auto face = [&](const char* name) { return gl_.GetUniformLocation(face_program_, name); };
  face_u_ = {cell_uniforms(face_program_), face("u_cube_half"), face("u_cube_across"), face("u_cell_px"), face("u_faces")};
  auto label = [&](const char* name) { return gl_.GetUniformLocation(label_program_, name); };
  label_u_ = {cell_uniforms(label_program_), label("u_uv_per_cell"), label("u_lod_at_one"), label("u_ink_px"),
              label("u_fade"),               label("u_cell_data"),  label("u_labels"),             label("u_label_info")};

  gl_.GenVertexArrays(1, &gems_vao_);
  gl_.BindVertexArray(gems_vao_);
  gl_.GenBuffers(1, &gems_vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, gems_vbo_);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  std::vector<MeshVertex> box = build_mesh(engine::MeshKind::cube);
  std::vector<float> corners;
  for (const MeshVertex& v : box) corners.insert(corners.end(), {v.position.x, v.position.y, v.position.z});
  gl_.GenVertexArrays(1, &box_vao_);
  gl_.BindVertexArray(box_vao_);
  gl_.GenBuffers(1, &box_vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, box_vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);

  // Faces and label bands: position, normal.
  for (auto [vao, vbo] : {std::pair{&faces_vao_, &faces_vbo_}, std::pair{&labels_vao_, &labels_vbo_}}) {
    gl_.GenVertexArrays(1, vao);
    gl_.BindVertexArray(*vao);
    gl_.GenBuffers(1, vbo);
    gl_.BindBuffer(GL_ARRAY_BUFFER, *vbo);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFaceFloats * sizeof(float), nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kFaceFloats * sizeof(float),
                            reinterpret_cast<const void*>(3 * sizeof(float)));
  }
  gl_.BindVertexArray(0);
}

GridPass::CellUniforms GridPass::cell_uniforms(GLuint program) const {
  auto at = [&](const char* name) { return gl_.GetUniformLocation(program, name); };
  return {at("u_view_proj"), at("u_eye"), at("u_to_light"), at("u_origin"), at("u_pitch"), at("u_cells")};
}

void GridPass::set(const CellUniforms& u, const GridForm& f, const engine::Mat4& view_proj, Vec3 eye,
                   Vec3 to_light) const {
  gl_.UniformMatrix4fv(u.view_proj, 1, GL_FALSE, view_proj.m.data());
  gl_.Uniform3f(u.eye, eye.x, eye.y, eye.z);
  gl_.Uniform3f(u.to_light, to_light.x, to_light.y, to_light.z);
  gl_.Uniform3f(u.origin, f.origin.x, f.origin.y, f.origin.z);
  gl_.Uniform2f(u.pitch, f.pitch.x, f.pitch.y);
  gl_.Uniform2i(u.cells, f.columns, f.rows);
}

GridPass::~GridPass() {
  if (gems_vbo_) gl_.DeleteBuffers(1, &gems_vbo_);
  if (box_vbo_) gl_.DeleteBuffers(1, &box_vbo_);
  if (faces_vbo_) gl_.DeleteBuffers(1, &faces_vbo_);
  if (labels_vbo_) gl_.DeleteBuffers(1, &labels_vbo_);
  if (gems_vao_) gl_.DeleteVertexArrays(1, &gems_vao_);
  if (box_vao_) gl_.DeleteVertexArrays(1, &box_vao_);
  if (faces_vao_) gl_.DeleteVertexArrays(1, &faces_vao_);
  if (labels_vao_) gl_.DeleteVertexArrays(1, &labels_vao_);
  if (cell_texture_) gl_.DeleteTextures(1, &cell_texture_);
  if (face_texture_) gl_.DeleteTextures(1, &face_texture_);
  for (GLuint program : gem_programs_)
    if (program) gl_.DeleteProgram(program);
  for (GLuint program : {face_program_, label_program_})
    if (program) gl_.DeleteProgram(program);
}

bool GridPass::ready(std::string& error) const {
  error = error_;
  return ready();
}

void GridPass::upload(GridCells& cells) {
  const GridForm& f = cells.form();
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (form_version_ != cells.form_version() || !cell_texture_) {
    form_version_ = cells.form_version();
    make_cell_texture(gl_, cell_texture_, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, f.columns, f.rows,
                      cells.words().data());
    cells.take_dirty();
    upload_faces(cells, 0, f.rows, true);
    list_gems(cells);
    labels_stale_ = faces_stale_ = true;
    return;
  }
  gl_.BindTexture(GL_TEXTURE_2D, cell_texture_);
  auto [first, last] = cells.take_dirty();
  if (first < last) {
    const size_t row = size_t(f.columns) * GridCells::kWordsPerCell;
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, f.columns, last - first, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                      cells.words().data() + size_t(first) * row);
    upload_faces(cells, first, last, false);
    list_gems(cells);
    labels_stale_ = faces_stale_ = true;
  }
}

void GridPass::upload_faces(const GridCells& cells, int first, int last, bool whole) {
  const GridForm& f = cells.form();
  const std::vector<uint32_t>& words = cells.words();
  const size_t columns = size_t(f.columns);
  face_texels_.resize(columns * size_t(f.rows) * 4);
  for (size_t i = size_t(first) * columns; i < size_t(last) * columns; ++i) {
    const uint32_t* w = &words[i * GridCells::kWordsPerCell];
    auto channel = [&](int k) { return float(w[0] >> (8 * k) & 255u) / 255.0f; };
    const engine::Vec3 colour = highlighted({channel(0), channel(1), channel(2)}, float(w[1] >> 24) / 255.0f);
    const uint32_t flags = w[0] >> 24;
    uint8_t* texel = &face_texels_[i * 4];
    for (int k = 0; k < 3; ++k)
      texel[k] = uint8_t(std::lround(std::clamp(k == 0 ? colour.x : k == 1 ? colour.y : colour.z, 0.0f, 1.0f) * 255));
    texel[3] = !(flags & kCellCube) ? 0 : (flags & kCellCubeLit) ? 255 : 128;
  }
  gl_.ActiveTexture(GL_TEXTURE3);
  if (whole || !face_texture_) {
    make_cell_texture(gl_, face_texture_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, f.columns, f.rows, face_texels_.data());
  } else {
    gl_.BindTexture(GL_TEXTURE_2D, face_texture_);
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, f.columns, last - first, GL_RGBA, GL_UNSIGNED_BYTE,
                      face_texels_.data() + size_t(first) * columns * 4);
  }
  gl_.ActiveTexture(GL_TEXTURE0);
}

void GridPass::list_gems(const GridCells& cells) {
  const GridForm& f = cells.form();
  const std::vector<uint32_t>& words = cells.words();
  gem_cells_.clear();
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c)
      if (words[(size_t(r) * size_t(f.columns) + size_t(c)) * GridCells::kWordsPerCell] >> 24 & kCellGem)
        for (int v = 0; v < 3; ++v) gem_cells_.insert(gem_cells_.end(), {float(c), float(r)});
  gl_.BindBuffer(GL_ARRAY_BUFFER, gems_vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(gem_cells_.size() * sizeof(float)), gem_cells_.data(), GL_DYNAMIC_DRAW);
}

void GridPass::build_faces(const GridCells& cells, Vec3 eye, const engine::Mat4& view_proj, float focal, float height) {
  const GridForm& f = cells.form();
  const std::vector<uint32_t>& words = cells.words();
  const Vec3 half = f.cube_scale * 0.5f;
  const float x_lo = f.origin.x - half.x, x_hi = f.origin.x + float(f.columns - 1) * f.pitch.x + half.x;
  const float z_lo = f.origin.z - half.z, z_hi = f.origin.z + float(f.rows - 1) * f.pitch.y + half.z;
  const float y_lo = f.origin.y - half.y, y_hi = f.origin.y + half.y;
  auto cube = [&](int c, int r) {
    return c >= 0 && r >= 0 && c < f.columns && r < f.rows &&
           (words[(size_t(r) * size_t(f.columns) + size_t(c)) * GridCells::kWordsPerCell] >> 24 & kCellCube) != 0;
  };
  // Where cubes touch along an axis, a side lies on the back of the cube in front of it: hidden.
  const bool tight_x = f.pitch.x <= f.cube_scale.x * (1 + 1e-5f), tight_z = f.pitch.y <= f.cube_scale.z * (1 + 1e-5f);
  // So it does where the gap to the cube in front is too narrow on the screen to show (the face
  // shader closes it over the side): along z (a row's sides) the gap seen at the slant, along x
  // (a column's) across the view.
  const float* vp = view_proj.m.data();
  auto shut = [&](int axis, int c, int r) {
    const float x = f.origin.x + float(c) * f.pitch.x, z = f.origin.z + float(r) * f.pitch.y;
    const float d = std::max(vp[3] * x + vp[7] * y_hi + vp[11] * z + vp[15], 1e-6f);
    const float gap = axis == 2 ? (f.pitch.y - f.cube_scale.z) * focal * height / (d * d) : (f.pitch.x - f.cube_scale.x) * focal / d;
    return gap < kGapShut;
  };
  // A face: the distance of its plane from the eye, its axis (0 x, 1 y, 2 z), where the plane
  // lies, which way it faces and the stretch of it sent (along x for a row's sides, z for a
  // column's).
  struct Face {
    float distance;
    int axis;
    float at, sign, lo, hi;
  };
  std::vector<Face> faces;
  faces.reserve(size_t(1 + f.rows + f.columns));
  // The sides of line `line` (a row along axis 2, a column along axis 0) whose plane the eye is
  // beyond, in stretches over runs of cells that hold a cube and nothing hiding that side; the
  // eye level with a cube: neither side.
  auto sides = [&](int axis, int line, float centre, float half_size, float eye_at) {
    float sign = eye_at < centre - half_size ? -1 : eye_at > centre + half_size ? 1 : 0;
    if (sign == 0) return;
    const float at = centre + sign * half_size, distance = std::fabs(eye_at - at);
    const bool tight = axis == 2 ? tight_z : tight_x;
    const int cells_along = axis == 2 ? f.columns : f.rows, front = line + int(sign);
    const float first = axis == 2 ? f.origin.x : f.origin.z, pitch = axis == 2 ? f.pitch.x : f.pitch.y;
    const float across = axis == 2 ? half.x : half.z;
    auto shown = [&](int i) {
      return axis == 2 ? cube(i, line) && !((tight || shut(2, i, line)) && cube(i, front))
                       : cube(line, i) && !((tight || shut(0, line, i)) && cube(front, i));
    };
    for (int i = 0; i < cells_along;) {
      if (!shown(i)) {
        ++i;
        continue;
      }
      int j = i;
      while (j + 1 < cells_along && shown(j + 1)) ++j;
      faces.push_back({distance, axis, at, sign, first + float(i) * pitch - across, first + float(j) * pitch + across});
      i = j + 1;
    }
  };
  if (eye.y < y_lo) faces.push_back({y_lo - eye.y, 1, y_lo, -1, 0, 0});
  else if (eye.y > y_hi) faces.push_back({eye.y - y_hi, 1, y_hi, 1, 0, 0});
  for (int r = 0; r < f.rows; ++r) sides(2, r, f.origin.z + float(r) * f.pitch.y, half.z, eye.z);
  for (int c = 0; c < f.columns; ++c) sides(0, c, f.origin.x + float(c) * f.pitch.x, half.x, eye.x);
  // The top first (it hides most of the sides), then the sides nearest first, so what a face
  // hides fails the depth test before it is shaded.
  std::stable_sort(faces.begin() + (faces.empty() || faces[0].axis != 1 ? 0 : 1), faces.end(),
                   [](const Face& a, const Face& b) { return a.distance < b.distance; });
  face_data_.clear();
  for (const Face& q : faces) {
    Vec3 n{q.axis == 0 ? q.sign : 0, q.axis == 1 ? q.sign : 0, q.axis == 2 ? q.sign : 0};
    Vec3 corner[4];
    if (q.axis == 1) {
      corner[0] = {x_lo, q.at, z_lo}, corner[1] = {x_hi, q.at, z_lo};
      corner[2] = {x_hi, q.at, z_hi}, corner[3] = {x_lo, q.at, z_hi};
    } else if (q.axis == 2) {
      corner[0] = {q.lo, y_lo, q.at}, corner[1] = {q.hi, y_lo, q.at};
      corner[2] = {q.hi, y_hi, q.at}, corner[3] = {q.lo, y_hi, q.at};
    } else {
      corner[0] = {q.at, y_lo, q.lo}, corner[1] = {q.at, y_lo, q.hi};
      corner[2] = {q.at, y_hi, q.hi}, corner[3] = {q.at, y_hi, q.lo};
    }
    for (int i : {0, 1, 2, 0, 2, 3})
      face_data_.insert(face_data_.end(), {corner[i].x, corner[i].y, corner[i].z, n.x, n.y, n.z});
  }
  face_vertices_ = int(face_data_.size() / kFaceFloats);
  gl_.BindBuffer(GL_ARRAY_BUFFER, faces_vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(face_data_.size() * sizeof(float)), face_data_.data(), GL_STREAM_DRAW);
}

void GridPass::build_labels(const GridCells& cells, const LabelSheet& sheet) {
  const GridForm& f = cells.form();
  const std::vector<uint32_t>& words = cells.words();
  const float ax = f.label_axes.x, az = f.label_axes.y;
  label_rows_.clear();
  for (int r = 0; f.labels && r < f.rows; ++r) {
    LabelRow row;
    bool any = false;
    for (int c = 0; c < f.columns; ++c) {
      const uint32_t* w = &words[(size_t(r) * size_t(f.columns) + size_t(c)) * GridCells::kWordsPerCell];
      if (!(w[0] >> 24 & kCellLabel)) continue;
      const int layer = int(w[3] & 0xffffu);
      const engine::Rect box = sheet.sampled(layer);
      if (box.width <= 0) continue;
      const float x = f.origin.x + float(c) * f.pitch.x, z = f.origin.z + float(r) * f.pitch.y;
      const float bx_lo = x + box.x * ax, bx_hi = x + (box.x + box.width) * ax;
      const float bz_lo = z + box.y * az, bz_hi = z + (box.y + box.height) * az;
      row.x_lo = any ? std::min(row.x_lo, bx_lo) : bx_lo, row.x_hi = any ? std::max(row.x_hi, bx_hi) : bx_hi;
      row.z_lo = any ? std::min(row.z_lo, bz_lo) : bz_lo, row.z_hi = any ? std::max(row.z_hi, bz_hi) : bz_hi;
      row.ink = std::max(row.ink, std::fabs(sheet.ink(layer).height * az));
      any = true;
    }
    if (any) label_rows_.push_back(row);
  }
  bands_stale_ = true;
}

void GridPass::send_label_bands(const GridCells& cells, const engine::Mat4& view_proj, float focal, float height) {
  const GridForm& f = cells.form();
  const float y = f.origin.y + f.label_dy;
  // A row whose tallest label, where the row is nearest the eye, is smaller on the screen than the
  // height labels fade out below sends no band: its pixels would show nothing.
  const float* m = view_proj.m.data();
  auto depth = [&](float x, float z) { return m[3] * x + m[7] * y + m[11] * z + m[15]; };
  label_data_.clear();
  for (const LabelRow& row : label_rows_) {
    float nearest = std::min({depth(row.x_lo, row.z_lo), depth(row.x_hi, row.z_lo), depth(row.x_lo, row.z_hi),
                              depth(row.x_hi, row.z_hi)});
    if (nearest > 0 && row.ink * focal * height / (nearest * nearest) < fade_from_) continue;
    const Vec3 corner[4] = {{row.x_lo, y, row.z_lo}, {row.x_hi, y, row.z_lo}, {row.x_hi, y, row.z_hi}, {row.x_lo, y, row.z_hi}};
    for (int i : {0, 1, 2, 0, 2, 3}) label_data_.insert(label_data_.end(), {corner[i].x, y, corner[i].z, 0, 1, 0});
  }
  label_vertices_ = int(label_data_.size() / kFaceFloats);
  gl_.BindBuffer(GL_ARRAY_BUFFER, labels_vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(label_data_.size() * sizeof(float)), label_data_.data(), GL_DYNAMIC_DRAW);
}

void GridPass::warm(LabelSheet& sheet) {
  if (!ready()) return;
  // Textures of the kinds draw() binds: cell and face textures of a few cells (no power of two on
  // a side, as most levels), the label sheet's.
  const std::vector<uint32_t> none(size_t(3 * 3 * GridCells::kWordsPerCell), 0);
  if (!face_texture_) {
    gl_.ActiveTexture(GL_TEXTURE3);
    make_cell_texture(gl_, face_texture_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 3, 3, none.data());
  }
  if (!cell_texture_) {
    gl_.ActiveTexture(GL_TEXTURE0);
    make_cell_texture(gl_, cell_texture_, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, 3, 3, none.data());
  }
  sheet.warm();
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, sheet.texture());
  gl_.ActiveTexture(GL_TEXTURE2);
  gl_.BindTexture(GL_TEXTURE_2D, sheet.info());
  gl_.ActiveTexture(GL_TEXTURE3);
  gl_.BindTexture(GL_TEXTURE_2D, face_texture_);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, cell_texture_);
  // A dot at the middle of the screen each (the frame's clear wipes it): the driver builds a
  // shader the first time it shades a pixel, not when a draw sends nothing it can see.
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float tiny = 0.01f;
  const float faces[3 * kFaceFloats] = {-tiny, -tiny, 0, 0, 0, -1, tiny, -tiny, 0, 0, 0, -1, 0, tiny, 0, 0, 0, -1};
  const float gems[6] = {};  // one at cell (0, 0)
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  for (GLuint program : {gem_programs_[0], gem_programs_[1], face_program_, label_program_}) {
    if (program == gem_programs_[1] && max_gem_triangles_ == GridPassConfig::kNoSlab) continue;
    auto at = [&](const char* name) { return gl_.GetUniformLocation(program, name); };
    gl_.UseProgram(program);
    gl_.UniformMatrix4fv(at("u_view_proj"), 1, GL_FALSE, identity);
    gl_.Uniform3f(at("u_eye"), 0, 0, -2);
    gl_.Uniform1f(at("u_gem_radius"), tiny);
    gl_.Uniform3f(at("u_gem_scale"), tiny, tiny, tiny);
    gl_.Uniform3f(at("u_box_min"), -tiny, -tiny, -tiny);
    gl_.Uniform3f(at("u_box_max"), tiny, tiny, tiny);
    gl_.Uniform2f(at("u_pitch"), 1, 1);
    gl_.Uniform2i(at("u_cells"), 1, 1);
    gl_.Uniform1i(at("u_cell_data"), 0);
    gl_.Uniform1i(at("u_labels"), 1);
    gl_.Uniform1i(at("u_label_info"), 2);
    gl_.Uniform1i(at("u_faces"), 3);
    gl_.Uniform2f(at("u_cube_across"), 0.5f, 0.5f);
    if (program == face_program_ || program == label_program_) {
      gl_.BindVertexArray(program == face_program_ ? faces_vao_ : labels_vao_);
      gl_.BindBuffer(GL_ARRAY_BUFFER, program == face_program_ ? faces_vbo_ : labels_vbo_);
      gl_.BufferData(GL_ARRAY_BUFFER, sizeof faces, faces, GL_DYNAMIC_DRAW);
      gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    } else if (program == gem_programs_[0]) {
      gl_.BindVertexArray(gems_vao_);
      gl_.BindBuffer(GL_ARRAY_BUFFER, gems_vbo_);
      gl_.BufferData(GL_ARRAY_BUFFER, sizeof gems, gems, GL_DYNAMIC_DRAW);
      gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    } else {
      gl_.BindVertexArray(box_vao_);
      gl_.DrawArrays(GL_TRIANGLES, 0, 36);
    }
  }
  gl_.BindVertexArray(0);
  gl_.Enable(GL_BLEND);
}

int GridPass::draw(GridCells& cells, LabelSheet& sheet, const engine::Mat4& view_proj, Vec3 eye, Vec3 to_light,
                   int screen_height) {
  triangles_ = 0;
  if (!ready() || !cells.active()) return 0;
  const GridForm& f = cells.form();
  upload(cells);
  GLuint labels = sheet.sync();  // binds its own textures
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, cell_texture_);
  const Vec3 half = f.cube_scale * 0.5f;
  int calls = 0;
  gl_.Disable(GL_BLEND);

  const int gems = int(gem_cells_.size() / 6);
  if (f.gems && gems > 0) {
    const bool slab = gems > max_gem_triangles_;
    const GemUniforms& u = gem_u_[slab];
    const Vec3& scale = f.gem_scale;
    const GemShape& g = GemShape::get();
    gl_.UseProgram(gem_programs_[slab]);
    set(u.cell, f, view_proj, eye, to_light);
    gl_.Uniform3f(u.gem_offset, 0, f.gem_dy, 0);
    gl_.Uniform3f(u.gem_scale, scale.x, scale.y, scale.z);
    gl_.Uniform1i(u.cell_data, 0);
    if (slab) {
      // The slab every gem lies in, a little larger so no facet falls on its faces.
      const float reach_x = std::max(-g.min.x, g.max.x) * scale.x, reach_z = std::max(-g.min.z, g.max.z) * scale.z;
      const float pad = 1e-4f * std::max(f.pitch.x, f.pitch.y), gem_y = f.origin.y + f.gem_dy;
      gl_.Uniform3f(u.box_min, f.origin.x - reach_x - pad, gem_y + g.min.y * scale.y - pad, f.origin.z - reach_z - pad);
      gl_.Uniform3f(u.box_max, f.origin.x + float(f.columns - 1) * f.pitch.x + reach_x + pad,
                    gem_y + g.max.y * scale.y + pad, f.origin.z + float(f.rows - 1) * f.pitch.y + reach_z + pad);
      // Back faces only: each pixel of the slab runs the walk once, from inside it as well.
      gl_.Enable(GL_CULL_FACE);
      gl_.CullFace(GL_FRONT);
      gl_.BindVertexArray(box_vao_);
      gl_.DrawArrays(GL_TRIANGLES, 0, 36);
      gl_.CullFace(GL_BACK);
      triangles_ += 12;
    } else {
      gl_.Uniform1f(u.gem_radius, g.radius * std::max({scale.x, scale.y, scale.z}));
      gl_.Disable(GL_CULL_FACE);
      gl_.BindVertexArray(gems_vao_);
      gl_.DrawArrays(GL_TRIANGLES, 0, 3 * gems);
      triangles_ += gems;
    }
    ++calls;
  }

  // A screen pixel covers depth^3 / (f^2 h) of the labels' plane (and of the tops, which lie next
  // to it), f the focal length in pixels (the length of the view-projection's second row: its
  // scale of the camera's up), h the eye's height over the plane: depth / f across the view,
  // depth^2 / (f h) along it. A label pixel of scale s covers s^2 axes.x axes.y of it.
  const float* m = view_proj.m.data();
  const float focal = std::sqrt(m[1] * m[1] + m[5] * m[5] + m[9] * m[9]) * float(std::max(screen_height, 1)) * 0.5f;
  const float height = std::max(std::fabs(eye.y - (f.origin.y + f.label_dy)), 1e-6f);
  // Which sides are sent depends on the whole view (the gaps shut on the screen), not the eye alone.
  if (faces_stale_ || faces_form_ != cells.form_version() || faces_view_.m != view_proj.m || faces_eye_ != eye ||
      faces_focal_ != focal) {
    faces_stale_ = false;
    faces_form_ = cells.form_version();
    faces_view_ = view_proj;
    faces_eye_ = eye;
    faces_focal_ = focal;
    build_faces(cells, eye, view_proj, focal, height);
  }
  if (face_vertices_ > 0) {
    gl_.UseProgram(face_program_);
    set(face_u_.cell, f, view_proj, eye, to_light);
    gl_.Uniform3f(face_u_.cube_half, half.x, half.y, half.z);
    gl_.Uniform2f(face_u_.cube_across, half.x / f.pitch.x * 1.0001f, half.z / f.pitch.y * 1.0001f);
    gl_.Uniform2f(face_u_.cell_px, std::fabs(f.pitch.x) * focal, std::fabs(f.pitch.y) * focal * height);
    gl_.Uniform1i(face_u_.faces, 3);
    gl_.ActiveTexture(GL_TEXTURE3);
    gl_.BindTexture(GL_TEXTURE_2D, face_texture_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.Disable(GL_CULL_FACE);  // only faces turned toward the eye were sent
    gl_.BindVertexArray(faces_vao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, face_vertices_);
    triangles_ += face_vertices_ / 3;
    ++calls;
  }
  gl_.Enable(GL_BLEND);

  if (labels_stale_ || labels_sheet_ != sheet.version()) {
    labels_stale_ = false;
    labels_sheet_ = sheet.version();
    build_labels(cells, sheet);
  }
  if (labels && (bands_stale_ || label_bands_for_.m != view_proj.m)) {
    bands_stale_ = false;
    label_bands_for_ = view_proj;
    send_label_bands(cells, view_proj, focal, height);
  }
  if (labels && label_vertices_ > 0) {
    gl_.UseProgram(label_program_);
    set(label_u_.cell, f, view_proj, eye, to_light);
    gl_.Uniform2f(label_u_.uv_per_cell, f.pitch.x / (float(LabelSheet::kWidth) * f.label_axes.x),
                  f.pitch.y / (float(LabelSheet::kHeight) * f.label_axes.y));
    gl_.Uniform1f(label_u_.ink_px, float(LabelSheet::kHeight) * std::fabs(f.label_axes.y) * focal * height);
    gl_.Uniform2f(label_u_.fade, fade_from_, fade_to_);
    gl_.Uniform1f(label_u_.lod_at_one,
                  -std::log2(std::max(focal, 1e-6f)) - 0.5f * std::log2(height) -
                      0.5f * std::log2(std::max(std::fabs(f.label_axes.x * f.label_axes.y), 1e-12f)));
    gl_.Uniform1i(label_u_.cell_data, 0);
    gl_.Uniform1i(label_u_.labels, 1);
    gl_.Uniform1i(label_u_.label_info, 2);
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D_ARRAY, labels);
    gl_.ActiveTexture(GL_TEXTURE2);
    gl_.BindTexture(GL_TEXTURE_2D, sheet.info());
    gl_.ActiveTexture(GL_TEXTURE0);
    // As the instanced labels: over the faces they lie on, behind whatever stands in front.
    gl_.DepthMask(GL_FALSE);
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(-2, -2);
    gl_.BindVertexArray(labels_vao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, label_vertices_);
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.DepthMask(GL_TRUE);
    triangles_ += label_vertices_ / 3;
    ++calls;
  }
  return calls;
}

}  // namespace platform
