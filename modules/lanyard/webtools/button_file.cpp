/*
 * Writes button settings to a profile file and reads them back under the same section and key
 * names, so the two functions must change together. Colours are split into three integer keys by
 * SetColor and joined again by GetColor. Loading fills gaps from the defaults of the side
 * concerned and limits sizes and transparencies.
 */
#include "modules/lanyard/webtools/button_file.h"

#include "modules/lanyard/webtools/profile_file.h"

namespace {

constexpr const char* kInfo = "https://www.orvexky.example/";

// Colours are held blue first, hence index 2 for red.
void SetColor(CProfileFile& file, const char* section, const std::string& prefix, const uint8_t* bgr) {
  file.SetInt(section, prefix + "_Red", bgr[2]);
  file.SetInt(section, prefix + "_Green", bgr[1]);
  file.SetInt(section, prefix + "_Blue", bgr[0]);
}

void GetColor(CProfileFile& file, const char* section, const std::string& prefix, uint8_t* bgr,
              const uint8_t* defaults) {
  bgr[2] = static_cast<uint8_t>(file.GetInt(section, prefix + "_Red", defaults[2]));
  bgr[1] = static_cast<uint8_t>(file.GetInt(section, prefix + "_Green", defaults[1]));
  bgr[0] = static_cast<uint8_t>(file.GetInt(section, prefix + "_Blue", defaults[0]));
}

}  // namespace

int SaveButtonFile(const std::string& path, const ButtonSettings* settings) {
  CProfileFile file;
  if (!file.SetPath(path)) return 0;
  file.SetValue("Header", "Generator", "Brelix Lanyard v1.0");
  file.SetValue("Header", "Info", kInfo);
  file.SetInt("Options", "bStretch", settings->stretch);
  // LoadButtonFile uses this same spelling; changing it in one place could lose the value.
  file.SetInt("OPtions", "bFillBackground", settings->fillBackground);
  SetColor(file, "Options", "BkColor", settings->backgroundColor);
  for (const ButtonSide& side : settings->sides) {
    // The section follows side.side, while loading goes by array position; the two must agree for
    // sides to keep their places.
    const char* name = ButtonSideName(side.side);
    file.SetInt(name, "Size", side.size);
    file.SetInt(name, "Transparency", side.transparency);
    SetColor(file, name, "Color", side.color);
    file.SetInt(name, "Type", side.type);
    file.SetInt(name, "bInvert", side.invert);
    SetColor(file, name, "ShadeColor", side.shadeColor);
    file.SetInt(name, "Unit", side.percent);
  }
  return file.Save();
}

int LoadButtonFile(const std::string& path, ButtonSettings* settings) {
  CProfileFile file;
  // Returns before the first write, so a failed load leaves the settings as they were.
  if (!file.Load(path)) return 0;
  const uint8_t black[3] = {0, 0, 0};
  settings->stretch = file.GetInt("Options", "bStretch", 0);
  settings->fillBackground = file.GetInt("OPtions", "bFillBackground", 0);
  GetColor(file, "Options", "BkColor", settings->backgroundColor, black);
  for (int i = 0; i < 4; ++i) {
    const ButtonSide defaults = DefaultButtonSide(i);
    ButtonSide& side = settings->sides[i];
    const char* name = ButtonSideName(i);
    side.side = i;
    side.size = SideSizeInRange(file.GetInt(name, "Size", defaults.size));
    // A transparency of 150 in the file becomes 100 here, and a negative one 0.
    side.transparency = TransparencyInRange(file.GetInt(name, "Transparency", defaults.transparency));
    GetColor(file, name, "Color", side.color, defaults.color);
    side.type = file.GetInt(name, "Type", defaults.type);
    side.invert = file.GetInt(name, "bInvert", defaults.invert);
    GetColor(file, name, "ShadeColor", side.shadeColor, defaults.shadeColor);
    side.percent = static_cast<uint8_t>(file.GetInt(name, "Unit", defaults.percent));
  }
  return 1;
}
