// Making a photo playable, as a dropped picture is: a 4032 x 3024 picture (a phone's photo)
// scaled to the 256-pixel grid, a grid-sized picture of some 40,000 colours reduced to 40, and the
// phone's photo made into each size the size dialog offers (48, 80 and 128 cubes a side).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/picture_reduce.h"
#include "helps/picture_sizes.h"

namespace {

std::shared_ptr<engine::Texture> photo(int w, int h) {
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t(w) * size_t(h) * 4);
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      int grain = int(seed >> 27) - 16;
      auto c = [&](double v) { return uint8_t(std::lround(std::fmin(255, std::fmax(0, v + grain)))); };
      rgba.push_back(c(60 + 180.0 * x / w));
      rgba.push_back(c(90 + 120.0 * y / h + 40 * std::sin(x * 0.01)));
      rgba.push_back(c(128 + 100 * std::sin(x * 0.003 + y * 0.004)));
      rgba.push_back(255);
    }
  return std::make_shared<engine::Texture>("photo", w, h, std::move(rgba));
}

void BM_ScalePhotoToTheGrid(benchmark::State& state) {
  auto big = photo(4032, 3024);
  for (auto _ : state) benchmark::DoNotOptimize(game::scale_to_fit(*big, 256));
}
BENCHMARK(BM_ScalePhotoToTheGrid)->Unit(benchmark::kMillisecond);

void BM_QuantiseGridPhotoTo40Colours(benchmark::State& state) {
  auto grid = game::scale_to_fit(*photo(1024, 768), 256);
  for (auto _ : state) benchmark::DoNotOptimize(game::quantise(grid, 40));
}
BENCHMARK(BM_QuantiseGridPhotoTo40Colours)->Unit(benchmark::kMillisecond);

void BM_SizeChoicesForAPhonePhoto(benchmark::State& state) {
  auto big = photo(4032, 3024);
  const helps::PictureSizes sizes{.sides = {48, 80, 128}, .playable = 128, .max_side = 256, .max_colors = 40};
  for (auto _ : state) benchmark::DoNotOptimize(helps::size_choices(big, sizes));
}
BENCHMARK(BM_SizeChoicesForAPhonePhoto)->Unit(benchmark::kMillisecond);

}  // namespace
