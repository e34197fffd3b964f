/*
 * Places a dab's box on a picture, looks up selection rows and channel switches, and blends one
 * pixel through a mask byte.
 */
#include "brushes/frame/brush_dab.h"

#include <algorithm>

#include "picture/selection.h"

DabRect PlaceDab(int x, int y, int width, int height, int pictureWidth, int pictureHeight) {
  DabRect dab;
  dab.maskLeft = x - width / 2;
  dab.maskTop = y - height / 2;
  dab.left = std::max(dab.maskLeft, 0);
  dab.top = std::max(dab.maskTop, 0);
  dab.right = std::min(dab.maskLeft + width, pictureWidth);
  dab.bottom = std::min(dab.maskTop + height, pictureHeight);
  return dab;
}

SelectionRow SelectionRowOf(const CSelection* selection, int y) {
  // A selection object without a mask counts as no selection, so every pixel passes.
  if (selection == nullptr || !selection->HasMask()) return {};
  return {selection->MaskRow(y), false};
}

ChannelSwitches ChannelSwitches::From(const BrushMessage* message) {
  if (message == nullptr) return {};
  return {message->channelRed != 0, message->channelGreen != 0, message->channelBlue != 0,
          message->channelAlpha != 0};
}

void WriteMasked(uint8_t* pixel, const uint8_t* effect, int m, const ChannelSwitches& channels) {
  const bool on[3] = {channels.blue, channels.green, channels.red};
  // 255 is handled apart because the blend divides by 256: from 50 towards 200 it would stop at
  // 199.
  if (m == 255) {
    if (channels.alpha) {
      const auto grey = static_cast<uint8_t>((effect[0] + effect[1] + effect[2]) / 3);
      pixel[0] = pixel[1] = pixel[2] = grey;
      return;
    }
    for (int c = 0; c < 3; ++c)
      if (on[c]) pixel[c] = effect[c];
    return;
  }
  int blended[3];
  for (int c = 0; c < 3; ++c) {
    const int current = pixel[c];
    // Works in 256ths: C = 50, E = 200, m = 128 gives (150 * 128 + 50 * 256) / 256 = 125.
    blended[c] = std::min((((effect[c] - current) * m + current * 256) * 256) >> 16, 255);
  }
  // The grey is the mean of the blended channels, and the colour switches are not consulted.
  if (channels.alpha) {
    const auto grey = static_cast<uint8_t>(std::min((blended[0] + blended[1] + blended[2]) / 3, 255));
    pixel[0] = pixel[1] = pixel[2] = grey;
    return;
  }
  for (int c = 0; c < 3; ++c)
    if (on[c]) pixel[c] = static_cast<uint8_t>(blended[c]);
}
