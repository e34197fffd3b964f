/*
 * Works out which part of a picture shows in a client rectangle, where it lands and how the scroll
 * bars stand. Zoom is fixed point, 256 being full size. Fitting and zooming at a point only choose
 * a new zoom and scroll position, then run the layout, which handles each axis alone and writes
 * the corrected scroll back into the view. Mapping a point relies on the visible rectangle and
 * scroll left by the last layout.
 */
#include "vyx/zoom_view.h"

#include <algorithm>

#include "picture/picture.h"

namespace {

struct AxisLayout {
  int sourceLo = 0;
  int sourceHi = 0;
  int targetLo = 0;
  int targetHi = 0;
  bool needed = false;
};

// One axis of the layout; `scroll` is read and written back.
AxisLayout LayoutAxis(int clientLo, int clientHi, int pictureSize, int zoom, bool centre, int16_t* scroll) {
  AxisLayout axis;
  const int clientSize = clientHi - clientLo;
  const int zoomedSize = static_cast<int>((static_cast<int64_t>(zoom) * pictureSize) >> 8);
  if (zoomedSize < clientSize) {
    axis.sourceHi = pictureSize;
    // Half the zoomed size is taken from the client's middle: 100 pixels at zoom 128 in a client 0
    // to 200 wide land at 100 - 25 = 75, ending at 125.
    axis.targetLo = clientLo + (clientSize >> 1) - static_cast<int>((static_cast<int64_t>(zoom) * pictureSize) >> 9);
    axis.targetHi = axis.targetLo + zoomedSize;
    *scroll = 0;
    return axis;
  }
  axis.needed = true;
  const int span = static_cast<int>(static_cast<int64_t>(clientSize) * 256 / zoom);
  axis.sourceLo = *scroll;
  // The extra source pixel covers what the division cut off, so the target may overhang the client
  // until the visible rectangle clips it.
  axis.sourceHi = *scroll + span + 1;
  if (centre) {
    // Capping the shift at the scroll position keeps the source from starting before 0.
    const int half = std::min((span + 1) >> 1, static_cast<int>(*scroll));
    axis.sourceLo -= half;
    axis.sourceHi -= half;
  }
  if (axis.sourceHi > pictureSize) {
    axis.sourceHi = pictureSize;
    axis.sourceLo = pictureSize - span + 1;
  }
  axis.targetLo = clientLo;
  axis.targetHi = clientLo + static_cast<int>((static_cast<int64_t>(axis.sourceHi - axis.sourceLo) * zoom) >> 8);
  *scroll = static_cast<int16_t>(axis.sourceLo);
  return axis;
}

ScrollInfo AxisScrollInfo(int pictureSize, int visibleSize, int zoom, int position) {
  // The visible length is turned back into picture pixels, the unit of the range and position: 300
  // at zoom 512 gives 150.
  return {0, pictureSize, static_cast<int>(static_cast<int64_t>(visibleSize) * 256 / zoom), position};
}

}  // namespace

int LayoutZoomView(ZoomView* view, bool centreOnPosition) {
  if (view == nullptr || view->picture == nullptr || view->zoom <= 0) return 0;
  const int width = view->picture->GetWidth();
  const int height = view->picture->GetHeight();
  const int zoom = view->zoom;
  const WinRect& client = view->client;
  const AxisLayout across = LayoutAxis(client.left, client.right, width, zoom, centreOnPosition, &view->scrollX);
  const AxisLayout down = LayoutAxis(client.top, client.bottom, height, zoom, centreOnPosition, &view->scrollY);
  view->source = {across.sourceLo, down.sourceLo, across.sourceHi, down.sourceHi};
  view->target = {across.targetLo, down.targetLo, across.targetHi, down.targetHi};
  view->horizontalNeeded = across.needed ? 1 : 0;
  view->verticalNeeded = down.needed ? 1 : 0;

  const WinRect& t = view->target;
  view->visible = {std::max(t.left, client.left), std::max(t.top, client.top), std::min(t.right, client.right),
                   std::min(t.bottom, client.bottom)};
  const WinRect& v = view->visible;
  view->surround =
      (v.left > client.left || v.top > client.top || v.right < client.right || v.bottom < client.bottom) ? 1 : 0;

  view->horizontal = AxisScrollInfo(width, v.Width(), zoom, view->scrollX);
  view->vertical = AxisScrollInfo(height, v.Height(), zoom, view->scrollY);
  // Below full size one step covers about one screen pixel: 4 picture pixels at zoom 64.
  const int16_t step = static_cast<int16_t>(zoom >= 256 ? 1 : 256 / zoom);
  view->stepX = step;
  view->stepY = step;
  return 1;
}

namespace {

// Never enlarges: 1000 into 300 goes 1, 0.5, 0.25. The client size must be positive, or the loop
// has no size to reach; the caller checks this first.
double HalvingScale(int pictureSize, int clientSize) {
  double scale = 1.0;
  while (scale * pictureSize > clientSize) scale /= 2;
  return scale;
}

}  // namespace

int UpdateZoomView(ZoomView* view, bool fit, bool halving) {
  if (view == nullptr) return 0;
  if (fit && view->picture != nullptr) {
    const int cw = view->client.Width();
    const int ch = view->client.Height();
    if (cw < 1 || ch < 1) return 0;
    const int pw = view->picture->GetWidth();
    const int ph = view->picture->GetHeight();
    if (pw > 0 && ph > 0) {
      const double sx = halving ? HalvingScale(pw, cw) : static_cast<double>(cw) / pw;
      const double sy = halving ? HalvingScale(ph, ch) : static_cast<double>(ch) / ph;
      // The tighter axis decides, so both fit unless the lower limit takes over. A 1000 x 500
      // picture in 300 x 300 gives 0.3, cut to zoom 76.
      const double scale = std::max(std::min(sx, sy), kSmallestFitScale);
      view->zoom = static_cast<int>(scale * 256);
    }
  }
  return LayoutZoomView(view, view->centreOnPosition != 0);
}

// Leaves px and py unwritten when it returns 0. At zoom 512 and scroll 10, a point 7 pixels in
// maps to 10 + 3 = 13.
int MapClientToPicture(const ZoomView* view, int x, int y, int* px, int* py) {
  if (view == nullptr || view->zoom <= 0 || !view->visible.Contains(x, y)) return 0;
  *px = view->scrollX + (x - view->visible.left) * 256 / view->zoom;
  *py = view->scrollY + (y - view->visible.top) * 256 / view->zoom;
  return 1;
}

int ZoomAtPoint(ZoomView* view, int x, int y, double factor) {
  if (view == nullptr || view->zoom <= 0) return 0;
  const double next = view->zoom * factor;
  if (!(next > kZoomFloor && next < kZoomCeiling) || !view->visible.Contains(x, y)) return 0;
  // The point must be converted with the old zoom, before it changes below.
  view->scrollX = static_cast<int16_t>(view->scrollX + (x - view->visible.left) * 256 / view->zoom);
  view->scrollY = static_cast<int16_t>(view->scrollY + (y - view->visible.top) * 256 / view->zoom);
  view->zoom = factor == 2.0 ? view->zoom * 2 : view->zoom >> 1;
  const uint8_t centre = view->centreOnPosition;
  // Centring is forced for this one layout, so the chosen point moves to the middle where the
  // picture's edges allow. With a client 100 wide, scroll 150 and new zoom 512, the source becomes
  // 125 to 176.
  view->centreOnPosition = 1;
  UpdateZoomView(view, false, true);
  view->centreOnPosition = centre;
  return 1;
}
