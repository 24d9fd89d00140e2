#include "engine/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "tests/engine/space_expect.h"

namespace engine {
namespace {

using testing::near2;
using testing::near3;

::testing::AssertionResult same_rect(Rect a, Rect b, float eps = 1e-3f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.width - b.width) <= eps &&
      std::fabs(a.height - b.height) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height
                                       << "} vs {" << b.x << ", " << b.y << ", " << b.width << ", " << b.height
                                       << "}";
}

struct Layout {
  Vec2 anchor_min, anchor_max, pivot, size, position;
};

struct UiWorld : ::testing::Test {
  World world;
  SceneObject* canvas = nullptr;

  void SetUp() override { canvas = &make_canvas("Canvas", {1000, 500}, 0, 0); }
  SceneObject& make_canvas(std::string name, Vec2 ref, float match, int order) {
    auto& o = world.create(std::move(name));
    o.add([&](Canvas& c) {
      c.reference_resolution = ref;
      c.match = match;
      c.sort_order = order;
    });
    o.add<RectElement>();
    return o;
  }
  void screen(int w, int h) {
    world.screen().width = w;
    world.screen().height = h;
  }
  SceneObject& element(std::string name, SceneObject& parent, Layout l) {
    auto& o = world.create(std::move(name), {.parent = &parent, .position = {l.position.x, l.position.y, 0}});
    o.add([&](RectElement& r) {
      r.anchor_min = l.anchor_min;
      r.anchor_max = l.anchor_max;
      r.pivot = l.pivot;
      r.size = l.size;
    });
    return o;
  }
  // A centred box with an Image that takes the pointer.
  SceneObject& image(std::string name, SceneObject& parent, Vec2 centre, Vec2 size) {
    auto& o = element(std::move(name), parent, {{0, 0}, {0, 0}, {0.5f, 0.5f}, size, centre});
    o.add<Image>();
    return o;
  }
  Button& button(std::string name, SceneObject& parent, Vec2 centre, int* clicks) {
    auto& b = image(std::move(name), parent, centre, {100, 50}).add<Button>();
    if (clicks) b.bind([clicks] { ++*clicks; });
    return b;
  }
  void press(Vec2 p) {
    world.input().press(p);
    world.step(0.02f);
  }
  void move(Vec2 p) {
    world.input().move(p);
    world.step(0.02f);
  }
  void release() {
    world.input().release();
    world.step(0.02f);
  }
};

TEST_F(UiWorld, CornersFollowTheScreenThroughCanvasScaling) {
  auto& c2 = make_canvas("Scaled", {800, 600}, 0, 0);
  auto& e = element("e", c2, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}});
  auto* r = e.rect();
  ASSERT_NE(r, nullptr);
  screen(800, 600);
  auto k = r->world_corners();
  EXPECT_TRUE(near3(k[0], {360, 295, 0}));  // bottom-left
  EXPECT_TRUE(near3(k[1], {360, 345, 0}));  // top-left
  EXPECT_TRUE(near3(k[2], {460, 345, 0}));  // top-right
  EXPECT_TRUE(near3(k[3], {460, 295, 0}));  // bottom-right
  screen(1600, 1200);  // twice the reference: everything doubles
  k = r->world_corners();
  EXPECT_TRUE(near3(k[0], {720, 590, 0}));
  EXPECT_TRUE(near3(k[2], {920, 690, 0}));
  EXPECT_NEAR(r->scale(), 2, 1e-5f);
  EXPECT_TRUE(near2(r->rect_size(), {100, 50}));
  EXPECT_TRUE(near3(e.position(), {820, 640, 0}));
  // match blends width and height fits geometrically.
  c2.get<Canvas>()->match = 0.5f;
  screen(1600, 600);
  EXPECT_NEAR(r->scale(), std::sqrt(2.0f), 1e-5f);
  c2.get<Canvas>()->match = 1;
  EXPECT_NEAR(r->scale(), 1, 1e-5f);
}

TEST_F(UiWorld, AnchorsAndPivotsTable) {
  struct Case {
    const char* what;
    Layout layout;
    Rect at_1x, at_2x;
  };
  const Case cases[] = {
      {"bottom-left", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 10}}, {10, 10, 100, 50}, {20, 20, 200, 100}},
      {"top-right", {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}}, {890, 440, 100, 50}, {1780, 880, 200, 100}},
      {"stretch inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}}, {10, 20, 980, 460}, {20, 40, 1960, 920}},
      {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}}, {0, 420, 1000, 80}, {0, 840, 2000, 160}},
      {"bottom bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 0}}, {0, 0, 1000, 200}, {0, 0, 2000, 400}},
      {"half, shifted", {{0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {5, 0}}, {505, 0, 500, 500}, {1010, 0, 1000, 1000}},
  };
  for (const auto& c : cases) {
    auto& e = element(c.what, *canvas, c.layout);
    screen(1000, 500);
    EXPECT_TRUE(same_rect(e.rect()->screen_rect(), c.at_1x)) << c.what;
    screen(2000, 1000);
    EXPECT_TRUE(same_rect(e.rect()->screen_rect(), c.at_2x)) << c.what;
  }
  // Nested: a child lays out inside its parent's rectangle.
  screen(1000, 500);
  auto& panel = element("panel", *canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100}});
  auto& inner = element("inner", panel, {{0.5f, 0.5f}, {1, 1}, {1, 1}, {-10, -10}, {0, 0}});
  EXPECT_TRUE(same_rect(inner.rect()->screen_rect(), {310, 210, 190, 90}));
  // Setting the pivot position moves the local offset; reading it back agrees.
  inner.set_position({250, 260, 0});
  EXPECT_TRUE(near3(inner.position(), {250, 260, 0}));
  EXPECT_TRUE(near3(inner.local_position(), {-250, -40, 0}));
  EXPECT_TRUE(same_rect(inner.rect()->screen_rect(), {60, 170, 190, 90}));
  // A deep chain of stretched elements, each inset by 1 unit a side (at scale 2: 2 pixels).
  screen(2000, 1000);
  SceneObject* at = canvas;
  for (int i = 0; i < 40; ++i) at = &element("deep" + std::to_string(i), *at, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2, -2}, {0, 0}});
  EXPECT_TRUE(same_rect(at->rect()->screen_rect(), {80, 80, 2000 - 160, 1000 - 160}));
  // A nested canvas is laid out like an element and keeps the root canvas's scale.
  auto& nested = element("nested", *canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {10, 10}});
  nested.add([](Canvas& c) { c.reference_resolution = {10, 10}; });
  auto& inside = element("inside", nested, {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}});
  EXPECT_TRUE(same_rect(inside.rect()->screen_rect(), {20, 20, 200, 200}));
  EXPECT_NEAR(inside.rect()->scale(), 2, 1e-5f);
  screen(1000, 500);
  // The canvas itself is the screen.
  EXPECT_TRUE(same_rect(canvas->rect()->screen_rect(), {0, 0, 1000, 500}));
}

TEST_F(UiWorld, HitPicksTheTopmostRaycastTarget) {
  screen(1000, 500);
  auto& under = image("under", *canvas, {500, 250}, {200, 200});
  auto& over = image("over", *canvas, {550, 250}, {200, 200});
  auto& passive = image("passive", *canvas, {500, 250}, {50, 50});
  passive.get<Image>()->raycast_target = false;
  auto& label = element("label", *canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {500, 250}});
  label.add<Text>();  // texts don't take the pointer unless asked
  EXPECT_EQ(world.ui().hit(world, {500, 250}), &over);
  EXPECT_EQ(world.ui().hit(world, {420, 250}), &under);
  EXPECT_EQ(world.ui().hit(world, {900, 450}), nullptr);
  over.set_active(false);
  EXPECT_EQ(world.ui().hit(world, {500, 250}), &under);
  over.set_active(true);

  // A canvas with a higher sort order lies on top although it came later... or earlier.
  auto& top = make_canvas("Top", {1000, 500}, 0, 5);
  auto& cover = image("cover", top, {500, 250}, {20, 20});
  auto& low = make_canvas("Low", {1000, 500}, 0, -1);
  image("hidden", low, {500, 250}, {20, 20});
  EXPECT_EQ(world.ui().hit(world, {500, 250}), &cover);
  top.get<Canvas>()->sort_order = -2;
  EXPECT_EQ(world.ui().hit(world, {500, 250}), &over);

  // Draw order: by sort order, then depth first in child order, active objects only.
  auto order = world.ui().draw_order(world);
  std::vector<std::string> names;
  for (auto* o : order) names.push_back(o->name());
  std::vector<std::string> expect{"Top", "cover", "Low", "hidden", "Canvas", "under", "over", "passive", "label"};
  EXPECT_EQ(names, expect);
}

// The model the hit test and the renderer share is kept between frames; whatever a frame changes
// before the pointer is dispatched is seen in that same frame.
TEST_F(UiWorld, AChangedButtonIsHitAtItsNewPlaceInTheSameFrame) {
  struct Case {
    const char* name;
    std::function<void(UiWorld&, SceneObject& button)> change;
    Vec2 now_hit, no_longer_hit;
  };
  const std::vector<Case> cases = {
      {"moved", [](UiWorld&, SceneObject& b) { b.set_local_position({800, 100, 0}); }, {800, 100}, {500, 250}},
      {"moved by its world position", [](UiWorld&, SceneObject& b) { b.set_position({200, 400, 0}); }, {200, 400},
       {500, 250}},
      {"parent moved",
       [](UiWorld& u, SceneObject& b) {
         auto& holder = u.element("holder", *u.canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
         b.set_parent(&holder, false);
         u.world.step(0.02f);
         holder.set_local_position({-300, 0, 0});
       },
       {200, 250}, {500, 250}},
      {"grown", [](UiWorld&, SceneObject& b) { b.rect()->size = {400, 50}; }, {680, 250}, {500, 200}},
      {"anchored elsewhere",
       [](UiWorld&, SceneObject& b) { b.rect()->anchor_min = b.rect()->anchor_max = {0.5f, 0.5f}; }, {1000, 500},
       {500, 250}},
      {"pivot moved", [](UiWorld&, SceneObject& b) { b.rect()->pivot = {0, 0}; }, {590, 290}, {460, 240}},
      {"screen resized", [](UiWorld& u, SceneObject&) { u.screen(2000, 1000); }, {1000, 500}, {500, 250}},
      {"covered by a new image", [](UiWorld& u, SceneObject&) { u.image("cover", *u.canvas, {500, 250}, {30, 30}); },
       {540, 250}, {500, 250}},
      {"stops taking the pointer", [](UiWorld&, SceneObject& b) { b.get<Image>()->raycast_target = false; },
       {-100, -100}, {500, 250}},
      {"hidden with its parent",
       [](UiWorld& u, SceneObject& b) {
         auto& holder = u.element("holder", *u.canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
         b.set_parent(&holder);
         u.world.step(0.02f);
         holder.set_active(false);
       },
       {-100, -100}, {500, 250}},
      {"clipped by a new scroll area",
       [](UiWorld& u, SceneObject& b) {
         auto& area = u.element("area", *u.canvas, {{0, 0}, {0, 0}, {0, 0}, {480, 500}, {0, 0}});
         area.add<ScrollContent>([](ScrollContent& s) { s.layout = ScrollContent::Layout::column; });
         b.set_parent(&area);
       },
       {-100, -100}, {500, 250}},
  };
  struct Fresh : UiWorld {
    void TestBody() override {}
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh u;
    u.SetUp();
    u.screen(1000, 500);
    int clicks = 0;
    Button& b = u.button("b", *u.canvas, {500, 250}, &clicks);
    u.world.step(0.02f);
    EXPECT_EQ(u.world.ui().hit(u.world, {500, 250}), &b.object());  // the model is made
    c.change(u, b.object());
    u.press(c.now_hit);
    u.release();
    const int expected = c.now_hit.x >= 0 ? 1 : 0;
    EXPECT_EQ(clicks, expected) << "not clicked at its new place";
    u.press(c.no_longer_hit);
    u.release();
    EXPECT_EQ(clicks, expected) << "clicked where it no longer is";
  }
}

TEST_F(UiWorld, AStillInterfaceKeepsItsModelAndAChangeRemakesIt) {
  screen(1000, 500);
  auto& img = image("img", *canvas, {500, 250}, {100, 100});
  auto& text = element("text", img, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).add<Text>();
  world.step(0.02f);
  world.ui().entries(world);
  const uint64_t made = world.ui().rebuilds();
  for (int i = 0; i < 5; ++i) {
    world.input().move({float(400 + i), 250});  // the pointer moving over it changes nothing laid out
    world.step(0.02f);
    world.ui().entries(world);
  }
  text.text = "changed";  // nor does a text
  img.get<Image>()->color = {1, 0, 0, 1};
  world.ui().entries(world);
  EXPECT_EQ(world.ui().rebuilds(), made);
  img.rect()->size = {120, 100};
  const auto& entries = world.ui().entries(world);
  EXPECT_EQ(world.ui().rebuilds(), made + 1);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(same_rect(entries[1].screen, {440, 200, 120, 100}));
  EXPECT_TRUE(same_rect(entries[2].screen, {440, 200, 120, 100}));
}

TEST_F(UiWorld, DrawingAndTheHitTestShareOneClip) {
  screen(1000, 500);
  auto& outer = element("outer", *canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {100, 100}});
  outer.add<ScrollContent>([](ScrollContent& s) { s.layout = ScrollContent::Layout::column; });
  auto& inner = element("inner", outer, {{0, 0}, {0, 0}, {0, 0}, {300, 300}, {0, 0}});
  auto& inner_list = inner.add<ScrollContent>([](ScrollContent& s) { s.layout = ScrollContent::Layout::column; });
  auto& item = image("item", inner, {0, 0}, {1, 1});
  world.step(0.02f);
  const UiEntry* e = nullptr;
  for (const UiEntry& x : world.ui().entries(world))
    if (x.object == &item) e = &x;
  ASSERT_NE(e, nullptr);
  // Both scroll areas clip: the item shows, and takes the pointer, in their overlap only.
  ASSERT_TRUE(e->clipped);
  Rect overlap = inner.rect()->screen_rect();
  Rect o = outer.rect()->screen_rect();
  float x1 = std::min(overlap.x + overlap.width, o.x + o.width), y1 = std::min(overlap.y + overlap.height, o.y + o.height);
  overlap = {std::max(overlap.x, o.x), std::max(overlap.y, o.y), 0, 0};
  overlap.width = x1 - overlap.x;
  overlap.height = y1 - overlap.y;
  EXPECT_TRUE(same_rect(e->clip, overlap));
  Rect r = e->screen;
  Vec2 inside{r.x + 5, std::max(r.y, overlap.y) + 5};
  EXPECT_EQ(world.ui().hit(world, inside), &item);
  inner_list.clip = false;  // a plain field: still seen
  world.step(0.02f);
  for (const UiEntry& x : world.ui().entries(world)) {
    if (x.object == &item) {
      EXPECT_TRUE(same_rect(x.clip, o));
    }
  }
}

TEST_F(UiWorld, ClickOnlyOnReleaseOverTheSameButton) {
  screen(1000, 500);
  int a = 0, b = 0;
  button("A", *canvas, {200, 200}, &a);
  button("B", *canvas, {600, 200}, &b);

  press({200, 200});
  EXPECT_EQ(a, 0);  // not on the press
  release();
  EXPECT_EQ(a, 1);

  press({200, 200});
  move({600, 200});
  release();  // let go over another button
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);

  press({600, 400});  // on nothing, then onto B
  move({600, 200});
  release();
  EXPECT_EQ(b, 0);

  press({600, 200});  // away and back again
  move({900, 400});
  move({610, 205});
  release();
  EXPECT_EQ(b, 1);

  world.input().press({200, 200});  // down and up between two frames
  world.input().release();
  world.step(0.02f);
  EXPECT_EQ(a, 2);
}

struct Target : ComponentOf<Target> {
  std::vector<std::string>* calls = nullptr;
  void ping() { calls->push_back("ping"); }
  void boom() { throw std::runtime_error("kaboom"); }
  std::span<const Method> methods() const override {
    static const Method table[] = {{"ping", &Target::ping}, {"boom", &Target::boom}};
    return table;
  }
};

TEST_F(UiWorld, BindingsRunInOrderAndFailuresAreLogged) {
  screen(1000, 500);
  std::vector<std::string> calls;
  auto& holder = world.create("holder");
  auto& t = holder.add([&](Target& x) { x.calls = &calls; });
  auto& gone = world.create("gone").add([&](Target& x) { x.calls = &calls; });
  auto& btn = button("Play", *canvas, {200, 200}, nullptr);
  btn.bind(t, "ping");
  btn.bind([&] { calls.push_back("fn"); });
  btn.bind(t, "nope");
  btn.bind(gone, "ping");
  btn.bind(t, "ping");
  world.destroy(gone.object());
  world.step(0.02f);

  btn.click();
  EXPECT_EQ(calls, (std::vector<std::string>{"ping", "fn", "ping"}));
  EXPECT_TRUE(world.log().contains("'nope'"));
  EXPECT_TRUE(world.log().contains("Play"));

  // A binding that adds bindings mid-click: the new ones wait for the next click.
  std::vector<std::string> grown;
  auto& other = button("Grow", *canvas, {600, 200}, nullptr);
  other.bind([&] {
    grown.push_back("grow");
    for (int i = 0; i < 40; ++i) other.bind([&] { grown.push_back("late"); });
  });
  other.click();
  EXPECT_EQ(grown, std::vector<std::string>{"grow"});
  other.click();
  EXPECT_EQ(grown.size(), 2u + 40u);

  btn.interactable = false;
  btn.click();
  press({200, 200});
  release();
  EXPECT_EQ(calls.size(), 3u);

  // A throwing binding is reported with the button's name; the frame goes on.
  btn.interactable = true;
  btn.on_click.clear();
  btn.bind(t, "boom");
  press({200, 200});
  release();
  EXPECT_TRUE(world.log().contains("kaboom"));
  EXPECT_TRUE(world.log().contains("button 'Play'"));
  world.step(0.02f);
}

struct ScrollWorld : UiWorld {
  ScrollContent* list = nullptr;
  SceneObject* area = nullptr;
  // A 500 x 400 area with its top-left corner at (100, 450).
  void make_list(ScrollContent::Layout layout, int children) {
    screen(1000, 500);
    area = &element("list", *canvas, {{0, 0}, {0, 0}, {0, 1}, {500, 400}, {100, 450}});
    list = &area->add([&](ScrollContent& s) {
      s.layout = layout;
      s.cell = {100, 100};
      s.spacing = {10, 10};
      s.padding = 10;
    });
    area->add<Image>();
    for (int i = 0; i < children; ++i) {
      auto& ch = image("item" + std::to_string(i), *area, {0, 0}, {1, 1});
      ch.add<Button>();
    }
    world.step(0.02f);
  }
  Rect slot(int i) { return area->child(size_t(i))->rect()->screen_rect(); }
};

TEST_F(ScrollWorld, GridSlotsFillRowsLeftToRightThenDown) {
  make_list(ScrollContent::Layout::grid, 11);
  area->child(2)->set_active(false);  // inactive children take no slot
  world.step(0.02f);
  // (500 - 20 + 10) / 110 -> 4 columns.
  EXPECT_TRUE(same_rect(slot(0), {110, 340, 100, 100}));
  EXPECT_TRUE(same_rect(slot(1), {220, 340, 100, 100}));
  EXPECT_TRUE(same_rect(slot(3), {330, 340, 100, 100}));
  EXPECT_TRUE(same_rect(slot(4), {440, 340, 100, 100}));
  EXPECT_TRUE(same_rect(slot(5), {110, 230, 100, 100}));
  EXPECT_TRUE(same_rect(slot(10), {220, 120, 100, 100}));
  EXPECT_TRUE(near2(list->content_size(), {20 + 4 * 100 + 3 * 10, 20 + 3 * 100 + 2 * 10}));
  list->columns = 2;
  world.step(0.02f);
  EXPECT_TRUE(same_rect(slot(5), {110, 120, 100, 100}));
  // Scroll offsets rows upward and is clamped to the content.
  list->scroll = {0, 50};
  world.step(0.02f);
  EXPECT_TRUE(same_rect(slot(0), {110, 390, 100, 100}));
  list->scroll = {0, 9999};
  world.step(0.02f);
  EXPECT_NEAR(list->scroll.y, (20 + 5 * 100 + 4 * 10) - 400, 1e-3f);
  list->scroll = {0, -5};
  world.step(0.02f);
  EXPECT_EQ(list->scroll.y, 0);
}

TEST_F(ScrollWorld, CentredGridSharesTheSpareWidthOnBothSides) {
  make_list(ScrollContent::Layout::grid, 3);
  list->columns = 3;  // content 20 + 3 * 100 + 2 * 10 = 340 of a 500-wide view: 80 spare each side
  list->center = true;
  world.step(0.02f);
  EXPECT_TRUE(same_rect(slot(0), {100 + 80 + 10, 340, 100, 100}));
  EXPECT_TRUE(same_rect(slot(2), {100 + 80 + 230, 340, 100, 100}));
  // A row wider than its view gets no inset: the content starts at the left edge.
  make_list(ScrollContent::Layout::row, 6);
  list->center = true;
  world.step(0.02f);
  EXPECT_TRUE(same_rect(slot(0), {110, 340, 100, 100}));
}

TEST_F(ScrollWorld, RowAndColumnSlotsAndClipping) {
  make_list(ScrollContent::Layout::row, 6);
  EXPECT_TRUE(same_rect(slot(0), {110, 340, 100, 100}));
  EXPECT_TRUE(same_rect(slot(5), {110 + 5 * 110, 340, 100, 100}));
  // Item 5 lies right of the area: it is clipped out of the hit test.
  EXPECT_EQ(world.ui().hit(world, {680, 390}), nullptr);
  list->clip = false;
  EXPECT_EQ(world.ui().hit(world, {680, 390}), area->child(5));
  list->clip = true;
  list->scroll = {120, 0};
  world.step(0.02f);
  EXPECT_TRUE(same_rect(slot(0), {-10, 340, 100, 100}));
  EXPECT_EQ(world.ui().hit(world, {50, 390}), nullptr);  // clipped, and the canvas has no image

  list->layout = ScrollContent::Layout::column;
  world.step(0.02f);
  EXPECT_EQ(list->scroll.x, 0);
  EXPECT_TRUE(same_rect(slot(1), {110, 230, 100, 100}));
}

TEST_F(ScrollWorld, DragBeyondTenPixelsScrollsAndDoesNotClick) {
  make_list(ScrollContent::Layout::column, 8);
  int clicks = 0;
  auto* first = area->child(0)->get<Button>();
  first->bind([&] { ++clicks; });

  press({150, 400});
  move({150, 408});  // within the threshold: still a press
  EXPECT_EQ(list->scroll.y, 0);
  EXPECT_EQ(first->state(), Button::State::pressed);
  move({150, 440});  // now a drag: content follows the pointer up
  EXPECT_NEAR(list->scroll.y, 40, 1e-3f);
  EXPECT_NE(first->state(), Button::State::pressed);
  move({150, 470});
  EXPECT_NEAR(list->scroll.y, 70, 1e-3f);
  release();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(same_rect(slot(0), {110, 410, 100, 100}));

  // A short wiggle still clicks.
  press({150, 440});
  move({155, 446});
  release();
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(list->scroll.y, 70, 1e-3f);

  // Drags are in pixels: at twice the reference size the content moves half as many units.
  list->scroll = {};
  screen(2000, 1000);
  world.step(0.02f);
  press({300, 800});
  move({300, 880});
  release();
  EXPECT_NEAR(list->scroll.y, 40, 1e-3f);
}

TEST_F(ScrollWorld, TheWheelScrollsTheListUnderThePointer) {
  make_list(ScrollContent::Layout::column, 8);  // content 20 + 8 * 100 + 7 * 10 = 890 in a 400 view
  list->wheel_step = 60;
  world.input().move({150, 300});
  world.input().add_scroll(-2);  // towards the player: what lies below comes up
  world.step(0.02f);
  EXPECT_NEAR(list->scroll.y, 120, 1e-3f);
  world.input().add_scroll(1);
  world.step(0.02f);
  EXPECT_NEAR(list->scroll.y, 60, 1e-3f);
  world.input().add_scroll(-100);  // clamped to the content
  world.step(0.02f);
  EXPECT_NEAR(list->scroll.y, 890 - 400, 1e-3f);
  // Away from the list the wheel scrolls nothing.
  world.input().move({900, 300});
  world.input().add_scroll(3);
  world.step(0.02f);
  EXPECT_NEAR(list->scroll.y, 890 - 400, 1e-3f);
  // A row scrolls sideways.
  make_list(ScrollContent::Layout::row, 8);
  list->wheel_step = 60;
  world.input().move({150, 400});
  world.input().add_scroll(-1);
  world.step(0.02f);
  EXPECT_NEAR(list->scroll.x, 60, 1e-3f);
  EXPECT_EQ(list->scroll.y, 0);
}

// Fills a list when it starts, as the game manager makes the level buttons.
struct FillsOnStart : ComponentOf<FillsOnStart> {
  std::function<void()> fill;
  void on_start() override { fill(); }
};

// A first frame of its own: a 1000 x 500 canvas with a 500 x 400 area whose top-left corner is at
// (100, 450), and buttons that count their clicks.
struct FirstFrame {
  World w;
  SceneObject* area = nullptr;
  std::vector<int> clicks = std::vector<int>(3, 0);
  FirstFrame() {
    w.screen() = {.width = 1000, .height = 500};
    auto& root = w.create("Canvas");
    root.add([](Canvas& c) { c.reference_resolution = {1000, 500}; });
    root.add<RectElement>();
    area = &w.create("area", {.parent = &root, .position = {100, 450, 0}});
    area->add([](RectElement& r) {
      r.anchor_min = r.anchor_max = {0, 0};
      r.pivot = {0, 1};
      r.size = {500, 400};
    });
  }
  static void grid(ScrollContent& s) {
    s.layout = ScrollContent::Layout::grid;
    s.cell = {100, 100};
    s.spacing = {10, 10};
    s.padding = 10;
  }
  void add_buttons(SceneObject& list) {
    for (int i = 0; i < 3; ++i) {
      auto& b = w.create("item" + std::to_string(i), {.parent = &list});
      b.add([](RectElement& r) { r.size = {1, 1}; });
      b.add<Image>();
      b.add<Button>().bind([this, i] { ++clicks[size_t(i)]; });
    }
  }
  // Slot 2 of the grid's first row: x 330..430, y 340..440.
  void click_third_slot() {
    w.input().press({380, 390});
    w.input().release();
    w.step(0.02f);
  }
};

TEST(ScrollFirstFrame, AClickMeetsTheListedButtonWhereItIsDrawn) {
  // Buttons made with the scene, and buttons a start hook makes in the first frame: neither has
  // been laid out by the list's own frame hook when the pointer comes.
  for (bool by_a_start : {false, true}) {
    SCOPED_TRACE(by_a_start ? "made by a start hook" : "made with the scene");
    FirstFrame f;
    f.area->add<ScrollContent>(FirstFrame::grid);
    if (by_a_start) f.area->add([&](FillsOnStart& s) { s.fill = [&] { f.add_buttons(*f.area); }; });
    else f.add_buttons(*f.area);
    f.click_third_slot();
    EXPECT_EQ(f.clicks, (std::vector<int>{0, 0, 1}));
  }
}

TEST(ScrollFirstFrame, AListInsideAListIsLaidOutInTheSlotTheOuterListGivesIt) {
  // The inner list's component is made first, so only laying out outer lists first gives it its
  // slot's width (four columns) before the pointer comes.
  FirstFrame f;
  auto& inner = f.w.create("inner", {.parent = f.area});
  inner.add([](RectElement& r) { r.size = {1, 1}; });
  inner.add<ScrollContent>(FirstFrame::grid);
  f.area->add([](ScrollContent& s) {
    s.layout = ScrollContent::Layout::column;
    s.cell = {500, 300};
    s.padding = 0;
  });
  f.add_buttons(inner);
  f.click_third_slot();
  EXPECT_EQ(f.clicks, (std::vector<int>{0, 0, 1}));
}

TEST_F(UiWorld, TintAndSpriteFollowTheState) {
  screen(1000, 500);
  auto& b = button("B", *canvas, {200, 200}, nullptr);
  b.object().get<Image>()->color = {1, 0.5f, 0.5f, 1};
  b.normal_color = {1, 1, 1, 1};
  b.highlighted_color = {0.5f, 1, 1, 1};
  b.pressed_color = {0.2f, 0.2f, 0.2f, 1};
  b.disabled_color = {1, 1, 1, 0.5f};
  auto hi = std::make_shared<Sprite>(Sprite{.name = "hi"});
  auto down = std::make_shared<Sprite>(Sprite{.name = "down"});
  auto off = std::make_shared<Sprite>(Sprite{.name = "off"});
  b.highlighted_sprite = hi;
  b.pressed_sprite = down;
  b.disabled_sprite = off;

  struct Expect {
    Button::State state;
    Color tint;
    std::shared_ptr<Sprite> sprite;
  };
  auto check = [&](const Expect& e, const char* when) {
    EXPECT_EQ(b.state(), e.state) << when;
    b.transition = Button::Transition::color_tint;
    EXPECT_EQ(b.current_tint(), e.tint) << when;
    EXPECT_EQ(b.current_sprite(), nullptr) << when;
    b.transition = Button::Transition::sprite_swap;
    EXPECT_EQ(b.current_sprite(), e.sprite) << when;
    EXPECT_EQ(b.current_tint(), (Color{1, 0.5f, 0.5f, 1})) << when;
  };
  move({800, 400});
  check({Button::State::normal, {1, 0.5f, 0.5f, 1}, nullptr}, "away");
  move({200, 200});
  check({Button::State::highlighted, {0.5f, 0.5f, 0.5f, 1}, hi}, "hovered");
  press({200, 200});
  check({Button::State::pressed, {0.2f, 0.1f, 0.1f, 1}, down}, "held");
  move({800, 400});
  check({Button::State::normal, {1, 0.5f, 0.5f, 1}, nullptr}, "held, pointer away");
  release();
  b.interactable = false;
  check({Button::State::disabled, {1, 0.5f, 0.5f, 0.5f}, off}, "not interactable");
}

TEST_F(UiWorld, AButtonWithoutAnImageShowsItsStateOnItsTarget) {
  screen(1000, 500);
  // The button's object has no Image; its face, a child, takes the pointer and shows the state.
  auto& holder = element("Holder", *canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 50}, {200, 200}});
  auto& face = image("Face", holder, {50, 25}, {100, 50});
  face.get<Image>()->color = {0.5f, 1, 1, 1};
  int clicks = 0;
  auto& b = holder.add<Button>();
  b.bind([&clicks] { ++clicks; });
  EXPECT_EQ(b.shown_image(), nullptr);
  b.target_image = face.get<Image>();
  EXPECT_EQ(b.shown_image(), face.get<Image>());
  b.pressed_color = {0.5f, 0.5f, 0.5f, 1};
  press({200, 200});
  EXPECT_EQ(b.state(), Button::State::pressed);
  EXPECT_EQ(b.current_tint(), (Color{0.25f, 0.5f, 0.5f, 1}));
  release();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
