// The convolution module's exported record: "_Custom", which edits a matrix in the editor and applies the
// last one stored, and one command per preset, which applies that preset at once.
#include <array>
#include <memory>

#include "include/addon_export.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modules/filtercommon/filter_write_back.h"
#include "modules/tumbril/last_matrix.h"
#include "modules/tumbril/matrix_convolution.h"
#include "modules/tumbril/tumbril_dlg.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "picture/sprite.h"

namespace {

constexpr const char* kModuleName = "Brelix Tumbril";

const ModuleHelpTopic kTumbrilTopics[] = {
    {"1. Presentation", "tumbril.hlp", 1, "plug-ins/tumbril/presentation.htm"},
    {"2. Options Panel", "tumbril.hlp", 2, "plug-ins/tumbril/window.htm"},
};

CSelection* DocumentSelection(HostCall* call) {
  return reinterpret_cast<CSelection*>(call->services(kServiceActiveSelection, 0));
}

// Filters a copy of the target with the matrix and writes it back: 1, or -1 when nothing was changed
// (no target, or the host could not take the result).
int ApplyMatrix(HostCall* call, const ConvolutionMatrix& matrix) {
  int isSprite = 0;
  CPicture* target = GetFilterTarget(call, &isSprite, 0);
  if (target == nullptr) return -1;
  CPicture work;
  if (!work.Copy(target)) return -1;
  if (!ApplyMatrixToPicture(matrix, &work, DocumentSelection(call), call->progress)) return -1;
  const int written = isSprite ? WriteResultToSprite(static_cast<CSprite*>(target), &work, call)
                               : WriteResultToPicture(target, &work, call);
  return written == 1 ? 1 : -1;
}

int CustomBody(HostCall* call) {
  CurrentHostCall = call;
  switch (call->code) {
    case kCallOptions: {
      int isSprite = 0;
      CPicture* target = GetFilterTarget(call, &isSprite, 0);
      if (target == nullptr) return -1;
      CTumbrilDlg dialog(target, DocumentSelection(call));
      return dialog.DoModal() == 1 ? 1 : -1;
    }
    case kCallApply: return ApplyMatrix(call, ReadLastMatrix());
    default: return 0;
  }
}

int PresetBody(HostCall* call) {
  CurrentHostCall = call;
  switch (call->code) {
    case kCallOptions: return 1;
    case kCallApply:
      if (call->param >= static_cast<uint32_t>(kPresetCount)) return 0;
      return ApplyMatrix(call, PresetMatrix(static_cast<int>(call->param)));
    default: return 0;
  }
}

int TumbrilCustomEntry(HostCall* call) { return RunGuarded(call, CustomBody); }
int TumbrilPresetEntry(HostCall* call) { return RunGuarded(call, PresetBody); }

int TumbrilInit() {
  CPicture::SetDefaultCreatorText(kModuleName);
  return RunModuleInit({kModuleName, 16, kTumbrilTopics});
}

void TumbrilExit() {}

// Row 0 "_Custom", rows 1..35 the presets in table order, then the closing zero row.
std::array<ModuleCommand, kPresetCount + 2> BuildPresetCommands() {
  std::array<ModuleCommand, kPresetCount + 2> commands{};
  commands[0] = {"_Custom", kCommandFilter, TumbrilCustomEntry, 0};
  for (int p = 0; p < kPresetCount; ++p)
    commands[p + 1] = {PresetName(p), kCommandFilter, TumbrilPresetEntry, static_cast<uint32_t>(p)};
  return commands;
}

const std::array<ModuleCommand, kPresetCount + 2> kTumbrilCommands = BuildPresetCommands();

}  // namespace

OVX_EXPORT const ModuleHeader ovxHeaderBloc = {
    0, kModuleName, 0, 1, "Image processing Plug-in for Orvex Ky", TumbrilInit, TumbrilExit, kTumbrilCommands.data()};
