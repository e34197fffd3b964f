// 3 x 3 and 5 x 5 convolution of a 4000 x 3000 picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_pictures.h"
#include "engine/convolution.h"

namespace {

// Times one matrix of the given side length applied to a photo, reading from one picture and
// writing to another. The destination is copied from the photo before the loop, so it already has
// its size when timing starts.
void BM_Convolution(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const auto photo = benchpictures::MakePhotoLikePicture(4000, 3000);
  CPicture destination;
  destination.Copy(photo.get());
  std::vector<double> kernel(static_cast<size_t>(size) * size, 1.0);
  // The centre weighs 4 and the rest 1, so the weights sum to 12 for size 3 and 28 for size 5.
  kernel[kernel.size() / 2] = 4.0;
  CConvolutionMatrix matrix;
  matrix.Set(size, size, kernel.data(), 0, 0.0);
  for (auto _ : state) benchmark::DoNotOptimize(matrix.Apply(photo.get(), &destination, nullptr));
}
BENCHMARK(BM_Convolution)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
