#include "platform/desktop_host/self_ads.h"

#include <array>
#include <string_view>

namespace platform {

namespace {

struct Game {
  std::string_view name;
  std::string_view caption;
  std::string_view caption_zh;  // what a domestic SDK sends
  std::string_view pictures;  // file-name stem in selfad/
  bool main_picture;          // false: icon only, as hosts send for some campaigns
  bool short_webp;            // the main picture's URL carries a CDN's ".short.webp" ending
};

constexpr std::array<Game, 3> kGames = {{
    {"Sky Garden", "Play Sky Garden", "试玩 Sky Garden", "sky_garden", true, false},
    {"Tile Tide", "Get Tile Tide", "获取 Tile Tide", "tile_tide", false, false},
    {"Paper Boats", "Try Paper Boats", "试玩 Paper Boats", "paper_boats", true, true},
}};

}  // namespace

SelfAd shipped_self_ad(size_t n, const std::string& streaming_assets, bool chinese) {
  const Game& g = kGames[n % kGames.size()];
  const std::string stem = streaming_assets + "/selfad/" + std::string(g.pictures);
  std::string img = g.main_picture ? stem + "_main.png" + (g.short_webp ? ".short.webp" : "") : "";
  return {std::string(g.name), "clickBnText," + std::string(chinese ? g.caption_zh : g.caption) + ";logo," + stem + "_logo.png;img," + img +
                                   ";icon," + stem + "_icon.png;"};
}

}  // namespace platform
