// What every dab of a brush library shares: the dab rectangle centred on the brush point and cut to the
// picture, the selection test, and the write of an effect colour through a mask byte under the channel
// switches of the message.
#pragma once

#include <cstdint>
#include <span>

#include "include/brush_message.h"

class CPicture;
class CSelection;

// A dab of width x height centred on (x, y), cut to a picture: picture columns left..right - 1 and rows
// top..bottom - 1; the mask cell of picture pixel (px, py) is (px - maskLeft, py - maskTop).
struct DabRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int maskLeft = 0, maskTop = 0;
  bool Empty() const { return left >= right || top >= bottom; }
};
DabRect PlaceDab(int x, int y, int width, int height, int pictureWidth, int pictureHeight);

// The selection bytes of picture row y. Without a selection every pixel counts as selected; with one, a
// pixel outside its mask counts as unselected.
struct SelectionRow {
  std::span<const uint8_t> bytes;
  bool all = true;  // no selection: every pixel is selected
  bool Selected(int x) const { return all || (x >= 0 && static_cast<size_t>(x) < bytes.size() && bytes[x] != 0); }
};
SelectionRow SelectionRowOf(const CSelection* selection, int y);

// The channel switches of a message, read once per dab.
struct ChannelSwitches {
  bool red = true, green = true, blue = true, alpha = false;
  static ChannelSwitches From(const BrushMessage* message);
};

// Moves the pixel (blue, green, red) towards the effect colour by mask byte m (1..255): at 255 the effect
// colour itself, else C + (E - C) m / 256 rounded down. Switched-off channels stay; with the alpha switch
// the three channels become their mean (the grey).
void WriteMasked(uint8_t* pixel, const uint8_t* effect, int m, const ChannelSwitches& channels);
