/*
 * Carries out one LogoRequest by branching on its kind: the wallpaper goes through the desktop
 * service, the other kinds through a file in the configured folder. Writing changes the caller's
 * picture in place before saving it, and the path worked out for the operation is left in the
 * request. The folder setting is read again for each request, so a change to it takes effect at
 * the next one. Each step that fails ends the operation.
 */
#include "modules/aubade/files/logo_request.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#include "engine/color_reduction.h"
#include "formats/bmp_file.h"
#include "modframe/module_settings.h"
#include "modules/aubade/files/logo_file.h"
#include "modules/aubade/files/wallpaper_service.h"
#include "picture/bmp_writer.h"
#include "picture/picture.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "picture/resample.h"

namespace {

// Indexed by LogoKind, so the order must follow kLogoStartup, kLogoEnd and kLogoStop.
constexpr const char* kLogoNames[] = {"logo.sys", "logow.sys", "logos.sys"};

void ShowText(const ProgressOps* progress, const char* text) {
  if (progress != nullptr && progress->Text != nullptr) progress->Text(text, nullptr);
}

// The size is checked before the picture is touched, and the desktop is given the path only after
// the file has been written. A failure after the resize leaves the caller's picture at the new
// size.
int WriteWallpaper(LogoRequest* request, CPicture* picture, const ProgressOps* progress, std::string* error) {
  int width = request->width;
  int height = request->height;
  if (request->style == kWallpaperStretch) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
      *error = "The screen's size is not known.";
      return 0;
    }
    // Stretch replaces the request's own size, so that size may be 0 here.
    width = screen->size().width();
    height = screen->size().height();
  }
  if (width < 1 || width > 32000 || height < 1 || height > 32000) {
    *error = "The wallpaper's size must lie between 1 and 32000.";
    return 0;
  }
  if (!ResizePicture(picture, width, height, progress)) {
    *error = "Not enough memory to resize the picture.";
    return 0;
  }
  request->path = WallpaperTargetPath();
  std::error_code ignored;
  // The result is ignored because the write below decides success and reports the path.
  std::filesystem::create_directories(std::filesystem::path(request->path).parent_path(), ignored);
  ShowText(progress, "Saving Picture...");
  if (WriteBmpFile(request->path, picture, progress) != 1) {
    *error = "Cannot write " + request->path + ".";
    return 0;
  }
  return DesktopWallpaperService().SetWallpaper(request->path, request->style, error) ? 1 : 0;
}

}  // namespace

// Read whole: a folder path is never cut at the length of the settings' text buffers.
std::string LogoFolder() {
  std::string folder = ReadRegistryString(RegistryRoot::CurrentUser, ModuleSettingsPath(nullptr), kLogoFolderValue, "");
  ExpandProductDir(folder);
  return folder;
}

std::string GetLogoPath(int kind) {
  const std::string folder = LogoFolder();
  // The range check guards the kLogoNames lookup, which has no entry for kLogoWallpaper (3).
  if (folder.empty() || kind < kLogoStartup || kind > kLogoStop) return {};
  return (std::filesystem::path(folder) / kLogoNames[kind]).string();
}

std::string WallpaperTargetPath() {
  const std::string data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
  // The name is fixed, so each new wallpaper takes the place of the one saved before.
  return (std::filesystem::path(data) / "orvexky" / "AbBackPic.Bmp").string();
}

int WriteLogo(LogoRequest* request, CPicture* picture, const ProgressOps* progress, std::string* error) {
  if (request->kind == kLogoWallpaper) {
    // For the wallpaper a missing picture means nothing to do: the call succeeds and leaves the
    // desktop's setting alone.
    if (picture == nullptr) return 1;
    return WriteWallpaper(request, picture, progress, error);
  }
  request->path = GetLogoPath(request->kind);
  if (request->path.empty()) {
    *error = "No logo folder is set.";
    return 0;
  }
  if (picture == nullptr) {
    std::error_code failed;
    // A file that does not exist is no error for this overload, so deleting an absent logo
    // succeeds.
    std::filesystem::remove(request->path, failed);
    if (failed) *error = "Cannot delete " + request->path + ": " + failed.message();
    return failed ? 0 : 1;
  }
  // Resizing comes first because blending pixels after the reduction could bring in colours
  // outside the palette, and WriteLogoFile stores index 0 for those.
  if (!ResizePicture(picture, kLogoWidth, kLogoHeight, progress) ||
      !ReduceColors(picture, 0, 0, kLogoWidth, kLogoHeight, 256, kMapDiffuseError, progress)) {
    *error = "The picture could not be prepared.";
    return 0;
  }
  ShowText(progress, "Saving Picture");
  if (WriteLogoFile(request->path, picture, nullptr, false) != 1) {
    *error = "Cannot write " + request->path + ".";
    return 0;
  }
  return 1;
}

std::unique_ptr<CPicture> ReadLogo(LogoRequest* request, const ProgressOps* progress, std::string* error) {
  if (request->kind == kLogoWallpaper) {
    request->path = DesktopWallpaperService().CurrentWallpaper(error);
    // The service has already put its reason in `error`.
    if (request->path.empty()) return nullptr;
    auto picture = std::make_unique<CPicture>();
    if (LoadBmpFile(request->path.c_str(), picture.get(), const_cast<ProgressOps*>(progress)) != 1) {
      *error = "Cannot read the wallpaper " + request->path + ".";
      return nullptr;
    }
    return picture;
  }
  request->path = GetLogoPath(request->kind);
  // An unset folder and an unreadable file both end as a null picture and share the message below.
  auto picture = request->path.empty() ? nullptr : ReadLogoFile(request->path);
  if (picture == nullptr) *error = "No 8-bit logo file at " + request->path + ".";
  return picture;
}
