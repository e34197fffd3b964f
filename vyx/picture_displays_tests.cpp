// The picture part, the picture preview and the full-screen viewer.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "engine/brush_dabs.h"
#include "testsupport/picture_fixtures.h"
#include "vyx/full_screen_dlg.h"
#include "vyx/list_helpers.h"
#include "vyx/picture_part.h"
#include "vyx/picture_preview.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/vyx_window.h"

namespace {

// Puts the application, the theme colours and the viewer's two bar flags into a known state before
// each test. The flags are static members, so a bar left showing by one viewer would otherwise
// still count for the next.
class PictureDisplaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    InitThemeColors(0);
    CFullScreenDlg::horizontalBarShown = 0;
    CFullScreenDlg::verticalBarShown = 0;
  }
};

// Reads a picture's blue, green, red bytes as an opaque QRgb, so that it compares directly with a
// pixel of a grabbed widget.
QRgb PicturePixel(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return qRgb(p[2], p[1], p[0]);
}

// Anchors count row by row through a three by three grid, 0 at the top left and 8 at the bottom
// right. For a 40 by 30 part of the 100 by 80 picture, anchor 8 starts at 100 - 40 = 60 and 80 -
// 30 = 50, and anchor 4 at half of that, 30 and 25. Sizes beyond the picture are cut to it: 120
// wide becomes 100, 90 high becomes 80.
TEST(PicturePart, AnchorsPlaceThePartInsideThePicture) {
  struct Case {
    int anchor, w, h;
    WinRect part;
  } cases[] = {
      {8, 40, 30, {60, 50, 100, 80}}, {4, 40, 30, {30, 25, 70, 55}}, {0, 120, 30, {0, 0, 100, 30}},
      {2, 40, 30, {60, 0, 100, 30}},  {6, 40, 90, {0, 0, 40, 80}},   {5, 100, 80, {0, 0, 100, 80}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PicturePartAt(c.anchor, 100, 80, c.w, c.h), c.part) << "anchor " << c.anchor;
}

TEST_F(PictureDisplaysTest, ThePartIsStretchedOverTheFramedControl) {
  CPicture picture;
  testsupport::FillPattern(picture, 100, 80, false);
  CVyxPicturePart part;
  // The frame takes three pixels on each side: 26 - 2 * 3 = 20.
  part.resize(26, 26);  // 20 x 20 inside the frame
  part.SetPart(8, &picture, 10, 10, 7);
  EXPECT_EQ(part.Value(), 7);
  EXPECT_EQ(part.Part(), (WinRect{90, 70, 100, 80}));
  const QImage image = part.grab().toImage();
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));  // the black inner frame line
  // Ten picture pixels cover twenty, so picture pixel k fills widget pixels 3 + 2k and 4 + 2k. The
  // check takes the second column and the first row of each doubled pixel.
  for (int k : {0, 4, 9}) EXPECT_EQ(image.pixel(3 + 2 * k + 1, 3 + 2 * k), PicturePixel(picture, 90 + k, 70 + k));
  part.SetPart(0, nullptr, 10, 10, 0);
  EXPECT_EQ(part.grab().toImage().pixel(12, 12), qRgb(0, 0, 0));
}

// The margins are (30 - 10) / 2 = 10 and (20 - 10) / 2 = 5, so the picture covers columns 10 to 19
// and rows 5 to 14. The pixels just outside must show the surround.
TEST_F(PictureDisplaysTest, ThePreviewCentresThePictureOneToOneOnItsSurround) {
  CPicture picture;
  testsupport::FillPattern(picture, 10, 10, false);
  CPicturePreview preview;
  preview.resize(30, 20);
  // The preview gets a plain pointer; the picture is declared first and so outlives it.
  preview.picture = &picture;
  preview.surroundColor = QColor(1, 2, 3);
  const QImage image = preview.grab().toImage();
  EXPECT_EQ(image.pixel(10, 5), PicturePixel(picture, 0, 0));
  EXPECT_EQ(image.pixel(19, 14), PicturePixel(picture, 9, 9));
  EXPECT_EQ(image.pixel(9, 5), qRgb(1, 2, 3));
  EXPECT_EQ(image.pixel(20, 14), qRgb(1, 2, 3));
  EXPECT_EQ(image.pixel(10, 15), qRgb(1, 2, 3));
}

TEST_F(PictureDisplaysTest, ABrushShowsItsAlphaShapeInTheTwoColours) {
  CPaintBrush brush;
  brush.SetShape(12, 12, 50, 0);
  CPicturePreview preview;
  preview.resize(20, 20);
  preview.SetAlphaPicture(nullptr, Qt::red, Qt::blue, true);
  EXPECT_EQ(preview.picture, nullptr);
  preview.SetAlphaPicture(&brush, QColor(255, 0, 0), QColor(0, 0, 255), true);
  EXPECT_EQ(preview.picture, &brush);
  // The brush itself is recoloured: opaque centre in the shape colour, clear corner in the background.
  EXPECT_EQ(PicturePixel(brush, 6, 6), qRgb(255, 0, 0));
  EXPECT_EQ(PicturePixel(brush, 0, 0), qRgb(0, 0, 255));
  const QImage image = preview.grab().toImage();
  // The 12 by 12 brush starts at (20 - 12) / 2 = 4, so this is brush pixel 6, 6. Pixel 1, 1 lies
  // outside the brush, where the surround has the background colour too.
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
}

// Sends the move straight to the widget, without the real pointer. sendEvent returns after the
// event is handled, so the result can be checked at once.
void MoveTo(QWidget* widget, QPoint at) {
  QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST_F(PictureDisplaysTest, FullScreenBarsShowNearTheEdgesOnlyForAPictureThatNeedsThem) {
  CPicture tall;
  // Much taller than the screen but narrow enough to fit across, so only the vertical bar has
  // something to scroll.
  tall.Create(100, 5000);
  CFullScreenDlg viewer(&tall, QBrush(Qt::darkGray));
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  const int w = viewer.width();
  const int h = viewer.height();
  EXPECT_FALSE(viewer.VerticalBar()->isVisible());
  // 29 pixels from the edge shows the bar, exactly 30 keeps it as it is and 31 hides it.
  MoveTo(&viewer, QPoint(w - 29, h / 2));
  EXPECT_TRUE(viewer.VerticalBar()->isVisible());
  EXPECT_FALSE(viewer.HorizontalBar()->isVisible());  // nothing to scroll across
  MoveTo(&viewer, QPoint(w - 30, h / 2));
  EXPECT_TRUE(viewer.VerticalBar()->isVisible());  // exactly 30 changes nothing
  MoveTo(&viewer, QPoint(w - 31, h / 2));
  EXPECT_FALSE(viewer.VerticalBar()->isVisible());
  MoveTo(&viewer, QPoint(w / 2, h - 5));
  EXPECT_FALSE(viewer.HorizontalBar()->isVisible());
  viewer.close();

  CPicture small;
  small.Create(50, 50);
  CFullScreenDlg fits(&small, QBrush(Qt::darkGray));
  fits.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fits));
  // The corner is near both edges, yet a picture that fits needs neither bar.
  MoveTo(&fits, QPoint(fits.width() - 1, fits.height() - 1));
  EXPECT_FALSE(fits.VerticalBar()->isVisible());
  EXPECT_FALSE(fits.HorizontalBar()->isVisible());
  // A smaller picture sits centred on the surround brush.
  const QImage image = fits.grab().toImage();
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::darkGray).rgb());
  EXPECT_EQ(image.pixel(fits.width() / 2, fits.height() / 2), qRgb(0, 0, 0));
}

// Without a window manager the maximised state does nothing: the viewer must cover the screen itself.
TEST_F(PictureDisplaysTest, FullScreenCoversTheScreenWithoutAWindowManagersHelp) {
  CPicture picture;
  picture.Create(10, 10);
  CFullScreenDlg viewer(&picture, QBrush(Qt::black));
  // Checked without calling show: the constructor alone must set the geometry.
  EXPECT_EQ(viewer.geometry(), QGuiApplication::primaryScreen()->geometry());
}

TEST_F(PictureDisplaysTest, FullScreenScrollsByLinesPagesAndThumbAndIgnoresOtherCodes) {
  CPicture picture;
  testsupport::FillPattern(picture, 3000, 2500, false);
  CFullScreenDlg viewer(&picture, QBrush(Qt::black));
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  viewer.OnHScroll(kScrollPageDown, 0);
  EXPECT_EQ(viewer.ScrollX(), 20);
  viewer.OnHScroll(kScrollLineUp, 0);
  EXPECT_EQ(viewer.ScrollX(), 19);
  viewer.OnHScroll(8, 0);  // end of scroll
  EXPECT_EQ(viewer.ScrollX(), 19);
  viewer.OnVScroll(kScrollThumbTrack, 700);
  EXPECT_EQ(viewer.ScrollY(), 700);
  viewer.OnVScroll(kScrollThumbPosition, 100000);
  // The far end depends on the screen: a client area 600 high would stop at 2500 - 600 + 1 = 1901.
  EXPECT_EQ(viewer.ScrollY(), 2500 - viewer.View().client.Height() + 1);  // clamped by the layout
  EXPECT_EQ(viewer.View().source.bottom, 2500);
  const QImage image = viewer.grab().toImage();
  // Painting has to use the same offsets: widget pixel 5, 5 shows the picture 5 pixels on from
  // both scroll positions.
  EXPECT_EQ(image.pixel(5, 5), PicturePixel(picture, 19 + 5, viewer.ScrollY() + 5));
}

TEST_F(PictureDisplaysTest, AnyKeyOrClickClosesTheFullScreenViewerWithResultOne) {
  CPicture picture;
  picture.Create(20, 20);
  // Closing ends a viewer, so the key and the click each get their own.
  for (bool key : {true, false}) {
    CFullScreenDlg viewer(&picture, QBrush(Qt::black));
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    if (key)
      QTest::keyClick(&viewer, Qt::Key_Escape);
    else
      QTest::mouseClick(&viewer, Qt::RightButton);
    EXPECT_FALSE(viewer.isVisible());
    // A plain QDialog answers Escape with a reject, result 0; here Escape has to give 1 like the
    // click.
    EXPECT_EQ(viewer.result(), 1);
  }
}

}  // namespace
