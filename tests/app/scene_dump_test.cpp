// The scene dump: paths in scene order, UI rectangles in window pixels with the origin top-left,
// what a scroll area clips away, texts with their measured size, world points through the camera
// (none behind it), and the script command and option that write it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "drive/scene_dump.h"
#include "drive/script_driver.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace {

namespace ui = engine::ui;
using nlohmann::json;

const json* object_at(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

struct Scene {
  engine::World w;
  Scene() {
    w.screen().width = 800;
    w.screen().height = 600;
    auto& canvas = ui::canvas(w, "Canvas", 0);
    canvas.get<engine::Canvas>()->reference_resolution = {800, 600};
    // 200 x 100 with its bottom-left corner 40 px right of and 30 px above the window's.
    auto& box = ui::box(w, canvas, "Box", {0, 0}, {0, 0}, {200, 100}, {140, 80});
    ui::image(box, {1, 0, 0, 1});
    box.add<engine::Button>();
    ui::label(w, box, "Go", 20, {1, 1, 1, 1});
    auto& list = ui::box(w, canvas, "List", {0, 1}, {0, 1}, {300, 100}, {150, -50});
    list.add<engine::ScrollContent>([](engine::ScrollContent& s) {
      s.layout = engine::ScrollContent::Layout::row;
      s.cell = {100, 100};
      s.spacing = {0, 0};
      s.padding = 0;
    });
    for (int i = 0; i < 5; ++i) ui::image(ui::box(w, list, "Item" + std::to_string(i), {0, 0}, {0, 0}, {100, 100}), {});
    auto& hidden = ui::box(w, canvas, "Hidden", {0, 0}, {1, 1}, {0, 0});
    hidden.set_active(false);
    auto& cam = w.create("Camera", {.position = {0, 0, -10}});
    cam.add<engine::Camera>([](engine::Camera& c) { c.fov_y = 60; });
    w.create("Ahead", {.position = {0, 0, 0}, .tag = "box"});
    w.create("Behind", {.position = {0, 0, -20}});
    w.step(0.02f);
  }
};

TEST(SceneDump, RectanglesTopLeftClippingTextsAndCameraPoints) {
  Scene s;
  json d = drive::scene_dump(s.w, 1.25);
  EXPECT_EQ(d["t"], 1.25);
  EXPECT_EQ(d["screen"], json::array({800, 600}));
  const json* box = object_at(d, "Canvas/Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ((*box)["rect"], json::array({40.0, 600.0 - 30 - 100, 200.0, 100.0}));
  EXPECT_EQ((*box)["button"], true);
  EXPECT_EQ((*box)["visible"], true);
  EXPECT_EQ((*box)["image"], json::array({1.0, 0.0, 0.0, 1.0}));
  const json* label = object_at(d, "Canvas/Box/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((*label)["text"], "Go");
  EXPECT_EQ((*label)["font_px"], 20);
  EXPECT_GT((*label)["text_size"][0].get<float>(), 0);
  EXPECT_GT((*label)["draw"].get<int>(), (*box)["draw"].get<int>());  // drawn over its button
  // The list shows 300 pixels of its 500: items 3 and 4 lie clipped away.
  EXPECT_EQ((*object_at(d, "Canvas/List/Item2"))["visible"], true);
  EXPECT_EQ((*object_at(d, "Canvas/List/Item3"))["visible"], false);
  EXPECT_EQ((*object_at(d, "Canvas/List/Item3"))["clip"], json::array({0.0, 0.0, 300.0, 100.0}));
  EXPECT_EQ((*object_at(d, "Canvas/Hidden"))["active"], false);
  EXPECT_EQ((*object_at(d, "Canvas/Hidden"))["visible"], false);
  // The camera looks along +z from z = -10: a point on its axis lands mid-window.
  const json* ahead = object_at(d, "Ahead");
  ASSERT_NE(ahead, nullptr);
  EXPECT_EQ((*ahead)["tag"], "box");
  EXPECT_EQ((*ahead)["world"], json::array({0.0, 0.0, 0.0}));
  EXPECT_EQ((*ahead)["screen"], json::array({400.0, 300.0}));
  EXPECT_FALSE(object_at(d, "Behind")->contains("screen"));
  EXPECT_FALSE(box->contains("world"));
  // Scene order: the canvas tree, then the camera, then the points.
  std::vector<std::string> paths;
  for (const json& o : d["objects"]) paths.push_back(o["path"]);
  EXPECT_LT(std::find(paths.begin(), paths.end(), "Canvas/Box") - paths.begin(),
            std::find(paths.begin(), paths.end(), "Ahead") - paths.begin());
}

TEST(SceneDump, TheScriptCommandAndTheExitOptionWriteIt) {
  Scene s;
  auto dir = std::filesystem::temp_directory_path() / ("cp_dump_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / "d.json").string();
  auto p = drive::parse_script("0.5 dump " + file + "\n", "s");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 1u);
  EXPECT_EQ(p.commands[0].verb, "dump");
  drive::ScriptDriver driver(p.commands);
  drive::FrameContext frame;
  for (int i = 0; i < 40; ++i) {
    frame.real_time = s.w.time().real_time;
    driver.before_frame(s.w, frame);
    s.w.step(1.0f / 60);
  }
  std::ifstream in(file);
  json d = json::parse(in);
  EXPECT_NEAR(d["t"].get<double>(), 0.5, 1.0 / 60);
  EXPECT_NE(object_at(d, "Canvas/Box"), nullptr);
  EXPECT_FALSE(drive::write_scene_dump(s.w, 0, (dir / "no" / "such" / "d.json").string()));
  EXPECT_TRUE(s.w.log().contains("scene dump '" + (dir / "no" / "such" / "d.json").string() + "' not written"));
  EXPECT_NE(drive::parse_script("1 dump\n", "s").error, "");
  // The zoom's inputs come from scripts too.
  auto zoom = drive::parse_script("0 wheel -2\n0 pinch 1.5\n", "s");
  ASSERT_EQ(zoom.error, "");
  drive::ScriptDriver zoomer(zoom.commands);
  frame.real_time = 0;
  zoomer.before_frame(s.w, frame);
  EXPECT_EQ(s.w.input().scroll(), -2.0f);
  EXPECT_EQ(s.w.input().pinch(), 1.5f);
  EXPECT_NE(drive::parse_script("1 pinch 0\n", "s").error, "");
  EXPECT_NE(drive::parse_script("1 wheel\n", "s").error, "");
  std::filesystem::remove_all(dir);

  auto parsed = app::parse_options({"--dump", "x.json", "--verbose"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.dump, "x.json");
  EXPECT_TRUE(parsed.options.verbose);
  EXPECT_FALSE(app::parse_options({}).options.verbose);
  EXPECT_NE(app::usage().find("y measured upward from the bottom"), std::string::npos);
}

// Text that is not valid UTF-8 is made valid where it enters; should some reach the scene, the
// dump shows its bad bytes as U+FFFD instead of throwing.
TEST(SceneDump, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  Scene s;
  auto& canvas = *s.w.find("Canvas");
  ui::label(s.w, ui::box(s.w, canvas, "caf\xe9", {0, 0}, {0, 0}, {100, 40}), "Pl\xff\xfe" "ay", 20, {1, 1, 1, 1});
  s.w.step(0.02f);
  EXPECT_THROW((void)drive::scene_dump(s.w, 0).dump(), json::type_error);  // what the dump guards against
  json d = json::parse(drive::scene_dump_text(s.w, 0));
  const json* label = object_at(d, "Canvas/caf\xef\xbf\xbd/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((*label)["text"], "Pl\xef\xbf\xbd\xef\xbf\xbd" "ay");
}

}  // namespace
