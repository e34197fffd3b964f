// The composition filters' settings under the module's key, one section per filter, with their defaults.
#pragma once

#include <cstdint>

#include "modules/ovc/ovc_filters.h"

struct BlurSettings {
  int horizontal = 5;
  int vertical = 5;
};
struct TintSettings {
  int transparency = 0;
  uint8_t color[3] = {0, 0, 0};  // blue, green, red
};
struct SkewSettings {
  int horizontalAngle = 45;
  int verticalAngle = 0;
};

BlurSettings ReadBlurSettings();
void WriteBlurSettings(const BlurSettings& settings);
int ReadTransparencyAmount();
TintSettings ReadTintSettings();
void WriteTintSettings(const TintSettings& settings);
DropShadowSettings ReadDropShadowSettings();
void WriteDropShadowSettings(const DropShadowSettings& settings);
// Wave reads the nine values of section "Wave"; Ripple its six of "Ripple" into the X slots.
DisplaceSettings ReadDisplaceSettings(DisplaceKind kind);
void WriteDisplaceSettings(DisplaceKind kind, const DisplaceSettings& settings);
SkewSettings ReadSkewSettings();
void WriteSkewSettings(const SkewSettings& settings);

// A colour well's colour as the settings keep it: 0x00BBGGRR.
uint32_t ColorRefOf(const uint8_t* bgr);
