// The channel switches of a picture document and the rules that keep them consistent.
#pragma once

#include <array>
#include <cstdint>

// Red, green, blue, alpha, composition; 1 = on.
struct ChannelFlags {
  int red = 1;
  int green = 1;
  int blue = 1;
  int alpha = 0;
  int composition = 0;

  int& operator[](int index) { return (&red)[index]; }
  int operator[](int index) const { return (&red)[index]; }
  bool AllColours() const { return red && green && blue; }
  bool operator==(const ChannelFlags&) const = default;
};

inline constexpr int kChannelRed = 0;
inline constexpr int kChannelGreen = 1;
inline constexpr int kChannelBlue = 2;
inline constexpr int kChannelAlpha = 3;
inline constexpr int kChannelComposition = 4;

// Applies the channel rules in place after the switch `changed` was toggled.
void NormalizeChannelFlags(int changed, ChannelFlags* flags);

using ColorBgr = std::array<std::uint8_t, 3>;

// The colours the document displays for a chosen colour: grey in the alpha view, switched-off channels
// at 0 otherwise (unless composition is on).
ColorBgr DisplayedColor(const ColorBgr& color, const ChannelFlags& flags);
