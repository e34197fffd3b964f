// CTrueColorMap: the picture the colour-map picker shows, six hue ramps between seven key colours shaded from
// a light colour at the top to black at the bottom, with an optional strip from that colour to black, computed
// from a settings block that `.tcm` files store.
#pragma once

#include <cstdint>
#include <string>

#include "picture/picture.h"

// 27 signed 32-bit values, stored in `.tcm` files as they are.
struct TrueColorMapSettings {
  int32_t size = 64;    // map height and width of each ramp
  int32_t strip = 1;    // exactly 1: 32 strip columns at the right
  int32_t shading = 1;  // nonzero: ramps shaded by row
  int32_t keys[7][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                        {0, 0, 255}, {255, 0, 255}, {255, 0, 0}};  // red, green, blue
  int32_t shade[3] = {255, 255, 255};                              // red, green, blue
};
static_assert(sizeof(TrueColorMapSettings) == 108, "the settings block is 27 32-bit values");

inline constexpr const char* kTrueColorMapMagic = "OrvexKy\xA7TrueColorMap";
inline constexpr int kTrueColorMapHeaderSize = 30;

// The gradation sizes a map is built with: shading needs two rows to halve, and the options window's
// spin stops at 255.
inline constexpr int kMinTrueColorMapSize = 2;
inline constexpr int kMaxTrueColorMapSize = 255;

// True when a map can be built from the settings: colours in 0..255 and a size in 2..255.
bool IsValidTrueColorMapSettings(const TrueColorMapSettings& settings);

class CTrueColorMap : public CPicture {
 public:
  CTrueColorMap();

  // Back to the default settings, map built again.
  void Reset();
  // Recomputes the map from the settings; 0 for settings a map cannot be built from, or out of memory.
  int Build();
  TrueColorMapSettings& Settings() { return settings_; }
  const TrueColorMapSettings& Settings() const { return settings_; }

 private:
  TrueColorMapSettings settings_;
};

// 1 written, 0 failed; a failed write keeps the previous file.
int WriteTrueColorMapFile(const std::string& path, const TrueColorMapSettings& settings);
// 1 read; 0 when the file cannot be opened, is not a true colour map of a known version, is short, or holds
// settings no map can be built from. A refused file leaves the settings unchanged.
int ReadTrueColorMapFile(const std::string& path, TrueColorMapSettings* settings);
// The open and save commands: file selector in the folder remembered under Selectors, read or write, message
// on failure. 1 done, 0 cancelled or failed.
int LoadTrueColorMapWithDialog(TrueColorMapSettings* settings);
int SaveTrueColorMapWithDialog(const TrueColorMapSettings& settings);
