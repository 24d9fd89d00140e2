// Offscreen frames through SDL's offscreen driver and Mesa: meshes, labels, UI placement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render.h"
#include "engine/testing/memory_resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/window.h"

namespace {

using engine::Color;

constexpr int kWidth = 640, kHeight = 360;

class SdlOffscreenRender : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<platform::SdlWindow>(log_, platform::WindowConfig{kWidth, kHeight, true, "test"});
    if (!window_->has_gl()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: offscreen render tests skipped";
    renderer_ = platform::GlRenderer::create(log_, &platform::SdlWindow::gl_proc);
    ASSERT_NE(renderer_, nullptr) << "GL context exists but the renderer did not build";
    auto resources = std::make_shared<engine::MemoryResources>();
    std::string font = platform::find_cjk_font();
    if (!font.empty()) resources->font = std::make_shared<engine::Font>(engine::Font{"cjk", font});
    engine::Services services;
    services.resources = resources;
    world_ = std::make_unique<engine::World>(services);
    resize(kWidth, kHeight);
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
    return renderer_->read_frame();
  }

  engine::Log log_;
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
