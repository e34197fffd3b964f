/*
 * Turns a picture into a button by blending four trapezoid sides over its edges. RenderButton
 * takes the border widths from ButtonBorders, shrinks the picture into the rectangle they leave if
 * asked to, and then calls DrawButtonSide for each side. That function marks the side's pixels in
 * a mask and blends the plain or shaded colour into them. The sides come last because they mix
 * with whatever the picture holds by then.
 */
#include "modules/lanyard/webtools/button_render.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "picture/picture.h"
#include "picture/picture_painters.h"
#include "picture/resample.h"
#include "picture/selection.h"

namespace {

// The side's thickness in pixels: percent of the width for Left and Right, of the height for Top and Bottom.
int SideThickness(const ButtonSide& side, int width, int height) {
  const int base = side.side == kSideLeft || side.side == kSideRight ? width : height;
  // Integer division drops the fraction: 10 % of 25 is 2 pixels.
  return side.percent ? base * side.size / 100 : side.size;
}

}  // namespace

// The step count must not be 0; DrawButtonSide passes at least 1.
int InterpolateValue(int a, int b, int step, int steps) {
  return static_cast<int>(std::trunc(a + static_cast<double>(step) * (b - a) / steps));
}

std::array<int, 4> ButtonBorders(const ButtonSettings& settings, int width, int height) {
  std::array<int, 4> borders{};
  for (int i = 0; i < 4; ++i) borders[i] = std::max(0, SideThickness(settings.sides[i], width, height));
  // Borders that would meet or cross are cut so that one row and one column stay inside.
  borders[kSideLeft] = std::min(borders[kSideLeft], width - 1);
  // Left and top are cut first and the opposite side gets the rest: at width 10 with 8 wanted on
  // both, left keeps 8 and right gets 1.
  borders[kSideRight] = std::min(borders[kSideRight], width - 1 - borders[kSideLeft]);
  borders[kSideTop] = std::min(borders[kSideTop], height - 1);
  borders[kSideBottom] = std::min(borders[kSideBottom], height - 1 - borders[kSideTop]);
  return borders;
}

void DrawButtonSide(CPicture* picture, const ButtonSide* side, int l, int t, int r, int b) {
  const int w = picture->GetWidth();
  const int h = picture->GetHeight();
  int corners[4][2];
  switch (side->side) {
    case kSideLeft: corners[0][0] = 0, corners[0][1] = 0, corners[1][0] = l, corners[1][1] = t;
                    corners[2][0] = l, corners[2][1] = b, corners[3][0] = 0, corners[3][1] = h - 1; break;
    case kSideTop: corners[0][0] = 0, corners[0][1] = 0, corners[1][0] = w - 1, corners[1][1] = 0;
                   corners[2][0] = r, corners[2][1] = t, corners[3][0] = l, corners[3][1] = t; break;
    case kSideRight: corners[0][0] = r, corners[0][1] = t, corners[1][0] = w - 1, corners[1][1] = 0;
                     corners[2][0] = w - 1, corners[2][1] = h - 1, corners[3][0] = r, corners[3][1] = b; break;
    default: corners[0][0] = l, corners[0][1] = b, corners[1][0] = r, corners[1][1] = b;
             corners[2][0] = w - 1, corners[2][1] = h - 1, corners[3][0] = 0, corners[3][1] = h - 1; break;
  }
  CSelection mask;
  if (!mask.Create(picture)) return;
  CPolygon polygon;
  // The outline is added as well as the filled region, so edge pixels count as part of the side.
  // Neighbouring sides share the diagonal between outer and inner corner, so pixels there can be
  // blended twice.
  for (int i = 0; i < 4; ++i) {
    const int* from = corners[i];
    const int* to = corners[(i + 1) % 4];
    mask.AddLine(from[0], from[1], to[0], to[1]);
    polygon.AddPoint(from[0], from[1]);
  }
  polygon.CreateRegion();
  polygon.AddToSelection(mask);
  if (mask.IsBoxEmpty()) return;

  const int alpha = (100 - side->transparency) * 255 / 100;
  // Based on the uncut thickness, so a side narrowed by ButtonBorders runs through just part of
  // its shade.
  const int thickness = std::max(1, SideThickness(*side, w, h));
  const bool outerShade = side->side == kSideLeft || side->side == kSideTop;
  // Positions count from the outer edge on the left and top but from the inner edge on the right
  // and bottom. Starting with the shade colour on the first pair and the plain one on the second
  // puts the shade outside on all four; invert swaps this.
  const uint8_t* start = outerShade != static_cast<bool>(side->invert) ? side->shadeColor : side->color;
  const uint8_t* end = start == side->color ? side->shadeColor : side->color;
  const int x0 = std::max(0, mask.XMin()), x1 = std::min(w - 1, mask.XMax());
  const int y0 = std::max(0, mask.YMin()), y1 = std::min(h - 1, mask.YMax());
  for (int y = y0; y <= y1; ++y) {
    const std::span<const uint8_t> bits = mask.MaskRow(y);
    uint8_t* row = picture->GetRow(y);
    for (int x = x0; x <= x1 && x < static_cast<int>(bits.size()); ++x) {
      if (!bits[x]) continue;
      uint8_t target[3] = {side->color[0], side->color[1], side->color[2]};
      if (side->type == 1) {
        const int position = side->side == kSideLeft ? x : side->side == kSideTop ? y
                             : side->side == kSideRight ? x - r : y - b;
        for (int c = 0; c < 3; ++c) {
          target[c] = static_cast<uint8_t>(std::clamp(InterpolateValue(start[c], end[c], position, thickness), 0, 255));
        }
      }
      uint8_t* pixel = row + 3 * x;
      for (int c = 0; c < 3; ++c) {
        // The shift divides by 256 while alpha ends at 255, so an opaque side can miss its colour
        // by one level; alpha 0 leaves the pixel exact.
        const int blended = (256 * pixel[c] + (target[c] - pixel[c]) * alpha) >> 8;
        pixel[c] = static_cast<uint8_t>(std::min(blended, 255));
      }
    }
  }
}

int RenderButton(CPicture* picture, const ButtonSettings* settings) {
  const int w = picture->GetWidth();
  const int h = picture->GetHeight();
  const std::array<int, 4> borders = ButtonBorders(*settings, w, h);
  const int left = borders[kSideLeft], top = borders[kSideTop];
  const int right = w - borders[kSideRight], bottom = h - borders[kSideBottom];
  if (settings->stretch) {
    CPicture copy;
    // Copied before the fill, which would otherwise paint over the picture that is to be shrunk.
    if (!copy.Copy(picture)) return 0;
    if (settings->fillBackground) FillPictureSolidRect(picture, 0, 0, w, h, settings->backgroundColor);
    if (!ResizePictureWithAlpha(&copy, right - left, bottom - top, nullptr)) return 0;
    CopyPictureBlock(picture, left, top, right - left, bottom - top, &copy, 0, 0);
  }
  // Passes the border pixels next to the inner rectangle: with borders of 10 at width 100, columns
  // 9 and 90. A border of 0 gives -1 or the full width, which DrawButtonSide clips.
  for (const ButtonSide& side : settings->sides) DrawButtonSide(picture, &side, left - 1, top - 1, right, bottom);
  return 1;
}
