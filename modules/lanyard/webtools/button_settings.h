// The settings of a web button: four bevelled sides drawn over the picture, and whether the picture is
// first shrunk into the inner rectangle. Colours are three bytes blue, green, red.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

enum ButtonSideIndex { kSideLeft, kSideTop, kSideRight, kSideBottom };

inline constexpr int32_t kMaxButtonSideSize = 32000;

struct ButtonSide {
  int32_t side = kSideLeft;
  int32_t size = 10;  // percent of the width (Left, Right) or height (Top, Bottom) with the unit flag
  uint16_t transparency = 25;
  uint8_t color[3] = {255, 255, 255};
  int32_t type = 0;  // 0 plain colour, 1 shade
  int32_t invert = 0;
  uint8_t shadeColor[3] = {0, 0, 0};
  int32_t percent = 1;
};

struct ButtonSettings {
  const char* name = nullptr;  // set in the presets only
  int32_t stretch = 0;
  int32_t fillBackground = 0;
  uint8_t backgroundColor[3] = {0, 0, 0};
  std::array<ButtonSide, 4> sides;
};

// "Left", "Top", "Right", "Bottom".
const char* ButtonSideName(int side);
// The stored defaults of one side.
ButtonSide DefaultButtonSide(int side);
// A stored transparency held to the percent range 0..100: the render's blend wraps colours outside it.
uint16_t TransparencyInRange(int percent);
// A stored side size held to the Button Factory's range 0..kMaxButtonSideSize, in pixels or percent: beyond it
// a side's thickness, a percent of the picture's side, overflows.
int32_t SideSizeInRange(int size);
// Four default sides, no stretch.
ButtonSettings DefaultButtonSettings();
// The sixteen ready-made styles of the library, in their order.
const std::vector<ButtonSettings>& ButtonPresets();
