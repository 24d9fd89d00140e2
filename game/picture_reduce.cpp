#include "game/picture_reduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace game {

namespace {

// --- colour spaces

double srgb_to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double linear_to_srgb(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Linear light of each 8-bit sRGB value.
const std::array<double, 256>& linear_table() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = srgb_to_linear(i / 255.0);
    return t;
  }();
  return table;
}

Oklab linear_to_oklab(double r, double g, double b) {
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

std::array<double, 3> oklab_to_linear(const Oklab& c) {
  double l = c.L + 0.3963377774 * c.a + 0.2158037573 * c.b;
  double m = c.L - 0.1055613458 * c.a - 0.0638541728 * c.b;
  double s = c.L - 0.0894841775 * c.a - 1.2914855480 * c.b;
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
          -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
          -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

uint8_t to_byte(double unit) { return uint8_t(std::lround(std::clamp(unit, 0.0, 1.0) * 255)); }

// --- the quantiser's points: one per distinct colour, with its pixel count

constexpr int kDims = 4;  // L, a, b, alpha
// Alpha counts like lightness: a half-transparent grey is as far from the opaque one as from black.
constexpr double kAlphaWeight = 1.0;

struct Point {
  uint32_t rgba = 0;  // the colour as stored, for the pixels' lookup
  double count = 0;
  std::array<double, kDims> at{};
};

uint32_t pack(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::array<double, kDims> position(uint32_t rgba) {
  const auto& lin = linear_table();
  Oklab c = linear_to_oklab(lin[rgba >> 24], lin[(rgba >> 16) & 255], lin[(rgba >> 8) & 255]);
  return {c.L, c.a, c.b, kAlphaWeight * double(rgba & 255) / 255};
}

double distance2(const std::array<double, kDims>& x, const std::array<double, kDims>& y) {
  double d = 0;
  for (int i = 0; i < kDims; ++i) d += (x[i] - y[i]) * (x[i] - y[i]);
  return d;
}

// The distinct opaque colours of `rgba`, in ascending order of their packed value.
std::vector<Point> distinct_colours(const std::vector<uint8_t>& rgba) {
  std::vector<uint32_t> all;
  all.reserve(rgba.size() / 4);
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (rgba[i + 3] != 0) all.push_back(pack(&rgba[i]));
  std::sort(all.begin(), all.end());
  std::vector<Point> points;
  for (size_t i = 0; i < all.size();) {
    size_t j = i;
    while (j < all.size() && all[j] == all[i]) ++j;
    points.push_back({all[i], double(j - i), position(all[i])});
    i = j;
  }
  return points;
}

// A box of median cut: points[begin, end) and what splitting it would gain.
struct Box {
  size_t begin = 0, end = 0;
  double error = 0;  // count-weighted squared distance of its points to their mean
  int axis = 0;      // the axis of largest spread
};

Box measure(const std::vector<Point>& points, size_t begin, size_t end) {
  Box box{begin, end};
  double n = 0;
  std::array<double, kDims> sum{}, sum2{};
  for (size_t i = begin; i < end; ++i) {
    n += points[i].count;
    for (int d = 0; d < kDims; ++d) {
      sum[d] += points[i].count * points[i].at[d];
      sum2[d] += points[i].count * points[i].at[d] * points[i].at[d];
    }
  }
  double widest = -1;
  for (int d = 0; d < kDims; ++d) {
    double spread = std::max(0.0, sum2[d] - sum[d] * sum[d] / n);
    box.error += spread;
    if (spread > widest) {
      widest = spread;
      box.axis = d;
    }
  }
  return box;
}

// Median cut: the box with the largest error is split at the weighted median of its widest axis,
// until there are `k` boxes or none holds two colours. The points end up grouped by box.
std::vector<Box> median_cut(std::vector<Point>& points, size_t k) {
  std::vector<Box> boxes{measure(points, 0, points.size())};
  while (boxes.size() < k) {
    size_t pick = boxes.size();
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].end - boxes[i].begin > 1 && boxes[i].error > 0 &&
          (pick == boxes.size() || boxes[i].error > boxes[pick].error))
        pick = i;
    if (pick == boxes.size()) break;
    Box box = boxes[pick];
    const int axis = box.axis;
    // Stable, so equal inputs keep one order whatever the library's sort does with ties.
    std::stable_sort(points.begin() + long(box.begin), points.begin() + long(box.end),
                     [axis](const Point& a, const Point& b) { return a.at[axis] < b.at[axis]; });
    double total = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += points[i].count;
    double seen = 0;
    size_t cut = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += points[i].count;
      cut = i + 1;
      if (seen * 2 >= total) break;
    }
    boxes[pick] = measure(points, box.begin, cut);
    boxes.push_back(measure(points, cut, box.end));
  }
  return boxes;
}

// Lloyd's iterations from the boxes' means: each colour goes to its nearest centre, each centre
// moves to the mean of its colours, until no colour moves or the rounds run out. Returns the
// centres that kept colours and, per point, its centre.
std::vector<std::array<double, kDims>> refine(const std::vector<Point>& points, const std::vector<Box>& boxes,
                                              std::vector<size_t>& owner) {
  constexpr int kRounds = 8;
  std::vector<std::array<double, kDims>> centres(boxes.size());
  owner.assign(points.size(), 0);
  for (size_t b = 0; b < boxes.size(); ++b)
    for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) owner[i] = b;
  for (int round = 0; round <= kRounds; ++round) {
    std::vector<std::array<double, kDims>> sum(centres.size());
    std::vector<double> n(centres.size(), 0);
    for (size_t i = 0; i < points.size(); ++i) {
      n[owner[i]] += points[i].count;
      for (int d = 0; d < kDims; ++d) sum[owner[i]][d] += points[i].count * points[i].at[d];
    }
    std::vector<std::array<double, kDims>> kept;
    std::vector<size_t> renumber(centres.size(), 0);
    for (size_t c = 0; c < centres.size(); ++c) {
      if (n[c] == 0) continue;
      for (int d = 0; d < kDims; ++d) sum[c][d] /= n[c];
      renumber[c] = kept.size();
      kept.push_back(sum[c]);
    }
    centres = std::move(kept);
    for (size_t& o : owner) o = renumber[o];
    if (round == kRounds) break;
    bool moved = false;
    for (size_t i = 0; i < points.size(); ++i) {
      size_t best = owner[i];
      double best_d = distance2(points[i].at, centres[best]);
      for (size_t c = 0; c < centres.size(); ++c) {
        double d = distance2(points[i].at, centres[c]);
        if (d < best_d) {
          best_d = d;
          best = c;
        }
      }
      if (best != owner[i]) {
        owner[i] = best;
        moved = true;
      }
    }
    if (!moved) break;
  }
  return centres;
}

// Centres nearer each other than `within` become one, the closest pair first, each merge the
// count-weighted mean of the two; then every colour goes to its nearest remaining centre and the
// centres move to their colours' means. Two labels for colours a player can't tell apart only
// make the picture longer to paint. False when no two were that near.
bool merge_near(const std::vector<Point>& points, std::vector<std::array<double, kDims>>& centres,
                std::vector<size_t>& owner, double within) {
  std::vector<double> n(centres.size(), 0);
  for (size_t i = 0; i < points.size(); ++i) n[owner[i]] += points[i].count;
  std::vector<bool> gone(centres.size(), false);
  for (;;) {
    size_t a = 0, b = 0;
    double best = within * within;
    for (size_t i = 0; i < centres.size(); ++i)
      for (size_t j = i + 1; j < centres.size() && !gone[i]; ++j)
        if (!gone[j]) {
          double d = distance2(centres[i], centres[j]);
          if (d < best) best = d, a = i, b = j;
        }
    if (a == b) break;
    for (int d = 0; d < kDims; ++d) centres[a][d] = (n[a] * centres[a][d] + n[b] * centres[b][d]) / (n[a] + n[b]);
    n[a] += n[b];
    gone[b] = true;
  }
  std::vector<std::array<double, kDims>> kept;
  for (size_t c = 0; c < centres.size(); ++c)
    if (!gone[c]) kept.push_back(centres[c]);
  if (kept.size() == centres.size()) return false;
  centres = std::move(kept);
  std::vector<std::array<double, kDims>> sum(centres.size());
  std::vector<double> count(centres.size(), 0);
  for (size_t i = 0; i < points.size(); ++i) {
    size_t nearest = 0;
    for (size_t c = 1; c < centres.size(); ++c)
      if (distance2(points[i].at, centres[c]) < distance2(points[i].at, centres[nearest])) nearest = c;
    owner[i] = nearest;
    count[nearest] += points[i].count;
    for (int d = 0; d < kDims; ++d) sum[nearest][d] += points[i].count * points[i].at[d];
  }
  // A centre left with no colour goes.
  std::vector<size_t> renumber(centres.size(), 0);
  kept.clear();
  for (size_t c = 0; c < centres.size(); ++c) {
    if (count[c] == 0) continue;
    for (int d = 0; d < kDims; ++d) sum[c][d] /= count[c];
    renumber[c] = kept.size();
    kept.push_back(sum[c]);
  }
  centres = std::move(kept);
  for (size_t& o : owner) o = renumber[o];
  return true;
}

std::array<uint8_t, 4> to_rgba(const std::array<double, kDims>& c) {
  auto lin = oklab_to_linear({c[0], c[1], c[2]});
  // A cube's colour keeps some alpha: a centre of non-transparent colours never becomes a hole.
  uint8_t alpha = std::max<uint8_t>(1, to_byte(c[3] / kAlphaWeight));
  return {to_byte(linear_to_srgb(lin[0])), to_byte(linear_to_srgb(lin[1])), to_byte(linear_to_srgb(lin[2])), alpha};
}

// Area weights of the source cells [0, from) that output cell i of `to` covers: first cell and
// one weight per cell, summing to from / to.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Span> spans(int from, int to) {
  std::vector<Span> out{size_t(to)};
  const double step = double(from) / to;
  for (int i = 0; i < to; ++i) {
    double lo = i * step, hi = std::min(double(from), (i + 1) * step);
    int first = int(std::floor(lo));
    out[size_t(i)].first = first;
    for (int s = first; s < from && s < hi; ++s)
      out[size_t(i)].weights.push_back(std::min(hi, double(s + 1)) - std::max(lo, double(s)));
  }
  return out;
}

}  // namespace

Oklab to_oklab(engine::Color c) {
  return linear_to_oklab(srgb_to_linear(std::clamp<double>(c.r, 0, 1)), srgb_to_linear(std::clamp<double>(c.g, 0, 1)),
                         srgb_to_linear(std::clamp<double>(c.b, 0, 1)));
}

double oklab_distance(engine::Color x, engine::Color y) {
  Oklab a = to_oklab(x), b = to_oklab(y);
  return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

std::shared_ptr<engine::Texture> scale_to_fit(const engine::Texture& picture, int max_side) {
  const int w = picture.width(), h = picture.height();
  const double k = double(max_side) / std::max(w, h);
  const int ow = std::clamp(int(std::lround(w * k)), 1, max_side), oh = std::clamp(int(std::lround(h * k)), 1, max_side);
  const auto xs = spans(w, ow), ys = spans(h, oh);
  const auto& lin = linear_table();
  const auto& src = picture.rgba();
  std::vector<uint8_t> out(size_t(ow) * size_t(oh) * 4, 0);
  for (int oy = 0; oy < oh; ++oy) {
    const Span& sy = ys[size_t(oy)];
    for (int ox = 0; ox < ow; ++ox) {
      const Span& sx = xs[size_t(ox)];
      double area = 0, covered = 0, alpha = 0, rgb[3] = {0, 0, 0};
      for (size_t j = 0; j < sy.weights.size(); ++j) {
        const size_t row = size_t(sy.first) + j;
        for (size_t i = 0; i < sx.weights.size(); ++i) {
          const double wt = sy.weights[j] * sx.weights[i];
          const uint8_t* p = &src[(row * size_t(w) + size_t(sx.first) + i) * 4];
          area += wt;
          if (p[3] == 0) continue;
          const double a = p[3] / 255.0;
          covered += wt;
          alpha += wt * a;
          for (int c = 0; c < 3; ++c) rgb[c] += wt * a * lin[p[c]];
        }
      }
      if (covered * 2 < area || alpha <= 0) continue;  // mostly transparent: a hole
      uint8_t* q = &out[(size_t(oy) * size_t(ow) + size_t(ox)) * 4];
      for (int c = 0; c < 3; ++c) q[c] = to_byte(linear_to_srgb(rgb[c] / alpha));
      q[3] = std::max<uint8_t>(1, to_byte(alpha / covered));
    }
  }
  return std::make_shared<engine::Texture>(picture.name(), ow, oh, std::move(out));
}

std::shared_ptr<engine::Texture> quantise(std::shared_ptr<engine::Texture> picture, size_t max_colors) {
  if (!picture || max_colors == 0) return picture;
  std::vector<Point> points = distinct_colours(picture->rgba());
  if (points.size() <= max_colors) return picture;
  std::vector<Box> boxes = median_cut(points, max_colors);
  std::vector<size_t> owner;
  auto centres = refine(points, boxes, owner);
  // The means move after a merge and may come near another: again until none is (each round
  // that merges has fewer centres).
  while (merge_near(points, centres, owner, kJustNoticeable)) {
  }
  std::vector<std::array<uint8_t, 4>> colours;
  for (const auto& c : centres) colours.push_back(to_rgba(c));
  // The points are grouped by box now; the pixels find theirs by packed value.
  std::vector<std::pair<uint32_t, size_t>> lookup(points.size());
  for (size_t i = 0; i < points.size(); ++i) lookup[i] = {points[i].rgba, owner[i]};
  std::sort(lookup.begin(), lookup.end());
  std::vector<uint8_t> out = picture->rgba();
  for (size_t i = 0; i + 3 < out.size(); i += 4) {
    if (out[i + 3] == 0) continue;
    uint32_t key = pack(&out[i]);
    auto it = std::lower_bound(lookup.begin(), lookup.end(), std::pair<uint32_t, size_t>{key, 0});
    const auto& c = colours[it->second];
    std::copy(c.begin(), c.end(), out.begin() + long(i));
  }
  return std::make_shared<engine::Texture>(picture->name(), picture->width(), picture->height(), std::move(out));
}

ReducedPicture reduce_picture(std::shared_ptr<engine::Texture> picture, const ReduceLimits& limits) {
  ReducedPicture r{picture};
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return r;
  if (limits.max_side > 0 && std::max(picture->width(), picture->height()) > limits.max_side) {
    r.picture = scale_to_fit(*picture, limits.max_side);
    r.scaled = true;
  }
  auto quantised = quantise(r.picture, limits.max_colors);
  r.quantised = quantised != r.picture;
  r.picture = std::move(quantised);
  return r;
}

}  // namespace game
