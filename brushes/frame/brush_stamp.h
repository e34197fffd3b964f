// The dab of the recolouring brushes: every masked, selected pixel that the stroke has not yet finished
// moves towards the effect colour computed from the unpainted source, so that repeated dabs of one stroke
// converge on the effect instead of compounding it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "brushes/frame/brush_dab.h"
#include "brushes/frame/brush_engine.h"
#include "picture/picture.h"
#include "picture/selection.h"

// The unpainted picture an effect reads: the stroke's document picture, or outside a stroke a copy of the
// dab rectangle. In alpha mode its alpha plane is read as red, green and blue.
struct EffectSource {
  uint8_t* const* rows = nullptr;
  uint8_t* alpha = nullptr;  // alpha plane in alpha mode, else null
  int width = 0;
  int height = 0;
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Pixel (x, y), which must lie inside, as blue, green, red.
  void Get(int x, int y, uint8_t* out) const {
    if (alpha != nullptr) {
      out[0] = out[1] = out[2] = alpha[static_cast<size_t>(y) * width + x];
    } else {
      const uint8_t* p = rows[y] + 3 * static_cast<size_t>(x);
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
    }
  }
};

// One dab of the library's mask centred on (x, y) of the target; effect(source, sx, sy, out) gives the
// effect colour of source pixel (sx, sy).
template <typename Effect>
void StampEffect(CPicture* target, int x, int y, Effect effect) {
  CBrushEngine& engine = BrushEngine();
  const uint8_t* plane = engine.mask.CurrentPlane();
  if (target == nullptr || plane == nullptr || !target->HasPixels()) return;
  const int maskWidth = engine.mask.Width();
  int limitW = target->GetWidth(), limitH = target->GetHeight();
  CPicture* document = engine.Document();
  if (document != nullptr) {
    limitW = std::min<int>(limitW, document->GetWidth());
    limitH = std::min<int>(limitH, document->GetHeight());
  }
  const DabRect dab = PlaceDab(x, y, maskWidth, engine.mask.Height(), limitW, limitH);
  if (dab.Empty()) return;

  const BrushMessage* message = CurrentBrushMessage;
  const ChannelSwitches channels = ChannelSwitches::From(message);
  const CSelection* selection = message != nullptr ? message->selection : nullptr;

  EffectSource source;
  std::unique_ptr<CPicture> copy;
  std::vector<uint8_t> privateDone;
  uint8_t* done = nullptr;
  int doneStride = 0, originX = 0, originY = 0;
  if (document != nullptr) {
    done = engine.DoneMap();
    if (done == nullptr) return;
    doneStride = document->GetWidth();
    source = {document->GetRows(), channels.alpha && document->HasAlpha() ? document->GetAlphaPlane() : nullptr,
              document->GetWidth(), document->GetHeight()};
  } else {
    copy.reset(target->CopyRect(dab.left, dab.top, dab.right - 1, dab.bottom - 1));
    if (copy == nullptr) return;
    privateDone.assign(static_cast<size_t>(dab.right - dab.left) * (dab.bottom - dab.top), 0);
    done = privateDone.data();
    doneStride = dab.right - dab.left;
    originX = dab.left;
    originY = dab.top;
    source = {copy->GetRows(), nullptr, copy->GetWidth(), copy->GetHeight()};
  }

  uint8_t colour[3];
  for (int py = dab.top; py < dab.bottom; ++py) {
    const uint8_t* maskRow = plane + static_cast<size_t>(py - dab.maskTop) * maskWidth;
    const SelectionRow selected = SelectionRowOf(selection, py);
    uint8_t* row = target->GetRow(py);
    const int sy = py - originY;
    uint8_t* doneRow = done + static_cast<size_t>(sy) * doneStride;
    for (int px = dab.left; px < dab.right; ++px) {
      const int m = maskRow[px - dab.maskLeft];
      uint8_t& doneCell = doneRow[px - originX];
      if (m == 0 || doneCell != 0 || !selected.Selected(px)) continue;
      effect(source, px - originX, sy, colour);
      uint8_t* pixel = row + 3 * static_cast<size_t>(px);
      WriteMasked(pixel, colour, m, channels);
      if (pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2]) doneCell = 255;
    }
  }
}
