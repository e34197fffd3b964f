#include "dialogs/picture_sizes.h"

#include <algorithm>

int ClampPictureSide(int64_t side) { return static_cast<int>(std::clamp<int64_t>(side, 1, kMaxPictureSide)); }

int KeepRatioSide(int from, int other, int to) {
  if (from <= 0) return ClampPictureSide(other);
  return ClampPictureSide(static_cast<int64_t>(other) * to / from);
}

int SizePercent(int64_t part, int64_t whole) { return whole <= 0 ? 0 : static_cast<int>(part * 100 / whole); }

int PercentOfSize(int64_t whole, int64_t percent) { return static_cast<int>(whole * percent / 100); }

PictureSize BestFitSize(PictureSize source, PictureSize box) {
  const int64_t sw = std::max(source.width, 1);
  const int64_t sh = std::max(source.height, 1);
  // Width-limited when box.width / sw <= box.height / sh, compared without rounding.
  if (box.width * sh <= box.height * sw)
    return {ClampPictureSide(box.width), ClampPictureSide(sh * box.width / sw)};
  return {ClampPictureSide(sw * box.height / sh), ClampPictureSide(box.height)};
}

CanvasPoint CanvasAnchorCentre(int code, PictureSize picture, PictureSize canvas) {
  const int column = code % 3;
  const int row = code / 3;
  const int x = column == 0 ? picture.width / 2 : column == 1 ? canvas.width / 2 : canvas.width - (picture.width - picture.width / 2);
  const int y = row == 0 ? picture.height / 2 : row == 1 ? canvas.height / 2 : canvas.height - (picture.height - picture.height / 2);
  return {x, y};
}

CanvasPoint CanvasPictureCorner(CanvasPoint centre, PictureSize picture) {
  return {centre.x - picture.width / 2, centre.y - picture.height / 2};
}
