/*
 * Answers the host's calls to open and save the desktop's logo and wallpaper pictures. Each entry
 * passes its body to RunGuarded, and the body acts on call->code: it hands out text, describes a
 * picture, reads one or saves one. Loaders share ReadIntoHost, which fills a picture the host
 * already holds. Savers give WriteLogo a copy of the host's picture; the wallpaper saver first
 * asks for its options.
 */
#include <QMessageBox>

#include <cstring>
#include <string>

#include "formats/bmp_file.h"
#include "modframe/module_frame.h"
#include "modules/aubade/aubade_commands.h"
#include "modules/aubade/aubade_options_dlg.h"
#include "modules/aubade/files/logo_file.h"
#include "modules/aubade/files/logo_request.h"
#include "picture/picture.h"

namespace {

// Indexed directly by call->param, so the order must follow the kind values and each kind up to
// kLogoStop needs a name.
constexpr const char* kLogoNames[] = {"Windows Startup Picture", "Windows End Picture", "Windows Stop Picture"};

// strncpy leaves no terminator when the text fills the space, hence the explicit zero in the last
// byte. A null buffer means the host wants no text.
void CopyOutput(char* buffer, const char* text) {
  if (buffer == nullptr) return;
  std::strncpy(buffer, text, kHostCallTextSize - 1);
  buffer[kHostCallTextSize - 1] = '\0';
}
char* NameOut(const HostCall* call) { return call->strings != nullptr ? call->strings->nameOut : nullptr; }
char* TextOut(const HostCall* call) { return call->strings != nullptr ? call->strings->textOut : nullptr; }

void Report(const std::string& text) { QMessageBox::warning(nullptr, kAubadeName, QString::fromStdString(text)); }

// Reads the kind's picture and copies what fits into the host's picture.
int ReadIntoHost(HostCall* call, int kind) {
  // The host's picture must already have pixels, as the copy is clipped to it and does not resize
  // it.
  if (call->picture == nullptr || !call->picture->HasPixels()) return 0;
  LogoRequest request;
  request.kind = kind;
  std::string error;
  const auto read = ReadLogo(&request, call->progress, &error);
  // The error text is dropped here; a failed read shows up just as 0.
  if (read == nullptr) return 0;
  CopyPictureClipped(*read, call->picture);
  return 1;
}

int LoadLogoBody(HostCall* call) {
  // Refusing kinds above kLogoStop keeps the index into kLogoNames within the table.
  if (call->param > kLogoStop) return 0;
  switch (call->code) {
    case kCallFilterText: CopyOutput(TextOut(call), ""); return 1;
    case kCallProbe:
    case kCallProbeQuiet:
      CopyOutput(NameOut(call), kLogoNames[call->param]);
      // Logos have a fixed size and depth, so a probe answers without reading the picture; a later
      // read can still fail.
      if (call->desc != nullptr) *call->desc = PictureDesc{kLogoWidth, kLogoHeight, 8, 0, 0};
      return 1;
    case kCallRead:
    case kCallReadAlias:
    case kCallReadQuiet: return ReadIntoHost(call, static_cast<int>(call->param));
    default: return 0;
  }
}

int LoadWallpaperBody(HostCall* call) {
  switch (call->code) {
    case kCallFilterText: CopyOutput(TextOut(call), ""); return 1;
    case kCallProbe:
    case kCallProbeQuiet: {
      LogoRequest request;
      request.kind = kLogoWallpaper;
      std::string error;
      // A wallpaper has no fixed size, so the probe has to read the picture to describe it,
      // without progress.
      const auto read = ReadLogo(&request, nullptr, &error);
      if (read == nullptr) return 0;
      if (call->desc != nullptr)
        *call->desc = PictureDesc{read->GetWidth(), read->GetHeight(), static_cast<uint32_t>(read->GetBitCount()), 0, 0};
      CopyOutput(NameOut(call), read->GetFormatName().c_str());
      return 1;
    }
    case kCallRead:
    case kCallReadAlias:
    case kCallReadQuiet: return ReadIntoHost(call, kLogoWallpaper);
    default: return 0;
  }
}

int SaveLogoBody(HostCall* call) {
  if (call->param > kLogoStop) return 0;
  switch (call->code) {
    case kCallFilterText: CopyOutput(TextOut(call), ""); return 1;
    case kCallSave: {
      if (call->picture == nullptr) return 0;
      CPicture copy;
      if (!copy.Copy(call->picture)) return 0;
      LogoRequest request;
      request.kind = static_cast<int>(call->param);
      std::string error;
      if (WriteLogo(&request, &copy, call->progress, &error) == 1) return 1;
      Report(error);
      return 0;
    }
    default: return 0;
  }
}

// Each path through kCallSave answers -1, whether the picture was written, the dialog was
// cancelled or the write failed. Failures after the dialog are told to the user through Report.
int SaveWallpaperBody(HostCall* call) {
  switch (call->code) {
    case kCallFilterText: CopyOutput(TextOut(call), ""); return 1;
    case kCallSave: {
      if (call->picture == nullptr) return -1;
      LogoRequest request;
      request.kind = kLogoWallpaper;
      // The dialog starts from the picture's own size.
      request.width = call->picture->GetWidth();
      request.height = call->picture->GetHeight();
      // Set just while the dialog runs and cleared before its result is examined, so a cancel does
      // not leave it pointing at a finished call.
      CurrentHostCall = call;
      CAubadeOptionsDlg dialog;
      const int ended = dialog.Run(&request);
      CurrentHostCall = nullptr;
      if (ended != 1) return -1;
      CPicture copy;
      // Preset for a failed copy: the || then skips WriteLogo, which would otherwise supply the
      // text.
      std::string error = "Not enough memory to copy the picture.";
      if (!copy.Copy(call->picture) || WriteLogo(&request, &copy, call->progress, &error) != 1) Report(error);
      return -1;
    }
    default: return 0;
  }
}

}  // namespace

int AubadeLoadLogoEntry(HostCall* call) { return RunGuarded(call, LoadLogoBody); }
int AubadeLoadWallpaperEntry(HostCall* call) { return RunGuarded(call, LoadWallpaperBody); }
int AubadeSaveLogoEntry(HostCall* call) { return RunGuarded(call, SaveLogoBody); }
int AubadeSaveWallpaperEntry(HostCall* call) { return RunGuarded(call, SaveWallpaperBody); }
