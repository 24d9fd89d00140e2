#pragma once
// The UI model: rectangles laid out on a screen canvas, images, texts, buttons, scrolling
// containers, and the hit test that hands the pointer to the topmost element.
//
// Layout. A RectElement is placed inside its parent's rectangle (the screen, for a Canvas):
// its anchor box spans anchor_min..anchor_max of the parent (fractions); its size is the anchor
// box's size plus `size`; its pivot point lies at the anchor box's point `pivot` plus the object's
// local position (x, y). Everything is in canvas units; screen pixels = units * the canvas scale.
// A UI object's world position is its pivot in screen pixels (z = 0).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/resources.h"

namespace engine {

class Input;

class RectElement : public ComponentOf<RectElement> {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};  // added to the anchor box's size

  void on_create() override;   // registers with its object
  void on_destroy() override;

  // Rectangle in screen pixels, origin bottom-left.
  Rect screen_rect() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right (z = 0).
  std::array<Vec3, 4> world_corners() const;
  // Width and height in canvas units.
  Vec2 rect_size() const;
  // Pixels per canvas unit of the canvas above this element (1 without one).
  float scale() const;
  // Pivot position in screen pixels, and its inverse (sets the object's local offset).
  Vec2 pivot_position() const;
  void set_pivot_position(Vec2 screen);
};

// Root of a UI tree drawn over the scene. Scales its reference resolution to the screen,
// blending between fitting the width (match 0) and the height (match 1).
class Canvas : public ComponentOf<Canvas> {
 public:
  Vec2 reference_resolution{1280, 720};
  float match = 0.5f;
  int sort_order = 0;  // higher draws later (on top)
  float scale_factor() const;
};

class Image : public ComponentOf<Image> {
 public:
  std::shared_ptr<Sprite> sprite;  // null draws a plain rectangle in `color`
  Color color{1, 1, 1, 1};         // tint
  bool raycast_target = true;      // takes the pointer (and blocks what lies under it)
  bool preserve_aspect = false;
};

class RawImage : public ComponentOf<RawImage> {
 public:
  std::shared_ptr<Texture> texture;
  Color color{1, 1, 1, 1};
  bool raycast_target = true;
};

enum class TextAlign { left, center, right };

class Text : public ComponentOf<Text> {
 public:
  std::string text;  // UTF-8
  std::shared_ptr<Font> font;  // null: the default font
  int font_size = 28;          // canvas units
  Color color{0, 0, 0, 1};
  TextAlign align = TextAlign::center;
  bool raycast_target = false;
};

// What a press runs: a method by name on a component (copied with templates, so a binding to a
// component inside the template points at the copy's), or a function.
struct ClickBinding {
  Ref<Component> target;
  std::string method;
  std::function<void()> fn;
};

class Button : public ComponentOf<Button> {
 public:
  enum class Transition { none, color_tint, sprite_swap };
  enum class State { normal, highlighted, pressed, disabled };

  Transition transition = Transition::color_tint;
  Color normal_color{1, 1, 1, 1};
  Color highlighted_color{0.96f, 0.96f, 0.96f, 1};
  Color pressed_color{0.78f, 0.78f, 0.78f, 1};
  Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  std::shared_ptr<Sprite> highlighted_sprite, pressed_sprite, disabled_sprite;
  // The Image that shows the state (tint or sprite); unset: the Image on the button's own object.
  Ref<Image> target_image{};
  bool interactable = true;
  std::vector<ClickBinding> on_click;

  // Binds a method of `target` by name (listed in its methods()).
  void bind(Component& target, std::string method);
  void bind(std::function<void()> fn);
  // Runs the bindings in order, as a press does. Does nothing when not interactable.
  void click();

  State state() const;
  // The Image its state shows on: target_image, else the Image on its own object; may be null.
  const Image* shown_image() const;
  // Tint and sprite the renderer draws that Image with in its current state; the sprite is null
  // when the Image's own sprite applies.
  Color current_tint() const;
  std::shared_ptr<Sprite> current_sprite() const;

 private:
  friend class Ui;
  bool hovered_ = false;
  bool pressed_ = false;
};

// Lays out its active children in a row, a column or a grid inside its own rectangle, and
// scrolls them by drag or by the mouse wheel. Children are clipped to the rectangle when drawn.
class ScrollContent : public ComponentOf<ScrollContent> {
 public:
  enum class Layout { row, column, grid };
  Layout layout = Layout::row;
  Vec2 cell{100, 100};   // child size, canvas units
  Vec2 spacing{10, 10};
  float padding = 10;
  int columns = 0;       // grid: columns; 0 = as many as fit the width
  bool clip = true;
  bool center = false;   // content narrower than the view is centred horizontally
  Vec2 scroll;           // current offset, canvas units, clamped to the content
  float wheel_step = 80;  // canvas units per wheel notch

  void on_frame() override;  // lays out again, for children made earlier in this frame
  Vec2 content_size() const;

 private:
  friend class Ui;
  void layout_children();
  void drag_by(Vec2 pixels);
  void wheel_by(float notches);
};

// The back step (Escape, a phone's back key) of the screen or overlay it sits on: of the active
// ones, the topmost in draw order runs `on_back`, one per press. Without an action it takes the
// press and does nothing (a cover that must not let it through).
class BackHandler : public ComponentOf<BackHandler> {
 public:
  std::function<void()> on_back;
};

// One UI object in draw order, with what drawing and the hit test need of it.
struct UiEntry {
  SceneObject* object = nullptr;
  const RectElement* rect = nullptr;  // null: neither drawn nor hit
  const Image* image = nullptr;
  const RawImage* raw_image = nullptr;
  const Text* text = nullptr;
  Rect screen;           // its rectangle, screen pixels
  float scale = 1;       // screen pixels per canvas unit
  bool clipped = false;  // inside a clipping ScrollContent: only `clip` of it shows and takes the pointer
  Rect clip;             // the clipping areas above it, intersected
  bool target = false;   // takes the pointer (a raycast target)
};

// Pointer dispatch for the UI, run by the world at the start of the frame-hook phase, once the
// scroll areas have laid out their children: the topmost raycast target under the pointer takes
// it; the nearest Button on it or its ancestors is pressed and clicked on release over it; a drag
// of more than 10 pixels inside a ScrollContent scrolls it instead of clicking; the wheel scrolls
// the ScrollContent under the pointer. Escape goes to the topmost BackHandler.
class Ui {
 public:
  void process(World& world, const Input& input);
  // Topmost raycast target under a screen point, or nullptr.
  SceneObject* hit(World& world, Vec2 screen) const;
  // UI objects in draw order (canvas sort order, then depth first), active ones only.
  std::vector<SceneObject*> draw_order(World& world) const;
  // The same with rectangles, clips and pointer targets: the one model drawing and hit testing
  // share. Made again only when the hierarchy, a rectangle or the screen changed since the last
  // call; valid until the next change of the world.
  const std::vector<UiEntry>& entries(World& world) const;
  // How often entries() was made again (for tests and benchmarks).
  uint64_t rebuilds() const { return model_.rebuilds; }
  // Drops the model (the world's sweep calls it when objects die), and the objects it holds.
  void let_go() const;
  void each_held(const std::function<void(const SceneObject&)>& held) const;

 private:
  // What the entries were made from, to tell when they are stale.
  struct Shape {
    Vec2 anchor_min, anchor_max, pivot, size;
    bool operator==(const Shape&) const = default;
  };
  struct Model {
    std::vector<UiEntry> entries;
    std::vector<Shape> shapes;  // one an entry (zero without a rect)
    std::vector<const ScrollContent*> clippers;
    std::vector<bool> clipping;
    struct Root {
      const Canvas* canvas;
      int sort_order;
      Vec2 reference_resolution;
      float match;
      uint64_t placement;
    };
    std::vector<Root> roots;
    uint64_t structure = 0;
    int width = -1, height = -1;
    uint64_t rebuilds = 0;
  };
  bool current(World& world) const;
  void rebuild(World& world) const;
  static void lay_out_scroll_areas(World& world);
  void go_back(World& world) const;

  Ref<Button> pressed_;
  Ref<ScrollContent> dragging_;
  Vec2 press_position_;
  bool drag_started_ = false;
  mutable Model model_;
};

}  // namespace engine
