// The final fractal render of each type at 1920 x 1080, on one thread and on every core.
#include <benchmark/benchmark.h>

#include <thread>

#include "modules/mandrel/fractal_compute.h"
#include "picture/picture.h"

namespace {

void BM_RenderFractal(benchmark::State& state) {
  FractalParams params;
  params.Type = static_cast<int32_t>(state.range(0));
  params.Left = -2;
  params.Right = 1;
  params.K = 256;
  const unsigned threads = state.range(1) == 0 ? std::thread::hardware_concurrency() : 1;
  CPicture picture;
  picture.Create(1920, 1080);
  for (auto _ : state) RenderFractal(&picture, params, nullptr, threads);
  state.counters["threads"] = threads;
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
// Arguments: the type, then 1 for one thread or 0 for every core.
BENCHMARK(BM_RenderFractal)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
