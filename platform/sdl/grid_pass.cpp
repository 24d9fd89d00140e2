#include "platform/sdl/grid_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/sdl/gem_shape.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/shading.h"
#include "platform/sdl/meshes.h"

namespace platform {
namespace {

using engine::Vec3;

const char* kGridVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
uniform mat4 u_view_proj;
uniform vec3 u_box_min;
uniform vec3 u_box_max;
out vec3 v_world;
void main() {
  v_world = mix(u_box_min, u_box_max, a_pos + 0.5);
  gl_Position = u_view_proj * vec4(v_world, 1.0);
})";

// Shading matches the mesh shader's, so a cube looks the same drawn either way.
const char* kGridFragment = R"(#version 330 core
in vec3 v_world;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec3 u_to_light;
uniform vec3 u_origin;      // centre of cell (0, 0); y: the cubes' centre height
uniform vec2 u_pitch;       // cell pitch along x and z
uniform ivec2 u_cells;      // cells along x and z
uniform vec3 u_box_min;     // the box every grid object lies in
uniform vec3 u_box_max;
uniform vec3 u_cube_half;
uniform vec3 u_gem_offset;  // gem centre minus its cell centre
uniform vec3 u_gem_scale;
uniform float u_label_y;    // height of the labels' plane
uniform vec2 u_label_axes;  // world units per label unit along x and z
uniform vec2 u_slot_size;   // pixels of a label layer
uniform usampler2D u_cell_data;
uniform sampler2DArray u_labels;
uniform sampler2D u_label_info;
out vec4 o_color;

const float kFar = 3.0e38;

vec3 unpack_rgb(uint w) { return vec3(float(w & 255u), float((w >> 8) & 255u), float((w >> 16) & 255u)) / 255.0; }

// Entry and exit distances of the ray into a box; the entry face's outward normal in `n`.
vec2 box_hit(vec3 o, vec3 inv, vec3 lo, vec3 hi, out vec3 n) {
  vec3 a = (lo - o) * inv, b = (hi - o) * inv;
  vec3 near3 = min(a, b), far3 = max(a, b);
  float t0 = max(max(near3.x, near3.y), near3.z);
  float t1 = min(min(far3.x, far3.y), far3.z);
  vec3 axis = t0 == near3.x ? vec3(1.0, 0.0, 0.0) : t0 == near3.y ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
  n = -axis * sign(inv);
  return vec2(t0, t1);
}

void main() {
  vec3 d = normalize(v_world - u_eye);
  // How the ray turns from one pixel to the next: the label's texture gradients.
  vec3 d_dx = dFdx(d), d_dy = dFdy(d);
  vec3 safe = vec3(abs(d.x) < 1e-7 ? (d.x < 0.0 ? -1e-7 : 1e-7) : d.x, abs(d.y) < 1e-7 ? (d.y < 0.0 ? -1e-7 : 1e-7) : d.y,
                   abs(d.z) < 1e-7 ? (d.z < 0.0 ? -1e-7 : 1e-7) : d.z);
  vec3 inv = 1.0 / safe;
  vec3 unused;
  vec2 span = box_hit(u_eye, inv, u_box_min, u_box_max, unused);
  float t = max(span.x, 0.0), t_end = span.y;
  if (t > t_end) discard;

  vec3 entry = u_eye + d * t;
  ivec2 cell = clamp(ivec2(floor((entry.xz - u_origin.xz) / u_pitch + 0.5)), ivec2(0), u_cells - 1);
  ivec2 stp = ivec2(d.x > 0.0 ? 1 : -1, d.z > 0.0 ? 1 : -1);
  vec2 edge = u_origin.xz + (vec2(cell) + vec2(stp) * 0.5) * u_pitch;
  vec2 t_next = (edge - u_eye.xz) * inv.xz;
  vec2 t_step = abs(u_pitch * inv.xz);
  float hit_t = kFar, hit_highlight = 0.0;
  vec3 hit_n = vec3(0.0, 1.0, 0.0), hit_color = vec3(0.0);
  bool hit_lit = false, is_gem = false;
  vec3 gem_centre = vec3(0.0);
  int steps = u_cells.x + u_cells.y + 1;
  for (int i = 0; i < steps; ++i) {
    uvec4 c = texelFetch(u_cell_data, cell, 0);
    uint flags = c.x >> 24;
    if (flags != 0u) {
      vec3 centre = u_origin + vec3(float(cell.x) * u_pitch.x, 0.0, float(cell.y) * u_pitch.y);
      float best = kFar;
      vec3 n = vec3(0.0, 1.0, 0.0), color = vec3(0.0);
      float highlight = 0.0;
      bool lit = false;
      if ((flags & 1u) != 0u) {
        vec3 nb;
        vec2 h = box_hit(u_eye, inv, centre - u_cube_half, centre + u_cube_half, nb);
        if (h.x <= h.y && h.x >= 0.0) {
          best = h.x;
          n = nb;
          color = unpack_rgb(c.x);
          highlight = float(c.y >> 24) / 255.0;
          lit = (flags & 2u) != 0u;
        }
      }
      if ((flags & 4u) != 0u) {
        vec3 gc = centre + u_gem_offset, nb;
        vec2 h = box_hit(u_eye, inv, gc + kGemMin * u_gem_scale, gc + kGemMax * u_gem_scale, nb);
        float tg = h.x <= h.y && h.y >= 0.0 && h.x < best ? gem_hit(u_eye, d, gc, u_gem_scale) : -1.0;
        if (tg >= 0.0 && tg < best) {
          best = tg;
          gem_centre = gc;
          is_gem = true;
          color = unpack_rgb(c.y);
          highlight = float((c.w >> 16) & 255u) / 255.0;
          lit = (flags & 8u) != 0u;
        }
      }
      if (best < kFar) {
        hit_t = best;
        hit_n = n;
        hit_color = color;
        hit_highlight = highlight;
        hit_lit = lit;
        break;
      }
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
  vec3 hit = u_eye + d * hit_t;
  vec4 clip = u_view_proj * vec4(hit, 1.0);
  float z = clip.z / clip.w;
  if (clip.w <= 0.0 || z < -1.0 || z > 1.0) discard;
  gl_FragDepth = z * 0.5 + 0.5;
  // The facet a gem was entered by is found once, for the one gem hit.
  if (is_gem) hit_n = normalize(u_gem_scale * gem_normal((hit - gem_centre) / u_gem_scale));
  vec3 color = shade(hit_color, hit_highlight, hit_lit, hit_n, hit);

  // Every label lies in one plane, so the ray meets at most one: the one of the cell it crosses
  // that plane in, drawn when it lies in front of the hit.
  float tl = (u_label_y - u_eye.y) * inv.y;
  if (tl >= 0.0 && tl < hit_t) {
    vec3 p = u_eye + d * tl;
    ivec2 lc = ivec2(floor((p.xz - u_origin.xz) / u_pitch + 0.5));
    if (all(greaterThanEqual(lc, ivec2(0))) && all(lessThan(lc, u_cells))) {
      uvec4 c = texelFetch(u_cell_data, lc, 0);
      if (((c.x >> 24) & 16u) != 0u) {
        vec2 centre = u_origin.xz + vec2(lc) * u_pitch;
        uint layer = c.w & 65535u;
        float s = texelFetch(u_label_info, ivec2(int(layer), 0), 0).r;
        vec4 ink = texelFetch(u_label_info, ivec2(int(layer), 1), 0);
        vec2 per_uv = 1.0 / (s * u_slot_size * u_label_axes);
        vec2 uv = (p.xz - centre) * per_uv + 0.5;
        if (all(greaterThanEqual(uv, ink.xy)) && all(lessThanEqual(uv, ink.zw))) {
          // The point on the label's plane moves by tl * (dd - d * dd.y / d.y) a pixel.
          vec3 px = tl * (d_dx - d * (d_dx.y * inv.y)), py = tl * (d_dy - d * (d_dy.y * inv.y));
          // Mipmapped by the mean of the two footprints, not the larger: a label seen at a slant stays
          // as crisp as a face-on one, at the cost of a little shimmer along the slant.
          vec2 gx = px.xz * per_uv, gy = py.xz * per_uv;
          float lx = dot(gx, gx), ly = dot(gy, gy);
          float narrow = sqrt(sqrt(min(lx, ly) / max(max(lx, ly), 1e-30)));
          float coverage = textureGrad(u_labels, vec3(uv, float(layer)), gx * narrow, gy * narrow).r;
          float a = coverage * float(c.z >> 24) / 255.0;
          if (a >= 0.01) color = mix(color, unpack_rgb(c.z), a);
        }
      }
    }
  }
  o_color = vec4(color, 1.0);
})";

}  // namespace

GridPass::GridPass(const GlFunctions& gl) : gl_(gl) {
  std::string src = kGridFragment;
  src.insert(src.find("\nvoid main() {"), std::string(kShadingGlsl) + GemShape::get().glsl());
  program_ = build_program(gl_, kGridVertex, src.c_str(), error_);
  if (!program_) return;
  auto at = [&](const char* name) { return gl_.GetUniformLocation(program_, name); };
  u_ = {at("u_view_proj"), at("u_eye"), at("u_to_light"), at("u_origin"), at("u_pitch"), at("u_cells"),
        at("u_box_min"), at("u_box_max"), at("u_cube_half"), at("u_gem_offset"), at("u_gem_scale"),
        at("u_label_y"),
        at("u_label_axes"), at("u_slot_size"), at("u_cell_data"), at("u_labels"), at("u_label_info")};

  std::vector<MeshVertex> box = build_mesh(engine::MeshKind::cube);
  std::vector<float> corners;
  for (const MeshVertex& v : box) corners.insert(corners.end(), {v.position.x, v.position.y, v.position.z});
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  gl_.BindVertexArray(0);
}

GridPass::~GridPass() {
  if (!program_) return;
  gl_.DeleteBuffers(1, &vbo_);
  gl_.DeleteVertexArrays(1, &vao_);
  if (cell_texture_) gl_.DeleteTextures(1, &cell_texture_);
  gl_.DeleteProgram(program_);
}

bool GridPass::ready(std::string& error) const {
  error = error_;
  return program_ != 0;
}

void GridPass::upload(GridCells& cells) {
  const GridForm& f = cells.form();
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (form_version_ != cells.form_version() || !cell_texture_) {
    form_version_ = cells.form_version();
    if (!cell_texture_) gl_.GenTextures(1, &cell_texture_);
    gl_.BindTexture(GL_TEXTURE_2D, cell_texture_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, f.columns, f.rows, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                   cells.words().data());
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    cells.take_dirty();
    return;
  }
  gl_.BindTexture(GL_TEXTURE_2D, cell_texture_);
  auto [first, last] = cells.take_dirty();
  if (first < last) {
    const size_t row = size_t(f.columns) * GridCells::kWordsPerCell;
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, f.columns, last - first, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                      cells.words().data() + size_t(first) * row);
  }
}

int GridPass::draw(GridCells& cells, LabelSheet& sheet, const engine::Mat4& view_proj, Vec3 eye, Vec3 to_light) {
  triangles_ = 0;
  if (!program_ || !cells.active()) return 0;
  const GridForm& f = cells.form();
  upload(cells);
  GLuint labels = sheet.sync();

  // The box every cube, gem and label of the grid lies in.
  Vec3 half = f.cube_scale * 0.5f;
  float lo_y = f.origin.y - half.y, hi_y = f.origin.y + half.y;
  float reach_x = half.x, reach_z = half.z;
  if (f.gems) {
    lo_y = std::min(lo_y, f.origin.y + f.gem_dy + GemShape::get().min.y * f.gem_scale.y);
    hi_y = std::max(hi_y, f.origin.y + f.gem_dy + GemShape::get().max.y * f.gem_scale.y);
    reach_x = std::max(reach_x, std::max(-GemShape::get().min.x, GemShape::get().max.x) * f.gem_scale.x);
    reach_z = std::max(reach_z, std::max(-GemShape::get().min.z, GemShape::get().max.z) * f.gem_scale.z);
  }
  if (f.labels) hi_y = std::max(hi_y, f.origin.y + f.label_dy);
  const float pad = 1e-4f * std::max(f.pitch.x, f.pitch.y);
  Vec3 box_min{f.origin.x - reach_x - pad, lo_y - pad, f.origin.z - reach_z - pad};
  Vec3 box_max{f.origin.x + float(f.columns - 1) * f.pitch.x + reach_x + pad, hi_y + pad,
               f.origin.z + float(f.rows - 1) * f.pitch.y + reach_z + pad};

  gl_.UseProgram(program_);
  gl_.UniformMatrix4fv(u_.view_proj, 1, GL_FALSE, view_proj.m.data());
  gl_.Uniform3f(u_.eye, eye.x, eye.y, eye.z);
  gl_.Uniform3f(u_.to_light, to_light.x, to_light.y, to_light.z);
  gl_.Uniform3f(u_.origin, f.origin.x, f.origin.y, f.origin.z);
  gl_.Uniform2f(u_.pitch, f.pitch.x, f.pitch.y);
  gl_.Uniform2i(u_.cells, f.columns, f.rows);
  gl_.Uniform3f(u_.box_min, box_min.x, box_min.y, box_min.z);
  gl_.Uniform3f(u_.box_max, box_max.x, box_max.y, box_max.z);
  gl_.Uniform3f(u_.cube_half, half.x, half.y, half.z);
  gl_.Uniform3f(u_.gem_offset, 0, f.gem_dy, 0);
  gl_.Uniform3f(u_.gem_scale, f.gem_scale.x, f.gem_scale.y, f.gem_scale.z);
  gl_.Uniform1f(u_.label_y, f.origin.y + f.label_dy);
  gl_.Uniform2f(u_.label_axes, f.label_axes.x, f.label_axes.y);
  gl_.Uniform2f(u_.slot_size, float(LabelSheet::kWidth), float(LabelSheet::kHeight));
  gl_.Uniform1i(u_.cell_data, 0);
  gl_.Uniform1i(u_.labels, 1);
  gl_.Uniform1i(u_.label_info, 2);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, cell_texture_);
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, labels);
  gl_.ActiveTexture(GL_TEXTURE2);
  gl_.BindTexture(GL_TEXTURE_2D, sheet.info());
  gl_.ActiveTexture(GL_TEXTURE0);

  // Back faces only: each pixel of the box runs the walk once, from inside the box as well.
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_FRONT);
  gl_.Disable(GL_BLEND);
  gl_.BindVertexArray(vao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 36);
  gl_.CullFace(GL_BACK);
  gl_.Enable(GL_BLEND);
  triangles_ = 12;
  return 1;
}

}  // namespace platform
