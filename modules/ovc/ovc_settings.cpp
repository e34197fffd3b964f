/*
 * Moves the filters' settings between plain structs and integer entries, with one named section
 * per filter. A reader starts from a default-built struct and hands the fallback for a missing
 * entry to the lookup: most fallbacks are the struct's own initial values, while the displace
 * reader picks its numbers by kind. The writers use the same section and key names, so a name
 * changed on one side alone makes a saved value come back as its default. Colours pass through two
 * helpers that map the red, green and blue keys onto blue-first bytes.
 */
#include "modules/ovc/ovc_settings.h"

#include "modframe/module_settings.h"

namespace {

// The fallback applies to each channel by itself, so a section holding just Color_Red still gives
// a full colour. The cast keeps the low byte: a stored 300 is read as 44.
void ReadColor(const char* section, uint8_t* bgr, int defaultValue) {
  bgr[2] = static_cast<uint8_t>(ReadModuleSettingInt(section, "Color_Red", defaultValue));
  bgr[1] = static_cast<uint8_t>(ReadModuleSettingInt(section, "Color_Green", defaultValue));
  bgr[0] = static_cast<uint8_t>(ReadModuleSettingInt(section, "Color_Blue", defaultValue));
}

void WriteColor(const char* section, const uint8_t* bgr) {
  WriteModuleSettingInt(section, "Color_Red", bgr[2]);
  WriteModuleSettingInt(section, "Color_Green", bgr[1]);
  WriteModuleSettingInt(section, "Color_Blue", bgr[0]);
}

}  // namespace

BlurSettings ReadBlurSettings() {
  BlurSettings s;
  // The member serves as its own fallback, so the defaults stay in the struct definition and need
  // changing there alone.
  s.horizontal = ReadModuleSettingInt("Blur", "Horizontal", s.horizontal);
  s.vertical = ReadModuleSettingInt("Blur", "Vertical", s.vertical);
  return s;
}

void WriteBlurSettings(const BlurSettings& settings) {
  WriteModuleSettingInt("Blur", "Horizontal", settings.horizontal);
  WriteModuleSettingInt("Blur", "Vertical", settings.vertical);
}

int ReadTransparencyAmount() { return ReadModuleSettingInt("Transparency", "Amount", 50); }

TintSettings ReadTintSettings() {
  TintSettings s;
  s.transparency = ReadModuleSettingInt("Tint", "Transparency", s.transparency);
  // The fallback 0 gives black, the same colour the struct starts with.
  ReadColor("Tint", s.color, 0);
  return s;
}

void WriteTintSettings(const TintSettings& settings) {
  WriteColor("Tint", settings.color);
  WriteModuleSettingInt("Tint", "Transparency", settings.transparency);
}

DropShadowSettings ReadDropShadowSettings() {
  DropShadowSettings s;
  s.angle = ReadModuleSettingInt("DropShadow", "Angle", s.angle);
  s.distance = ReadModuleSettingInt("DropShadow", "Distance", s.distance);
  s.shadow = ReadModuleSettingInt("DropShadow", "Shadow", s.shadow);
  s.transparency = ReadModuleSettingInt("DropShadow", "Transparency", s.transparency);
  ReadColor("DropShadow", s.color, 0);
  return s;
}

void WriteDropShadowSettings(const DropShadowSettings& settings) {
  WriteModuleSettingInt("DropShadow", "Angle", settings.angle);
  WriteModuleSettingInt("DropShadow", "Distance", settings.distance);
  WriteModuleSettingInt("DropShadow", "Shadow", settings.shadow);
  WriteModuleSettingInt("DropShadow", "Transparency", settings.transparency);
  WriteColor("DropShadow", settings.color);
}

// One struct serves both kinds, but their defaults differ (amplitude 5 for a wave, 20 for a
// ripple), so the fallbacks are written out here. For a ripple the three Y members keep the
// struct's initial values.
DisplaceSettings ReadDisplaceSettings(DisplaceKind kind) {
  DisplaceSettings s;
  if (kind == kWave) {
    s.xAmplitude = ReadModuleSettingInt("Wave", "XAmplitude", 5);
    s.yAmplitude = ReadModuleSettingInt("Wave", "YAmplitude", 5);
    s.xFrequency = ReadModuleSettingInt("Wave", "XFrequency", 1);
    s.yFrequency = ReadModuleSettingInt("Wave", "YFrequency", 1);
    s.xOffset = ReadModuleSettingInt("Wave", "XOffset", 0);
    s.yOffset = ReadModuleSettingInt("Wave", "YOffset", 0);
  } else {
    s.xAmplitude = ReadModuleSettingInt("Ripple", "Amplitude", 20);
    s.xFrequency = ReadModuleSettingInt("Ripple", "Frequency", 10);
    s.xOffset = ReadModuleSettingInt("Ripple", "Offset", 0);
  }
  // The three switches have the same key names in both sections, so one section pointer covers
  // them.
  const char* section = kind == kWave ? "Wave" : "Ripple";
  s.rgb = ReadModuleSettingInt(section, "bRGB", 1);
  s.alpha = ReadModuleSettingInt(section, "bAlpha", 1);
  s.resize = ReadModuleSettingInt(section, "bResize", 1);
  return s;
}

// The Y members are not stored for a ripple, so a value set there is lost between a write and the
// next read.
void WriteDisplaceSettings(DisplaceKind kind, const DisplaceSettings& settings) {
  if (kind == kWave) {
    WriteModuleSettingInt("Wave", "XAmplitude", settings.xAmplitude);
    WriteModuleSettingInt("Wave", "YAmplitude", settings.yAmplitude);
    WriteModuleSettingInt("Wave", "XFrequency", settings.xFrequency);
    WriteModuleSettingInt("Wave", "YFrequency", settings.yFrequency);
    WriteModuleSettingInt("Wave", "XOffset", settings.xOffset);
    WriteModuleSettingInt("Wave", "YOffset", settings.yOffset);
  } else {
    WriteModuleSettingInt("Ripple", "Amplitude", settings.xAmplitude);
    WriteModuleSettingInt("Ripple", "Frequency", settings.xFrequency);
    WriteModuleSettingInt("Ripple", "Offset", settings.xOffset);
  }
  const char* section = kind == kWave ? "Wave" : "Ripple";
  WriteModuleSettingInt(section, "bRGB", settings.rgb);
  WriteModuleSettingInt(section, "bAlpha", settings.alpha);
  WriteModuleSettingInt(section, "bResize", settings.resize);
}

SkewSettings ReadSkewSettings() {
  SkewSettings s;
  s.horizontalAngle = ReadModuleSettingInt("Skew", "HAngle", s.horizontalAngle);
  s.verticalAngle = ReadModuleSettingInt("Skew", "VAngle", s.verticalAngle);
  return s;
}

void WriteSkewSettings(const SkewSettings& settings) {
  WriteModuleSettingInt("Skew", "HAngle", settings.horizontalAngle);
  WriteModuleSettingInt("Skew", "VAngle", settings.verticalAngle);
}

// Blue-first bytes {0x30, 0x20, 0x10} give 0x10 | 0x2000 | 0x300000 = 0x00302010.
uint32_t ColorRefOf(const uint8_t* bgr) {
  return static_cast<uint32_t>(bgr[2]) | (static_cast<uint32_t>(bgr[1]) << 8) | (static_cast<uint32_t>(bgr[0]) << 16);
}
