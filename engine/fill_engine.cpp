#include "engine/fill_engine.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/fill_internal.h"
#include "engine/paint_host.h"

using namespace fillengine;

const char* const kFillTypeNames[kFillTypeCount] = {"Solid Color",
                                                    "Horizontal gradient",
                                                    "Vertical gradient",
                                                    "Circular gradient",
                                                    "Horizontal cylinder gradient",
                                                    "Vertical cylinder gradient",
                                                    "Custom circula gradient",
                                                    "Custom horizontal cylinder gradient",
                                                    "Custom vertical cylinder gradient",
                                                    "Rectangle gradient",
                                                    "Linear gradient",
                                                    "Cylinder gradient (free angle)",
                                                    "Left top corner",
                                                    "Left bottom corner",
                                                    "Right top corner",
                                                    "Right bottom corner",
                                                    "Radial",
                                                    "Spiral"};

FillState TheFillState;

int RoundFloat(double value) {
  const double t = std::trunc(value);
  return static_cast<int>((t + 1.0) - value <= value - t ? t + 1.0 : t);
}

double AcosSigned(double cosine, double sine) {
  // The cosine of a normalised vector may stray past +-1 by rounding.
  const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
  return sine >= 0.0 ? angle : -angle;
}

namespace {

void SolidFill(FillState& s) {
  const Clip clip(*s.target, s.left, s.top, s.right, s.bottom);
  if (clip.Empty()) return;
  const size_t first = 3 * static_cast<size_t>(clip.columns.begin);
  const size_t bytes = 3 * static_cast<size_t>(clip.columns.end - clip.columns.begin);
  if (s.mask == nullptr) {
    uint8_t* firstRow = s.target->GetRow(clip.rows.begin) + first;
    for (size_t i = 0; i < bytes; i += 3) std::memcpy(firstRow + i, s.colorA, 3);
    for (int y = clip.rows.begin + 1; y < clip.rows.end; ++y) std::memcpy(s.target->GetRow(y) + first, firstRow, bytes);
    return;
  }
  for (int y = clip.rows.begin; y < clip.rows.end; ++y) {
    RowPainter painter(s, y);
    for (int x = clip.columns.begin; x < clip.columns.end; ++x) painter.Put(x, s.colorA);
  }
}

// Colour A at the left edge toward B: column i takes step i over the width (the width plus one through a
// mask). Clipping keeps each column's colour from its place in the whole rectangle.
void HorizontalPass(FillState& s) {
  const int width = s.right - s.left;
  if (width <= 0 || s.bottom <= s.top) return;
  const double n = s.mask != nullptr ? width + 1.0 : width;
  const Clip clip(*s.target, s.left, s.top, s.right, s.bottom);
  if (clip.Empty()) return;
  std::vector<uint8_t> ramp(3 * static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) GradientColor(s.colorA, s.colorB, i, n, &ramp[3 * static_cast<size_t>(i)]);
  const uint8_t* source = ramp.data() + 3 * static_cast<size_t>(clip.columns.begin - s.left);
  const size_t bytes = 3 * static_cast<size_t>(clip.columns.end - clip.columns.begin);
  for (int y = clip.rows.begin; y < clip.rows.end; ++y) {
    if (s.mask == nullptr) {
      std::memcpy(s.target->GetRow(y) + 3 * static_cast<size_t>(clip.columns.begin), source, bytes);
    } else {
      RowPainter painter(s, y);
      for (int x = clip.columns.begin; x < clip.columns.end; ++x)
        painter.Put(x, source + 3 * static_cast<size_t>(x - clip.columns.begin));
    }
  }
}

// Colour A at the top edge toward B: row top + k takes step k over the height. Through a mask the
// denominator is the height plus one and the row just below the rectangle is painted too.
void VerticalPass(FillState& s) {
  const int height = s.bottom - s.top;
  if (height <= 0 || s.right <= s.left) return;
  const bool masked = s.mask != nullptr;
  const double n = masked ? height + 1.0 : height;
  const Clip clip(*s.target, s.left, s.top, s.right, masked ? s.bottom + 1 : s.bottom);
  if (clip.Empty()) return;
  uint8_t colour[3];
  for (int y = clip.rows.begin; y < clip.rows.end; ++y) {
    GradientColor(s.colorA, s.colorB, y - s.top, n, colour);
    RowPainter painter(s, y);
    for (int x = clip.columns.begin; x < clip.columns.end; ++x) painter.Put(x, colour);
  }
}

// B at both edges of one axis and A along the line m between them: the pass along that axis runs with the
// colours exchanged from the first edge to m, then as they are from m to the far edge.
void Cylinder(FillState& s, int m, int32_t FillState::*first, int32_t FillState::*last, void (*pass)(FillState&)) {
  StateScope scope(s);
  const int end = s.*last;
  SwapColors(s);
  s.*last = m;
  pass(s);
  SwapColors(s);
  s.*first = m;
  s.*last = end;
  pass(s);
}

// B at the top and bottom edges, A along row m.
void HorizontalCylinder(FillState& s, int m) { Cylinder(s, m, &FillState::top, &FillState::bottom, VerticalPass); }

// B at the left and right edges, A along column m.
void VerticalCylinder(FillState& s, int m) { Cylinder(s, m, &FillState::left, &FillState::right, HorizontalPass); }

int MiddleRow(const FillState& s) { return s.top + (s.bottom - s.top) / 2; }
int MiddleColumn(const FillState& s) { return s.left + (s.right - s.left) / 2; }

// Selects a closed polygon in a selection of the target's size: its edges as lines, then its inside under
// the winding rule. False when the selection cannot be made.
bool SelectPolygon(CSelection& selection, CPicture* picture, const std::vector<std::array<int, 2>>& points) {
  if (selection.Create(picture) == 0) return false;
  CPolygon polygon;
  polygon.Reset();
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& a = points[i];
    const auto& b = points[(i + 1) % points.size()];
    selection.AddLine(a[0], a[1], b[0], b[1]);
    polygon.AddPoint(a[0], a[1]);
  }
  polygon.CreateRegion();
  polygon.AddToSelection(selection);
  return true;
}

// Runs a pass through the polygon, intersected with the mask in use when there is one.
template <typename Pass>
void PassThroughPolygon(FillState& s, const std::vector<std::array<int, 2>>& points, Pass pass) {
  CSelection shape;
  if (!SelectPolygon(shape, s.target, points)) return;
  CSelection combined;
  CSelection* mask = &shape;
  if (s.mask != nullptr) {
    combined.Copy(*s.mask);
    combined.Intersect(&shape);
    mask = &combined;
  }
  StateScope scope(s);
  s.mask = mask;
  pass(s);
}

// Concentric rectangles: the horizontal cylinder everywhere, then the vertical cylinder over the two
// triangles that touch the left and right edges.
void RectangleGradient(FillState& s) {
  HorizontalCylinder(s, MiddleRow(s));
  const int l = s.left, t = s.top, r = s.right, b = s.bottom;
  PassThroughPolygon(s, {{l, t}, {r, b}, {r, t}, {l, b}},
                     [](FillState& state) { VerticalCylinder(state, MiddleColumn(state)); });
}

void ExchangedPass(FillState& s, void (*pass)(FillState&)) {
  SwapColors(s);
  pass(s);
  SwapColors(s);
}

// A at the named corner and B along the two far edges: one pass over the rectangle, the other through
// a triangle above one diagonal.
void CornerGradient(FillState& s, int type) {
  switch (type) {
    case kFillLeftTopCorner:
    case kFillRightTopCorner:
      VerticalPass(s);
      break;
    case kFillLeftBottomCorner:
      HorizontalPass(s);
      break;
    default:
      ExchangedPass(s, HorizontalPass);
      break;
  }
  const int l = s.left, t = s.top, r = s.right, b = s.bottom;
  const bool upperRight = type == kFillLeftTopCorner || type == kFillRightBottomCorner;
  const std::vector<std::array<int, 2>> triangle = upperRight ? std::vector<std::array<int, 2>>{{l, t}, {r, t}, {r, b}}
                                                              : std::vector<std::array<int, 2>>{{l, t}, {r, t}, {l, b}};
  PassThroughPolygon(s, triangle, [type](FillState& state) {
    switch (type) {
      case kFillLeftTopCorner:
        HorizontalPass(state);
        break;
      case kFillRightTopCorner:
        ExchangedPass(state, HorizontalPass);
        break;
      default:
        ExchangedPass(state, VerticalPass);
        break;
    }
  });
}

void RunFillType(FillState& s) {
  if (s.target == nullptr || !s.target->HasPixels() || s.right <= s.left || s.bottom <= s.top) return;
  StateScope scope(s);
  switch (s.fillType) {
    case kFillSolid:
      SolidFill(s);
      break;
    case kFillHorizontal:
      HorizontalPass(s);
      break;
    case kFillVertical:
      VerticalPass(s);
      break;
    case kFillCircular:
      FillCircular(s);
      break;
    case kFillHorizontalCylinder:
      HorizontalCylinder(s, MiddleRow(s));
      break;
    case kFillVerticalCylinder:
      VerticalCylinder(s, MiddleColumn(s));
      break;
    case kFillCustomCircular:
      FillCustomCircular(s);
      break;
    case kFillCustomHorizontalCylinder:
      HorizontalCylinder(s, s.referenceY >= s.top && s.referenceY < s.bottom ? s.referenceY : MiddleRow(s));
      break;
    case kFillCustomVerticalCylinder:
      VerticalCylinder(s, s.referenceX >= s.left && s.referenceX < s.right ? s.referenceX : MiddleColumn(s));
      break;
    case kFillRectangle:
      RectangleGradient(s);
      break;
    case kFillLinear:
      FillFreeAngle(s, false);
      break;
    case kFillCylinder:
      FillFreeAngle(s, true);
      break;
    case kFillLeftTopCorner:
    case kFillLeftBottomCorner:
    case kFillRightTopCorner:
    case kFillRightBottomCorner:
      CornerGradient(s, s.fillType);
      break;
    case kFillRadial:
      FillRadial(s);
      break;
    case kFillSpiral:
      FillSpiral(s);
      break;
    default:
      break;
  }
}

// Colour A is the displayed foreground and B the background, or the other way round with swap.
void TakeDisplayedColors(FillState& s) {
  const bool swap = s.swap != 0;
  std::memcpy(s.colorA, swap ? DisplayedColors.background : DisplayedColors.foreground, 3);
  std::memcpy(s.colorB, swap ? DisplayedColors.foreground : DisplayedColors.background, 3);
}

void SetRectangle(FillState& s, int left, int top, int right, int bottom) {
  s.left = left;
  s.top = top;
  s.right = right;
  s.bottom = bottom;
}

// Runs the current type through the mask (or none) with the displayed colours. The mask belongs to the
// caller or dies with the fill: the state never keeps it afterwards.
void RunWithDisplayedColors(FillState& s, CSelection* mask) {
  TakeDisplayedColors(s);
  s.mask = mask;
  RunFillType(s);
  s.mask = nullptr;
}

}  // namespace

void FillPicture(CPicture* picture, int x, int y, CSelection* mask, int left, int top, int right, int bottom) {
  if (picture == nullptr || !picture->HasPixels()) return;
  FillState& s = TheFillState;
  s.target = picture;
  s.referenceX = x;
  s.referenceY = y;
  std::unique_ptr<CSelection> grown;
  if (mask == nullptr && x >= 0) {
    // A magic-wand start outside the picture has no region to grow: nothing is filled.
    if (x >= picture->GetWidth() || y < 0 || y >= picture->GetHeight()) return;
    grown = std::make_unique<CSelection>();
    if (grown->Create(picture) == 0) return;
    grown->MagicWand(x, y, Tolerance, nullptr);
    mask = grown.get();
  }
  if (mask != nullptr && left == -1)
    SetRectangle(s, mask->XMin(), mask->YMin(), mask->XMax() + 1, mask->YMax() + 1);
  else if (left != -1)
    SetRectangle(s, left, top, right, bottom);
  RunWithDisplayedColors(s, mask);
}

void FillPictureRect(CPicture* picture, int x, int y, int left, int top, int right, int bottom) {
  if (picture == nullptr || !picture->HasPixels()) return;
  FillState& s = TheFillState;
  s.target = picture;
  s.referenceX = x;
  s.referenceY = y;
  SetRectangle(s, left, top, right, bottom);
  RunWithDisplayedColors(s, nullptr);
}

void FillWholePicture(CPicture* picture, int x, int y) {
  if (picture == nullptr) return;
  FillPictureRect(picture, x, y, 0, 0, picture->GetWidth(), picture->GetHeight());
}
