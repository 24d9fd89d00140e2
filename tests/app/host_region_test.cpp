// The program's desktop host speaks the language of the build's region.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/options.h"
#include "app/services.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

TEST(HostRegion, DomesticBuildsGetAChineseHost) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("cp_host_region_" + std::to_string(::getpid()));
  // Only the first element names its type; the braced ones after it take theirs from it.
  for (auto [region, title] : {std::pair{"EN", "Privacy policy"}, {"CN", "隐私政策"}, {"APP", "隐私政策"}}) {
    // A fresh world for each region, so the title found below can't be a page left by the previous
    // round.
    engine::World world;
    app::Options options;
    options.region = region;
    options.data_dir = data.string();
    world.set_services(app::make_services(options, world));
    // Opens the page by the static call the game would make, so the test covers the host chosen by
    // make_services and not a page built by hand.
    world.host().call_static("com.game.common.CorvexMainActivity", "yszc", {});
    engine::SceneObject* label = world.find("DesktopHost/HostPage/Card/Title/Label");
    ASSERT_NE(label, nullptr) << region;
    EXPECT_EQ(label->get<engine::Text>()->text, title) << region;
  }
  fs::remove_all(data);
}

}  // namespace
