// A 200-point stroke with a 64-pixel brush of each brush library family on a 4000 x 3000 picture, the
// libraries loaded as the host loads them. The counter per_segment is the time (in seconds) of one of the stroke's 199
// segment messages (the stroke's begin and end included in the total).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_pictures.h"
#include "include/brush_header.h"
#include "platform/dynamic_library.h"

namespace {

struct Family {
  const char* library;
  const char* brush;
};
constexpr Family kFamilies[] = {
    {"sablet.brs", "Negative"},  {"sablet.brs", "Blur"},  {"sablet.brs", "Sharpen"},
    {"sablet.brs", "Twirl"},     {"sablet.brs", "Bulge"}, {"sablet.brs", "Ripple"},
    {"emberly.brs", "Fire 0"},
};

const BrushEntry* FindBrush(const char* library, const char* name) {
  static platform::DynamicLibrary libraries[2];
  platform::DynamicLibrary& handle = libraries[std::string(library) == "sablet.brs" ? 0 : 1];
  if (!handle.IsOpen() && !handle.Open(std::string(ORVEX_BINARY_DIR) + "/product/programs/" + library)) return nullptr;
  const auto* header = static_cast<const BrushHeader*>(handle.Symbol("ovxBrushHeaderBloc"));
  if (header == nullptr) return nullptr;
  for (const BrushEntry* entry = header->entries; entry->name != nullptr; ++entry)
    if (std::string(entry->name) == name) return entry;
  return nullptr;
}

void BM_BrushLibraryStroke(benchmark::State& state) {
  const Family& family = kFamilies[state.range(0)];
  const BrushEntry* brush = FindBrush(family.library, family.brush);
  if (brush == nullptr) {
    state.SkipWithError("brush library not built");
    return;
  }
  state.SetLabel(family.brush);
  const auto document = benchpictures::MakePhotoLikePicture(4000, 3000);
  const auto display = benchpictures::MakePhotoLikePicture(4000, 3000);
  BrushMessage message{};
  message.channelRed = message.channelGreen = message.channelBlue = 1;
  message.brushId = brush->brushId;
  message.target = display.get();
  message.documentPicture = document.get();
  message.paintColor[2] = 220;
  message.width = message.height = 64;
  message.fuzziness = 50;
  message.code = kBrushSettingsChanged;
  brush->procedure(&message);
  // A zigzag drag of 200 mouse points 6 to 9 pixels apart.
  int points[200][2];
  for (int i = 0; i < 200; ++i) {
    points[i][0] = 500 + 6 * i;
    points[i][1] = 1500 + ((i / 10) % 2 == 0 ? 9 * (i % 10) : 9 * (10 - i % 10));
  }
  for (auto _ : state) {
    message.code = kBrushBeginStroke;
    brush->procedure(&message);
    for (int i = 1; i < 200; ++i) {
      message.code = kBrushSegment;
      message.x0 = points[i - 1][0], message.y0 = points[i - 1][1];
      message.x1 = points[i][0], message.y1 = points[i][1];
      brush->procedure(&message);
    }
    message.code = kBrushEndStroke;
    brush->procedure(&message);
    benchmark::DoNotOptimize(display->GetBits());
  }
  state.counters["per_segment"] = benchmark::Counter(199.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BrushLibraryStroke)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Brush Options setting a recolouring brush's size: its soft round mask made at that size, the fuzziness
// alternating so that each setting makes it again.
void BM_BrushLibraryMaskSize(benchmark::State& state) {
  const BrushEntry* brush = FindBrush("sablet.brs", "Blur");
  if (brush == nullptr) {
    state.SkipWithError("brush library not built");
    return;
  }
  BrushMessage message{};
  message.brushId = brush->brushId;
  message.width = message.height = static_cast<int>(state.range(0));
  message.code = kBrushSettingsChanged;
  int turn = 0;
  for (auto _ : state) {
    message.fuzziness = 16 + turn++ % 2;
    brush->procedure(&message);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_BrushLibraryMaskSize)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
