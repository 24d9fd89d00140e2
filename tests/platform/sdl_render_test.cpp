// Offscreen frames through SDL's offscreen driver and Mesa: meshes, labels, UI placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <memory>

#include "engine/grid.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/testing/memory_resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/ttf_glyphs.h"
#include "platform/sdl/window.h"

namespace {

using engine::Color;
using engine::Vec3;

constexpr int kWidth = 640, kHeight = 360;

class SdlOffscreenRender : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<platform::SdlWindow>(log_, platform::WindowConfig{kWidth, kHeight, true, "test"});
    if (!window_->has_gl()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: offscreen render tests skipped";
    renderer_ = platform::GlRenderer::create(log_, &platform::SdlWindow::gl_proc, glyphs_);
    ASSERT_NE(renderer_, nullptr) << "GL context exists but the renderer did not build";
    auto resources = std::make_shared<engine::MemoryResources>();
    std::string font = platform::find_cjk_font();
    if (!font.empty()) resources->font = std::make_shared<engine::Font>(engine::Font{"cjk", font});
    engine::Services services;
    services.resources = resources;
    world_ = std::make_unique<engine::World>(services);
    resize(kWidth, kHeight);
  }

  void use(platform::RendererOptions options) {
    renderer_ = platform::GlRenderer::create(log_, &platform::SdlWindow::gl_proc, glyphs_, options);
    ASSERT_NE(renderer_, nullptr);
  }

  void resize(int w, int h) {
    world_->screen().width = w;
    world_->screen().height = h;
  }

  engine::Camera& camera(Color background) {
    auto& cam = world_->create("camera");
    return cam.add<engine::Camera>([&](engine::Camera& c) { c.background = background; });
  }

  engine::SceneObject& cube(engine::Vec3 at, Color color, bool lit = true) {
    auto& o = world_->create("cube", {.position = at});
    o.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
      m.color = color;
      m.lit = lit;
    });
    return o;
  }

  std::shared_ptr<engine::Texture> frame() {
    world_->step(1.0f / 60);
    renderer_->draw(*world_);
    // CP_TEST_SHOTS=folder keeps every frame a test draws there, to look at.
    if (const char* d = std::getenv("CP_TEST_SHOTS"))
      renderer_->save_png(std::string(d) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                          std::to_string(shot_++) + ".png");
    return renderer_->read_frame();
  }

  int shot_ = 0;
  engine::Log log_;
  std::shared_ptr<platform::GlyphSource> glyphs_ = std::make_shared<platform::TtfGlyphs>(log_);
  std::unique_ptr<platform::SdlWindow> window_;
  std::unique_ptr<platform::GlRenderer> renderer_;
  std::unique_ptr<engine::World> world_;
};

bool near(Color a, Color b, float tolerance = 0.02f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

const Color kBackground{0.2f, 0.4f, 0.6f, 1};

TEST_F(SdlOffscreenRender, RedCubeFillsTheCentreShadedAndTheCornersShowTheBackground) {
  camera(kBackground);
  cube({0, 0, 3}, {1, 0, 0, 1});
  auto f = frame();
  Color centre = f->pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 0.4f);
  EXPECT_LT(centre.r, 0.99f) << "a lit face facing away from the light is darker than its colour";
  EXPECT_LT(centre.g, 0.05f);
  EXPECT_LT(centre.b, 0.05f);
  for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
    EXPECT_TRUE(near(f->pixel(x, y), kBackground)) << "corner " << x << "," << y;
}

TEST_F(SdlOffscreenRender, FlatCubeShowsItsExactColourAndInactiveOnesAreNotDrawn) {
  camera(kBackground);
  auto& flat = cube({0, 0, 3}, {0, 1, 0, 1}, false);
  EXPECT_TRUE(near(frame()->pixel(kWidth / 2, kHeight / 2), {0, 1, 0, 1}));
  flat.set_active(false);
  EXPECT_TRUE(near(frame()->pixel(kWidth / 2, kHeight / 2), kBackground));
}

TEST_F(SdlOffscreenRender, NearFacesHideWhatIsInsideOrBehindThem) {
  camera(kBackground);
  cube({0, 0, 3}, {0, 0, 1, 1}, false);
  cube({0, 0, 3}, {1, 0, 0, 1}, false).set_local_scale({0.5f, 0.5f, 0.5f});  // inside the blue one
  auto& ball = world_->create("ball", {.position = {0, 0, 6}});               // behind it
  ball.add<engine::MeshRenderer>([](engine::MeshRenderer& m) {
    m.mesh = engine::MeshKind::sphere;
    m.color = {1, 1, 0, 1};
    m.lit = false;
  });
  EXPECT_TRUE(near(frame()->pixel(kWidth / 2, kHeight / 2), {0, 0, 1, 1}));
}

TEST_F(SdlOffscreenRender, EveryClosedMeshKindShowsItsOuterSide) {
  camera(kBackground);
  for (auto kind : {engine::MeshKind::cube, engine::MeshKind::gem, engine::MeshKind::sphere, engine::MeshKind::cylinder}) {
    world_ = std::make_unique<engine::World>(world_->services());
    resize(kWidth, kHeight);
    camera(kBackground);
    auto& outer = world_->create("outer", {.position = {0, 0, 3}});
    outer.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
      m.mesh = kind;
      m.color = {0, 0, 1, 1};
      m.lit = false;
    });
    cube({0, 0, 3}, {1, 0, 0, 1}, false).set_local_scale({0.1f, 0.1f, 0.1f});
    EXPECT_TRUE(near(frame()->pixel(kWidth / 2, kHeight / 2), {0, 0, 1, 1})) << int(kind);
  }
}

TEST_F(SdlOffscreenRender, HalfTransparentCubeBlendsWithTheBackground) {
  camera({0, 0, 0, 1});
  cube({0, 0, 3}, {1, 1, 1, 0.5f}, false);
  Color c = frame()->pixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(c.r, 0.5f, 0.03f);
  EXPECT_NEAR(c.g, 0.5f, 0.03f);
}

TEST_F(SdlOffscreenRender, LabelChangesThePixelsOfItsCubeFace) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  camera(kBackground);
  auto& c = cube({0, 0, 3}, {1, 1, 1, 1}, false);
  // On the face toward the camera; read along the label's +z, which is the camera's view.
  auto& label = world_->create("label", {.parent = &c, .position = {0, 0, -0.502f}});
  auto& text = label.add<engine::Label3D>([](engine::Label3D& l) {
    l.text = "关8";
    l.size = 0.6f;
    l.color = {0, 0, 0, 1};
  });
  label.set_active(false);
  auto plain = frame();
  label.set_active(true);
  auto labelled = frame();
  int changed = 0, dark = 0;
  for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y)
    for (int x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x) {
      Color a = plain->pixel(x, y), b = labelled->pixel(x, y);
      changed += !near(a, b);
      dark += b.r < 0.3f;
    }
  EXPECT_GT(changed, 200);
  EXPECT_GT(dark, 100);
  EXPECT_TRUE(near(plain->pixel(kWidth / 2, kHeight / 2), {1, 1, 1, 1}));
  (void)text;
}

TEST_F(SdlOffscreenRender, CornerImageStaysInItsCornerAtTwoWindowSizes) {
  camera(kBackground);
  auto& canvas = world_->create("canvas");
  canvas.add<engine::RectElement>([](engine::RectElement& r) {
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 1};
    r.size = {0, 0};
  });
  canvas.add<engine::Canvas>([](engine::Canvas& c) { c.reference_resolution = {1280, 720}; });
  auto& img = world_->create("image", {.parent = &canvas});
  img.add<engine::RectElement>([](engine::RectElement& r) {
    r.anchor_min = r.anchor_max = {0, 1};
    r.pivot = {0, 1};
    r.size = {200, 100};
  });
  img.add<engine::Image>([](engine::Image& i) { i.color = {1, 1, 0, 1}; });
  for (auto [w, h] : {std::pair{640, 360}, {400, 300}}) {
    resize(w, h);
    auto f = frame();
    float scale = canvas.get<engine::Canvas>()->scale_factor();
    int iw = int(200 * scale), ih = int(100 * scale);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_TRUE(near(f->pixel(2, h - 3), {1, 1, 0, 1}));
    EXPECT_TRUE(near(f->pixel(iw - 3, h - ih + 2), {1, 1, 0, 1}));
    EXPECT_TRUE(near(f->pixel(iw + 3, h - 3), kBackground));
    EXPECT_TRUE(near(f->pixel(2, h - ih - 3), kBackground));
    EXPECT_TRUE(near(f->pixel(w / 2, h / 2), kBackground));
  }
}

engine::SceneObject& full_canvas(engine::World& w) {
  auto& canvas = w.create("canvas");
  canvas.add<engine::RectElement>([](engine::RectElement& r) {
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 1};
    r.size = {0, 0};
  });
  canvas.add<engine::Canvas>([](engine::Canvas& c) { c.reference_resolution = {640, 360}; });
  return canvas;
}

engine::SceneObject& ui_box(engine::World& w, engine::SceneObject& parent, engine::Vec3 at, engine::Vec2 size) {
  auto& o = w.create("box", {.parent = &parent, .position = at});
  o.add<engine::RectElement>([&](engine::RectElement& r) {
    r.anchor_min = r.anchor_max = {0, 0};
    r.pivot = {0, 0};
    r.size = size;
  });
  return o;
}

// A picture that replaces another (a self-ad's next picture) lets the other's GPU copy go in
// that frame, so a burst of large pictures holds one copy, not one per picture shown lately: a
// small one on the UI's pages, a large one with a texture of its own.
TEST_F(SdlOffscreenRender, APictureReplacedByAnotherLeavesNoCopyOnTheGpu) {
  camera(kBackground);
  auto& canvas = full_canvas(*world_);
  auto& image = ui_box(*world_, canvas, {0, 0, 0}, {64, 64}).add<engine::Image>();
  auto is_texture = reinterpret_cast<unsigned char (*)(unsigned)>(platform::SdlWindow::gl_proc("glIsTexture"));
  ASSERT_NE(is_texture, nullptr);
  auto live = [&] {
    std::vector<unsigned> names;
    for (unsigned n = 1; n < 4096; ++n)
      if (is_texture(n)) names.push_back(n);
    return names;
  };
  for (int side : {256, 1200}) {
    SCOPED_TRACE(side);
    auto show = [&](const char* name, Color c) {
      image.sprite =
          std::make_shared<engine::Sprite>(engine::Sprite{name, engine::Texture::solid(name, side, side, c), {}});
      return frame();
    };
    show("first", {1, 0, 0, 1});
    frame();
    const std::vector<unsigned> before = live();
    for (int i = 0; i < 5; ++i) {
      const Color c{0, 1, float(i) / 5, 1};
      EXPECT_TRUE(near(show(i % 2 ? "odd" : "even", c)->pixel(32, 32), c));
    }
    EXPECT_EQ(live().size(), before.size()) << "one picture on screen, one copy on the GPU";
  }
}

// Pictures on the UI's pages, replaced a few at a time (self-ad pictures, a language's pictures):
// the room of those gone is taken back, so the pages don't grow, and each picture keeps showing
// its own pixels while the others move on the page to make that room.
TEST_F(SdlOffscreenRender, PicturesReplacedOnThePagesGiveTheirRoomToTheNextOnes) {
  camera(kBackground);
  auto& canvas = full_canvas(*world_);
  std::vector<engine::Image*> images;
  std::vector<Color> shown;
  for (int i = 0; i < 8; ++i) {
    images.push_back(&ui_box(*world_, canvas, {float(i % 4) * 150 + 10, float(i / 4) * 150 + 10, 0}, {100, 100})
                          .add<engine::Image>());
    shown.push_back({});
  }
  int made = 0;
  auto show = [&](int i) {
    // Eight of these (with their borders) fill a 2048 x 2048 page.
    shown[size_t(i)] = {float(made % 5) / 4, float(made % 3) / 2, float(made % 7) / 6, 1};
    const std::string name = "picture" + std::to_string(made++);
    images[size_t(i)]->sprite = std::make_shared<engine::Sprite>(
        engine::Sprite{name, engine::Texture::solid(name, 1000, 500, shown[size_t(i)]), {}});
  };
  for (int i = 0; i < 8; ++i) show(i);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto f = frame();
    EXPECT_EQ(renderer_->stats().ui_pages, 1);
    EXPECT_EQ(renderer_->stats().ui_draw_calls, 1);
    for (int i = 0; i < 8; ++i)
      EXPECT_TRUE(near(f->pixel((i % 4) * 150 + 60, (i / 4) * 150 + 60), shown[size_t(i)])) << "picture " << i;
    frame();  // a still frame: the next one's new pictures are the first to find the old ones gone
    for (int k = 0; k < 4; ++k) show((round * 4 + k) % 8);
  }
  // A ninth picture takes a second page; the texts drawn from the same texture stay.
  if (platform::find_cjk_font().empty()) return;
  ui_box(*world_, canvas, {10, 300, 0}, {200, 50}).add<engine::Text>([](engine::Text& t) { t.text = "88888"; });
  auto ink = [](const engine::Texture& f) {
    int dark = 0;
    for (int y = 300; y < 350; ++y)
      for (int x = 10; x < 210; ++x) dark += f.pixel(x, y).r < 0.1f && f.pixel(x, y).b < 0.1f;
    return dark;
  };
  const int caption = ink(*frame());
  EXPECT_GT(caption, 50);
  images.push_back(&ui_box(*world_, canvas, {460, 270, 0}, {100, 80}).add<engine::Image>());
  shown.push_back({});
  show(8);
  auto f = frame();
  EXPECT_EQ(renderer_->stats().ui_pages, 2);
  EXPECT_EQ(ink(*f), caption);
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(near(f->pixel((i % 4) * 150 + 60, (i / 4) * 150 + 60), shown[size_t(i)])) << "picture " << i;
  EXPECT_TRUE(near(f->pixel(510, 310), shown[8])) << "the ninth picture";
}

TEST_F(SdlOffscreenRender, APictureRepaintedShowsItsNewPixelsTheNextFrame) {
  camera(kBackground);
  auto& canvas = full_canvas(*world_);
  auto texture = engine::Texture::solid("thumbnail", 8, 8, {1, 0, 0, 1});
  ui_box(*world_, canvas, {20, 20, 0}, {80, 80}).add<engine::Image>([&](engine::Image& i) {
    i.sprite = std::make_shared<engine::Sprite>(engine::Sprite{"thumbnail", texture, {}});
  });
  EXPECT_TRUE(near(frame()->pixel(60, 60), {1, 0, 0, 1}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texture->set_pixel(x, y, {0, 0, 1, 1});
  EXPECT_TRUE(near(frame()->pixel(60, 60), {0, 0, 1, 1}));
}

TEST_F(SdlOffscreenRender, PlainRectanglesAndTextsShareOneDraw) {
  auto& canvas = full_canvas(*world_);
  for (int i = 0; i < 10; ++i) {
    auto& b = ui_box(*world_, canvas, {float(i) * 60, 10, 0}, {50, 50});
    b.add<engine::Image>([](engine::Image& img) { img.color = {1, 0, 1, 1}; });
    auto& t = ui_box(*world_, b, {0, 0, 0}, {50, 50});
    t.add<engine::Text>([&](engine::Text& tx) { tx.text = std::to_string(i); });
  }
  auto f = frame();
  EXPECT_EQ(renderer_->draw_calls(), 1);
  EXPECT_TRUE(near(f->pixel(2, 12), {1, 0, 1, 1}));
}

TEST_F(SdlOffscreenRender, ScrollContentClipsItsChildren) {
  camera(kBackground);
  auto& canvas = full_canvas(*world_);
  auto& strip = ui_box(*world_, canvas, {100, 100, 0}, {100, 100});
  strip.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::row;
    s.cell = {300, 80};
    s.padding = 0;
  });
  auto& wide = ui_box(*world_, strip, {}, {300, 80});
  wide.add<engine::Image>([](engine::Image& img) { img.color = {1, 1, 1, 1}; });
  auto f = frame();
  EXPECT_TRUE(near(f->pixel(150, 140), {1, 1, 1, 1}));
  EXPECT_TRUE(near(f->pixel(250, 140), kBackground)) << "cut at the container's right edge";
}

std::shared_ptr<engine::Sprite> solid_sprite(const std::string& name, Color c, int w, int h) {
  return std::make_shared<engine::Sprite>(engine::Sprite{name, engine::Texture::solid(name, w, h, c), {}});
}

// The centre of a UI object's rectangle on screen, in pixels from the bottom-left.
std::pair<int, int> centre_of(const engine::SceneObject& o) {
  auto c = o.get<engine::RectElement>()->world_corners();
  return {int((c[0].x + c[2].x) / 2), int((c[0].y + c[2].y) / 2)};
}

// A screen as the game's panels make it: pictures of their own (art, thumbnails, self-ad
// pictures), each with a caption after it, and a scrolling row that cuts its cards at its edge.
TEST_F(SdlOffscreenRender, ManyPicturesBetweenTextsDrawInOneCallEachInItsPlace) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  camera(kBackground);
  auto& canvas = full_canvas(*world_);
  auto colour = [](int i) { return Color{float(i % 4) / 3, float(i / 4 % 4) / 3, i % 2 ? 0.25f : 0.75f, 1}; };
  std::vector<std::pair<engine::SceneObject*, Color>> tiles;
  for (int i = 0; i < 16; ++i) {
    auto& tile = ui_box(*world_, canvas, {float(i % 8) * 75 + 10, float(i / 8) * 60 + 240, 0}, {40, 40});
    auto sprite = solid_sprite("tile" + std::to_string(i), colour(i), 6 + i, 5 + 2 * i);
    if (i == 5) tile.add<engine::RawImage>([&](engine::RawImage& raw) { raw.texture = sprite->texture; });
    else tile.add<engine::Image>([&](engine::Image& img) { img.sprite = sprite; });
    tiles.push_back({&tile, colour(i)});
    auto& caption = ui_box(*world_, canvas, {float(i % 8) * 75 + 50, float(i / 8) * 60 + 240, 0}, {24, 40});
    caption.add<engine::Text>([&](engine::Text& t) { t.text = std::to_string(i); });
  }
  // Cards 100 wide every 110 in a row 300 wide: the third is cut at 300, the rest hidden.
  auto& strip = ui_box(*world_, canvas, {20, 40, 0}, {300, 80});
  strip.add<engine::ScrollContent>([](engine::ScrollContent& sc) {
    sc.cell = {100, 60};
    sc.padding = 0;
  });
  std::vector<std::pair<engine::SceneObject*, Color>> cards;
  for (int i = 0; i < 5; ++i) {
    auto& card = ui_box(*world_, strip, {}, {100, 60});
    const Color c = colour(15 - i);
    card.add<engine::Image>([&](engine::Image& img) { img.sprite = solid_sprite("card" + std::to_string(i), c, 16, 9); });
    cards.push_back({&card, c});
    auto& label = ui_box(*world_, card, {}, {30, 20});
    label.add<engine::Text>([&](engine::Text& t) { t.text = "卡" + std::to_string(i); });
  }
  auto f = frame();
  EXPECT_EQ(renderer_->stats().ui_draw_calls, 1) << "pictures and texts in one draw";
  for (auto& [tile, c] : tiles) {
    auto [x, y] = centre_of(*tile);
    EXPECT_TRUE(near(f->pixel(x, y), c)) << tile->name() << " at " << x << "," << y;
  }
  const int strip_right = 20 + 300;
  for (int i = 0; i < 3; ++i) {
    auto c = cards[size_t(i)].first->get<engine::RectElement>()->world_corners();
    const int y = int(c[0].y + c[2].y) / 2, x = std::min(int(c[2].x), strip_right) - 3;
    EXPECT_TRUE(near(f->pixel(x, y), cards[size_t(i)].second)) << "card " << i << " inside the row";
  }
  auto [cut_x, cut_y] = centre_of(*cards[2].first);
  ASSERT_GT(cut_x + 40, strip_right) << "the third card reaches past the row";
  EXPECT_TRUE(near(f->pixel(strip_right + 3, cut_y), kBackground)) << "cut at the row's edge";
  auto [hidden_x, hidden_y] = centre_of(*cards[3].first);
  EXPECT_TRUE(near(f->pixel(hidden_x, hidden_y), kBackground)) << "outside the row";
  int dark = 0;
  for (int y = 230; y < 360; ++y)
    for (int x = 0; x < kWidth; ++x) dark += f->pixel(x, y).r < 0.1f && f->pixel(x, y).g < 0.1f && f->pixel(x, y).b < 0.1f;
  EXPECT_GT(dark, 100) << "the captions are drawn";

  // Pictures too large for a page come between them with textures of their own: a draw each,
  // and the rest goes on in a draw after each of them.
  for (int i : {3, 9}) {
    const Color c = {1, 1 - float(i) / 10, 0, 1};
    tiles[size_t(i)].first->get<engine::Image>()->sprite = solid_sprite("large" + std::to_string(i), c, 1500, 1500);
    tiles[size_t(i)].second = c;
  }
  f = frame();
  EXPECT_EQ(renderer_->stats().ui_draw_calls, 5);
  for (auto& [tile, c] : tiles) {
    auto [x, y] = centre_of(*tile);
    EXPECT_TRUE(near(f->pixel(x, y), c)) << tile->name() << " at " << x << "," << y;
  }
}

// Filtering at a picture's edge reads its own edge pixels, as a texture of its own would, never
// the neighbours it has on the page.
TEST_F(SdlOffscreenRender, APictureOnAPageShowsItsOwnEdgesNotItsNeighbours) {
  camera(kBackground);
  auto& canvas = full_canvas(*world_);
  for (int i = 0; i < 6; ++i)
    ui_box(*world_, canvas, {float(i) * 20, 300, 0}, {16, 16}).add<engine::Image>([&](engine::Image& img) {
      img.sprite = solid_sprite("neighbour" + std::to_string(i), {0, 1, 0, 1}, 4 + i, 4);
    });
  // Red edges around blue, each texel 16 pixels wide on screen.
  auto framed = engine::Texture::solid("framed", 4, 4, {0, 0, 1, 1});
  for (int k = 0; k < 4; ++k)
    for (auto [x, y] : {std::pair{k, 0}, {k, 3}, {0, k}, {3, k}}) framed->set_pixel(x, y, {1, 0, 0, 1});
  ui_box(*world_, canvas, {200, 100, 0}, {64, 64}).add<engine::Image>([&](engine::Image& img) {
    img.sprite = std::make_shared<engine::Sprite>(engine::Sprite{"framed", framed, {}});
  });
  for (int i = 6; i < 12; ++i)
    ui_box(*world_, canvas, {float(i) * 20, 300, 0}, {16, 16}).add<engine::Image>([&](engine::Image& img) {
      img.sprite = solid_sprite("neighbour" + std::to_string(i), {0, 1, 0, 1}, 4, 3 + i);
    });
  auto f = frame();
  const Color red{1, 0, 0, 1};
  for (auto [x, y] : {std::pair{200, 132}, {263, 132}, {232, 100}, {232, 163}, {200, 100}, {263, 163}})
    EXPECT_TRUE(near(f->pixel(x, y), red, 0.03f)) << "edge pixel " << x << "," << y;
  EXPECT_TRUE(near(f->pixel(232, 132), {0, 0, 1, 1}));
}

TEST_F(SdlOffscreenRender, DrawCallsDoNotGrowWithTheNumberOfCubes) {
  camera(kBackground);
  auto grid = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto& c = cube({float(i % 20) * 0.1f - 1, float(i / 20) * 0.1f - 1, 8}, {1, 0, 0, 1});
      c.set_local_scale({0.08f, 0.08f, 0.08f});
      auto& l = world_->create("l", {.parent = &c, .position = {0, 0, -0.51f}});
      l.add<engine::Label3D>([](engine::Label3D& t) { t.text = "1"; });
      auto& g = world_->create("gem", {.parent = &c, .position = {0, 1, 0}});
      g.add<engine::MeshRenderer>([](engine::MeshRenderer& m) { m.mesh = engine::MeshKind::gem; });
    }
  };
  grid(4);
  frame();
  int few = renderer_->draw_calls();
  grid(396);
  frame();
  EXPECT_EQ(renderer_->draw_calls(), few);
  EXPECT_GE(few, 2);
}

// --- the grid surface

constexpr platform::RendererOptions kGrid{.grid = true, .grid_min_cubes = 16};
constexpr platform::RendererOptions kInstanced{.grid = false};
// The grid with its gems drawn by the slab they lie in, as past a few thousand gems.
constexpr platform::RendererOptions kGridSlab{.grid = true, .grid_min_cubes = 16, .grid_max_gem_triangles = 1};
// Labels drawn however small they are on the screen, for the tests of how small ones are sampled.
constexpr platform::RendererOptions kGridNoFade{.grid = true, .grid_min_cubes = 16, .label_fade_from = 0.01f, .label_fade_to = 0.02f};
constexpr platform::RendererOptions kInstancedNoFade{.grid = false, .label_fade_from = 0.01f, .label_fade_to = 0.02f};
constexpr platform::RendererOptions kGridSlabNoFade{.grid = true, .grid_min_cubes = 16, .grid_max_gem_triangles = 1,
                                                    .label_fade_from = 0.01f, .label_fade_to = 0.02f};

struct Picture {
  std::vector<engine::SceneObject*> cubes;  // row by row
  std::vector<engine::SceneObject*> gems;
};

// Cubes as a level lays them out: under one object carrying their grid, scaled as the game's (or
// `width` wide, 1 for cubes that touch), a label on each top face and a gem on every fifth.
Picture picture(engine::World& w, int columns, int rows, bool lit = true, float width = 0.94f) {
  Picture p;
  auto& grid = w.create("grid");
  grid.add<engine::Grid>([&](engine::Grid& g) {
    g.origin = {-float(columns - 1) / 2, 0, -float(rows - 1) / 2};
    g.columns = columns;
    g.rows = rows;
  });
  for (int z = 0; z < rows; ++z)
    for (int x = 0; x < columns; ++x) {
      Vec3 at{float(x) - float(columns - 1) / 2, 0, float(z) - float(rows - 1) / 2};
      auto& cube = w.create("cube", {.parent = &grid, .position = at});
      cube.set_local_scale({width, 1, width});
      cube.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
        m.color = {0.85f, 0.9f - 0.05f * float(x % 3), 0.95f, 1};
        m.lit = lit;
      });
      auto& label = w.create("label", {.parent = &cube, .position = {0, 0.52f, 0},
                                       .rotation = engine::Quat::axis_angle({1, 0, 0}, 90)});
      label.add<engine::Label3D>([&](engine::Label3D& l) {
        l.text = std::to_string(1 + (x + 2 * z) % 9);
        l.color = {0.1f, 0.1f, 0.15f, 1};
      });
      p.cubes.push_back(&cube);
      if ((x + z) % 5 == 0) {
        auto& gem = w.create("gem", {.parent = &grid});
        gem.set_position(at + Vec3{0, 0.7f, 0});
        gem.set_local_scale({0.82f, 0.5f, 0.82f});
        gem.add<engine::MeshRenderer>([](engine::MeshRenderer& m) {
          m.mesh = engine::MeshKind::gem;
          m.color = {1, 0.5f, 0.1f, 1};
        });
        p.gems.push_back(&gem);
      }
    }
  return p;
}

Vec3 kLevelEye{0, 9, -6};
const engine::Quat kLevelView = engine::Quat::axis_angle({1, 0, 0}, 58);

engine::Camera& camera_at(engine::World& w, Vec3 at, engine::Quat rotation, Color background) {
  auto& cam = w.create("camera", {.position = at, .rotation = rotation});
  return cam.add<engine::Camera>([&](engine::Camera& c) {
    c.background = background;
    c.fov_y = 50;
  });
}

// Share of pixels two frames differ in by more than `levels` (of 255) in some channel.
double differing(const engine::Texture& a, const engine::Texture& b, int levels) {
  long count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      Color p = a.pixel(x, y), q = b.pixel(x, y);
      float d = std::max({std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)});
      count += d * 255 > float(levels);
    }
  return double(count) / double(a.width() * a.height());
}

TEST_F(SdlOffscreenRender, TheGridLooksLikeTheCubesGemsAndLabelsItStandsFor) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  camera_at(*world_, kLevelEye, kLevelView, kBackground);
  Picture p = picture(*world_, 12, 9);
  use(kInstanced);
  auto instanced = frame();
  EXPECT_EQ(renderer_->stats().scene.grid_cubes, 0);
  // Gems as a triangle each, then as the slab.
  for (auto options : {kGrid, kGridSlab}) {
    SCOPED_TRACE(options.grid_max_gem_triangles ? "slab" : "triangles");
    use(options);
    auto grid = frame();
    EXPECT_EQ(renderer_->stats().scene.grid_cubes, 108);
    EXPECT_EQ(renderer_->stats().scene.grid_labels, 108);
    EXPECT_EQ(renderer_->stats().scene.grid_gems, int(p.gems.size()));
    // Edges of glyphs, faces and facets may fall a pixel apart; nothing else may differ.
    EXPECT_LT(differing(*instanced, *grid, 24), 0.02);
    EXPECT_LT(differing(*instanced, *grid, 96), 0.002);
    // Every gem shows, lit facet by facet as the mesh is: its centre and a point off it on each
    // side match the instanced gem's.
    for (auto* gem : p.gems) {
      Vec3 at = world_->main_camera()->world_to_screen(gem->position());
      int gx = int(at.x), gy = int(at.y);  // pixel rows count up from the bottom
      EXPECT_GT(grid->pixel(gx, gy).r, grid->pixel(gx, gy).b + 0.3f);
      for (int dx : {-4, 0, 4})
        EXPECT_TRUE(near(grid->pixel(gx + dx, gy + 1), instanced->pixel(gx + dx, gy + 1), 0.05f))
            << "gem at " << gx << " " << gy << " dx " << dx;
    }
  }
}

// A gem's triangle holds all of the gem, seen from above, at a slant and from low down: the
// same pixels as the slab, which meets every ray.
TEST_F(SdlOffscreenRender, EachGemsTriangleHoldsTheWholeGem) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  struct View {
    Vec3 eye;
    float pitch;
  };
  auto& cam = camera_at(*world_, kLevelEye, kLevelView, kBackground).object();
  Picture p = picture(*world_, 12, 9);
  for (const View& v : {View{{0, 6, 0}, 90}, View{kLevelEye, 58}, View{{0, 2.2f, -7}, 12}}) {
    SCOPED_TRACE(v.pitch);
    cam.set_position(v.eye);
    cam.set_rotation(engine::Quat::axis_angle({1, 0, 0}, v.pitch));
    use(kGridSlab);
    auto slab = frame();
    use(kGrid);
    auto triangles = frame();
    EXPECT_LT(differing(*slab, *triangles, 24), 0.0002);
  }
}

TEST_F(SdlOffscreenRender, ALabelOnATopFaceReadsUprightFromAbove) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  // Straight down, the far side of the grid up.
  camera_at(*world_, {0, 6, 0}, engine::Quat::axis_angle({1, 0, 0}, 90), kBackground);
  Picture p = picture(*world_, 5, 4, false);
  for (auto* c : p.cubes) c->child(0)->get<engine::Label3D>()->text = " ";
  for (auto* g : p.gems) g->set_active(false);
  auto& centre = *p.cubes[7];  // (2, 1): x 0, z -0.5
  auto& label = *centre.child(0)->get<engine::Label3D>();
  label.text = "L";
  label.size = 0.8f;
  for (auto options : {kGrid, kInstanced}) {
    SCOPED_TRACE(options.grid ? "grid" : "instanced");
    use(options);
    auto f = frame();
    EXPECT_EQ(renderer_->stats().scene.grid_labels > 0, options.grid);
    Vec3 c = world_->main_camera()->world_to_screen(centre.position() + Vec3{0, 0.52f, 0});
    int cx = int(c.x), cy = int(c.y), half = 30;
    // The stem of an L on the left, its foot at the bottom: dark pixels there, few up right.
    int left = 0, right = 0, top = 0, bottom = 0, top_right = 0;
    for (int y = cy - half; y < cy + half; ++y)
      for (int x = cx - half; x < cx + half; ++x) {
        bool dark = f->pixel(x, y).r < 0.5f;
        (x < cx ? left : right) += dark;
        (y > cy ? top : bottom) += dark;  // rows count up from the bottom
        top_right += dark && x > cx + 4 && y > cy + 4;
      }
    EXPECT_GT(left + right, 60) << "glyph pixels where the label is";
    EXPECT_GT(left, 2 * right);
    EXPECT_GT(bottom, top);
    EXPECT_LT(top_right, 4);
  }
}

// Mipmapping must not blur the labels: seen at the level's slant, the darkest ink of each
// label is about as dark as the instanced label's (which is never mipmapped).
TEST_F(SdlOffscreenRender, LabelsSeenAtASlantStayAsCrispAsInstancedOnes) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  camera_at(*world_, kLevelEye, kLevelView, kBackground);
  Picture p = picture(*world_, 12, 9, false);
  for (auto* g : p.gems) g->set_active(false);
  auto darkest_ink = [&](const engine::Texture& f) {
    double sum = 0;
    for (auto* c : p.cubes) {
      Vec3 at = world_->main_camera()->world_to_screen(c->position() + Vec3{0, 0.52f, 0});
      float least = 1;
      for (int y = int(at.y) - 5; y <= int(at.y) + 5; ++y)
        for (int x = int(at.x) - 5; x <= int(at.x) + 5; ++x) least = std::min(least, f.pixel(x, y).r);
      sum += 0.85 - least;  // the cube's red less the label's
    }
    return sum / double(p.cubes.size());
  };
  use(kInstancedNoFade);
  const double instanced = darkest_ink(*frame());
  use(kGridNoFade);
  auto grid = frame();
  EXPECT_GT(renderer_->stats().scene.grid_labels, 100);
  EXPECT_GT(instanced, 0.3);
  EXPECT_GT(darkest_ink(*grid), 0.85 * instanced);
}

// Far off, a label covers a few pixels: the grid samples a smaller level of its glyphs, so each
// pixel shows the ink it covers on average, not whatever stroke its centre happens to meet (the
// instanced labels, never mipmapped, show that speckle). The labels stay as dark on average.
TEST_F(SdlOffscreenRender, FarLabelsShowTheirAverageInkNotASpeckleOfStrokes) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  camera_at(*world_, kLevelEye * 4.5f, kLevelView, kBackground);
  Picture p = picture(*world_, 40, 30, false);
  for (auto* g : p.gems) g->set_active(false);
  struct Ink {
    double darkest = 0, mean = 0;
  };
  auto ink = [&](const engine::Texture& f) {
    Ink sum;
    for (auto* c : p.cubes) {
      Vec3 at = world_->main_camera()->world_to_screen(c->position() + Vec3{0, 0.52f, 0});
      float least = 1, total = 0;
      for (int y = int(at.y) - 1; y <= int(at.y) + 1; ++y)
        for (int x = int(at.x) - 1; x <= int(at.x) + 1; ++x) {
          least = std::min(least, f.pixel(x, y).r);
          total += 0.85f - f.pixel(x, y).r;
        }
      sum.darkest += 0.85 - least;
      sum.mean += total / 9;
    }
    return Ink{sum.darkest / double(p.cubes.size()), sum.mean / double(p.cubes.size())};
  };
  use(kInstancedNoFade);
  const Ink instanced = ink(*frame());
  use(kGridNoFade);
  const Ink grid = ink(*frame());
  EXPECT_EQ(renderer_->stats().scene.grid_labels, 40 * 30);
  EXPECT_LT(grid.darkest, 0.7 * instanced.darkest);
  EXPECT_GT(grid.mean, 0.5 * instanced.mean);
  EXPECT_LT(grid.mean, 1.5 * instanced.mean);
}

// Labels too small to read are not drawn: far off, every cube top shows its own colour alone
// (the near rows still carry their labels), the far rows send no label band, and coming closer
// brings the labels back. The same holds for instanced labels.
TEST_F(SdlOffscreenRender, LabelsTooSmallToReadFadeOutAndComeBackCloser) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  Picture p = picture(*world_, 40, 30, false);
  for (auto* g : p.gems) g->set_active(false);
  // How many of the cubes show ink (a pixel near the middle of the top darker than the face).
  auto inked = [&](const engine::Texture& f, size_t first, size_t last) {
    int n = 0;
    for (size_t i = first; i < last; ++i) {
      Vec3 at = world_->main_camera()->world_to_screen(p.cubes[i]->position() + Vec3{0, 0.52f, 0});
      float least = 1;
      for (int y = int(at.y) - 1; y <= int(at.y) + 1; ++y)
        for (int x = int(at.x) - 1; x <= int(at.x) + 1; ++x) least = std::min(least, f.pixel(x, y).r);
      n += least < 0.7f;
    }
    return n;
  };
  const size_t far_rows = 40 * 20;  // rows 20 and up are the far ones
  auto& cam = camera_at(*world_, kLevelEye * 4.5f, kLevelView, kBackground).object();
  for (auto options : {kGrid, kInstanced}) {
    SCOPED_TRACE(options.grid ? "grid" : "instanced");
    use(options);
    cam.set_position(kLevelEye * 4.5f);
    auto f = frame();
    EXPECT_EQ(inked(*f, far_rows, p.cubes.size()), 0) << "no label on the far rows";
    if (options.grid) {
      // No band for the far rows: fewer label fragments.
      const int bands = (renderer_->stats().scene.triangles - 2 * (1 + 30 + 40)) / 2;
      EXPECT_LT(bands, 30);
    }
    cam.set_position(kLevelEye * 1.6f);
    f = frame();
    EXPECT_GT(inked(*f, far_rows, p.cubes.size()), 100) << "closer, the labels are back";
  }
}

TEST_F(SdlOffscreenRender, APaintedCubeShowsItsColourTheNextFrame) {
  camera_at(*world_, kLevelEye, kLevelView, kBackground);
  Picture p = picture(*world_, 12, 9, false);
  use(kGrid);
  frame();
  frame();  // a still frame: the cells stay on the GPU
  auto& cube = *p.cubes[40];
  for (auto* g : p.gems) g->set_active(false);
  frame();
  Vec3 at = world_->main_camera()->world_to_screen(cube.position() + Vec3{0, 0.5f, 0.3f});
  int x = int(at.x), y = int(at.y);
  EXPECT_FALSE(near(frame()->pixel(x, y), {1, 0, 0, 1}));
  cube.get<engine::MeshRenderer>()->color = {1, 0, 0, 1};
  auto f = frame();
  EXPECT_TRUE(near(f->pixel(x, y), {1, 0, 0, 1})) << f->pixel(x, y).r << " " << f->pixel(x, y).g;
  EXPECT_GT(renderer_->stats().scene.grid_cubes, 100);
  cube.get<engine::MeshRenderer>()->highlight = 1;  // the amber emphasis
  Color lit = frame()->pixel(x, y);
  EXPECT_GT(lit.g, 0.3f);
  // The grid lays the highlight over the colour as a lone cube's shader does.
  use(kInstanced);
  Color alone = frame()->pixel(x, y);
  EXPECT_TRUE(near(lit, alone, 0.02f)) << lit.r << " " << lit.g << " " << lit.b << " against " << alone.r << " "
                                       << alone.g << " " << alone.b;
}

TEST_F(SdlOffscreenRender, TheGridSendsNoFacesOfItsCubes) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  camera_at(*world_, kLevelEye, kLevelView, kBackground);
  picture(*world_, 16, 16);
  use(kInstancedNoFade);
  frame();
  const int instanced = renderer_->stats().scene.triangles;
  EXPECT_GE(instanced, 16 * 16 * 12) << "every cube's twelve triangles";
  use(kGridNoFade);
  frame();
  EXPECT_EQ(renderer_->stats().scene.grid_cubes, 256);
  // Seen from above and in front: the tops' quad, a strip for each row's near sides and each
  // column's sides facing the eye (the eye is level with none), a band for each row's labels; a
  // triangle for each gem.
  auto faces_and_gems = [&](int columns, int rows) {
    return 2 * (1 + rows + columns) + 2 * rows + renderer_->stats().scene.grid_gems;
  };
  // The farthest row's gap may come out under a pixel, and its sides are then not sent.
  EXPECT_LE(renderer_->stats().scene.triangles, faces_and_gems(16, 16)) << "nothing per cube";
  EXPECT_GE(renderer_->stats().scene.triangles, faces_and_gems(16, 16) - 2) << "nothing per cube";
  EXPECT_EQ(renderer_->draw_calls(), 3);
  // Nine times the cubes, the same two calls.
  world_ = std::make_unique<engine::World>(world_->services());
  resize(kWidth, kHeight);
  camera_at(*world_, kLevelEye * 3, kLevelView, kBackground);
  picture(*world_, 48, 48);
  frame();
  EXPECT_EQ(renderer_->stats().scene.grid_cubes, 48 * 48);
  EXPECT_EQ(renderer_->draw_calls(), 3);
  // This far off the gaps between the far rows' cubes are under a pixel: the tops close over
  // them and those rows' sides are not sent.
  const int far_sides = faces_and_gems(48, 48) - renderer_->stats().scene.triangles;
  EXPECT_GT(far_sides, 0);
  EXPECT_LT(far_sides, 2 * 48);
  // Past a few thousand gems their triangles cost more than the slab's twelve.
  use(kGridSlabNoFade);
  frame();
  EXPECT_EQ(renderer_->stats().scene.triangles, 2 * (1 + 48 + 48) + 2 * 48 + 12 - far_sides);
}

TEST_F(SdlOffscreenRender, SidesHiddenByTouchingCubesAreNotSentAndAHoleShowsItsWalls) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  camera_at(*world_, kLevelEye, kLevelView, kBackground);
  Picture p = picture(*world_, 12, 9, true, 1.0f);
  use(kGrid);
  frame();
  // The tops, the front row's near sides (nothing in front of them), a band of labels per row,
  // the gems: every other side lies on the back of the cube in front of it.
  const int whole = 2 + 2 + 2 * 9 + renderer_->stats().scene.grid_gems;
  EXPECT_EQ(renderer_->stats().scene.triangles, whole);
  // A hole right of the middle: the cube behind it shows its near side, the one right of it its
  // left side, each a stretch of one cube.
  p.cubes[4 * 12 + 8]->set_active(false);
  use(kInstanced);
  auto instanced = frame();
  use(kGrid);
  auto grid = frame();
  EXPECT_EQ(renderer_->stats().scene.grid_cubes, 12 * 9 - 1);
  EXPECT_EQ(renderer_->stats().scene.triangles, whole + 4);
  EXPECT_LT(differing(*instanced, *grid, 24), 0.02);
  EXPECT_LT(differing(*instanced, *grid, 96), 0.002);
  // Inside the hole: the walls as the instanced cubes draw them.
  Vec3 wall = world_->main_camera()->world_to_screen(p.cubes[5 * 12 + 8]->position() + Vec3{0, 0.2f, -0.5f});
  Vec3 side = world_->main_camera()->world_to_screen(p.cubes[4 * 12 + 9]->position() + Vec3{-0.5f, 0.2f, 0});
  for (Vec3 at : {wall, side})
    EXPECT_TRUE(near(grid->pixel(int(at.x), int(at.y)), instanced->pixel(int(at.x), int(at.y)), 0.05f))
        << int(at.x) << " " << int(at.y);
}

TEST_F(SdlOffscreenRender, TheSecondFrameReadiesTheGridUnseenAndALaterGridLooksTheSame) {
  if (platform::find_cjk_font().empty()) GTEST_SKIP() << "no CJK font installed";
  camera_at(*world_, kLevelEye, kLevelView, kBackground);
  auto& lone = cube({0, 3, 0}, {0.9f, 0.3f, 0.2f, 1});  // one cube, no grid: as under the logo cover
  use(kGrid);
  auto first = frame();
  EXPECT_FALSE(renderer_->stats().scene.grid_ready);
  auto second = frame();
  EXPECT_TRUE(renderer_->stats().scene.grid_ready) << "readied on the second frame";
  EXPECT_EQ(differing(*first, *second, 0), 0.0) << "nothing of the readying shows";
  // A level opens: drawn as by a renderer whose first frame it is.
  lone.set_active(false);
  picture(*world_, 12, 9);
  auto later = frame();
  EXPECT_EQ(renderer_->stats().scene.grid_cubes, 108);
  use(kGrid);
  auto fresh = frame();
  EXPECT_EQ(differing(*later, *fresh, 2), 0.0);
}

// A renderer outlives the worlds it draws: the next world, built the same way as the one before,
// is drawn from its own cubes (the first one's are freed) and looks as a fresh renderer draws it.
TEST_F(SdlOffscreenRender, OneRendererDrawsTwoWorldsBuiltAlikeInTurn) {
  auto build = [&](Color painted) {
    world_ = std::make_unique<engine::World>(world_->services());
    resize(kWidth, kHeight);
    camera_at(*world_, kLevelEye, kLevelView, kBackground);
    Picture p = picture(*world_, 12, 9, false);
    p.cubes[40]->get<engine::MeshRenderer>()->color = painted;
    return p;
  };
  use(kGrid);
  Picture first = build({1, 0, 0, 1});
  frame();
  frame();  // a still frame
  EXPECT_EQ(renderer_->stats().scene.grid_cubes, 108);
  Picture second = build({0, 0, 1, 1});
  auto again = frame();
  EXPECT_EQ(renderer_->stats().scene.grid_cubes, 108);
  Vec3 at = world_->main_camera()->world_to_screen(second.cubes[40]->position() + Vec3{0, 0.5f, 0.3f});
  EXPECT_TRUE(near(again->pixel(int(at.x), int(at.y)), {0, 0, 1, 1})) << "the second world's own colour";
  use(kGrid);
  auto fresh = frame();
  EXPECT_EQ(differing(*again, *fresh, 2), 0.0);
  (void)first;
}

TEST_F(SdlOffscreenRender, MeshesAboveAndInsideTheGridMeetItInDepth) {
  camera_at(*world_, kLevelEye, kLevelView, kBackground);
  Picture p = picture(*world_, 12, 9, false);
  for (auto* g : p.gems) g->set_active(false);
  auto& cube = *p.cubes[40];
  cube.get<engine::MeshRenderer>()->color = {0, 0, 1, 1};
  auto& above = world_->create("above", {.position = cube.position() + Vec3{0, 1.2f, 0}});
  above.set_local_scale({0.5f, 0.5f, 0.5f});
  above.add<engine::MeshRenderer>([](engine::MeshRenderer& m) {
    m.mesh = engine::MeshKind::sphere;
    m.color = {0, 1, 0, 1};
    m.lit = false;
  });
  auto& inside = world_->create("inside", {.position = p.cubes[41]->position()});
  inside.set_local_scale({0.5f, 0.5f, 0.5f});
  inside.add<engine::MeshRenderer>([](engine::MeshRenderer& m) {
    m.color = {1, 0, 0, 1};
    m.lit = false;
  });
  use(kGrid);
  auto f = frame();
  ASSERT_GT(renderer_->stats().scene.grid_cubes, 100);
  auto screen = [&](Vec3 w) {
    Vec3 s = world_->main_camera()->world_to_screen(w);
    return std::pair{int(s.x), int(s.y)};
  };
  auto [ax, ay] = screen(above.position());
  EXPECT_TRUE(near(f->pixel(ax, ay), {0, 1, 0, 1})) << "the ball over the cubes";
  auto [ix, iy] = screen(p.cubes[41]->position() + Vec3{0, 0.5f, 0});
  EXPECT_FALSE(near(f->pixel(ix, iy), {1, 0, 0, 1}, 0.2f)) << "the box inside a cube stays hidden";
}

TEST_F(SdlOffscreenRender, AMovedButtonIsHitAndDrawnAtItsNewPlaceTheSameFrame) {
  camera(kBackground);
  auto& canvas = full_canvas(*world_);
  auto& b = ui_box(*world_, canvas, {40, 40, 0}, {80, 60});
  b.add<engine::Image>([](engine::Image& i) { i.color = {1, 1, 0, 1}; });
  auto& button = b.add<engine::Button>([](engine::Button& x) { x.transition = engine::Button::Transition::none; });
  int clicks = 0;
  button.bind([&] { ++clicks; });
  auto& caption = ui_box(*world_, b, {0, 0, 0}, {80, 60});
  auto& text = caption.add<engine::Text>([](engine::Text& t) { t.text = "1"; });
  auto first = frame();
  EXPECT_TRUE(near(first->pixel(45, 45), {1, 1, 0, 1}));
  // Moved, its caption changed, and pressed where it now is, all before the next frame.
  b.set_local_position({400, 200, 0});
  text.text = "88";
  world_->input().press({440, 230});
  auto moved = frame();
  world_->input().release();
  world_->step(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(near(moved->pixel(45, 45), kBackground)) << "gone from its old place";
  EXPECT_TRUE(near(moved->pixel(405, 205), {1, 1, 0, 1})) << "drawn at its new one";
  int dark = 0;
  for (int y = 200; y < 260; ++y)
    for (int x = 400; x < 480; ++x) dark += moved->pixel(x, y).b < 0.3f && moved->pixel(x, y).r < 0.3f;
  EXPECT_GT(dark, 40) << "its new caption drawn with it";
}

}  // namespace

TEST_F(SdlOffscreenRender, AButtonShowsItsStateOnItsTargetImage) {
  camera(kBackground);
  auto& canvas = full_canvas(*world_);
  auto sprite = [](const char* name, Color c) {
    return std::make_shared<engine::Sprite>(engine::Sprite{.name = name, .texture = engine::Texture::solid(name, 4, 4, c)});
  };
  auto red = sprite("normal", {1, 0, 0, 1}), green = sprite("off", {0, 1, 0, 1});
  // Two faces with the same picture; only the first is its button's target.
  auto& button = ui_box(*world_, canvas, {100, 100, 0}, {200, 100});
  auto& face = ui_box(*world_, button, {}, {100, 100});
  auto& image = face.add<engine::Image>([&](engine::Image& i) { i.sprite = red; });
  auto& other = ui_box(*world_, button, {100, 0, 0}, {100, 100});
  other.add<engine::Image>([&](engine::Image& i) { i.sprite = red; });
  button.add<engine::Button>([&](engine::Button& b) {
    b.transition = engine::Button::Transition::sprite_swap;
    b.target_image = &image;
    b.disabled_sprite = green;
    b.interactable = false;
  });
  auto f = frame();
  EXPECT_TRUE(near(f->pixel(150, 150), {0, 1, 0, 1})) << "the target shows the disabled sprite";
  EXPECT_TRUE(near(f->pixel(250, 150), {1, 0, 0, 1})) << "the other face keeps its own";
}
