/*
 * Drives real CVyxPicture widgets with synthetic presses, scroll codes and a worker thread, and
 * checks the layout in View(), the bars and the painted pixels. Tests that need a certain zoom
 * write it into View() and call Redraw(1), since writing it lays nothing out. Zooms are in 256ths,
 * so 256 is 1:1 and 64 a quarter. Small helper classes record what reached the parent, the owner
 * or the paint handler.
 */
#include "vyx/picture_view.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <thread>

#include "testsupport/picture_fixtures.h"
#include "vyx/list_helpers.h"
#include "vyx/listener.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/view_scroll_bars.h"
#include "vyx/vyx_window.h"
#include "vyx/zoom_view_drawing.h"

namespace picture_view_tests {

namespace {

class PictureViewTest : public ::testing::Test {
 protected:
  // Qt needs an application before a widget is made, so that call comes first.
  void SetUp() override {
    TestApplication();
    InitThemeColors(0);
  }
};

// Records what each paint was asked to cover.
class CRecordingView : public CVyxPicture {
 public:
  using CVyxPicture::CVyxPicture;
  std::vector<QRegion> painted;

 protected:
  void paintEvent(QPaintEvent* event) override {
    painted.push_back(event->region());
    CVyxPicture::paintEvent(event);
  }
};

// Serves as the view's parent: a press the view ignores is passed up by Qt and counted here.
class CPressRecorder : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class CPictureListener : public CVyxListener {
 public:
  int changes = 0;
  void OnPictureChanged(QWidget*) override { ++changes; }
};

// Sent directly, so the press has been handled, and passed to the parent if ignored, before this
// returns.
void Press(QWidget* widget, QPoint at, Qt::MouseButton button) {
  QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Rows hold three bytes a pixel, in the order blue, green, red.
QRgb PicturePixel(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return qRgb(p[2], p[1], p[0]);
}

TEST_F(PictureViewTest, ClicksZoomOrReachTheHandlerAndBesideThePictureGoToTheWindowBelow) {
  CPressRecorder parent;
  parent.resize(400, 300);
  CVyxPicture view(&parent);
  view.framed = 0;
  view.setGeometry(0, 0, 300, 200);
  CPicture picture;
  testsupport::FillPattern(picture, 100, 50, false);
  view.SetPicture(&picture, 0, 1);
  EXPECT_EQ(view.View().zoom, 256);
  // Centred at 1:1: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75. The press at (10, 10) misses
  // this rectangle, those at (150, 100) hit the picture at both zooms.
  EXPECT_EQ(view.View().target, (WinRect{100, 75, 200, 125}));
  EXPECT_FALSE(view.HorizontalBar()->isVisibleTo(&view));

  Press(&view, QPoint(10, 10), Qt::LeftButton);
  EXPECT_EQ(parent.presses, 1);
  EXPECT_EQ(view.View().zoom, 256);

  Press(&view, QPoint(150, 100), Qt::LeftButton);
  EXPECT_EQ(view.View().zoom, 512);
  Press(&view, QPoint(150, 100), Qt::RightButton);
  EXPECT_EQ(view.View().zoom, 256);
  EXPECT_EQ(parent.presses, 1);

  view.ZoomInCenter();
  EXPECT_EQ(view.View().zoom, 512);
  view.ZoomOutCenter();
  EXPECT_EQ(view.View().zoom, 256);

  std::vector<std::array<int, 4>> clicks;
  view.clickHandler = [&](int px, int py, int left, int right) { clicks.push_back({px, py, left, right}); };
  Press(&view, QPoint(150, 100), Qt::RightButton);
  EXPECT_EQ(view.View().zoom, 256);
  ASSERT_EQ(clicks.size(), 1u);
  // The client point less the target's corner: 150 - 100 = 50 and 100 - 75 = 25. The zoom stayed
  // as it was because the handler took the click.
  EXPECT_EQ(clicks[0], (std::array<int, 4>{50, 25, 0, 1}));
}

TEST_F(PictureViewTest, ANewSizeResetsAndFitsTheSameSizeKeepsZoomAndScroll) {
  CVyxPicture view;
  view.resize(206, 106);  // a 200 x 100 client inside the frame
  CPictureListener listener;
  view.owner = &listener;
  CPicture big;
  big.Create(1600, 800);
  view.SetPicture(&big, 1, 1);
  EXPECT_EQ(view.View().zoom, 32);  // fitted by halving to 1/8
  EXPECT_EQ(listener.changes, 1);

  view.View().zoom = 256;
  view.Redraw(1);
  view.OnHScroll(kScrollThumbPosition, 300);
  EXPECT_EQ(view.View().scrollX, 300);
  CPicture same;
  same.Create(1600, 800);
  view.ShowPicture(&same, 0);
  EXPECT_EQ(view.View().zoom, 256);
  EXPECT_EQ(view.View().scrollX, 300);
  EXPECT_EQ(view.Picture(), &same);

  CPicture other;
  other.Create(400, 100);
  view.ShowPicture(&other, 0);
  // One halving brings 400 x 100 to 200 x 50, which fits.
  EXPECT_EQ(view.View().zoom, 128);  // reset and fitted again, halving kept
  EXPECT_EQ(view.View().scrollX, 0);
  view.ShowPicture(nullptr, 0);
  EXPECT_EQ(view.Picture(), nullptr);
  // SetPicture once and ShowPicture three times, the null one included; Redraw and scrolling tell
  // the owner nothing.
  EXPECT_EQ(listener.changes, 4);
}

TEST_F(PictureViewTest, ScrollBarsAppearOnlyWhenNeededAndStepByTheZoom) {
  CVyxPicture view;
  view.framed = 0;
  view.resize(300, 200);
  CPicture picture;
  picture.Create(2000, 1000);
  view.SetPicture(&picture, 0, 1);
  EXPECT_FALSE(view.HorizontalBar()->isVisibleTo(&view));  // fitted: nothing to scroll
  // A quarter of 2000 x 1000 is 500 x 250, too large for 300 x 200 both ways, so both bars come
  // up.
  view.View().zoom = 64;
  view.Redraw(1);
  ASSERT_TRUE(view.HorizontalBar()->isVisibleTo(&view));
  ASSERT_TRUE(view.VerticalBar()->isVisibleTo(&view));
  // The client area gives way to the bars.
  EXPECT_EQ(view.View().client.right, 300 - view.VerticalBar()->width());
  EXPECT_EQ(view.View().client.bottom, 200 - view.HorizontalBar()->height());

  view.OnHScroll(kScrollThumbPosition, 13);
  EXPECT_EQ(view.View().scrollX, 12);  // rounded down to the 4-pixel step
  EXPECT_EQ(view.HorizontalBar()->value(), 13);
  view.OnHScroll(kScrollLineDown, 0);
  // A line moves the bar by the step from its own 13, not from the rounded 12; 17 then rounds to a
  // scroll of 16.
  EXPECT_EQ(view.HorizontalBar()->value(), 17);
  EXPECT_EQ(view.View().scrollX, 16);
  view.OnVScroll(kScrollPageDown, 0);
  EXPECT_EQ(view.View().scrollY, 8);  // 10, rounded down to the step
  view.OnHScroll(kScrollThumbPosition, 100000);
  EXPECT_EQ(view.HorizontalBar()->value(), view.HorizontalBar()->maximum());
  EXPECT_EQ(view.View().source.right, 2000);
  // Triggering the bar itself goes the same way.
  view.HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(view.HorizontalBar()->value(), view.HorizontalBar()->maximum() - 4);
}

TEST_F(PictureViewTest, AnotherWindowsBarsServeTheViewAndAreAlwaysSet) {
  QWidget owner;
  QScrollBar across(Qt::Horizontal, &owner);
  QScrollBar down(Qt::Vertical, &owner);
  CVyxPicture view(&owner);
  view.framed = 0;
  view.resize(200, 100);
  view.SetScrollOwner(&across, &down);
  // The owning window has to pass its bar's actions on; the vertical bar is not triggered in this
  // test and stays unconnected.
  ConnectScrollBar(&across, &owner, [&view](int code, int position) { view.OnHScroll(code, position); });
  CPicture picture;
  picture.Create(1000, 50);
  view.SetPicture(&picture, 0, 1);
  view.View().zoom = 256;
  view.Redraw(1);
  // The view's own bars stay hidden; the owner's show the view, even down where nothing scrolls.
  EXPECT_EQ(view.HorizontalBar(), &across);
  EXPECT_EQ(view.ClientRect(), QRect(0, 0, 200, 100));
  EXPECT_EQ(across.maximum(), 1000 - 200 + 1);
  EXPECT_EQ(across.pageStep(), 200);
  // The page is the picture's 50 rows, not the view's 100.
  EXPECT_EQ(down.pageStep(), 50);
  // Qt's own page would be the 200 of pageStep; the view moves by its fixed 10 instead, and the
  // bar has to end there too.
  across.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view.View().scrollX, 10);
  EXPECT_EQ(across.value(), 10);
}

TEST_F(PictureViewTest, ScrollingAtOneToOnePaintsOnlyTheUncoveredStripWithTheSamePixels) {
  CRecordingView view;
  view.resize(406, 306);
  CPicture picture;
  testsupport::FillPattern(picture, 4000, 3000, false);
  view.SetPicture(&picture, 0, 1);
  view.View().zoom = 256;
  view.Redraw(1);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // The first paints are worked off here, so the recordings below hold just what each scroll
  // caused.
  QApplication::processEvents();
  const QRect visible = view.View().visible.ToQRect() & view.ClientRect().adjusted(3, 3, -3, -3);

  view.painted.clear();
  view.OnHScroll(kScrollThumbPosition, 50);
  QApplication::processEvents();
  ASSERT_EQ(view.painted.size(), 1u);
  // QRect::right() is the last column inside, so right - 49 with a width of 50 covers the last 50
  // columns, those a scroll by 50 uncovers.
  EXPECT_EQ(view.painted[0], QRegion(QRect(visible.right() - 49, visible.top(), 50, visible.height())));

  view.painted.clear();
  view.OnVScroll(kScrollThumbPosition, 20);
  QApplication::processEvents();
  ASSERT_EQ(view.painted.size(), 1u);
  EXPECT_EQ(view.painted[0], QRegion(QRect(visible.left(), visible.bottom() - 19, visible.width(), 20)));

  // What is on the screen is what a full repaint draws.
  const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage full = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), full.size());
  EXPECT_EQ(shown, full);
  // Scrolled by (50, 20), a point shows the picture pixel at its distance from the target's corner
  // plus that scroll.
  const QPoint inside = visible.topLeft();
  EXPECT_EQ(full.pixel(inside), PicturePixel(picture, 50 + inside.x() - view.View().target.left,
                                             20 + inside.y() - view.View().target.top));
}

TEST_F(PictureViewTest, AZoomedPaintMapsPixelsAsClicksDoAndFillsTheSurroundWithTheChecker) {
  CVyxPicture view;
  view.framed = 0;
  view.resize(300, 200);
  CPicture picture;
  testsupport::FillPattern(picture, 40, 30, false);
  view.SetPicture(&picture, 0, 1);
  view.View().zoom = 768;
  view.Redraw(1);
  const QImage image = view.grab().toImage();
  const WinRect& visible = view.View().visible;
  // At three times the size, the last point, 100 across and 37 down, is the middle of the 3 x 3
  // block of picture pixel (33, 12).
  for (const QPoint at : {QPoint(visible.left, visible.top), QPoint(visible.right - 1, visible.bottom - 1),
                          QPoint(visible.left + 100, visible.top + 37)}) {
    int px = 0, py = 0;
    ASSERT_EQ(MapClientToPicture(&view.View(), at.x(), at.y(), &px, &py), 1);
    EXPECT_EQ(image.pixel(at), PicturePixel(picture, px, py));
  }
  // Of the three samples, the one with an even x + y is black and the two with an odd sum are
  // teal.
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 128, 128));
  EXPECT_EQ(image.pixel(299, 198), qRgb(0, 128, 128));
}

TEST_F(PictureViewTest, APreviewPassFromTheWorkerIsShownFromItsCopy) {
  CVyxPicture view;
  view.framed = 0;
  view.resize(100, 100);
  CPicture work;
  work.Create(50, 50);
  view.SetPicture(&work, 0, 1);
  std::thread worker([&] {
    for (int y = 0; y < 50; ++y) std::fill(work.GetRow(y), work.GetRow(y) + 150, uint8_t{200});
    view.DrawPreviewPass(work);
    for (int y = 0; y < 50; ++y) std::fill(work.GetRow(y), work.GetRow(y) + 150, uint8_t{10});  // the next pass
  });
  // Joined before events are processed: the work picture already holds 10 when the view paints, so
  // 200 can come from the copy alone.
  worker.join();
  QApplication::processEvents();
  EXPECT_EQ(view.grab().toImage().pixel(50, 50), qRgb(200, 200, 200));
  // Showing the picture again leaves the copy behind.
  view.ShowPicture(&work, 0);
  EXPECT_EQ(view.grab().toImage().pixel(50, 50), qRgb(10, 10, 10));
}

}  // namespace

}  // namespace picture_view_tests
