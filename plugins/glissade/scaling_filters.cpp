// Over Sampling and Scale Picture: both work through a resized copy of the picture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/convolution.h"
#include "picture/picture.h"
#include "picture/resample.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/glissade/glissade_filters.h"

namespace {

// Fills the rectangle (right and bottom exclusive): the first row pixel by pixel, then row copies.
void FillRect(CPicture* picture, const WorkRect& rect, const uint8_t* bgr) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  // The finished first row serves as the pattern for the memcpy of the rows below, so it has to be
  // filled first.
  uint8_t* first = picture->GetRow(rect.top) + 3 * rect.left;
  for (int x = 0; x < rect.Width(); ++x) std::memcpy(first + 3 * x, bgr, 3);
  for (int y = rect.top + 1; y < rect.bottom; ++y)
    std::memcpy(picture->GetRow(y) + 3 * rect.left, first, 3 * static_cast<size_t>(rect.Width()));
}

void MirrorHorizontally(CPicture* picture) {
  const int width = picture->GetWidth();
  for (int y = 0; y < picture->GetHeight(); ++y) {
    uint8_t* row = picture->GetRow(y);
    // Stopping at half the width keeps pairs from being swapped back. With width 5, columns 0 and
    // 4 and then 1 and 3 change places, and column 2 stays.
    for (int x = 0; x < width / 2; ++x) std::swap_ranges(row + 3 * x, row + 3 * x + 3, row + 3 * (width - 1 - x));
  }
}

void FlipVertically(CPicture* picture) {
  const int height = picture->GetHeight();
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(picture->GetRow(y), picture->GetRow(y) + picture->GetStride(), picture->GetRow(height - 1 - y));
}

// Without interpolation the resize takes the nearest source pixel. A result of 0 means the picture
// was not resized, and both callers then give up.
int Resize(CPicture* picture, int width, int height, bool interpolate) {
  return interpolate ? ResizePicture(picture, width, height, &ForwardProgressOps)
                     : ScalePicture(picture, width, height, &ForwardProgressOps);
}

// Copies the rows of a picture into the destination at (left, top); 0 when Step stopped it.
int CopyRowsInto(CPicture* destination, const CPicture* piece, const WorkRect& target, int stepRemainder) {
  ForwardSetRange(target.top, target.bottom);
  for (int y = target.top; y < target.bottom; ++y) {
    // Step is asked before the row is copied, so a stop leaves the rows above y replaced and the
    // rest as they were.
    if (y % 10 == stepRemainder && !ForwardStep(y)) return 0;
    // The piece counts its rows from 0, so it must be at least as large as the target; both
    // callers resize it to exactly that size first.
    std::memcpy(destination->GetRow(y) + 3 * target.left, piece->GetRow(y - target.top),
                3 * static_cast<size_t>(target.Width()));
  }
  return 1;
}

}  // namespace

// Resizes a copy of the rectangle by the ratio, smooths it, and brings it back to its old size.
// The destination is first written by CopyRowsInto, so an earlier return leaves it alone.
int OverSamplingRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect) || rect.Width() <= 0 || rect.Height() <= 0) return 1;
  const double ratio = ParameterValue(params, 1);
  const int layers = AbsParameter(params, 3);
  const bool horizontal = OptionValue(params, 1) != 0;
  const bool vertical = OptionValue(params, 2) != 0;
  // The sizes stay doubles until they pass the range test, because converting NaN or a huge value
  // to int is undefined. The test is written as a negated condition so that NaN, which fails every
  // comparison in it, also ends the run.
  double width = rect.Width(), height = rect.Height();
  if (horizontal) width *= ratio;
  if (vertical) height *= ratio;
  // A ratio that leaves no picture, or one larger than a picture can be, does nothing.
  if (!(width >= 1.0 && width <= kMaxPictureSide && height >= 1.0 && height <= kMaxPictureSide)) return 1;
  CPicture* destination = RunDestination();
  std::unique_ptr<CPicture> work(RunSource()->CopyRect(rect.left, rect.top, rect.right - 1, rect.bottom - 1));
  if (!work) return 1;
  const bool interpolate = OptionValue(params, 4) != 0;
  if (!Resize(work.get(), static_cast<int>(width), static_cast<int>(height), interpolate)) return 1;
  if (layers > 0) {
    const double ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    CConvolutionMatrix matrix;
    // Nine weights of 1 over a divisor of 9 keep flat areas unchanged: nine values of 200 add up
    // to 1800 and give 200 again.
    matrix.Set(3, 3, ones, 0, 9.0);
    auto spare = std::make_unique<CPicture>();
    if (!spare->Create(work->GetWidth(), work->GetHeight())) return 1;
    for (int i = 1; i <= layers; ++i) {
      const std::string text = "Fitlering picture (" + std::to_string(i) + "/" + std::to_string(layers) + ")...";
      ForwardText(text.c_str());
      if (!matrix.Apply(work.get(), spare.get(), &ForwardProgressOps)) return 1;
      // Each pass needs unmodified neighbours to read, hence two pictures of the same size. The
      // swap makes the newest result the input of the next pass, and leaves it in work after the
      // last one.
      std::swap(work, spare);
    }
  }
  // Option 4 governs only the first resize; this one interpolates either way.
  if (!ResizePicture(work.get(), rect.Width(), rect.Height(), &ForwardProgressOps)) return 1;
  ForwardText("Building Picture...");
  return CopyRowsInto(destination, work.get(), rect, 1);
}

int ScalePictureRun(const FilterParams* params) {
  WorkRect area;
  if (!ClippedWorkRect(params, &area)) return 1;
  int newWidth = TruncatedParameter(params, 1);
  int newHeight = TruncatedParameter(params, 2);
  // A picture of no width or height is nothing to draw.
  if (newWidth == 0 || newHeight == 0) return 1;
  // A negative size asks for a mirrored picture: -320 draws 320 pixels wide, reversed from left to
  // right. The signs must be noted before abs removes them.
  const bool mirror = newWidth < 0, flip = newHeight < 0;
  newWidth = std::abs(newWidth);
  newHeight = std::abs(newHeight);
  const int offsetX = TruncatedParameter(params, 3), offsetY = TruncatedParameter(params, 4);
  uint8_t clear[3] = {0, 0, 0};
  GetColorParameter(params, 6, clear, 1);
  const bool clearBackground = OptionValue(params, 1) != 0;
  CPicture* destination = RunDestination();
  // Source pixels per drawn pixel: an area 640 wide drawn 320 wide gives 2.0. The zero check above
  // keeps the division valid.
  const double kx = static_cast<double>(area.Width()) / newWidth;
  const double ky = static_cast<double>(area.Height()) / newHeight;
  WorkRect target{offsetX, offsetY, offsetX + newWidth, offsetY + newHeight};
  if (!ClipRect(&target.left, &target.top, &target.right, &target.bottom) || target.Width() <= 0 ||
      target.Height() <= 0) {
    if (clearBackground) FillRect(destination, area, clear);
    return 1;
  }
  // What clipping cut from the target is cut from the source in proportion. If target.left moves
  // from -100 to 0 and kx is 2, reading starts 200 pixels into the area.
  const int left = area.left + TruncateSafely((target.left - offsetX) * kx);
  const int top = area.top + TruncateSafely((target.top - offsetY) * ky);
  // The far edges are measured back from the area's own, so an unclipped target gets a correction
  // of exactly 0, free of rounding.
  const int right = area.right + TruncateSafely((target.right - (offsetX + newWidth)) * kx);
  const int bottom = area.bottom + TruncateSafely((target.bottom - (offsetY + newHeight)) * ky);
  std::unique_ptr<CPicture> piece(RunSource()->CopyRect(left, top, right, bottom));
  if (!piece) {
    if (clearBackground) FillRect(destination, area, clear);
    return 1;
  }
  if (!Resize(piece.get(), target.Width(), target.Height(), OptionValue(params, 4) != 0)) return 1;
  if (mirror) MirrorHorizontally(piece.get());
  if (flip) FlipVertically(piece.get());
  ForwardText("Building picture...");
  // Clearing waits until the piece is ready, so a failed resize does not leave an emptied
  // background, and it must come before the copy or it would wipe out the drawing.
  if (clearBackground) FillRect(destination, area, clear);
  return CopyRowsInto(destination, piece.get(), target, 0);
}
