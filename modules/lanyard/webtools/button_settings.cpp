/*
 * Supplies the side names, value limits, defaults and ready-made styles for buttons. Sides are
 * numbered left, top, right, bottom, and the name table, the transparency table and the preset
 * rows all rely on that order. Preset expands one compact row into full settings, and
 * ButtonPresets keeps the finished list for the life of the program.
 */
#include "modules/lanyard/webtools/button_settings.h"

#include <algorithm>
#include <cstring>

namespace {

struct Shade {
  uint16_t transparency;
  uint8_t grey;  // the side colour, a grey level
};

constexpr uint8_t kWhite = 255, kLight = 196, kGrey = 128, kBlack = 0;

// The shades are indexed by side number. Values that are not parameters, such as the shade colour
// and the percent flag, keep the defaults of ButtonSide. The background becomes white just when
// fill is set.
ButtonSettings Preset(const char* name, int stretch, int fill, std::array<Shade, 4> shades, int size, int type,
                      int invert) {
  ButtonSettings settings;
  settings.name = name;
  settings.stretch = stretch;
  settings.fillBackground = fill;
  if (fill) std::memset(settings.backgroundColor, 255, 3);
  for (int i = 0; i < 4; ++i) {
    ButtonSide& side = settings.sides[i];
    side = ButtonSide{};
    side.side = i;
    side.size = size;
    side.transparency = shades[i].transparency;
    std::memset(side.color, shades[i].grey, 3);
    side.type = type;
    side.invert = invert;
  }
  return settings;
}

std::array<Shade, 4> All(uint16_t transparency, uint8_t grey) {
  return {{{transparency, grey}, {transparency, grey}, {transparency, grey}, {transparency, grey}}};
}

}  // namespace

const char* ButtonSideName(int side) {
  static constexpr const char* kNames[] = {"Left", "Top", "Right", "Bottom"};
  // A number outside 0..3 gives an empty name instead of reading past the table.
  return side >= 0 && side < 4 ? kNames[side] : "";
}

// Limited before the cast, since -1 would otherwise turn into 65535.
uint16_t TransparencyInRange(int percent) { return static_cast<uint16_t>(std::clamp(percent, 0, 100)); }

int32_t SideSizeInRange(int size) { return std::clamp(size, 0, kMaxButtonSideSize); }

ButtonSide DefaultButtonSide(int side) {
  static constexpr uint16_t kTransparency[] = {25, 40, 60, 50};
  ButtonSide result;
  result.side = side;
  // The mask keeps the table index within 0..3 for any side number, while result.side holds the
  // number as given.
  result.transparency = kTransparency[side & 3];
  std::memset(result.color, side == kSideLeft || side == kSideTop ? 255 : 0, 3);
  return result;
}

ButtonSettings DefaultButtonSettings() {
  ButtonSettings settings;
  for (int i = 0; i < 4; ++i) settings.sides[i] = DefaultButtonSide(i);
  return settings;
}

const std::vector<ButtonSettings>& ButtonPresets() {
  // Built on the first call and shared afterwards, so the returned reference stays valid. Names
  // are not unique ("Shadow" occurs twice), so position tells entries apart and new ones belong at
  // the end. Each "Pushed" row swaps the shades of opposite sides: left 25 white and right 60
  // black become left 60 black and right 25 white.
  static const std::vector<ButtonSettings> presets = {
      Preset("Default", 0, 0, {{{25, kWhite}, {40, kWhite}, {60, kBlack}, {50, kBlack}}}, 10, 0, 0),
      Preset("Shadow", 1, 0, All(50, kWhite), 10, 1, 1),
      Preset("Shadow", 1, 1, All(50, kWhite), 10, 1, 1),
      Preset("Solid 2 Colors", 0, 0, {{{0, kWhite}, {0, kWhite}, {0, kBlack}, {0, kBlack}}}, 10, 0, 0),
      Preset("Solid 4 Colors", 0, 0, {{{0, kWhite}, {0, kLight}, {0, kBlack}, {0, kGrey}}}, 10, 0, 0),
      Preset("Transparent 2 Colors", 0, 0, {{{50, kWhite}, {50, kWhite}, {50, kBlack}, {50, kBlack}}}, 10, 0, 0),
      Preset("Transparent 4 Colors", 0, 0, {{{50, kWhite}, {50, kLight}, {50, kBlack}, {50, kGrey}}}, 10, 0, 0),
      Preset("Solid Frame", 0, 0, All(0, kWhite), 10, 0, 0),
      Preset("Transparent Frame", 0, 0, All(50, kWhite), 10, 0, 0),
      Preset("Pyramid", 0, 0, All(50, kWhite), 50, 1, 0),
      Preset("Dark Shadow", 1, 0, All(0, kWhite), 10, 1, 1),
      Preset("Default Pushed", 0, 0, {{{60, kBlack}, {50, kBlack}, {25, kWhite}, {40, kWhite}}}, 10, 0, 0),
      Preset("Solid 2 Colors Pushed", 0, 0, {{{0, kBlack}, {0, kBlack}, {0, kWhite}, {0, kWhite}}}, 10, 0, 0),
      Preset("Solid 4 Colors Pushed", 0, 0, {{{0, kBlack}, {0, kGrey}, {0, kWhite}, {0, kLight}}}, 10, 0, 0),
      Preset("Transparent 2 Colors Pushed", 0, 0, {{{50, kBlack}, {50, kBlack}, {50, kWhite}, {50, kWhite}}}, 10, 0,
             0),
      Preset("Transparent 4 Colors Pushed", 0, 0, {{{50, kBlack}, {50, kGrey}, {50, kWhite}, {50, kLight}}}, 10, 0,
             0),
  };
  return presets;
}
