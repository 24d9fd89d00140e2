#pragma once
// Makes any picture playable: one larger than the grid is scaled down to it with an area filter
// (keeping its aspect), and one with more colours than the palette can label is reduced to that
// many (median cut, then k-means, in Oklab; no dithering, since every pixel becomes a cube), its
// colours that look the same merged.
// Fully transparent pixels stay holes; a picture already within both limits is kept as it is.
#include <cstddef>
#include <memory>

#include "engine/math.h"
#include "engine/resources.h"

namespace game {

// Colours of a reduced picture nearer each other than this in Oklab become one. A just-noticeable
// difference is about 0.02 for patches that touch; apart, as palette swatches, or as shaded cube
// faces, pairs under 0.03 looked the same on the palettes of the photos we tried.
inline constexpr double kJustNoticeable = 0.03;

struct ReduceLimits {
  int max_side = 0;       // largest width or height; 0 = any
  size_t max_colors = 0;  // distinct opaque colours; 0 = any
};

struct ReducedPicture {
  std::shared_ptr<engine::Texture> picture;  // the input itself when it was within the limits
  bool scaled = false;     // it was larger than max_side
  bool quantised = false;  // it had more than max_colors colours
};

// `picture` within `limits`; deterministic (equal inputs give equal pixels).
ReducedPicture reduce_picture(std::shared_ptr<engine::Texture> picture, const ReduceLimits& limits);

// `picture` scaled down so that its longer side is `max_side`, each pixel the average of the
// area it covers (in linear light, weighted by alpha). A pixel whose area is mostly transparent
// is a hole; the others keep the average alpha of their non-transparent part.
std::shared_ptr<engine::Texture> scale_to_fit(const engine::Texture& picture, int max_side);

// `picture` with at most `max_colors` distinct opaque colours, no two nearer than
// kJustNoticeable, each pixel given the colour of its cluster; fully transparent pixels stay as
// they are. The input itself when it has no more than `max_colors`.
std::shared_ptr<engine::Texture> quantise(std::shared_ptr<engine::Texture> picture, size_t max_colors);

// A colour in Oklab (L lightness 0..1, a and b the opponent axes), from sRGB components 0..1.
struct Oklab {
  double L = 0, a = 0, b = 0;
};
Oklab to_oklab(engine::Color srgb);
// Euclidean distance of two colours in Oklab.
double oklab_distance(engine::Color x, engine::Color y);

}  // namespace game
