#include "scenes/art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace scenes::art {

namespace {

struct P {
  float x, y;
};

float length(P p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// Signed distances, negative inside.
float capsule(P p, P a, P b, float r) {
  P pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
  float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
  return length({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

float rounded_box(P p, P centre, P half, float r) {
  P q{std::fabs(p.x - centre.x) - half.x + r, std::fabs(p.y - centre.y) - half.y + r};
  return length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }  // one pixel of smoothing

// A picture `w` x `h` whose pixel colour (rows top first, y down) comes from `shade`.
std::shared_ptr<engine::Sprite> paint(const std::string& name, int w, int h,
                                      const std::function<engine::Color(P)>& shade) {
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      engine::Color c = shade({float(x) + 0.5f, float(y) + 0.5f});
      uint8_t* px = &rgba[(size_t(y) * w + x) * 4];
      px[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      px[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      px[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      px[3] = uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->texture = std::make_shared<engine::Texture>(name, w, h, std::move(rgba));
  return sprite;
}

engine::Color white(float a) { return {1, 1, 1, a}; }

}  // namespace

Sprites draw_sprites() {
  Sprites s;
  constexpr int kDisc = 128;
  const P mid{kDisc / 2.0f, kDisc / 2.0f};
  s.disc = paint("ui_disc", kDisc, kDisc, [&](P p) { return white(coverage(length({p.x - mid.x, p.y - mid.y}) - 62)); });
  s.swatch = paint("ui_swatch", kDisc, kDisc, [&](P p) { return white(coverage(length({p.x - mid.x, p.y - mid.y}) - 52)); });
  s.ring = paint("ui_ring", kDisc, kDisc, [&](P p) {
    float r = length({p.x - mid.x, p.y - mid.y});
    return white(std::min(coverage(r - 63), coverage(56 - r)));
  });
  s.tick = paint("ui_tick", 96, 96, [](P p) {
    float d = std::min(capsule(p, {22, 50}, {40, 68}, 8), capsule(p, {40, 68}, {74, 30}, 8));
    return white(coverage(d));
  });
  // The hand points up with its index finger; a dark outline keeps it readable on any picture.
  s.hand = paint("ui_hand", 128, 160, [](P p) {
    float d = capsule(p, {50, 20}, {50, 86}, 13);
    d = std::min(d, rounded_box(p, {66, 112}, {34, 30}, 16));
    d = std::min(d, capsule(p, {74, 74}, {74, 90}, 12));
    d = std::min(d, capsule(p, {94, 80}, {94, 94}, 11));
    d = std::min(d, capsule(p, {22, 100}, {36, 116}, 11));
    const engine::Color ink{0.16f, 0.2f, 0.3f, 1}, skin{1, 0.96f, 0.9f, 1};
    float outline = coverage(d), fill = coverage(d + 5);
    engine::Color c{ink.r + (skin.r - ink.r) * fill, ink.g + (skin.g - ink.g) * fill, ink.b + (skin.b - ink.b) * fill,
                    outline};
    return c;
  });
  // Eight teeth around a ring.
  s.gear = paint("ui_gear", 96, 96, [](P p) {
    P c{p.x - 48, p.y - 48};
    float r = length(c), angle = std::atan2(c.y, c.x);
    const float step = 6.2831853f / 8;
    float a = angle - step * std::round(angle / step);  // angle to the nearest tooth's axis
    P t{r * std::cos(a), r * std::sin(a)};
    float tooth = rounded_box(t, {34, 0}, {10, 8}, 3);
    float d = std::min(r - 28, tooth);
    return white(coverage(std::max(d, 12 - r)));
  });
  // A ring open at the top, with a bar through the gap.
  s.power = paint("ui_power", 96, 96, [](P p) {
    P c{p.x - 48, p.y - 52};
    float r = length(c);
    float ring = std::fabs(r - 27) - 6;
    float gap = rounded_box(p, {48, 18}, {14, 34}, 0);  // the part of the ring the bar stands in
    float d = std::min(std::max(ring, -gap), capsule(p, {48, 12}, {48, 46}, 6));
    return white(coverage(d));
  });
  return s;
}

}  // namespace scenes::art
