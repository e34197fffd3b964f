/*
 * Changes whole pictures row by row through raw row pointers, with three bytes a pixel for colour
 * and one for the separate alpha plane. The quarter turns build a new picture and swap it in,
 * while the half turn reads from a copy and writes in place; both do their fallible allocations
 * before calling beforeChange. Copying and pasting share Clip, which cuts the source to the
 * destination. BlendPictureOver and PastePictureAt both mix by source alpha but round differently,
 * so one cannot replace the other without changing pixels.
 */
#include "engine/pixel_ops.h"

#include <algorithm>
#include <cstring>

#include "picture/progress_report.h"
#include "picture/picture.h"
#include "picture/picture_painters.h"
#include "picture/sprite.h"

namespace {

// The part of a source placed at (x, y) that lies inside the destination.
struct Overlap {
  int sourceX, sourceY, destinationX, destinationY, width, height;
};

// A negative position skips that many source pixels, a positive one moves the destination start. A
// source 5 wide at x = -2 on a destination 4 wide gives sourceX 2, destinationX 0 and width min(3,
// 4) = 3. Placed wholly outside, at x = 9, the width would be -5 and is raised to 0.
Overlap Clip(const CPicture* destination, int x, int y, const CPicture* source) {
  Overlap o{};
  o.sourceX = x < 0 ? -x : 0;
  o.sourceY = y < 0 ? -y : 0;
  o.destinationX = std::max(x, 0);
  o.destinationY = std::max(y, 0);
  o.width = std::max(0, std::min(source->GetWidth() - o.sourceX, destination->GetWidth() - o.destinationX));
  o.height = std::max(0, std::min(source->GetHeight() - o.sourceY, destination->GetHeight() - o.destinationY));
  return o;
}

bool BothHavePixels(const CPicture* a, const CPicture* b) {
  return a != nullptr && b != nullptr && a->HasPixels() && b->HasPixels();
}

// Turns one plane of `bytes` bytes a pixel: the old pixel (x, y) lands at `to(x, y)`. The plane is walked
// in square tiles, so that the rows read and the rows written both stay in the cache while a tile is
// turned. Progress goes every ten old rows, counted from `first`.
template <int bytes, class Row, class TurnedRow, class To>
void TurnPlane(int width, int height, Row row, TurnedRow turnedRow, To to, const ProgressOps* progress, int first) {
  constexpr int kTile = 64;
  for (int top = 0; top < height; top += kTile) {
    const int bottom = std::min(height, top + kTile);
    // The rows of a band are reported before its tiles are turned, since each row is visited again
    // for every tile across and would otherwise be reported several times.
    for (int y = top; y < bottom; ++y)
      if (y % 10 == 0) ReportStep(progress, first + y);
    for (int left = 0; left < width; left += kTile) {
      const int right = std::min(width, left + kTile);
      for (int y = top; y < bottom; ++y) {
        const uint8_t* from = row(y);
        for (int x = left; x < right; ++x) {
          // The mapping gets the old width and height, while nx and ny index the turned plane,
          // whose sides are exchanged.
          const auto [nx, ny] = to(x, y, width, height);
          std::memcpy(turnedRow(ny) + bytes * nx, from + bytes * x, bytes);
        }
      }
    }
  }
}

// A quarter turn: the old pixel (x, y) lands at `to(x, y)`; colours first, then the alpha plane.
template <class To>
int QuarterTurn(CPicture* picture, const ProgressOps* progress, const std::function<void()>& beforeChange, To to) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  const bool alpha = picture->HasAlpha();
  CPicture turned;
  // Everything that can run out of memory happens before beforeChange, so a failed turn leaves the
  // picture as it was and triggers no callback.
  if (!turned.Create(height, width) || (alpha && !turned.CreateAlpha())) return 0;
  CopyPictureTexts(&turned, picture);
  // Alpha rows count as a second run of height steps, which is why the second TurnPlane call
  // starts at height.
  ReportRange(progress, 0, alpha ? 2 * height : height);
  TurnPlane<3>(width, height, [picture](int y) { return picture->GetRow(y); },
               [&turned](int y) { return turned.GetRow(y); }, to, progress, 0);
  if (alpha)
    TurnPlane<1>(width, height, [picture](int y) { return picture->GetAlphaRow(y); },
                 [&turned](int y) { return turned.GetAlphaRow(y); }, to, progress, height);
  // The swap replaces the whole picture, so the creator text and resolution have to be carried
  // over beforehand, like the texts above.
  turned.SetCreatorText(picture->GetCreatorText());
  turned.SetResolution(picture->GetResolution());
  // The callback must still find the old pixels, so it comes before the swap.
  if (beforeChange) beforeChange();
  picture->Swap(turned);
  return 1;
}

}  // namespace

void MakeGrayPicture(CPicture* picture) {
  if (picture == nullptr || !picture->HasPixels()) return;
  const int width = picture->GetWidth();
  for (int y = 0; y < picture->GetHeight(); ++y) {
    uint8_t* p = picture->GetRow(y);
    for (int x = 0; x < width; ++x, p += 3) {
      // The channels are added as int, so the sum cannot overflow a byte; 10, 20 and 31 give 61 /
      // 3 = 20.
      const auto grey = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
      p[0] = p[1] = p[2] = grey;
    }
  }
  if (!picture->SetPaletteSize(256)) return;
  for (int i = 0; i < 256; ++i) {
    const uint8_t entry[3] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    picture->SetPaletteEntry(i, entry);
  }
}

// Row y is filled from row height - 1 - y of a full copy, read backwards. Reading from the picture
// itself would not work, because the lower half would be taken from rows already overwritten.
int RotatePicture180(CPicture* picture, const ProgressOps* progress, const std::function<void()>& beforeChange) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  const bool alpha = picture->HasAlpha();
  CPicture source;
  if (!source.Copy(picture)) return 0;
  if (beforeChange) beforeChange();
  ReportRange(progress, 0, alpha ? 2 * height : height);
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0) ReportStep(progress, y);
    // Starts one pixel past the end of the mirrored row; the loop steps back by 3 before each
    // read, so the channel order within a pixel is kept.
    const uint8_t* from = source.GetRow(height - 1 - y) + 3 * static_cast<size_t>(width);
    uint8_t* to = picture->GetRow(y);
    for (int x = 0; x < width; ++x, to += 3) std::memcpy(to, from -= 3, 3);
  }
  if (!alpha) return 1;
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0) ReportStep(progress, height + y);
    const uint8_t* from = source.GetAlphaRow(height - 1 - y);
    std::reverse_copy(from, from + width, picture->GetAlphaRow(y));
  }
  return 1;
}

int RotatePictureRight(CPicture* picture, const ProgressOps* progress, const std::function<void()>& beforeChange) {
  // new (x', y') = old (y', h - 1 - x'), so old (x, y) lands at (h - 1 - y, x).
  return QuarterTurn(picture, progress, beforeChange,
                     [](int x, int y, int, int h) { return std::pair{h - 1 - y, x}; });
}

int RotatePictureLeft(CPicture* picture, const ProgressOps* progress, const std::function<void()>& beforeChange) {
  // new (x', y') = old (w - 1 - y', x'), so old (x, y) lands at (y, w - 1 - x).
  return QuarterTurn(picture, progress, beforeChange,
                     [](int x, int y, int w, int) { return std::pair{y, w - 1 - x}; });
}

void BlendPictureOver(CPicture* destination, const CPicture* source) {
  if (!BothHavePixels(destination, source)) return;
  // Without alpha the destination becomes a full copy and takes the source's size, unlike the
  // blend below, which keeps the destination's size.
  if (!source->HasAlpha()) {
    destination->Copy(source);
    return;
  }
  // The single-precision quotient is slightly larger than 1/255, and the cut to int below makes
  // that visible: white over black at alpha 128 gives just over 128, stored as 128, while black
  // over white gives just under 127, stored as 126.
  const double f = static_cast<double>(1.0f / 255.0f);
  const int width = std::min(destination->GetWidth(), source->GetWidth());
  const int height = std::min(destination->GetHeight(), source->GetHeight());
  for (int y = 0; y < height; ++y) {
    uint8_t* d = destination->GetRow(y);
    const uint8_t* s = source->GetRow(y);
    const uint8_t* alpha = source->GetAlphaRow(y);
    for (int x = 0; x < width; ++x, d += 3, s += 3) {
      const int a = alpha[x];
      if (a == 0) continue;
      // Opaque pixels are copied because the formula can miss by one: 100 over 200 at alpha 255
      // would come to just under 100 and be cut to 99.
      if (a == 255) {
        std::memcpy(d, s, 3);
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const double value = d[c] + static_cast<double>(s[c] - d[c]) * f * a;
        d[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
      }
    }
  }
}

int SetAlphaFromGray(CPicture* destination, const CPicture* source) {
  if (!BothHavePixels(destination, source)) return 0;
  // Sizes are compared before CreateAlpha, so a refused call does not add an alpha plane to the
  // destination.
  if (destination->GetWidth() != source->GetWidth() || destination->GetHeight() != source->GetHeight()) return 0;
  if (!destination->CreateAlpha()) return 0;
  for (int y = 0; y < source->GetHeight(); ++y) {
    const uint8_t* s = source->GetRow(y);
    uint8_t* alpha = destination->GetAlphaRow(y);
    for (int x = 0; x < source->GetWidth(); ++x, s += 3) alpha[x] = static_cast<uint8_t>((s[0] + s[1] + s[2]) / 3);
  }
  return 1;
}

int AlphaToGrayPicture(CPicture* destination, const CPicture* source) {
  // The same picture is refused for both roles, because Create would rebuild it before its alpha
  // had been read.
  if (destination == nullptr || source == nullptr || !source->HasAlpha() || destination == source) return 0;
  if (!destination->Create(source->GetWidth(), source->GetHeight())) return 0;
  for (int y = 0; y < source->GetHeight(); ++y) {
    const uint8_t* alpha = source->GetAlphaRow(y);
    uint8_t* d = destination->GetRow(y);
    for (int x = 0; x < source->GetWidth(); ++x, d += 3) d[0] = d[1] = d[2] = alpha[x];
  }
  return 1;
}

int ScaleAlpha(CPicture* picture, int percent, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasAlpha()) return 0;
  const int height = picture->GetHeight();
  ReportRange(progress, 0, height);
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0) ReportStep(progress, y);
    uint8_t* alpha = picture->GetAlphaRow(y);
    for (int x = 0; x < picture->GetWidth(); ++x) {
      // The 64-bit product leaves room for any int percent. At 150 percent, 200 becomes 300 and is
      // held at 255; a negative percent ends at 0.
      const int64_t value = static_cast<int64_t>(alpha[x]) * percent / 100;
      alpha[x] = static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
    }
  }
  return 1;
}

void CopyPictureAt(CPicture* destination, int x, int y, const CPicture* source) {
  // Copying a picture onto itself is refused, as memcpy must not be given overlapping rows.
  if (!BothHavePixels(destination, source) || destination == source) return;
  const Overlap o = Clip(destination, x, y, source);
  for (int row = 0; row < o.height; ++row)
    std::memcpy(destination->GetRow(o.destinationY + row) + 3 * o.destinationX,
                source->GetRow(o.sourceY + row) + 3 * o.sourceX, 3 * static_cast<size_t>(o.width));
}

void PastePictureAt(CPicture* destination, int x, int y, int, int, const CPicture* source, int, int) {
  if (!BothHavePixels(destination, source) || destination == source) return;
  if (!source->HasAlpha()) {
    CopyPictureAt(destination, x, y, source);
    return;
  }
  const Overlap o = Clip(destination, x, y, source);
  for (int row = 0; row < o.height; ++row) {
    uint8_t* d = destination->GetRow(o.destinationY + row) + 3 * o.destinationX;
    const uint8_t* s = source->GetRow(o.sourceY + row) + 3 * o.sourceX;
    const uint8_t* alpha = source->GetAlphaRow(o.sourceY + row) + o.sourceX;
    for (int i = 0; i < o.width; ++i, d += 3, s += 3) {
      const int a = alpha[i];
      if (a == 0) continue;
      // The formula below divides by 256, so at alpha 255 it would turn white over black into 254;
      // copying keeps opaque pixels exact.
      if (a == 255) {
        std::memcpy(d, s, 3);
        continue;
      }
      // Equals (s * a + d * (256 - a)) >> 8, which cannot be negative. White over black at alpha
      // 128 gives 32640 >> 8 = 127, where BlendPictureOver gives 128.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::min(255, ((s[c] - d[c]) * a + d[c] * 256) >> 8));
    }
  }
}

// Only the size of the sprite's box is used; its position is dropped and the shape is drawn at (0,
// 0). The fill has to come before the silhouette, which blends with the pixels already there. Both
// pointers must be valid, as neither is checked.
int RenderSpriteToPicture(CPicture* picture, CSprite* sprite, const uint8_t* shapeColor, const uint8_t* fillColor) {
  SpriteRect box = sprite->GetBounds();
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (!picture->Create(width, height)) return 0;
  FillPictureSolidRect(picture, 0, 0, width, height, fillColor);
  sprite->DrawSilhouette(picture, 0, 0, shapeColor);
  return 1;
}
