/*
 * Builds the GLSL text that lights a surface, with the highlight constants printed in from the
 * header so that the shaders and highlighted() can't drift apart.
 */
#include "platform/sdl/shading.h"

#include <cstdio>

namespace platform {

std::string shading_glsl() {
  char constants[160];
  // Nine significant digits are enough to restore a float exactly. For unit vectors light() below
  // runs from 0.5 facing away to 1.05 facing the light.
  std::snprintf(constants, sizeof constants,
                "const vec3 kHighlight = vec3(%.9g, %.9g, %.9g);\nconst float kHighlightShare = %.9g;\n",
                double(kHighlightColour.x), double(kHighlightColour.y), double(kHighlightColour.z),
                double(kHighlightShare));
  return std::string(constants) + R"(// Lit by the light, `n` turned toward the eye.
float light(vec3 n) { return 0.5 + 0.55 * max(dot(n, u_to_light), 0.0); }
vec3 shade(vec3 color, float highlight, bool lit, vec3 n, vec3 p) {
  vec3 base = mix(color, kHighlight, kHighlightShare * highlight);
  if (!lit) return base;
  if (dot(n, u_eye - p) < 0.0) n = -n;
  return base * light(n);
}
)";
}

}  // namespace platform
