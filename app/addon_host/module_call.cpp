#include "app/addon_host/module_call.h"

#include <cstdio>
#include <vector>

#include "app/addon_host/host_services.h"
#include "app/addon_host/module_manager.h"
#include "picture/file_helpers.h"
#include "picture/picture_memory.h"
#include "picture/progress.h"
#include "picture/progress_report.h"
#include "platform/ui_hooks.h"

namespace {

// Makes the picture a black one of the described size with an opaque alpha plane, named and given the
// described bit count. False when memory ran out.
bool PreparePicture(CPicture* picture, const PictureDesc& desc, const std::string& name, const char* path) {
  if (!picture->Create(static_cast<int>(desc.width), static_cast<int>(desc.height)) || !picture->CreateAlpha())
    return false;
  picture->SetFormatName(name.c_str());
  picture->SetFilePath(path != nullptr ? path : "");
  SetPictureBitCount(picture, static_cast<int>(desc.bits));
  return true;
}

// The probe's depth where the reader recorded a smaller one or none, as a picture prepared from the probe
// kept it: a palette depth the reader left as plain true colour is the probe's, and a palette of fewer
// entries than that depth holds is lengthened to it (its entries kept).
void RecordProbedDepth(CPicture* picture, int bits) {
  if (bits < 1 || bits > 8) return;
  const int entries = 1 << bits;
  const int count = picture->GetPaletteCount();
  if (count == 0 && picture->GetBitCount() == 24) {
    SetPictureBitCount(picture, bits);
  } else if (count > 0 && count < entries && picture->GetPalette() != nullptr) {
    const std::vector<uint8_t> kept(picture->GetPalette(), picture->GetPalette() + 3 * count);
    picture->SetPaletteSize(entries);
    for (int i = 0; i < count; ++i) picture->SetPaletteEntry(i, kept.data() + 3 * i);
  }
}

// A loader reads into an empty picture and makes it at the size it finds; the picture then takes from the
// probe what the reader left as a new picture has it, so that it ends as if it had been read into a picture
// prepared from the probe: an opaque alpha plane, the format name, the path and the depth. False when
// memory ran out.
bool CompleteLoadedPicture(CPicture* picture, const PictureDesc& desc, const std::string& name,
                           const std::string& path) {
  if (!picture->HasPixels() || (!picture->HasAlpha() && !picture->CreateAlpha())) return false;
  if (picture->GetFormatName() == kRawMemoryName) picture->SetFormatName(name.c_str());
  if (picture->GetFilePath().empty()) picture->SetFilePath(path.c_str());
  RecordProbedDepth(picture, static_cast<int>(desc.bits));
  return true;
}

}  // namespace

const ProgressOps* HostProgress() {
  const ProgressOps* main = platform::Ui().MainWindowProgress();
  return main != nullptr ? main : &SilentProgressOps;
}

const ProgressOps* HostLoadingProgress() {
  const ProgressOps* loading = platform::Ui().LoadingProgress();
  return loading != nullptr ? loading : &SilentProgressOps;
}

CHostCall::CHostCall(CPicture* picture, const ProgressOps* progress) {
  call_.versionMajor = 1;
  call_.versionMinor = 2;
  call_.releaseText = kHostReleaseText;
  call_.services = HostServiceProcedure;
  call_.picture = picture;
  call_.progress = progress != nullptr ? progress : HostProgress();
  call_.desc = &desc_;
  call_.strings = &strings_;
  strings_.nameOut = name_.data();
  strings_.textOut = text_.data();
  if (picture != nullptr) {
    desc_.width = picture->GetWidth();
    desc_.height = picture->GetHeight();
    desc_.bits = static_cast<uint32_t>(picture->GetBitCount());
    desc_.hasAlpha = picture->HasAlpha() ? 1 : 0;
    SetPath(picture->GetFilePath().c_str());
  }
}

void CHostCall::SetPath(const char* path) {
  if (path == nullptr) {
    strings_.path = nullptr;
    return;
  }
  path_ = path;
  strings_.path = path_.data();
}

ModulePictureResult LoadPictureWithModules(const std::string& path, bool quiet, const ProgressOps* progress) {
  ModulePictureResult outcome;
  const bool hostTable = progress == nullptr;
  auto picture = std::make_unique<CPicture>();
  CHostCall call(picture.get(), hostTable ? HostLoadingProgress() : progress);
  HostCall* record = call.Get();
  LoadLoaderModules();
  for (const auto& module : ModuleList()) {
    // A load the progress stops is cancelled: no other loader tries the file, and nothing is reported.
    if (!ReportStep(record->progress, 0)) {
      outcome.cancelled = true;
      break;
    }
    bool stop = false;
    int index = 0;
    for (CModuleCommand* loader; (loader = module->FindCommand(kCommandLoader, index)) != nullptr; ++index) {
      if (!ReportStep(record->progress, 0)) {
        outcome.cancelled = true;
        stop = true;
        break;
      }
      call.SetPath(path.c_str());
      record->param = loader->Param();
      record->code = quiet ? kCallProbeQuiet : kCallProbe;
      *record->desc = PictureDesc{};
      const int probe = loader->Run(record);
      if (probe == -1) outcome.cancelled = true;
      const PictureDesc described = *record->desc;
      if (probe != 1 || !IsAcceptedPictureSize(described.width, described.height)) continue;
      // Nothing is made at the probed size before the read has succeeded (a probe may describe a file its
      // reader refuses), and nothing is read that the machine could not hold.
      if (!PictureFitsMemory(static_cast<int>(described.width), static_cast<int>(described.height))) continue;
      const std::string name = call.NameOut();
      picture->Clear();
      record->code = quiet ? kCallReadQuiet : kCallRead;
      int read = 0;
      {
        platform::BusyScope busy(hostTable);
        const std::string text = "Loading \"" + FindFileName(path) + "\"...";
        ReportText(record->progress, text.c_str(), "Orvex Ky");
        read = loader->Run(record);
      }
      outcome.cancelled = read == -1;
      if (read == 1 && CompleteLoadedPicture(picture.get(), described, name, path)) {
        ReleaseLoaderModules();
        outcome.picture = std::move(picture);
        return outcome;
      }
    }
    if (stop) break;
  }
  ReleaseLoaderModules();
  return outcome;
}

std::string ModuleFilterText(CModuleCommand& command) {
  CHostCall call(nullptr);
  call.Get()->param = command.Param();
  call.Get()->code = kCallFilterText;
  command.Run(call.Get());
  return call.TextOut();
}

ModulePictureResult RunGeneratorCommand(CModuleCommand& command) {
  ModulePictureResult outcome;
  auto picture = std::make_unique<CPicture>();
  CHostCall call(picture.get());
  HostCall* record = call.Get();
  // One extra reference keeps the module loaded between its settings and its rendering.
  if (!command.LoadModule()) return outcome;
  record->param = command.Param();
  record->code = kCallProbe;
  const int settings = command.Run(record);
  outcome.cancelled = settings == -1;
  if (settings == 1 && IsAcceptedPictureSize(record->desc->width, record->desc->height)) {
    platform::BusyScope busy;
    ReportText(record->progress, "Generating new picture...", "Orvex Ky");
    if (PreparePicture(picture.get(), *record->desc, call.NameOut(), call.Path())) {
      record->code = kCallRead;
      const int result = command.Run(record);
      outcome.cancelled = result == -1;
      if (result == 1) outcome.picture = std::move(picture);
    }
  }
  command.ReleaseModule();
  return outcome;
}

ModuleSaveResult SaveWithModule(CModuleCommand& command, CPicture* picture, const char* path) {
  ModuleSaveResult outcome;
  CHostCall call(picture);
  HostCall* record = call.Get();
  call.SetPath(path);
  record->param = command.Param();
  record->code = kCallSave;
  {
    platform::BusyScope busy;
    ReportText(record->progress, "Saving picture...", "Orvex Ky");
    outcome.result = command.Run(record);
  }
  if (outcome.result == 1 && call.Path() != nullptr) {
    outcome.savedPath = call.Path();
    if (picture != nullptr) picture->SetFilePath(outcome.savedPath.c_str());
  }
  return outcome;
}

int RunPathlessSaver(CModuleCommand& command, CServiceDocument* document) {
  // A saver with an empty filter text asks for no file name: it writes where its own dialog says.
  if (document == nullptr || document->ServicePicture() == nullptr || !ModuleFilterText(command).empty()) return 0;
  document->CommitDisplay();
  return SaveWithModule(command, document->ServicePicture(), nullptr).result;
}

void ApplyModuleCommand(CModuleCommand& command, CServiceDocument* document) {
  platform::WaitCursorScope wait;
  if (document == nullptr || document->ServicePicture() == nullptr) return;
  document->CommitDisplay();
  CHostCall call(document->ServicePicture());
  HostCall* record = call.Get();
  record->param = command.Param();
  record->code = kCallOptions;
  if (command.Run(record) != 1) return;
  // The module's change is not made without its undo snapshot.
  const bool composition = document->InCompositionMode();
  if (!composition && !document->SaveUndo()) return;
  platform::BusyScope busy;
  const std::string text = "Applying \"" + command.Text() + "\"...";
  ReportText(record->progress, text.c_str(), "Orvex Ky");
  record->code = kCallApply;
  if (command.Run(record) == 1) {
    document->UpdateDisplay();
    document->RefreshComposition();
    if (!composition) document->RedrawFloatingSprite();
  }
}
