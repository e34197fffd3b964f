/*
 * Holds the one checkerboard pattern shared by the brush previews and the options dialog, and
 * moves it to and from the brush settings. Pattern gives the shared instance, which has the
 * default values until Read or a caller changes it. FillPattern looks at that instance on each
 * call, so a changed pattern shows in the next fill.
 */
#include "brushes/sablet/preview_pattern.h"

#include <algorithm>

#include "brushes/frame/brush_settings.h"
#include "brushes/frame/checker_fill.h"
#include "picture/picture.h"

namespace {

constexpr const char* kSection = "Pattern";
constexpr int kCellMax = 800;
constexpr int kPreviewMin = 16;

// Builds keys such as "Color0Blue", one for each channel, with a fallback of its own. The order of
// the names is the byte order of the array, and WriteColor must keep the same names and order for
// colours to survive a round trip.
std::array<uint8_t, 3> ReadColor(const char* name, const std::array<uint8_t, 3>& fallback) {
  std::array<uint8_t, 3> color{};
  const char* channels[3] = {"Blue", "Green", "Red"};
  for (int c = 0; c < 3; ++c) {
    const std::string value = std::string(name) + channels[c];
    color[c] = static_cast<uint8_t>(ReadBrushSettingIntInRange(kSection, value.c_str(), fallback[c], 0, 255));
  }
  return color;
}

void WriteColor(const char* name, const std::array<uint8_t, 3>& color) {
  const char* channels[3] = {"Blue", "Green", "Red"};
  for (int c = 0; c < 3; ++c) WriteBrushSettingInt(kSection, (std::string(name) + channels[c]).c_str(), color[c]);
}

}  // namespace

PreviewPattern& Pattern() {
  static PreviewPattern pattern;
  return pattern;
}

void PreviewPattern::Read() {
  // A fresh object supplies the fallbacks, so a missing key brings back the default and not the
  // value held before the call.
  const PreviewPattern defaults;
  cellWidth = ReadBrushSettingIntInRange(kSection, "Width", defaults.cellWidth, 1, kCellMax);
  cellHeight = ReadBrushSettingIntInRange(kSection, "Height", defaults.cellHeight, 1, kCellMax);
  colorMode = ReadBrushSettingIntInRange(kSection, "ColorMode", defaults.colorMode, kBlackWhite, kCustomColors);
  color0 = ReadColor("Color0", defaults.color0);
  color1 = ReadColor("Color1", defaults.color1);
  previewWidth = ReadBrushSettingIntInRange(kSection, "PreviewWidth", defaults.previewWidth, kPreviewMin, kCellMax);
  previewHeight =
      ReadBrushSettingIntInRange(kSection, "PreviewHeight", defaults.previewHeight, kPreviewMin, kCellMax);
}

void PreviewPattern::Write() const {
  WriteBrushSettingInt(kSection, "Width", cellWidth);
  WriteBrushSettingInt(kSection, "Height", cellHeight);
  WriteBrushSettingInt(kSection, "ColorMode", colorMode);
  WriteColor("Color0", color0);
  WriteColor("Color1", color1);
}

void FillPattern(CPicture* picture, const uint8_t* foreground, const uint8_t* background) {
  const PreviewPattern& pattern = Pattern();
  static constexpr uint8_t kBlack[3] = {0, 0, 0};
  static constexpr uint8_t kWhite[3] = {255, 255, 255};
  const uint8_t* a = kBlack;
  const uint8_t* b = kWhite;
  // The caller's colours are used in this mode alone; in the other two the pointers are not passed
  // on.
  if (pattern.colorMode == PreviewPattern::kCurrentColors) {
    a = foreground;
    b = background;
  } else if (pattern.colorMode == PreviewPattern::kCustomColors) {
    a = pattern.color0.data();
    b = pattern.color1.data();
  }
  FillChecker(picture, pattern.cellWidth, pattern.cellHeight, a, b);
}
