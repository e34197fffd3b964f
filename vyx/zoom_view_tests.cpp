/*
 * These tests build a picture and a view in memory, run the layout, fit and zoom functions on
 * them, and compare the resulting rectangles, scroll values and zooms with numbers worked out by
 * hand. Clicking and zooming at a point read the rectangles of the last layout, so the tests lay
 * the view out again after setting a zoom directly. The last test paints into an image and checks
 * its pixels.
 */
#include "vyx/zoom_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "picture/picture.h"
#include "vyx/zoom_view_drawing.h"

namespace {

// The view points at the picture held beside it, so a copied Laid would still refer to the first
// one's picture. The constructor only sets inputs: the derived fields keep their defaults until a
// layout runs.
struct Laid {
  CPicture picture;
  ZoomView view;
  Laid(int pw, int ph, int cw, int ch, int zoom = 256) {
    picture.Create(pw, ph);
    view.picture = &picture;
    view.client = {0, 0, cw, ch};
    view.zoom = zoom;
  }
};

TEST(ZoomView, SmallPictureIsCentredWithSurroundAndNoScrolling) {
  Laid laid(100, 50, 300, 200);
  ASSERT_EQ(LayoutZoomView(&laid.view, false), 1);
  // Half the spare room goes on each side: (300 - 100) / 2 = 100 across and (200 - 50) / 2 = 75
  // down.
  EXPECT_EQ(laid.view.target, (WinRect{100, 75, 200, 125}));
  EXPECT_EQ(laid.view.visible, laid.view.target);
  EXPECT_EQ(laid.view.source, (WinRect{0, 0, 100, 50}));
  EXPECT_EQ(laid.view.surround, 1);
  EXPECT_EQ(laid.view.horizontalNeeded, 0);
  EXPECT_EQ(laid.view.verticalNeeded, 0);
}

TEST(ZoomView, LayoutWithoutPictureChangesNothing) {
  ZoomView view;
  view.client = {0, 0, 10, 10};
  view.scrollX = 7;
  EXPECT_EQ(LayoutZoomView(&view, false), 0);
  EXPECT_EQ(UpdateZoomView(&view, true, true), 0);
  EXPECT_EQ(view.scrollX, 7);
  EXPECT_EQ(view.zoom, 256);
}

TEST(ZoomView, FitChoosesHalvingOrExactRatioNeverBelowOneThirtySecond) {
  struct Case {
    int pw, ph, cw, ch;
    bool halving;
    int zoom;
  } cases[] = {
      {100, 50, 300, 200, true, 256},    // already fits: stays 1:1
      {100, 50, 300, 200, false, 768},   // enlarged by min(3, 4)
      {2000, 1000, 300, 200, true, 32},  // 1/8 both ways
      {30000, 10, 300, 200, true, 8},    // would need 1/128: held at 1/32
      {1000, 100, 250, 400, false, 64},  // exact ratio 0.25
  };
  // Halving stops at the first scale where both sides fit: 2000 pixels become 1000, 500, then 250,
  // which is within 300, so the zoom is 256 / 8 = 32.
  for (const Case& c : cases) {
    Laid laid(c.pw, c.ph, c.cw, c.ch);
    UpdateZoomView(&laid.view, true, c.halving);
    EXPECT_EQ(laid.view.zoom, c.zoom) << c.pw << "x" << c.ph << " in " << c.cw << "x" << c.ch;
  }
}

TEST(ZoomView, FitIntoAnEmptyClientChangesNothing) {
  Laid laid(2000, 1000, 0, 200);
  laid.view.zoom = 512;
  EXPECT_EQ(UpdateZoomView(&laid.view, true, true), 0);
  EXPECT_EQ(laid.view.zoom, 512);
  // No layout ran before the call, so a null target shows that the refused fit did not go on to
  // lay the view out.
  EXPECT_TRUE(laid.view.target.IsNull());
}

TEST(ZoomView, LargePictureScrollsAndClampsAtTheEnd) {
  Laid laid(1000, 800, 200, 100);
  laid.view.scrollX = 100;
  laid.view.scrollY = 10;
  LayoutZoomView(&laid.view, false);
  EXPECT_EQ(laid.view.horizontalNeeded, 1);
  EXPECT_EQ(laid.view.source, (WinRect{100, 10, 301, 111}));  // one pixel more than the span
  EXPECT_EQ(laid.view.visible, (WinRect{0, 0, 200, 100}));
  EXPECT_EQ(laid.view.surround, 0);
  EXPECT_EQ(laid.view.horizontal, (ScrollInfo{0, 1000, 200, 100}));
  EXPECT_EQ(laid.view.vertical, (ScrollInfo{0, 800, 100, 10}));

  // Starting at 950 would leave only 50 columns for a 200-pixel client, so the layout moves the
  // start back and writes it to scrollX as well. The 199 columns from 801 to 1000 then end the
  // target at 199.
  laid.view.scrollX = 950;  // past the last page
  LayoutZoomView(&laid.view, false);
  EXPECT_EQ(laid.view.source.right, 1000);
  EXPECT_EQ(laid.view.source.left, 801);  // pw - span + 1
  EXPECT_EQ(laid.view.scrollX, 801);
  EXPECT_EQ(laid.view.target.right, 199);
}

TEST(ZoomView, StepsFollowTheZoomBelowOneToOne) {
  Laid laid(1000, 1000, 100, 100, 64);
  LayoutZoomView(&laid.view, false);
  // One line scroll covers 256 / 64 = 4 picture pixels. At zoom 512 the same division gives 0, and
  // the step is held at 1 so that scrolling still moves.
  EXPECT_EQ(laid.view.stepX, 4);
  EXPECT_EQ(laid.view.stepY, 4);
  laid.view.zoom = 512;
  LayoutZoomView(&laid.view, false);
  EXPECT_EQ(laid.view.stepX, 1);
}

TEST(ZoomView, ClicksMapToPictureOnlyInsideTheVisiblePart) {
  Laid laid(100, 50, 300, 200, 512);
  LayoutZoomView(&laid.view, false);
  // 200 x 100 on screen, centred: visible (50, 50)-(250, 150).
  int px = -1, py = -1;
  EXPECT_EQ(MapClientToPicture(&laid.view, 50, 50, &px, &py), 1);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  // The last visible pixel is 199 across and 99 down from the target's corner; times 256 / 512
  // that is 99 and 49, the picture's last column and row. The right edge, 250, is already outside.
  EXPECT_EQ(MapClientToPicture(&laid.view, 249, 149, &px, &py), 1);
  EXPECT_EQ(px, 99);
  EXPECT_EQ(py, 49);
  EXPECT_EQ(MapClientToPicture(&laid.view, 250, 100, &px, &py), 0);
  EXPECT_EQ(MapClientToPicture(&laid.view, 49, 100, &px, &py), 0);
}

TEST(ZoomView, ZoomStepsStopAtTheLimits) {
  Laid laid(4000, 4000, 200, 200, 4096);
  LayoutZoomView(&laid.view, false);
  EXPECT_EQ(ZoomAtPoint(&laid.view, 10, 10, 2.0), 0);  // 8192 is not below 8192
  EXPECT_EQ(laid.view.zoom, 4096);
  laid.view.zoom = 16;
  LayoutZoomView(&laid.view, false);
  // The point is taken from the visible rectangle, so the refusal can only come from the zoom
  // limit.
  EXPECT_EQ(ZoomAtPoint(&laid.view, laid.view.visible.left, laid.view.visible.top, 0.5), 0);  // 8 is not above 8
  EXPECT_EQ(laid.view.zoom, 16);
  laid.view.zoom = 2048;
  LayoutZoomView(&laid.view, false);
  EXPECT_EQ(ZoomAtPoint(&laid.view, 300, 10, 2.0), 0);  // outside the visible part
  EXPECT_EQ(ZoomAtPoint(&laid.view, 10, 10, 2.0), 1);
  EXPECT_EQ(laid.view.zoom, 4096);
}

TEST(ZoomView, ZoomingInCentresTheClickedPixel) {
  Laid laid(1000, 1000, 200, 200, 256);
  laid.view.scrollX = 100;
  laid.view.scrollY = 300;
  LayoutZoomView(&laid.view, false);
  ASSERT_EQ(ZoomAtPoint(&laid.view, 150, 40, 2.0), 1);  // picture pixel (250, 340)
  EXPECT_EQ(laid.view.zoom, 512);
  int px = 0, py = 0;
  // At zoom 512 the 200-pixel client spans 100 picture pixels, so its middle lies 50 past the
  // source corner: 200 + 50 = 250 and 290 + 50 = 340.
  ASSERT_EQ(MapClientToPicture(&laid.view, 100, 100, &px, &py), 1);
  EXPECT_EQ(px, 250);
  EXPECT_EQ(py, 340);
  EXPECT_EQ(laid.view.centreOnPosition, 0);  // centring held only for the one call
  // Any factor other than 2 halves.
  ASSERT_EQ(ZoomAtPoint(&laid.view, 100, 100, 0.75), 1);
  EXPECT_EQ(laid.view.zoom, 256);
}

// The checker around a small picture is painted part by part (no screen-sized picture behind it): any
// strip shows the pixels the whole would, black where x + y is even.
TEST(ZoomViewDrawing, TheCheckerPaintsAnyStripAsTheWholeWould) {
  QImage image(9, 6, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  QPainter painter(&image);
  FillChecker(painter, QRect(0, 0, 9, 2));
  // This strip starts at an odd column: pixel (3, 2) has an odd sum and must be light, while a
  // tile anchored at the strip's own corner would make it black. The three strips together cover
  // the image, and any gap would show as white.
  FillChecker(painter, QRect(3, 2, 6, 4));
  FillChecker(painter, QRect(0, 2, 3, 4));
  painter.end();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      EXPECT_EQ(image.pixel(x, y), (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(0, 128, 128)) << x << "," << y;
}

}  // namespace
