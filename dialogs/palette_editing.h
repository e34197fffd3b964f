// What the Palette Editor computes, apart from its window: the hue, saturation and luminosity of a colour
// and back, the range operations on a colour table, and the preset palettes built from key colours.
#pragma once

#include <array>
#include <span>

#include "picture/color_table.h"

// Hue 0..359 (-1 for a grey), saturation and luminosity 0..100, each truncated toward zero.
struct PaletteHsl {
  int hue;
  int saturation;
  int luminosity;
};
PaletteHsl HslFromRgb(int red, int green, int blue);
// The colour (red, green, blue) of the three edits' integers: the hue taken as 16 unsigned bits and held
// to 360, saturation and luminosity as bytes held to 100.
std::array<int, 3> RgbFromHsl(int hue, int saturation, int luminosity);

// Range operations between the first and last selected entries; each does nothing unless both lie in
// the table.
void CopyFirstEntry(CColorTable& table, int first, int last);    // first + 1 .. last take entry first
void NegateEntries(CColorTable& table, int first, int last);     // each channel c becomes 255 - c
void NegateLightness(CColorTable& table, int first, int last);   // opposite brightness, same hue
void SwapEntries(CColorTable& table, int first, int last);
void ReverseEntries(CColorTable& table, int first, int last);

// The presets, in the order the editor lists them: their code and key colours (red, green, blue).
struct PalettePreset {
  const char* name;
  int code;
  int keyCount;
  std::array<std::array<int, 3>, 6> keys;
};
inline constexpr int kPresetNone = 65535;
extern const std::array<PalettePreset, 8> kPalettePresets;
// Spreads the preset's key colours evenly over the table with ramps between them; false for a code
// without key colours, which changes nothing.
bool ApplyPalettePreset(CColorTable& table, int code);
