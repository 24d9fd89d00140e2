#pragma once
// A world with a recording host, a downloader double and in-memory resources, a 1080 x 1920
// screen under a 540 x 960 canvas (2 pixels a unit), and self-ad panels built like the game's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/testing/fake_downloader.h"
#include "engine/testing/memory_resources.h"
#include "engine/testing/recording_host.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "selfad/Native_Selfad.h"

namespace selfad::testing {

struct PanelDesc {
  std::string name = "SelfAd";
  std::string posid = "p1";
  int32_t index = 3;
  std::string btnbgname = "btn";
  bool button = true;
  // In canvas units from the canvas's top-left corner: the picture area's top-left and size.
  engine::Vec2 picture_at{50, 210}, picture_size{200, 100};
  engine::Vec2 button_at{0, 0}, button_size{93.75f, 25};
  bool active = true;
};

class SelfAdTest : public ::testing::Test {
 protected:
  std::shared_ptr<engine::RecordingHost> host = std::make_shared<engine::RecordingHost>();
  std::shared_ptr<engine::FakeDownloader> downloads = std::make_shared<engine::FakeDownloader>();
  std::shared_ptr<engine::MemoryResources> resources = std::make_shared<engine::MemoryResources>();
  std::unique_ptr<engine::World> world_;
  engine::SceneObject* canvas_ = nullptr;

  SelfAdTest() {
    host->answers["getGGtype"] = 1;
    resources->streaming = "/game/streaming";
  }

  engine::World& world() {
    if (!world_) {
      engine::Services s;
      s.host = host;
      s.downloader = downloads;
      s.resources = resources;
      world_ = std::make_unique<engine::World>(std::move(s));
      world_->screen() = {1080, 1920, engine::Orientation::portrait};
    }
    return *world_;
  }
  engine::Log& log() { return world().log(); }

  // The ad manager in the domestic region, so the host's answer is the ad type, past its first frame.
  ads::ADManager& add_manager(int32_t ggtype = 1) {
    host->answers["getGGtype"] = ggtype;
    auto& m = world().create("ADManager").add<ads::ADManager>([](ads::ADManager& a) { a.Locale_area = ads::gnhw::CN; });
    frames(1);
    return m;
  }

  engine::SceneObject& canvas() {
    if (!canvas_) {
      canvas_ = &engine::ui::canvas(world(), "Canvas", 0);
      canvas_->get<engine::Canvas>()->reference_resolution = {540, 960};
    }
    return *canvas_;
  }

  // A box placed by its top-left corner, in canvas units from the canvas's top-left corner.
  engine::SceneObject& at(engine::SceneObject& parent, std::string name, engine::Vec2 top_left, engine::Vec2 size) {
    auto& o = engine::ui::box(world(), parent, std::move(name), {0, 1}, {0, 1}, size, {top_left.x, -top_left.y});
    o.get<engine::RectElement>()->pivot = {0, 1};
    return o;
  }

  // A panel: "Picture" (bg) holding "Logo" and the click button "Button" with its "Label".
  Native_Selfad& add_panel(const PanelDesc& d = {}) {
    auto& w = world();
    auto& panel = engine::ui::fill(w, canvas(), d.name);
    if (!d.active) panel.set_active(false);
    auto& picture = at(panel, "Picture", d.picture_at, d.picture_size);
    auto& art = engine::ui::image(picture, {1, 1, 1, 1});
    auto& logo = engine::ui::image(engine::ui::box(w, picture, "Logo", {0, 1}, {0, 1}, {40, 20}), {1, 1, 1, 1});
    engine::SceneObject* button = nullptr;
    engine::Text* caption = nullptr;
    if (d.button) {
      button = &at(canvas(), d.name + "Button", d.button_at, d.button_size);
      engine::ui::image(*button, {1, 1, 1, 1});
      caption = &engine::ui::label(w, *button, "", 20, {1, 1, 1, 1});
      button->add<engine::Button>();
    }
    auto& p = panel.add<Native_Selfad>([&](Native_Selfad& s) {
      s.adtext = caption;
      s.logo = &logo;
      s.bg = &art;
      s.clickBtn = button;
      s.posid = d.posid;
      s.adIndex = d.index;
      s.btnbgname = d.btnbgname;
    });
    if (button) button->get<engine::Button>()->bind(p, "onAdClick");
    return p;
  }

  static bool shown(const Native_Selfad& p) { return p.bg && p.bg->object().active_self(); }
  static std::shared_ptr<engine::Sprite> sprite_of(const engine::Ref<engine::Image>& i) {
    return i ? i->sprite : nullptr;
  }

  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world().step(dt);
  }
  // Log lines written since `from` (an index into the log).
  std::vector<std::string> lines_since(size_t from) const {
    const auto& all = world_->log().lines();
    return {all.begin() + long(std::min(from, all.size())), all.end()};
  }
  size_t requests() const { return host->count("showNativeImage_selfId"); }
  // The host's answer to the latest request, delivered as a host would.
  void answer(const engine::MethodArg& descriptor) {
    world().post_message("ADManager", "onRetrurnBtnStr", descriptor);
    world().step(0.02f);
  }
};

}  // namespace selfad::testing
