// The fractal module's exported record, its init and exit, and the one entry of its commands: seven
// generators (one per fractal type) and the loader of parameter files. Code 13 runs the fractal window on
// the working record, 10 and 11 render it into the generator's new picture, or the one the loader makes.
#include <cstring>

#include "include/addon_export.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modules/mandrel/fractal_compute.h"
#include "modules/mandrel/mandrel_dlg.h"
#include "modules/mandrel/mdz_file.h"
#include "picture/picture.h"
#include "vyx/atom_registry.h"

namespace {

constexpr const char* kMandrelName = "Brelix Mandrel";
constexpr uint32_t kLoaderParam = 100;
constexpr const char* kLoaderFilter = "Mandrel File (*.mdz)|*.mdz|";

const ModuleHelpTopic kMandrelTopics[] = {
    {"1. Table Of Content", "mandrel.hlp", 0, "plug-ins/mandrel/index.htm"},
    {"2. Introduction", "mandrel.hlp", 1, "plug-ins/mandrel/presentation.htm"},
    {"3. Options Panel", "mandrel.hlp", 3, "plug-ins/mandrel/parameters.htm"},
    {"4. Preview", "mandrel.hlp", 10, "plug-ins/mandrel/preview.htm"},
    {"5. Preferences", "mandrel.hlp", 11, "plug-ins/mandrel/preferences.htm"},
};

// The record of the last settings step, which the render step draws.
FractalParams TheWorkingParams;

void CopyText(char* buffer, const char* text) {
  std::strncpy(buffer, text, kHostCallTextSize - 1);
  buffer[kHostCallTextSize - 1] = '\0';
}

int SettingsStep(HostCall* call) {
  if (call->param == kLoaderParam) {
    if (call->strings->path == nullptr || ReadMandrelFile(call->strings->path, &TheWorkingParams) != 1) return 0;
  } else {
    TheWorkingParams = FractalParams{};
    TheWorkingParams.Type = static_cast<int32_t>(call->param);
  }
  CurrentHostCall = call;
  CMandrelDlg window;
  const int result = window.Run(&TheWorkingParams, call);
  CurrentHostCall = nullptr;
  if (result != 1) return -1;
  const FractalParams& p = TheWorkingParams;
  // Sizes a picture cannot take end the command here: the host creates nothing.
  if (p.scrWidth < 1 || p.scrHeight < 1 || p.scrWidth > kMaxPictureSide || p.scrHeight > kMaxPictureSide) return 0;
  CopyText(call->strings->nameOut, "Fractals picture");
  *call->desc = {p.scrWidth, p.scrHeight, 24, 1, 0};
  return 1;
}

int MandrelBody(HostCall* call) {
  switch (call->code) {
    case kCallFilterText:
      CopyText(call->strings->textOut, call->param == kLoaderParam ? kLoaderFilter : "");
      return 1;
    case kCallProbe:
      return SettingsStep(call);
    case kCallRead:
    case kCallReadAlias: {
      CPicture* picture = call->picture;
      if (picture == nullptr) return 0;
      // A generator renders into the picture the host made; a loader is handed an empty one and makes it.
      if (!picture->HasPixels() && !picture->Create(TheWorkingParams.scrWidth, TheWorkingParams.scrHeight)) return 0;
      return RenderFractal(picture, TheWorkingParams, call->progress);
    }
    default:
      return 0;
  }
}

int MandrelCommandEntry(HostCall* call) { return RunGuarded(call, MandrelBody); }

int MandrelInit() {
  CPicture::SetDefaultCreatorText(kMandrelName);
  MandrelWindowRegistry().SetName("Mandrel");
  return RunModuleInit({kMandrelName, 16, kMandrelTopics});
}

void MandrelExit() { MandrelWindowRegistry().SetWindow(0); }

const ModuleCommand kMandrelCommands[] = {
    {"Mandelbrot", kCommandGenerator, MandrelCommandEntry, 0},
    {"Julia", kCommandGenerator, MandrelCommandEntry, 6},
    {"Mandelbrot incomplet form 1", kCommandGenerator, MandrelCommandEntry, 1},
    {"Mandelbrot incomplet form 2", kCommandGenerator, MandrelCommandEntry, 2},
    {"Mandelbrot incomplet form 3", kCommandGenerator, MandrelCommandEntry, 3},
    {"Mandelbrot incomplet form 4", kCommandGenerator, MandrelCommandEntry, 4},
    {"Mandelbrot incomplet form 5", kCommandGenerator, MandrelCommandEntry, 5},
    {"MDZ - Mandrel File", kCommandLoader, MandrelCommandEntry, kLoaderParam},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

OVX_EXPORT const ModuleHeader ovxHeaderBloc = {0, kMandrelName, 1, 0, "", MandrelInit, MandrelExit, kMandrelCommands};
