/*
 * Keeps the five channel switches consistent and works out the colour they leave visible.
 */
#include "docview/channel_flags.h"

void NormalizeChannelFlags(int changed, ChannelFlags* flags) {
  ChannelFlags& f = *flags;
  // The switch just turned on wins: red turned on during the alpha view clears alpha and leaves
  // red alone.
  if (changed >= kChannelRed && changed <= kChannelBlue && f[changed]) f.alpha = f.composition = 0;
  if (changed == kChannelAlpha && f.alpha) f.red = f.green = f.blue = f.composition = 0;
  if (changed == kChannelComposition && f.composition) f.red = f.green = f.blue = f.alpha = 0;
  if (f.AllColours()) f.alpha = 0;
  if (f.alpha) f.red = f.green = f.blue = 0;
  if (f.red || f.green || f.blue || f.alpha) f.composition = 0;
  // Something must stay on: switching alpha off leaves all five at 0, which brings the three
  // colours back.
  if (!f.red && !f.green && !f.blue && !f.alpha && !f.composition) f.red = f.green = f.blue = 1;
}

ColorBgr DisplayedColor(const ColorBgr& color, const ChannelFlags& flags) {
  if (flags.alpha) {
    // The sum is formed as int, so 255 three times gives 765 and a grey of 255 without overflow.
    const auto grey = static_cast<std::uint8_t>((color[0] + color[1] + color[2]) / 3);
    return {grey, grey, grey};
  }
  if (flags.composition) return color;
  return {flags.blue ? color[0] : std::uint8_t{0}, flags.green ? color[1] : std::uint8_t{0},
          flags.red ? color[2] : std::uint8_t{0}};
}
