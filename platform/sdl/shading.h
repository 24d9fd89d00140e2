#pragma once
// GLSL shared by the scene's shaders, so a cube or a gem looks the same however it is drawn:
// the highlight, and a directional light plus ambient with normals turned toward the eye (so
// winding doesn't matter). Needs uniforms u_eye and u_to_light.

namespace platform {

inline constexpr const char* kShadingGlsl = R"(
// The highlight: a warm amber laid over the material colour.
const vec3 kHighlight = vec3(1.0, 0.78, 0.32);
vec3 shade(vec3 color, float highlight, bool lit, vec3 n, vec3 p) {
  vec3 base = mix(color, kHighlight, 0.55 * highlight);
  if (!lit) return base;
  if (dot(n, u_eye - p) < 0.0) n = -n;
  return base * (0.5 + 0.55 * max(dot(n, u_to_light), 0.0));
}
)";

}  // namespace platform
