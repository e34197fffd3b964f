// What the colour selector computes without a window: its basic colours, the gradient ramp through the
// current colour, the custom colours it keeps in the settings, and the bytes typed into its value fields.
#pragma once

#include <array>
#include <cstdint>

class CPicture;

// 0x00BBGGRR: red in the low byte.
using ColorRef = uint32_t;

constexpr ColorRef MakeColorRef(int red, int green, int blue) {
  return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef color) { return color & 0xFF; }
constexpr int GreenOf(ColorRef color) { return (color >> 8) & 0xFF; }
constexpr int BlueOf(ColorRef color) { return (color >> 16) & 0xFF; }
// A colour map's 0x00RRGGBB as a ColorRef.
constexpr ColorRef ColorRefFromRgb(uint32_t rgb) { return MakeColorRef((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The 48 basic cells, row by row.
extern const std::array<ColorRef, 48> kBasicColors;

inline constexpr int kRampWidth = 10;
inline constexpr int kRampHeight = 512;
// Makes the picture kRampWidth x kRampHeight (kept as it is when it already has that size) and fills rows
// 0..510 with a ramp from top to middle (rows 0..254) and from middle to bottom (rows 255..510); row 511 is
// left as it was.
void FillGradientRamp(CPicture* picture, ColorRef top, ColorRef middle, ColorRef bottom);

inline constexpr int kCustomColorCount = 16;
inline constexpr ColorRef kDefaultCustomColor = 0xFFFFFF;

struct CustomColors {
  std::array<ColorRef, kCustomColorCount> cells{};
  int next = 0;  // the cell that Add fills next, 0..15
};

// Section Palette, values C0..C15 (white when missing or not a number) and Index (0 when missing or not a
// number). An index outside 0..15 is brought into range modulo 16, so Add never writes beyond the cells.
CustomColors ReadCustomColors();
void WriteCustomColors(const CustomColors& colors);
// Stores the colour in the next cell and advances the index, wrapping from 15 to 0.
void AddCustomColor(CustomColors& colors, ColorRef color);

// A value field's number as a colour byte: its low byte (300 gives 44).
constexpr int FieldByte(int value) { return value & 0xFF; }
