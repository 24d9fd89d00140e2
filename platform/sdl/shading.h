#pragma once
// How the scene's shaders light a surface, so a cube or a gem looks the same however it is drawn:
// the highlight, and a directional light plus ambient with normals turned toward the eye (so
// winding doesn't matter).
#include <string>

#include "engine/math.h"

namespace platform {

// The highlight: a warm amber laid over the material colour, by up to this share.
inline constexpr engine::Vec3 kHighlightColour{1.0f, 0.78f, 0.32f};
inline constexpr float kHighlightShare = 0.55f;

// `colour` with a highlight of `amount` (0 to 1) laid over it, as shade() below does.
inline engine::Vec3 highlighted(engine::Vec3 colour, float amount) {
  const float k = kHighlightShare * amount;
  return colour + (kHighlightColour - colour) * k;
}

// GLSL: vec3 shade(vec3 color, float highlight, bool lit, vec3 n, vec3 p), and float light(vec3 n)
// its factor for a lit surface whose normal faces the eye. Needs uniforms u_eye and u_to_light.
std::string shading_glsl();

}  // namespace platform
