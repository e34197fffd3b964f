/*
 * Paints, mirrors, crops and copies rectangles by writing straight into a picture's 3-byte pixel
 * rows and 1-byte alpha rows. Fills pass through ClipToPicture and block copies through ClipBlock
 * before a row pointer is taken, because GetRow and GetAlphaRow check nothing. Gradients, frames
 * and borders come down to FillPictureSolidRect and so inherit its clipping. Fills work on
 * half-open rectangles; callers with an inclusive edge add 1 on the way in.
 */
#include "picture/picture_painters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/picture.h"

namespace {

// Folds the null test and the picture's int answer into one bool, so the painters can return early
// on either.
bool HasPixels(const CPicture* picture) { return picture != nullptr && picture->HasPixels(); }

// The rectangle clipped to the picture; false when nothing remains.
bool ClipToPicture(const CPicture* picture, int& left, int& top, int& right, int& bottom) {
  // The bounds are changed in place and the caller loops over the results: -4, 8, 3, 40 on a 10 x
  // 10 picture becomes 0, 8, 3, 10.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, static_cast<int>(picture->GetWidth()));
  bottom = std::min(bottom, static_cast<int>(picture->GetHeight()));
  return left < right && top < bottom;
}

// The clipped source and destination spans of a block copy, computed in the order the painters rely on.
struct BlockSpan {
  // Destination columns left..right and rows dy..bottom, both half-open; (sx, sy) is the source
  // pixel that lands on (left, dy).
  int left, right, dy, bottom, sx, sy;
};

// False means nothing is to be copied and leaves `span` unset. An empty span may still pass as
// true; the copy loops then move no bytes.
bool ClipBlock(const CPicture* destination, int dx, int dy, int w, int h, const CPicture* source, int sx, int sy,
               BlockSpan& span) {
  const int sourceWidth = source->GetWidth();
  const int sourceHeight = source->GetHeight();
  // The source limits the size first, since the destination's right and bottom edges are worked
  // out from it.
  w = std::min(w, sourceWidth - sx);
  h = std::min(h, sourceHeight - sy);
  const int right = std::min(dx + w, static_cast<int>(destination->GetWidth()));
  const int bottom = std::min(dy + h, static_cast<int>(destination->GetHeight()));
  if (right < 0 || bottom < 0) return false;
  const int left = std::max(dx, 0);
  if (right < left) return false;
  if (dy < 0) {
    // Rows above the destination are skipped in the source as well: dy = -1 with sy = 0 starts at
    // source row 1 and destination row 0.
    sy -= dy;
    dy = 0;
  }
  if (bottom < dy) return false;
  // `right` already comes from the unshifted dx, so only the source start moves. With dx = -2, w =
  // 4, sx = 0, columns 0 and 1 receive source columns 2 and 3.
  if (dx < 0) sx -= dx;
  // Tested after the shifts, so a negative sx or sy can still be made good by a negative dx or dy.
  // A start still outside the source drops the whole block instead of trimming it.
  if (sx < 0 || sx >= sourceWidth || sy < 0 || sy >= sourceHeight) return false;
  span = {left, right, dy, bottom, sx, sy};
  return true;
}

}  // namespace

void FlipPictureHorizontal(CPicture* picture) {
  if (!HasPixels(picture)) return;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture->GetRow(y);
    // Whole pixels are swapped, which keeps the byte order inside each. Stopping at width / 2
    // leaves the middle column of an odd width in place.
    for (int x = 0; x < width / 2; ++x) std::swap_ranges(row + 3 * x, row + 3 * x + 3, row + 3 * (width - 1 - x));
    // Alpha has one byte a pixel, so a plain reversal of the row matches the pixel swap.
    if (picture->HasAlpha()) std::reverse(picture->GetAlphaRow(y), picture->GetAlphaRow(y) + width);
  }
}

void FlipPictureVertical(CPicture* picture) {
  if (!HasPixels(picture)) return;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  const size_t rowBytes = 3u * static_cast<size_t>(width);
  // One row of scratch space serves every swap. The copied length is 3 * width, without the
  // padding of the stride.
  std::vector<uint8_t> buffer(rowBytes);
  // Each pass settles two rows, so going past the half would swap them back; an odd height keeps
  // its middle row.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* top = picture->GetRow(y);
    uint8_t* bottom = picture->GetRow(height - 1 - y);
    std::memcpy(buffer.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, buffer.data(), rowBytes);
    if (picture->HasAlpha())
      std::swap_ranges(picture->GetAlphaRow(y), picture->GetAlphaRow(y) + width, picture->GetAlphaRow(height - 1 - y));
  }
}

// The part is cut into a new picture first, so when CopyRect gives null the original is still
// untouched.
int CropPicture(CPicture* picture, int x1, int y1, int x2, int y2) {
  if (!HasPixels(picture)) return 0;
  std::unique_ptr<CPicture> part(picture->CopyRect(x1, y1, x2, y2));
  if (!part) return 0;
  return picture->Copy(part.get());
}

void CopyPictureBlock(CPicture* destination, int dx, int dy, int w, int h, const CPicture* source, int sx, int sy) {
  if (!HasPixels(destination) || !HasPixels(source)) return;
  BlockSpan span;
  if (!ClipBlock(destination, dx, dy, w, h, source, sx, sy, span)) return;
  const size_t bytes = 3u * static_cast<size_t>(span.right - span.left);
  // `y - span.dy` counts rows from the clipped top, keeping source and destination rows in step.
  for (int y = span.dy; y < span.bottom; ++y)
    std::memmove(destination->GetRow(y) + 3 * span.left, source->GetRow(span.sy + (y - span.dy)) + 3 * span.sx, bytes);
}

// Uses the same clipping as CopyPictureBlock, so equal arguments reach the same pixels in both;
// only the width differs, one byte a pixel instead of three.
void CopyAlphaBlock(CPicture* destination, int dx, int dy, int w, int h, const CPicture* source, int sx, int sy) {
  if (!HasPixels(destination) || !HasPixels(source) || !destination->HasAlpha() || !source->HasAlpha()) return;
  BlockSpan span;
  if (!ClipBlock(destination, dx, dy, w, h, source, sx, sy, span)) return;
  const size_t bytes = static_cast<size_t>(span.right - span.left);
  for (int y = span.dy; y < span.bottom; ++y)
    std::memmove(destination->GetAlphaRow(y) + span.left, source->GetAlphaRow(span.sy + (y - span.dy)) + span.sx,
                 bytes);
}

void FillPictureSolidRect(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* bgr) {
  if (!HasPixels(picture) || !ClipToPicture(picture, left, top, right, bottom)) return;
  uint8_t* first = picture->GetRow(top) + 3 * left;
  // Only the top row is painted pixel by pixel. The rows below are copied from it, so it must be
  // complete first.
  for (int x = left; x < right; ++x, first += 3) std::memcpy(first, bgr, 3);
  const size_t bytes = 3u * static_cast<size_t>(right - left);
  for (int y = top + 1; y < bottom; ++y) std::memcpy(picture->GetRow(y) + 3 * left, picture->GetRow(top) + 3 * left, bytes);
}

void FillAlphaRect(CPicture* picture, int left, int top, int right, int bottom, uint8_t value) {
  // The alpha test comes before any row is addressed, since GetAlphaRow is only valid with a
  // plane.
  if (!HasPixels(picture) || !picture->HasAlpha() || !ClipToPicture(picture, left, top, right, bottom)) return;
  for (int y = top; y < bottom; ++y) std::memset(picture->GetAlphaRow(y) + left, value, static_cast<size_t>(right - left));
}

namespace {

// Shared walk of both gradient directions: `count` bands, band i painted by `paint(i, colour)`.
template <typename PaintBand>
void WalkGradient(int count, const uint8_t* from, const uint8_t* to, PaintBand paint) {
  if (count <= 0) return;  // an empty or inverted span has no band to divide into
  int32_t accumulator[3];
  int32_t step[3];
  // Colours are held in 16.16 fixed point; 255 * 65536 still fits in 32 bits. From 0 to 255 over
  // 256 bands the step is 65280, and band 255 gets 255 * 65280 >> 16 = 254.
  for (int c = 0; c < 3; ++c) {
    accumulator[c] = static_cast<int32_t>(from[c]) * 65536;
    step[c] = ((static_cast<int32_t>(to[c]) - static_cast<int32_t>(from[c])) * 65536) / count;
  }
  for (int i = 0; i < count; ++i) {
    const uint8_t colour[3] = {static_cast<uint8_t>(accumulator[0] >> 16), static_cast<uint8_t>(accumulator[1] >> 16),
                               static_cast<uint8_t>(accumulator[2] >> 16)};
    // Painting comes before the step, so band 0 has exactly the `from` colour.
    paint(i, colour);
    for (int c = 0; c < 3; ++c) accumulator[c] += step[c];
  }
}

}  // namespace

void FillPictureGradient(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* from,
                         const uint8_t* to) {
  if (!HasPixels(picture)) return;
  // The step depends on the unclipped span, and each column is clipped on its own. A gradient
  // partly outside the picture therefore keeps the colours its visible columns would have anyway.
  WalkGradient(right + 1 - left, from, to, [&](int i, const uint8_t* colour) {
    FillPictureSolidRect(picture, left + i, top, left + i + 1, bottom, colour);
  });
}

void FillPictureGradientV(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* from,
                          const uint8_t* to) {
  if (!HasPixels(picture)) return;
  // Here `bottom` is inclusive and `right` is not, the reverse of the horizontal gradient.
  WalkGradient(bottom + 1 - top, from, to, [&](int i, const uint8_t* colour) {
    FillPictureSolidRect(picture, left, top + i, right, top + i + 1, colour);
  });
}

void DrawPictureFrame(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* colour1,
                      const uint8_t* colour2) {
  // The + 1 turns inclusive edges into the half-open ones of the fill. The order of the four calls
  // decides the colour of shared corners.
  FillPictureSolidRect(picture, left, top, right + 1, top + 1, colour1);
  FillPictureSolidRect(picture, left, bottom, right + 1, bottom + 1, colour2);
  FillPictureSolidRect(picture, left, top, left + 1, bottom + 1, colour1);
  FillPictureSolidRect(picture, right, top, right + 1, bottom + 1, colour2);
}

void DrawPictureBorder(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* colour,
                       int thickness) {
  // Each pass moves all four edges in by one: thickness 2 on 0..9 outlines 0..9, then 1..8.
  for (int i = 0; i < thickness; ++i)
    DrawPictureFrame(picture, left + i, top + i, right - i, bottom - i, colour, colour);
}
