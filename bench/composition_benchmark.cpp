// Rendering a composition of 50 sprites with alpha over a 1920 x 1080 background: the whole composite, and
// the two rectangles that moving one sprite renders again (its old and new box).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "picture/composition.h"

namespace {

// Builds a scene of overlapping sprites and times two ways of bringing its composite up to date.
// Each benchmark constructs its own scene before its timed loop, and the constructor already
// renders everything once. The move benchmark depends on that, because it then renders only the
// boxes it touches.
constexpr int kWidth = 1920, kHeight = 1080, kSprites = 50, kSide = 256;

struct Scene {
  CPicture background;
  CComposition composition;

  Scene() {
    background.Create(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = background.GetRow(y) + 3 * x;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = static_cast<uint8_t>(x + y);
      }
    composition.SetBackground(&background);
    for (int i = 0; i < kSprites; ++i) {
      // The steps 157 and 89 scatter the sprites, and the remainders wrap them: sprite 12 gets
      // 1884 % 1792 = 92 as its x. With x at most 1791, a sprite may overhang the right edge but
      // keeps at least 129 columns inside.
      auto* sprite = new CSprite((i * 157) % (kWidth - kSide / 2), (i * 89) % (kHeight - kSide / 2));
      sprite->Create(kSide, kSide);
      // A soft disc: opaque centre, partial alpha ring, transparent corners.
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          const int dx = x - kSide / 2, dy = y - kSide / 2, d2 = dx * dx + dy * dy;
          const int r2 = (kSide / 2) * (kSide / 2);
          // With r2 = 16384 the alpha is 255 up to half of r2 and then falls linearly with the
          // squared distance: d2 = 12288 gives 255 * 4096 * 2 / 16384 = 127.
          sprite->GetAlphaRow(y)[x] = d2 >= r2 ? 0 : d2 < r2 / 2 ? 255 : static_cast<uint8_t>(255 * (r2 - d2) * 2 / r2);
          uint8_t* p = sprite->GetRow(y) + 3 * x;
          p[0] = static_cast<uint8_t>(i * 5);
          p[1] = static_cast<uint8_t>(x);
          p[2] = static_cast<uint8_t>(y);
        }
      composition.AddSprite(sprite, false);
    }
    composition.RenderAll();
  }
};

void BM_FullRender(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.composition.RenderAll();
    benchmark::DoNotOptimize(scene.composition.GetBits());
  }
}
BENCHMARK(BM_FullRender)->Unit(benchmark::kMillisecond);

void BM_MovedSpriteRerender(benchmark::State& state) {
  Scene scene;
  CSprite* sprite = scene.composition.GetSprite(kSprites / 2);
  int step = 0;
  for (auto _ : state) {
    // A copy taken before the move, since afterwards the sprite reports only its new box.
    const SpriteRect before = sprite->GetBounds();
    // Steps of +7 and -7 alternate, so the sprite swings between two places and does not drift off
    // the picture however many iterations run.
    const int offset = (step++ & 1) ? -7 : 7;
    sprite->MoveTo(before.left + offset, before.top + offset, false);
    // The old box must be rendered after the move, or the sprite would be drawn there again.
    scene.composition.RenderRect(before);
    scene.composition.RenderRect(sprite->GetBounds());
    benchmark::DoNotOptimize(scene.composition.GetBits());
  }
}
BENCHMARK(BM_MovedSpriteRerender)->Unit(benchmark::kMillisecond);

}  // namespace
