// The sizes the picture dialogs compute from what is typed: kept ratios, percentages, fitted sizes and
// canvas positions. Plain functions, so they can be checked without a window. Every product is taken in
// 64-bit integers, so no size of up to 32000 overflows.
#pragma once

#include <cstdint>
#include <memory>

#include "include/progress_ops.h"

#include "picture/picture.h"

// A picture side brought into 1..32000.
int ClampPictureSide(int64_t side);

// The other side of a picture of `from` x `other` scaled so `from` becomes `to`: other x to / from,
// truncated, at least 1.
int KeepRatioSide(int from, int other, int to);
// `part` in percent of `whole`, truncated; 0 when the whole is 0.
int SizePercent(int64_t part, int64_t whole);
// `percent` of `whole`, truncated, held to the integers.
int PercentOfSize(int64_t whole, int64_t percent);

struct PictureSize {
  int width;
  int height;
};
// The largest size of a `source` picture's ratio that fits `box`; the limiting side takes the box's
// side exactly, neither side is below 1.
PictureSize BestFitSize(PictureSize source, PictureSize box);

// A size of `current`'s ratio: `width` x `height` brought into 1..32000, or, when either goes beyond
// 32000, the largest size of that ratio, so a ratio kept by the caller stays kept.
PictureSize KeptRatioWithin(PictureSize current, int64_t width, int64_t height);

// Where a picture of `picture` size has its centre on a `canvas` when anchored at code 0..8 (row by
// row: top left, top, top right, left, middle, right, bottom left, bottom, bottom right).
struct CanvasPoint {
  int x;
  int y;
};
CanvasPoint CanvasAnchorCentre(int code, PictureSize picture, PictureSize canvas);
// The top left corner of a picture whose centre lies at `centre`; the inverse of the anchors above, so
// odd sizes land exactly on the far corners.
CanvasPoint CanvasPictureCorner(CanvasPoint centre, PictureSize picture);

// The four edits of the Resize dialog: new size in pixels and in percent of the current size.
struct ResizeValues {
  int width;
  int height;
  int widthPercent;
  int heightPercent;
};
// After a pixel edit: with the ratio kept, the other side follows (other x typed / current, 64-bit,
// held to the largest size of the picture's ratio);
// each percentage is the side x 100 / current side. Sides are clamped to 1..32000.
ResizeValues ResizeFromPixels(PictureSize current, int width, int height, bool widthChanged, bool keepRatio);
// After a percent edit: with the ratio kept, both sides scale by the changed percentage, fraction
// included, and the other percentage shows its whole value; each side is the current side x percentage /
// 100, truncated and clamped (with the ratio kept, to the largest size of the picture's ratio).
ResizeValues ResizeFromPercent(PictureSize current, double widthPercent, double heightPercent, bool widthChanged,
                               bool keepRatio);

class CPicture;
// Places `picture` with its centre at `centre` on `canvas`, remade at `size` (clamped to 1..32000) when
// its size differs. Wherever the picture does not cover the canvas it gets the background (blue, green,
// red); the final build also gives the canvas an alpha plane, 0 there, the picture's alpha (or 255)
// where the picture lies. 1 done; 0 when the canvas cannot be allocated.
int BuildCanvas(CPicture* canvas, const CPicture& picture, PictureSize size, CanvasPoint centre,
                const uint8_t* background, bool final);

// The size a preview shows a picture at inside `area`: its own when it fits, else the best fit; never
// below 1 on either side, however elongated the picture or small the area.
PictureSize PreviewSize(PictureSize picture, PictureSize area);

// How a picture is placed on a new composition's background.
enum class CompositionAspect { kBestFit = 0, kStretch = 1, kNormal = 2 };
// A `size` background filled with the colour (blue, green, red); the chosen picture, when given, is
// resampled by the aspect and copied onto it at the position 0..8 (row by row, as the canvas anchors),
// clipped and without its alpha. Null when a picture cannot be allocated.
std::unique_ptr<CPicture> BuildComposition(PictureSize size, const uint8_t* background, const CPicture* chosen,
                                           CompositionAspect aspect, int position, const ProgressOps* progress);
