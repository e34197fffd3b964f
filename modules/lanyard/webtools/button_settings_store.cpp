/*
 * Loads and saves the button settings as integer entries, one per field and one per colour
 * channel. The whole-settings functions handle the shared fields in the main section, then pass
 * each side to the per-side functions, which find its sub-section by the side's index. Reading
 * supplies a default with each key, so an empty store still yields a complete record. Size and
 * transparency are held to their ranges on reading only; writing stores whatever the record
 * contains.
 */
#include "modules/lanyard/webtools/button_settings_store.h"

#include <string>

#include "modframe/module_settings.h"

namespace {

constexpr const char* kSection = "ButtonsFactory";

std::string SideSection(int side) { return std::string(kSection) + "\\" + ButtonSideName(side); }

void ReadColor(const char* section, const std::string& prefix, uint8_t* bgr, const uint8_t* defaults) {
  // The array runs blue, green, red, so red sits at index 2 and the defaults are indexed the same
  // way.
  bgr[2] = static_cast<uint8_t>(ReadModuleSettingInt(section, (prefix + "_Red").c_str(), defaults[2]));
  bgr[1] = static_cast<uint8_t>(ReadModuleSettingInt(section, (prefix + "_Green").c_str(), defaults[1]));
  bgr[0] = static_cast<uint8_t>(ReadModuleSettingInt(section, (prefix + "_Blue").c_str(), defaults[0]));
}

void WriteColor(const char* section, const std::string& prefix, const uint8_t* bgr) {
  WriteModuleSettingInt(section, (prefix + "_Red").c_str(), bgr[2]);
  WriteModuleSettingInt(section, (prefix + "_Green").c_str(), bgr[1]);
  WriteModuleSettingInt(section, (prefix + "_Blue").c_str(), bgr[0]);
}

}  // namespace

void ReadButtonSide(int side, ButtonSide* record) {
  const ButtonSide defaults = DefaultButtonSide(side);
  const std::string section = SideSection(side);
  const char* name = section.c_str();
  record->side = side;
  record->size = SideSizeInRange(ReadModuleSettingInt(name, "Size", defaults.size));
  // The range is applied to the full int before it is narrowed to sixteen bits, so a stored -20
  // becomes 0 and not a large unsigned number.
  record->transparency = TransparencyInRange(ReadModuleSettingInt(name, "Transparency", defaults.transparency));
  ReadColor(name, "Color", record->color, defaults.color);
  record->type = ReadModuleSettingInt(name, "Type", defaults.type);
  record->invert = ReadModuleSettingInt(name, "bInvert", defaults.invert);
  ReadColor(name, "ShadeColor", record->shadeColor, defaults.shadeColor);
  record->percent = ReadModuleSettingInt(name, "bPercent", defaults.percent);
}

// The argument alone picks the sub-section; record->side is not consulted.
void WriteButtonSide(int side, const ButtonSide* record) {
  const std::string section = SideSection(side);
  const char* name = section.c_str();
  WriteModuleSettingInt(name, "Size", record->size);
  WriteModuleSettingInt(name, "Transparency", record->transparency);
  WriteColor(name, "Color", record->color);
  WriteModuleSettingInt(name, "Type", record->type);
  WriteModuleSettingInt(name, "bInvert", record->invert);
  WriteColor(name, "ShadeColor", record->shadeColor);
  WriteModuleSettingInt(name, "bPercent", record->percent);
}

void ReadButtonSettings(ButtonSettings* settings) {
  const uint8_t black[3] = {0, 0, 0};
  settings->stretch = ReadModuleSettingInt(kSection, "bStretch", 0);
  settings->fillBackground = ReadModuleSettingInt(kSection, "bFillBackground", 0);
  ReadColor(kSection, "BkColor", settings->backgroundColor, black);
  // The array position doubles as the side's identity: sides[3] is read from the "Bottom"
  // sub-section and gets side = 3.
  for (int i = 0; i < 4; ++i) ReadButtonSide(i, &settings->sides[i]);
}

void WriteButtonSettings(const ButtonSettings* settings) {
  WriteModuleSettingInt(kSection, "bStretch", settings->stretch);
  WriteModuleSettingInt(kSection, "bFillBackground", settings->fillBackground);
  WriteColor(kSection, "BkColor", settings->backgroundColor);
  for (int i = 0; i < 4; ++i) WriteButtonSide(i, &settings->sides[i]);
}
