/*
 * Binds a theme library at run time and hands its pictures to the program as copies. Load must
 * succeed before there are pictures to be had; until then CopyThemePicture answers 0 and
 * RenderThemePicture leaves its output empty. Rendering goes through CopyThemePicture, so scaling
 * and blending work on pictures owned on this side and not on the library's own.
 */
#include "vyx/theme_client.h"

#include <QMessageBox>

#include <algorithm>
#include <cstring>

#include "picture/resample.h"
#include "engine/pixel_ops.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "picture/progress.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/paths.h"

namespace {

constexpr const char* kThemeFileValue = "ThemeFile";

}  // namespace

int ThemeClient::Load(const std::string& defaultPath) {
  std::string path = ReadRegistryString(RegistryRoot::CurrentUser, kProductKey, kThemeFileValue, "");
  // Stored paths may hold '\' between components; the path buffer holds 511 characters.
  auto expand = [](std::string text) {
    if (text.size() > 511) text.resize(511);
    ExpandProductDir(text);
    return platform::ToPosixSeparators(text);
  };
  path = expand(path);
  if (!FileExists(path)) {
    path = expand(defaultPath);
    // The default is stored unexpanded, so its directory token is resolved afresh at each load.
    if (FileExists(path)) WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kThemeFileValue, defaultPath);
  }
  if (library.Open(path)) {
    // Each lookup runs only when the one before it succeeded, so a non-null deleteTheme proves
    // that all five are bound.
    getPicture = library.GetFunction<VyxGetPictureThemeFn>("vyxGetPictureTheme");
    getCursor = getPicture ? library.GetFunction<VyxGetCursorThemeFn>("vyxGetCursorTheme") : nullptr;
    getIcon = getCursor ? library.GetFunction<VyxGetIconThemeFn>("vyxGetIconTheme") : nullptr;
    deletePicture = getIcon ? library.GetFunction<VyxDeletePictureThemeFn>("vyxDeletePictureTheme") : nullptr;
    deleteTheme = deletePicture ? library.GetFunction<VyxDeleteThemeFn>("vyxDeleteTheme") : nullptr;
    if (deleteTheme != nullptr) return 1;
  }
  Free();
  return 0;
}

void ThemeClient::Free() {
  // The pointers lead into the library's code, so they are cleared before it closes.
  getPicture = nullptr;
  getCursor = nullptr;
  getIcon = nullptr;
  deletePicture = nullptr;
  deleteTheme = nullptr;
  library.Close();
}

ThemeClient& Theme() {
  static ThemeClient client;
  return client;
}

int LoadThemeOrReport(const std::string& defaultPath) {
  if (Theme().Load(defaultPath) && Theme().IsLoaded()) return 1;
  QMessageBox::critical(nullptr, kThemeLoadFailedTitle, kThemeLoadFailedText);
  return 0;
}

int CopyThemePicture(int key, CPicture* out) {
  out->Clear();
  ThemeClient& theme = Theme();
  // Load binds all five functions or none, so this one test also covers the deletePicture call
  // below.
  if (theme.getPicture == nullptr) return 0;
  const CPicture* picture = theme.getPicture(key);
  const int copied = picture != nullptr && picture->HasPixels() ? out->Copy(picture) : 0;
  // The copy has to be made by now: the key's picture is given up here, whether or not copying
  // worked.
  theme.deletePicture(key);
  if (!copied) out->Clear();
  return copied;
}

void RenderThemePicture(int key, CPicture* out, int width, int height, QColor background) {
  CPicture picture;
  out->Clear();
  if (!CopyThemePicture(key, &picture)) return;
  // The smaller factor keeps both sides within the wanted size: 32 x 16 into 20 x 20 gives
  // min(0.625, 1.25) = 0.625, so 20 x 10.
  const float scale = std::min(static_cast<float>(width) / picture.GetWidth(),
                               static_cast<float>(height) / picture.GetHeight());
  const int fittedWidth = static_cast<int>(picture.GetWidth() * scale);
  const int fittedHeight = static_cast<int>(picture.GetHeight() * scale);
  if (fittedWidth <= 0 || fittedHeight <= 0) return;
  if (!ResizePictureWithAlpha(&picture, fittedWidth, fittedHeight, &SilentProgressOps)) return;
  CPicture composed;
  if (!composed.Create(picture.GetWidth(), picture.GetHeight())) return;
  const uint8_t ground[3] = {static_cast<uint8_t>(background.blue()), static_cast<uint8_t>(background.green()),
                             static_cast<uint8_t>(background.red())};
  for (int y = 0; y < composed.GetHeight(); ++y) {
    uint8_t* row = composed.GetRow(y);
    for (int x = 0; x < composed.GetWidth(); ++x) std::memcpy(row + 3 * x, ground, 3);
  }
  BlendPictureOver(&composed, &picture);
  out->Copy(&composed);
}
