// A scene that shows every feature of the renderer at once: lit and flat meshes of every kind,
// a transparent one, labels in English digits and Chinese, and a UI canvas with a panel, a
// sprite, a raw image, a button, texts and a clipped scrolling row.
#include <array>
#include <string>

#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "scenes/scenes.h"

namespace ui = engine::ui;

namespace scenes {
namespace {

using engine::Color;
using engine::Vec3;

// The grid's size in cubes. Both counts feed the centring in build_grid, so changing them keeps
// the grid in the middle.
constexpr int kColumns = 8, kRows = 6;
// Centre to centre. A cube's top face is taken to be 0.5 above its centre (see the label's 0.502),
// so cubes one unit wide keep a gap of 0.08.
constexpr float kSpacing = 1.08f;
const std::array<Color, 6> kPalette = {{{0.93f, 0.33f, 0.31f, 1},
                                         {0.98f, 0.74f, 0.25f, 1},
                                         {0.40f, 0.78f, 0.42f, 1},
                                         {0.28f, 0.62f, 0.93f, 1},
                                         {0.62f, 0.45f, 0.88f, 1},
                                         {0.96f, 0.55f, 0.75f, 1}}};
// Indexed by the same k as kPalette, so the two arrays must keep the same length.
const std::array<const char*, 6> kLabels = {"1", "2", "3", "4", "关卡", "A"};

// A small picture made in code, for the sprite and the raw image.
std::shared_ptr<engine::Texture> stripes(const std::string& name) {
  const int w = 64, h = 64;
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
      // Diagonal bands eight pixels wide: the integer division gives 0 for x + y from 0 to 7 (a
      // band), 1 for 8 to 15 (not a band), and so on.
      bool band = ((x + y) / 8) % 2 == 0;
      p[0] = uint8_t(band ? 255 : 60 + 3 * x);
      p[1] = uint8_t(band ? 200 : 120);
      p[2] = uint8_t(band ? 90 : 60 + 3 * y);
      p[3] = 255;
    }
  return std::make_shared<engine::Texture>(name, w, h, std::move(px));
}

void build_grid(engine::World& world) {
  auto& grid = world.create("grid");
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // Each row starts three colours after the one before, so neighbours in a column differ: row
      // 0 starts at 0, row 1 at 3, row 2 at 6 % 6 = 0.
      int k = (r * 3 + c) % int(kPalette.size());
      // Centres the grid on its own origin: column 0 lies at -3.5 * 1.08 = -3.78 and column 7 at
      // 3.78; rows run from -2.7 to 2.7.
      Vec3 at{(float(c) - (kColumns - 1) * 0.5f) * kSpacing, 0, (float(r) - (kRows - 1) * 0.5f) * kSpacing};
      auto& cube = world.create("cube", {.parent = &grid, .position = at, .tag = "box"});
      cube.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
        Color p = kPalette[size_t(k)];
        // Hint colours: the palette colour washed toward white, as a level shows them.
        m.color = {0.55f + 0.45f * p.r, 0.55f + 0.45f * p.g, 0.55f + 0.45f * p.b, 1};
      });
      // Lies on the top face, read from above with the far side of the grid as up.
      auto& label = world.create("label", {.parent = &cube, .position = {0, 0.502f, 0},
                                           .rotation = engine::Quat::euler({90, 0, 0})});
      label.add<engine::Label3D>([&](engine::Label3D& l) {
        l.text = kLabels[size_t(k)];
        // size() counts bytes, not characters: "关卡" is six bytes in UTF-8 and gets the smaller
        // size, while a digit or "A" is one.
        l.size = std::string(l.text).size() > 1 ? 0.36f : 0.55f;
        l.color = {0.16f, 0.16f, 0.2f, 1};
      });
      // Ten of the 48 cubes, those with r + c of 0, 5 or 10, get a gem. Its parent is the grid,
      // not the cube, because `at` is a position in the grid's space.
      if ((r + c) % 5 == 0) {
        auto& gem = world.create("gem", {.parent = &grid, .position = at + Vec3{0, 0.75f, 0}});
        gem.set_local_scale({0.6f, 0.6f, 0.6f});
        gem.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
          m.mesh = engine::MeshKind::gem;
          m.color = kPalette[size_t(k)];
        });
      }
    }
  auto shape = [&](const char* name, engine::MeshKind kind, Vec3 at, Color color, bool lit) {
    auto& o = world.create(name, {.position = at});
    o.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
      m.mesh = kind;
      m.color = color;
      m.lit = lit;
    });
    return &o;
  };
  shape("sphere", engine::MeshKind::sphere, {-5.6f, 0.5f, 1.5f}, {0.95f, 0.85f, 0.35f, 1}, true);
  shape("cylinder", engine::MeshKind::cylinder, {5.6f, 0.5f, 1.5f}, {0.45f, 0.8f, 0.85f, 1}, true);
  shape("glass", engine::MeshKind::cube, {5.6f, 0.5f, -1.5f}, {0.3f, 0.6f, 1.0f, 0.45f}, true);
  shape("flat", engine::MeshKind::cube, {-5.6f, 0.5f, -1.5f}, {0.85f, 0.35f, 0.5f, 1}, false);
  auto* floor = shape("floor", engine::MeshKind::quad, {0, -0.5f, 0}, {0.2f, 0.22f, 0.27f, 1}, true);
  // Lays the quad flat at the height of the cubes' undersides. The scale follows the quad's own
  // axes, so after the turn its 9 runs along the world's z.
  floor->set_local_rotation(engine::Quat::euler({90, 0, 0}));
  floor->set_local_scale({14, 9, 1});
}

void build_ui(engine::World& world) {
  auto& canvas = ui::canvas(world, "Canvas", 0);
  auto& panel = ui::box(world, canvas, "panel", {0, 1}, {0, 1}, {360, 200}, {200, -120});
  ui::image(panel, {0.08f, 0.09f, 0.12f, 0.82f});
  auto& title = ui::box(world, panel, "title", {0, 1}, {1, 1}, {-24, 56}, {0, -36});
  ui::text(title, "颜色填充 cubepaint", 34, {1, 1, 1, 1});
  // Stretched over the panel: a negative size is taken off the parent's, so 360 x 200 leaves 328 x
  // 120, and the shift of -20 leaves 60 above for the title and 20 below.
  auto& body = ui::box(world, panel, "body", {0, 0}, {1, 1}, {-32, -80}, {0, -20});
  ui::text(body, "Tap a colour, paint the cubes. 选择颜色，涂满方块！", 22, {0.85f, 0.88f, 0.95f, 1})
      .align = engine::TextAlign::left;

  auto& button = ui::box(world, canvas, "button", {1, 0}, {1, 0}, {220, 72}, {-150, 70});
  ui::image(button, {0.27f, 0.7f, 0.45f, 1});
  button.add<engine::Button>();
  auto& label = ui::fill(world, button, "label");
  ui::text(label, "开始 Start", 30, {1, 1, 1, 1});

  auto sprite = std::make_shared<engine::Sprite>(engine::Sprite{"stripes", stripes("stripes"), {}});
  auto& icon = ui::box(world, canvas, "icon", {1, 1}, {1, 1}, {96, 96}, {-70, -70});
  ui::image(icon, {1, 1, 1, 1}).sprite = sprite;
  auto& raw = ui::box(world, canvas, "raw", {1, 1}, {1, 1}, {96, 96}, {-180, -70});
  raw.add<engine::RawImage>([](engine::RawImage& r) {
    r.texture = stripes("raw");
    r.color = {0.6f, 0.8f, 1, 1};
  });

  // A clipped row wider than its box: the last items are cut at the box's edge.
  auto& strip = ui::box(world, canvas, "palette", {0, 0}, {0, 0}, {560, 96}, {310, 70});
  ui::image(strip, {0.08f, 0.09f, 0.12f, 0.82f});
  strip.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::row;
    s.cell = {76, 76};
    s.spacing = {10, 10};
  });
  // Nine chips of 76 with eight gaps of 10 need 764 units in a box 560 wide, so the row overflows.
  // Colours repeat after six: chip 7 has chip 1's.
  for (int i = 0; i < 9; ++i) {
    auto& chip = ui::box(world, strip, "chip", {0, 0.5f}, {0, 0.5f}, {76, 76});
    ui::image(chip, kPalette[size_t(i) % kPalette.size()]);
    auto& n = ui::fill(world, chip, "n");
    ui::text(n, std::to_string(i + 1), 34, {0.1f, 0.1f, 0.12f, 1});
  }
}

}  // namespace

void build_showcase_scene(engine::World& world, const SceneOptions&) {
  // Tilted down 52 degrees from above the near side: the middle of the view meets y = 0 near z =
  // -0.8, close to the grid's centre.
  auto& camera = world.create("Main Camera", {.position = {0, 9.5f, -8.2f}, .rotation = engine::Quat::euler({52, 0, 0})});
  camera.add<engine::Camera>([](engine::Camera& c) {
    c.fov_y = 50;
    c.background = {0.11f, 0.12f, 0.16f, 1};
  });
  build_grid(world);
  build_ui(world);
}

}  // namespace scenes
