/*
 * Gives a brush library its own branch of the settings by putting the library's path in front of
 * each section name. The ranged readers call the plain ones first and then limit the number they
 * get.
 */
#include "brushes/frame/brush_settings.h"

#include <algorithm>
#include <cmath>

#include "picture/settings.h"

namespace {

// A section "Soft" gives BrushLib, the library name and Soft, joined by backslashes; a null or
// empty section gives the library's own key, with no trailing backslash.
std::string Section(const char* section) {
  std::string path = std::string("BrushLib\\") + kBrushLibraryName;
  if (section != nullptr && *section != '\0') path += std::string("\\") + section;
  return path;
}

}  // namespace

std::string ReadBrushSettingString(const char* section, const char* value, const std::string& defaultText) {
  return ReadSettingString(Section(section), value, defaultText);
}

int ReadBrushSettingInt(const char* section, const char* value, int defaultValue) {
  return ReadSettingInt(Section(section), value, defaultValue);
}

double ReadBrushSettingFloat(const char* section, const char* value, double defaultValue) {
  return ReadSettingFloat(Section(section), value, defaultValue);
}

// The default is clamped too, and low must not exceed high, as std::clamp requires.
int ReadBrushSettingIntInRange(const char* section, const char* value, int defaultValue, int low, int high) {
  return std::clamp(ReadBrushSettingInt(section, value, defaultValue), low, high);
}

double ReadBrushSettingFloatInRange(const char* section, const char* value, double defaultValue, double low,
                                    double high) {
  const double number = ReadBrushSettingFloat(section, value, defaultValue);
  // NaN would pass through std::clamp, as it compares false with both limits. With limits 0 and 1,
  // 1.5 becomes 1, while infinity gives the default, here unclamped.
  return std::isfinite(number) ? std::clamp(number, low, high) : defaultValue;
}

void WriteBrushSettingString(const char* section, const char* value, const std::string& text) {
  WriteSettingString(Section(section), value, text);
}

void WriteBrushSettingInt(const char* section, const char* value, int number) {
  WriteSettingInt(Section(section), value, number);
}

void WriteBrushSettingFloat(const char* section, const char* value, double number) {
  WriteSettingFloat(Section(section), value, number);
}
