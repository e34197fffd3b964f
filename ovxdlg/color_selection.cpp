/*
 * Computes the gradient ramp and keeps the sixteen custom colours in the settings, with no window
 * involved. Reading brings each stored number into range, and AddCustomColor relies on that,
 * because it writes to the cell at next without a check. Changes stay in the caller's CustomColors
 * until WriteCustomColors is called. Colours arrive with red in the low byte, while the ramp is
 * written to the picture blue first.
 */
#include "ovxdlg/color_selection.h"

#include <algorithm>
#include <string>

#include "picture/picture.h"
#include "picture/settings.h"
#include "platform/numbers.h"

// The position matters: the selector gives entry i to the well kColorFirstBasic + i and lays the
// wells out eight to a row.
const std::array<ColorRef, 48> kBasicColors = {
    MakeColorRef(255, 128, 128), MakeColorRef(255, 255, 128), MakeColorRef(128, 255, 128), MakeColorRef(0, 255, 128),
    MakeColorRef(128, 255, 255), MakeColorRef(0, 128, 255),   MakeColorRef(255, 128, 192), MakeColorRef(255, 128, 255),
    MakeColorRef(255, 0, 0),     MakeColorRef(255, 255, 0),   MakeColorRef(128, 255, 0),   MakeColorRef(0, 255, 64),
    MakeColorRef(0, 255, 255),   MakeColorRef(0, 128, 192),   MakeColorRef(128, 128, 192), MakeColorRef(255, 0, 255),
    MakeColorRef(128, 64, 64),   MakeColorRef(255, 128, 64),  MakeColorRef(0, 255, 0),     MakeColorRef(0, 128, 128),
    MakeColorRef(0, 64, 128),    MakeColorRef(128, 128, 255), MakeColorRef(128, 0, 64),    MakeColorRef(255, 0, 128),
    MakeColorRef(128, 0, 0),     MakeColorRef(255, 128, 0),   MakeColorRef(0, 128, 0),     MakeColorRef(0, 128, 64),
    MakeColorRef(0, 0, 255),     MakeColorRef(0, 0, 160),     MakeColorRef(128, 0, 128),   MakeColorRef(128, 0, 255),
    MakeColorRef(64, 0, 0),      MakeColorRef(128, 64, 0),    MakeColorRef(0, 64, 0),      MakeColorRef(0, 64, 64),
    MakeColorRef(0, 0, 128),     MakeColorRef(0, 0, 64),      MakeColorRef(64, 0, 64),     MakeColorRef(64, 0, 128),
    MakeColorRef(0, 0, 0),       MakeColorRef(128, 128, 0),   MakeColorRef(128, 128, 64),  MakeColorRef(128, 128, 128),
    MakeColorRef(64, 128, 128),  MakeColorRef(192, 192, 192), MakeColorRef(64, 0, 64),     MakeColorRef(255, 255, 255),
};

namespace {

constexpr const char* kPaletteSection = "Palette";

// The cast drops the fraction before the clamp, so 127.9 becomes 127.
uint8_t RampByte(float value) {
  const int truncated = static_cast<int>(value);
  return static_cast<uint8_t>(std::clamp(truncated, 0, 255));
}

// A stored number, or the default when the value is missing or does not start with one.
int ReadStoredInt(const std::string& value, int defaultValue) {
  const std::string text = ReadSettingString(kPaletteSection, value, std::string());
  return platform::ParseIntPrefix(text).value_or(defaultValue);
}

}  // namespace

void FillGradientRamp(CPicture* picture, ColorRef top, ColorRef middle, ColorRef bottom) {
  if (picture->GetWidth() != kRampWidth || picture->GetHeight() != kRampHeight || !picture->HasPixels())
    picture->Create(kRampWidth, kRampHeight);
  // Channels in the picture's byte order: blue, green, red.
  const float t[3] = {float(BlueOf(top)), float(GreenOf(top)), float(RedOf(top))};
  const float m[3] = {float(BlueOf(middle)), float(GreenOf(middle)), float(RedOf(middle))};
  const float b[3] = {float(BlueOf(bottom)), float(GreenOf(bottom)), float(RedOf(bottom))};
  float upper[3], lower[3];
  for (int c = 0; c < 3; ++c) {
    // Steps are 1/255 of the distance, so row 254 stops one step short of the middle colour and
    // row 255 starts the second half exactly on it. From 255 down to 0 the step is -1: row 254
    // holds 1 and row 255 holds 0. Row 510 arrives at the bottom colour, apart from float
    // rounding.
    upper[c] = (m[c] - t[c]) / 255.0f;
    lower[c] = (b[c] - m[c]) / 255.0f;
  }
  for (int i = 0; i < kRampHeight - 1; ++i) {
    uint8_t bgr[3];
    for (int c = 0; c < 3; ++c)
      bgr[c] = i < 255 ? RampByte(t[c] + float(i) * upper[c]) : RampByte(m[c] + float(i - 255) * lower[c]);
    uint8_t* row = picture->GetRow(i);
    for (int x = 0; x < kRampWidth; ++x, row += 3) std::copy(bgr, bgr + 3, row);
  }
}

CustomColors ReadCustomColors() {
  CustomColors colors;
  for (int i = 0; i < kCustomColorCount; ++i)
    colors.cells[i] = static_cast<ColorRef>(
        std::clamp(ReadStoredInt("C" + std::to_string(i), static_cast<int>(kDefaultCustomColor)), 0, 0xFFFFFF));
  // The remainder of a negative number is negative in C++, so 16 is added and the remainder taken
  // again: -3 gives -3, then 13, and 20 gives 4.
  colors.next = ((ReadStoredInt("Index", 0) % kCustomColorCount) + kCustomColorCount) % kCustomColorCount;
  return colors;
}

void WriteCustomColors(const CustomColors& colors) {
  for (int i = 0; i < kCustomColorCount; ++i)
    WriteSettingInt(kPaletteSection, "C" + std::to_string(i), static_cast<int>(colors.cells[i]));
  WriteSettingInt(kPaletteSection, "Index", colors.next);
}

void AddCustomColor(CustomColors& colors, ColorRef color) {
  colors.cells[colors.next] = color;
  colors.next = (colors.next + 1) % kCustomColorCount;
}
