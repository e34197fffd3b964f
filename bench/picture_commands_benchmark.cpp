// The picture document's pixel commands on a 4000 x 3000 picture, run as the menu runs them (undo
// snapshot, the change on the display copy, commit), beside ImageMagick's same operations on the same
// pixels in the same run. ImageMagick's time is the whole process: start, reading its pixel cache, the
// operation; IM_ReadOnly measures start and read alone. The Resize and Rotate commands run with a port
// that does what their dialogs' Apply does, beside the engine call alone, to show what the command adds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/bench_pictures.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "engine/rotate.h"
#include "picture/options.h"
#include "picture/resample.h"

namespace {

// The cases share one document, and the ImageMagick runs read a file of the same source pixels.
// The process id in the folder name keeps simultaneous runs apart.
struct Bench {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ovx_commands_bench_" + std::to_string(getpid()));
  std::string cache;
  COrvexKyPictureDoc document;

  Bench() {
    AppliedOptions().UndoLevel = 1;
    std::unique_ptr<CPicture> source = benchpictures::MakePhotoLikePicture(4000, 3000);
    if (document.SetPicture(source.get()) != 1) throw std::runtime_error("no memory for the picture");
    std::filesystem::create_directories(folder);
    const std::string ppm = (folder / "source.ppm").string();
    cache = (folder / "source.mpc").string();
    // The dump is handed the name of this variable rather than a path, so the variable must be set
    // first.
    setenv("OVX_COMMANDS_BENCH_PPM", ppm.c_str(), 1);
    benchpictures::DumpForOutsideTools(*source, "OVX_COMMANDS_BENCH_PPM");
    // Converting to ImageMagick's pixel cache format here, once, keeps PPM parsing out of the
    // timed processes.
    if (std::system(("convert '" + ppm + "' '" + cache + "'").c_str()) != 0) throw std::runtime_error("ImageMagick failed");
  }
  ~Bench() { std::filesystem::remove_all(folder); }
};

// Built on the first call. The cases call it before their loops, so the set-up is not timed; the
// folder goes when the static is destroyed at exit.
Bench& GetBench() {
  static Bench bench;
  return bench;
}

// The document outlives the case, so each run starts from what the previous command left, not from
// a fresh picture.
void BM_Command(benchmark::State& state, int id) {
  COrvexKyPictureDoc& document = GetBench().document;
  for (auto _ : state)
    if (!document.RunPictureCommand(id)) state.SkipWithError("command refused");
  state.SetBytesProcessed(state.iterations() * 4000LL * 3000 * 3);
}

void BM_ImageMagick(benchmark::State& state, const char* operation) {
  // The `null:` output discards the result, so no encoding is timed. Messages are hidden, but a
  // failure still shows in the exit status.
  const std::string command = "convert '" + GetBench().cache + "' " + operation + " null: 2>/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("ImageMagick failed");
}

// Resizes between 4000 x 3000 and 3000 x 2250, interpolating, alpha plane included.
int ResizeAgain(CPicture* picture, const ReshapeUndo& undo) {
  // The current width picks the direction, so successive calls alternate and every one has real
  // work to do.
  const bool large = picture->GetWidth() == 4000;
  const int width = large ? 3000 : 4000, height = large ? 2250 : 3000;
  // The undo step comes before any pixel changes; if it refuses, the picture stays as it is and
  // the answer is 2.
  return undo(width, height) ? ResizePictureWithAlpha(picture, width, height, nullptr) : 2;
}

RotateSettings ThirtyDegrees(const CPicture& picture) {
  RotateSettings settings;
  settings.angle = 30;
  settings.centerX = picture.GetWidth() / 2;
  settings.centerY = picture.GetHeight() / 2;
  settings.smooth = 1;
  return settings;
}

void BM_ResizeCommand(benchmark::State& state) {
  COrvexKyPictureDoc& document = GetBench().document;
  // The port is shared state: it is set before the loop and emptied after it, so later cases don't
  // inherit it.
  DialogPorts().resize = [](CPicture* picture, ReshapeUndo undo) { return ResizeAgain(picture, undo); };
  for (auto _ : state)
    if (!document.RunPictureCommand(kCmdResize)) state.SkipWithError("command refused");
  DialogPorts().resize = {};
}

void BM_ResizeEngine(benchmark::State& state) {
  CPicture picture;
  picture.Copy(GetBench().document.GetPicture());
  // Works on its own copy with an undo that agrees and saves nothing, leaving the resize alone to
  // be timed.
  for (auto _ : state) ResizeAgain(&picture, [](int, int) { return true; });
}

void BM_RotateCommand(benchmark::State& state) {
  COrvexKyPictureDoc& document = GetBench().document;
  DialogPorts().rotate = [](CPicture* display, const CSelection* selection, WholeUndo undo) {
    // The snapshot must precede the rotation, which changes `display` in place.
    undo();
    return RotatePicture(display, ThirtyDegrees(*display), selection, nullptr);
  };
  for (auto _ : state)
    if (!document.RunPictureCommand(kCmdRotateDialog)) state.SkipWithError("command refused");
  DialogPorts().rotate = {};
}

void BM_RotateEngine(benchmark::State& state) {
  CPicture picture;
  picture.Copy(GetBench().document.GetPicture());
  // Turns accumulate: the fourth run starts from a picture already turned three times, by 90
  // degrees in all.
  for (auto _ : state) RotatePicture(&picture, ThirtyDegrees(picture), nullptr, nullptr);
}

// Six runs shrink three times and enlarge three times, so the mean weighs both directions equally
// and the size ends where it began.
BENCHMARK(BM_ResizeCommand)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ResizeEngine)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_RotateCommand)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_RotateEngine)->Unit(benchmark::kMillisecond)->Iterations(4);

#define COMMAND(label, id) BENCHMARK_CAPTURE(BM_Command, label, id)->Unit(benchmark::kMillisecond)->MinTime(1.0)
// Real time is used because the work happens in a child process, which this process's CPU time
// leaves out.
#define MAGICK(label, operation) \
  BENCHMARK_CAPTURE(BM_ImageMagick, label, operation)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()

COMMAND(Negative, kCmdNegative);
MAGICK(IM_Negate, "-negate");
COMMAND(GrayScale, kCmdGrayScale);
MAGICK(IM_Gray, "-colorspace gray");
COMMAND(FlipVertical, kCmdFlipVertical);
MAGICK(IM_Flip, "-flip");
COMMAND(FlipHorizontal, kCmdFlipHorizontal);
MAGICK(IM_Flop, "-flop");
COMMAND(Rotate90, kCmdRotate90);
COMMAND(RotateMinus90, kCmdRotateMinus90);
MAGICK(IM_Rotate90, "-rotate 90");
COMMAND(Rotate180, kCmdRotate180);
MAGICK(IM_Rotate180, "-rotate 180");
MAGICK(IM_ReadOnly, "");

}  // namespace
