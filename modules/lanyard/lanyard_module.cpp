// The web tools module's exported record, its init and exit, and its command entries.
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/jpeg_file.h"
#include "formats/png_file.h"
#include "include/addon_export.h"
#include "include/module_header.h"
#include "include/ovx_dialogs.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/lanyard/button_factory_dlg.h"
#include "modules/lanyard/download_speed.h"
#include "modules/lanyard/html_saver_dlg.h"
#include "modules/lanyard/split_page_options.h"
#include "modules/lanyard/web_export.h"
#include "modules/lanyard/web_saver_dlg.h"
#include "modules/lanyard/webtools/button_render.h"
#include "modules/lanyard/webtools/button_settings_store.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"

namespace {

constexpr const char* kLanyardName = "Brelix Lanyard";
// Filter texts are pairs of label and patterns, each part closed by a bar; several patterns for
// one format are separated by semicolons.
constexpr const char* kJpegFilter = "Lanyard : JPG - Join Photographic Expert Group (*.jpg)|*.jpg;*.jpeg|";
constexpr const char* kPngFilter = "Lanyard : PNG - Portable Network Graphic (*.png)|*.png|";

// The topic numbers do not follow the row position: PNG has 6 although it is the sixth row and the
// count starts at 0. Keep the number with its page when adding or moving rows.
const ModuleHelpTopic kLanyardTopics[] = {
    {"1. Table Of Content", "lanyard.hlp", 0, "plug-ins/lanyard/content.htm"},
    {"2. Saver", "lanyard.hlp", 1, "plug-ins/lanyard/saver.htm"},
    {"3. HTML Saver", "lanyard.hlp", 2, "plug-ins/lanyard/split.htm"},
    {"4. Button Factory", "lanyard.hlp", 3, "plug-ins/lanyard/buttons.htm"},
    {"5. JPEG Format", "lanyard.hlp", 4, "plug-ins/lanyard/jpeg.htm"},
    {"6. PNG Format", "lanyard.hlp", 6, "plug-ins/lanyard/png.htm"},
};

bool KnownFormat(uint32_t param) { return param == kWebFormatJpeg || param == kWebFormatPng; }
// Anything that is not JPEG gets the PNG filter, so callers check KnownFormat first.
const char* FilterOf(uint32_t param) { return param == kWebFormatJpeg ? kJpegFilter : kPngFilter; }

// The target must hold kHostCallTextSize bytes in full, because strncpy fills the space after a
// short text with zeros. A longer text is cut, and the last byte is set by hand since strncpy
// would leave it unterminated.
void CopyText(char* out, const char* text) {
  if (out == nullptr) return;
  std::strncpy(out, text, kHostCallTextSize - 1);
  out[kHostCallTextSize - 1] = '\0';
}

// The strings block is optional in a call, so a null result covers both a missing block and a
// missing path.
const char* CallPath(const HostCall* call) { return call->strings != nullptr ? call->strings->path : nullptr; }

// Answers 1 for success and 0 for anything else, including an unknown format or call code. The
// format is settled once at the top, and each case then checks just the pointers it uses.
int LoadBody(HostCall* call) {
  if (!KnownFormat(call->param)) return 0;
  const bool jpeg = call->param == kWebFormatJpeg;
  const char* path = CallPath(call);
  switch (call->code) {
    case kCallProbe:
    case kCallProbeQuiet: {
      if (path == nullptr || call->desc == nullptr) return 0;
      int width = 0, height = 0, bits = 0;
      // The info calls need this buffer, but its text is not passed on: the host receives the
      // filter text as the name.
      char name[kHostCallTextSize] = {};
      const int found = jpeg ? GetJpegInfo(path, &width, &height, &bits, name)
                             : GetPngInfo(path, &width, &height, &bits, name);
      // Leaving here keeps the host's description untouched, so it is never half filled by a file
      // that could not be read.
      if (found != 1) return 0;
      call->desc->width = static_cast<uint32_t>(width);
      call->desc->height = static_cast<uint32_t>(height);
      call->desc->bits = static_cast<uint32_t>(bits);
      if (call->strings != nullptr) CopyText(call->strings->nameOut, FilterOf(call->param));
      return 1;
    }
    case kCallRead:
    case kCallReadAlias:
    case kCallReadQuiet: {
      if (path == nullptr || call->picture == nullptr) return 0;
      auto* progress = const_cast<ProgressOps*>(call->progress);
      // The loaders' other results are folded into 0, so the host sees a plain yes or no.
      return (jpeg ? LoadJpegFile(path, call->picture, progress) : LoadPngFile(path, call->picture, progress)) == 1
                 ? 1
                 : 0;
    }
    case kCallFilterText:
      if (call->strings != nullptr) CopyText(call->strings->textOut, FilterOf(call->param));
      return 1;
    default: return 0;
  }
}

// Always returns 0, so that a failing path can show the message and give the host its failure code
// in one statement.
int TellCannotSave(const std::string& path) {
  const std::string text = "Cannot save file \"" + path + "\".";
  ovxDlgMessageBox(nullptr, text.c_str(), 0, 1, 0);
  return 0;
}

// Exports a copy of the host's picture. -1 after a good export, so that the host renames nothing; 0 after a
// failed one, which the user is told about.
int ExportCopy(HostCall* call, WebExportOptions* options) {
  const char* path = CallPath(call);
  CPicture work;
  // The checks run from left to right, so the copy is tried only with a picture and a path.
  // Working on the copy keeps changes made during export out of the host's picture.
  // ExportWebPicture reports success as 0, the reverse of GenerateSplitPage, which reports it as
  // 1.
  if (call->picture != nullptr && path != nullptr && work.Copy(call->picture) &&
      ExportWebPicture(&work, options, call->progress, path) == 0)
    return -1;
  return TellCannotSave(path != nullptr ? path : "");
}

// Writes the split page of a copy of the host's picture into the options' folder: -1 when every file was
// written, 0 (and the user told) when one was not.
int GenerateCopy(HostCall* call, const SplitPageOptions& options) {
  CPicture work;
  if (call->picture != nullptr && work.Copy(call->picture) &&
      GenerateSplitPage(&work, SplitRequestOf(options), call->progress, nullptr, nullptr, nullptr) == 1)
    return -1;
  // The message names the page itself, even when it was one of the cell images that failed: folder
  // "/out" and prefix "a" give a.html in /out.
  return TellCannotSave(JoinPath(options.path, options.prefix + ".html"));
}

int SaveBody(HostCall* call) {
  if (!KnownFormat(call->param)) return 0;
  CurrentHostCall = call;
  WebExportOptions options;
  ReadWebExportOptions(&options, static_cast<int>(call->param));
  // The resize fields start from the picture at hand and not from what was read, so a 100 by 50
  // picture starts at 100 by 50 and only the dialog can ask for another size.
  if (call->picture != nullptr && call->picture->HasPixels()) {
    options.resizeWidth = call->picture->GetWidth();
    options.resizeHeight = call->picture->GetHeight();
  }
  switch (call->code) {
    case kCallSave: {
      if (call->picture == nullptr) return 0;
      CWebSaverDlg dialog;
      // A cancelled dialog answers -1: the host then reports no failure and renames nothing.
      if (dialog.Run(call->picture, &options) != 1) return -1;
      return ExportCopy(call, &options);
    }
    // Exports without a dialog, using the options just read from the store and the picture's own
    // size.
    case kCallApply: return ExportCopy(call, &options);
    case kCallFilterText:
      if (call->strings != nullptr) CopyText(call->strings->textOut, FilterOf(call->param));
      return 1;
    case kCallSaverQuery1:
    case kCallSaverQuery2: return 1;
    case kCallOptions: {
      if (call->picture == nullptr) return 0;
      CWebSaverDlg dialog;
      // Only the dialog runs here; no file is exported, and the answer tells the host whether the
      // user confirmed.
      return dialog.Run(call->picture, &options) == 1 ? 1 : 0;
    }
    default: return 0;
  }
}

// Handles the split page saver. Unlike SaveBody it does not look at param, since the cell format
// is part of the stored options, and it wants a picture with pixels before opening the dialog.
int SplitBody(HostCall* call) {
  CurrentHostCall = call;
  SplitPageOptions options;
  ReadSplitPageOptions(&options);
  if (call->picture != nullptr && call->picture->HasPixels()) {
    options.image.resizeWidth = call->picture->GetWidth();
    options.image.resizeHeight = call->picture->GetHeight();
  }
  switch (call->code) {
    case kCallSave: {
      if (call->picture == nullptr || !call->picture->HasPixels()) return 0;
      CHtmlSaverDlg dialog;
      if (dialog.Run(call->picture, &options) != 1) return 0;
      // Run has filled options with the user's choice by now, so the folder, prefix and grid used
      // here are those of the dialog, not those read above.
      return GenerateCopy(call, options);
    }
    // No dialog here, so folder and prefix come from the store, where an earlier OK left them.
    case kCallApply: return GenerateCopy(call, options);
    case kCallFilterText:
      // An empty filter: the host asks for no file name, the folder and prefix come from the dialog.
      if (call->strings != nullptr) CopyText(call->strings->textOut, "");
      return 0;
    case kCallSaverQuery1:
    case kCallSaverQuery2: return 1;
    case kCallOptions: {
      if (call->picture == nullptr || !call->picture->HasPixels()) return 0;
      CHtmlSaverDlg dialog;
      return dialog.Run(call->picture, &options) == 1 ? 1 : 0;
    }
    default: return 0;
  }
}

int ButtonBody(HostCall* call) {
  switch (call->code) {
    case kCallApply: {
      if (call->picture == nullptr || !call->picture->HasPixels()) return 0;
      // Defaults go in first so that every field has a value before the stored settings are read
      // over them.
      ButtonSettings settings = DefaultButtonSettings();
      ReadButtonSettings(&settings);
      // Draws into the host's picture itself, with no copy in between, and hands the renderer's
      // result back unchanged.
      return RenderButton(call->picture, &settings);
    }
    case kCallOptions: {
      if (call->picture == nullptr || !call->picture->HasPixels()) return 0;
      CurrentHostCall = call;
      CButtonFactoryDlg dialog;
      // Result 2 becomes -1 for the host; any other way of closing counts as 1.
      return dialog.Run(call->picture) == 2 ? -1 : 1;
    }
    default: return 0;
  }
}

// The host is given these wrappers and not the bodies, so that each call goes through RunGuarded.
// A new command should follow the same pattern.
int LanyardLoadEntry(HostCall* call) { return RunGuarded(call, LoadBody); }
int LanyardSaveEntry(HostCall* call) { return RunGuarded(call, SaveBody); }
int LanyardSplitEntry(HostCall* call) { return RunGuarded(call, SplitBody); }
int LanyardButtonEntry(HostCall* call) { return RunGuarded(call, ButtonBody); }

int LanyardModuleInit() {
  CPicture::SetDefaultCreatorText(kLanyardName);
  // The stored speed is read only after the module's own start has succeeded; a failure returns 0
  // and leaves the speed alone.
  if (!RunModuleInit({kLanyardName, 8, kLanyardTopics})) return 0;
  SetLanyardBps(ReadModuleSettingInt("Options", "BPS", static_cast<int>(kDefaultBps)));
  return 1;
}

// Writes the current speed under the key that LanyardModuleInit reads, so a change made during the
// session is there at the next start.
void LanyardModuleExit() { WriteModuleSettingInt("Options", "BPS", static_cast<int>(LanyardBps())); }

// PNG and JPEG share one load entry and one save entry, and the bodies tell them apart by param.
// The row of nulls ends the table; the record below passes no count, so it has to stay last.
const ModuleCommand kLanyardCommands[] = {
    {"Lanyard PNG : Portable Network Graphics", kCommandLoader, LanyardLoadEntry, kWebFormatPng},
    {"Lanyard JPG : Join Photographic Expert Group", kCommandLoader, LanyardLoadEntry, kWebFormatJpeg},
    {"Lanyard : Button Wizard", kCommandFilter, LanyardButtonEntry, 0},
    {"Lanyard PNG : Portable Network Graphics", kCommandSaver, LanyardSaveEntry, kWebFormatPng},
    {"Lanyard JPG : Join Photographic Expert Group", kCommandSaver, LanyardSaveEntry, kWebFormatJpeg},
    {"Lanyard : Split picture", kCommandSaver, LanyardSplitEntry, 3},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

// The single exported symbol: everything else sits in the unnamed namespace and is reached through
// the pointers held here.
OVX_EXPORT const ModuleHeader ovxHeaderBloc = {
    0, kLanyardName, 1, 0, kLanyardName, LanyardModuleInit, LanyardModuleExit, kLanyardCommands};
