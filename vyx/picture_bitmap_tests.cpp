/*
 * Checks pixel conversion, alpha regions, BMP output and screen capture against hand-computed
 * values, then the zoom animation's frames and overlay windows. Tests that use the screen or
 * widgets call TestApplication first. The two tests that play animations share the global
 * openingAnimation option: they switch it on, wait until no animation is running and set it back
 * to 0, so that nothing carries over into the next test.
 */
#include "vyx/picture_bitmap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

#include "picture/options.h"
#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/zoom_animation.h"

namespace {

// 0xF800 fills the five red bits of the 5-6-5 layout and 0x7C00 those of 5-5-5. Both must give 31
// << 3 = 248 with green and blue at 0; reading one layout as the other would spill into a
// neighbouring channel or lose a bit.
TEST(PictureBitmap, SixteenBitLayoutsWidenTheirChannels) {
  QImage layout565(1, 1, QImage::Format_RGB16);
  reinterpret_cast<uint16_t*>(layout565.scanLine(0))[0] = 0xF800;
  QImage layout555(1, 1, QImage::Format_RGB555);
  reinterpret_cast<uint16_t*>(layout555.scanLine(0))[0] = 0x7C00;
  for (const QImage* bitmap : {&layout565, &layout555}) {
    CPicture picture;
    ASSERT_TRUE(BitmapToPicture(&picture, bitmap));
    EXPECT_EQ(picture.GetRow(0)[2], 248);
    EXPECT_EQ(picture.GetRow(0)[1], 0);
    EXPECT_EQ(picture.GetRow(0)[0], 0);
  }
  QImage green565(1, 1, QImage::Format_RGB16);
  // All six green bits: 63 << 2 = 252.
  reinterpret_cast<uint16_t*>(green565.scanLine(0))[0] = 0x07E0;
  CPicture picture;
  ASSERT_TRUE(BitmapToPicture(&picture, &green565));
  EXPECT_EQ(picture.GetRow(0)[1], 252);  // six bits widened, low bits 0
}

TEST(PictureBitmap, DeepImagesKeepTheirColoursAndTheAlphaPlaneIsLeftAlone) {
  const QRgb colour = qRgb(10, 20, 30);
  // The formats reach different branches: ARGB32 the 32-bit one, BGR888 the row copy, RGB888 and
  // Indexed8 the pixel-by-pixel one.
  for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_BGR888, QImage::Format_RGB888,
                                QImage::Format_Indexed8}) {
    QImage bitmap(3, 2, QImage::Format_ARGB32);
    bitmap.fill(colour);
    // The colour table holds the exact colour, so the indexed image loses nothing in the
    // conversion.
    bitmap = bitmap.convertToFormat(format, QList<QRgb>{colour});
    CPicture picture;
    ASSERT_TRUE(BitmapToPicture(&picture, &bitmap)) << format;
    EXPECT_EQ(picture.GetWidth(), 3);
    EXPECT_FALSE(picture.HasAlpha());
    // The last pixel of the second row. Three 24-bit pixels take 9 bytes but a Qt scan line is
    // padded to 12, so a conversion that ignored the padding would fail here.
    const uint8_t* p = picture.GetRow(1) + 3 * 2;
    EXPECT_EQ(p[0], 30) << format;
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
  }
  CPicture picture;
  EXPECT_FALSE(BitmapToPicture(&picture, nullptr));
  QImage none;
  EXPECT_FALSE(BitmapToPicture(&picture, &none));
}

TEST(PictureBitmap, RoundTripThroughAnImageWithAlpha) {
  CPicture picture;
  ASSERT_EQ(picture.Create(2, 2), 1);
  ASSERT_EQ(picture.CreateAlpha(), 1);
  // Byte 3 of the row is the blue of pixel 1, as each pixel takes three bytes.
  picture.GetRow(1)[3] = 77;
  picture.GetAlphaRow(1)[1] = 5;
  const QImage image = PictureToAlphaImage(&picture);
  EXPECT_EQ(qBlue(image.pixel(1, 1)), 77);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 5);
  // Never written by the test: a new alpha plane starts out opaque.
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
  CPicture empty;
  EXPECT_TRUE(PictureToAlphaImage(&empty).isNull());
  EXPECT_EQ(LoadBitmapPicture(&empty, 424242), 0);  // no such bitmap resource
}

TEST(PictureBitmap, RegionFromAlphaJoinsTheRunsOfEveryRow) {
  CPicture picture;
  ASSERT_EQ(picture.Create(12, 3), 1);
  EXPECT_EQ(CreateRegionFromAlpha(&picture), nullptr);  // no alpha plane
  ASSERT_EQ(picture.CreateAlpha(), 1);
  // The new plane is opaque, so it has to be cleared before the case without visible pixels can be
  // tested.
  for (int y = 0; y < 3; ++y) std::fill(picture.GetAlphaRow(y), picture.GetAlphaRow(y) + 12, 0);
  EXPECT_EQ(CreateRegionFromAlpha(&picture), nullptr);  // nothing visible
  uint8_t* row = picture.GetAlphaRow(1);
  // Two runs in the middle row, pixels 0 to 1 and 5 to 8. The faint alpha 9 must count just like
  // 255.
  std::fill(row, row + 2, 9);
  std::fill(row + 5, row + 9, 255);
  std::unique_ptr<QRegion> region = CreateRegionFromAlpha(&picture);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(*region, QRegion(0, 1, 2, 1) + QRegion(5, 1, 4, 1));
}

TEST(PictureBitmap, SavedBmpFilesOpenInAnOutsideTool) {
  testsupport::TempFolder folder;
  CPicture picture;
  ASSERT_EQ(picture.Create(3, 2), 1);
  picture.GetRow(0)[2] = 255;  // top-left red
  const std::string path = folder.File("saved.bmp");
  ASSERT_EQ(SavePictureBmp(&picture, path), 1);
  // 54 bytes of headers and two rows of 9 bytes, each padded to 12: 54 + 24 = 78.
  EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 78u);
  const std::string described = folder.File("described.txt");
  // A separate decoder reads the file, so a mistake shared by the program's own reader and writer
  // could not hide. Its answer also proves that row 0 is the top row.
  ASSERT_EQ(testsupport::RunTool("identify -format '%w %h %[pixel:p{0,0}]' '" + path + "' > '" + described + "'"), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(described), "3 2 srgb(255,0,0)");
}

TEST(PictureBitmap, ScreenCaptureHasTheScreensSize) {
  TestApplication();
  CPicture picture;
  ASSERT_EQ(CaptureScreen(&picture), 1);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(picture.GetWidth(), screen.width());
  EXPECT_EQ(picture.GetHeight(), screen.height());
}

// Ten steps give nine frames, the first being the start box. The right edge moves (105 - 12) / 10
// = 9 whole pixels a step and the bottom (57 - 12) / 10 = 4, so the ninth frame is eight steps on:
// 2, 2, 84, 44. A single step leaves no frame at all.
TEST(ZoomAnimation, FramesStopOneStepShortOfTheTarget) {
  EXPECT_TRUE(ZoomFrames({0, 0, 10, 10}, {0, 0, 100, 100}, 1).empty());
  const std::vector<ZoomBox> frames = ZoomFrames({10, 10, 12, 12}, {0, 0, 105, 57}, 10);
  ASSERT_EQ(frames.size(), 9u);
  EXPECT_EQ(frames.front(), (ZoomBox{10, 10, 12, 12}));
  EXPECT_EQ(frames.back(), (ZoomBox{10 - 8, 10 - 8, 12 + 8 * 9, 12 + 8 * 4}));
  EXPECT_EQ(ZoomCentreBox({0, 0, 5, 5}), (ZoomBox{1, 1, 4, 4}));
}

// A frame is drawn by four edge windows two pixels thick, dark outside and light inside: nothing the size
// of the frame (or of the screen) is made or painted for each step.
TEST(ZoomAnimation, EachFrameIsFourThinEdges) {
  TestApplication();
  AppliedWindowOptions.openingAnimation = 1;
  ASSERT_EQ(ZoomRectClose({100, 100, 300, 200}, 10), 9);  // the first frame is the box itself
  std::vector<QWidget*> edges;
  // Picks the overlay edges out of all top-level windows before the event loop can move them to a
  // later frame.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->windowType() == Qt::ToolTip && window->isVisible()) edges.push_back(window);
  std::vector<QRect> places;
  for (QWidget* edge : edges) places.push_back(edge->geometry());
  // Qt promises no order for its top-level widgets, so the edges are sorted by top, then left.
  std::sort(places.begin(), places.end(), [](const QRect& a, const QRect& b) {
    return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
  });
  // The box is 200 by 100. Top and bottom edges span its full width; the sides fill the 100 - 2 -
  // 2 = 96 pixels between them, so the corners are not covered twice. The right edge starts at 300
  // - 2 = 298.
  EXPECT_EQ(places, (std::vector<QRect>{QRect(100, 100, 200, 2), QRect(100, 102, 2, 96), QRect(298, 102, 2, 96),
                                        QRect(100, 198, 200, 2)}));
  for (QWidget* edge : edges) {
    const QImage look = edge->grab().toImage();
    // Only the bottom edge lies below 150 and only the right one starts beyond 200. For these two
    // the outer line is the last row or column, for the others the first.
    const bool bottomOrRight = edge->y() > 150 || edge->x() > 200;
    const QPoint outer = bottomOrRight ? QPoint(look.width() - 1, look.height() - 1) : QPoint(0, 0);
    const QPoint inner = edge->height() == 2 ? QPoint(look.width() / 2, bottomOrRight ? 0 : 1)
                                             : QPoint(bottomOrRight ? 0 : 1, look.height() / 2);
    EXPECT_EQ(look.pixel(outer) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(look.pixel(inner) & 0xFFFFFF, 0xFFFFFFu);
  }
  EXPECT_TRUE(QTest::qWaitFor([] { return ActiveZoomAnimations() == 0; }, 5000));
  AppliedWindowOptions.openingAnimation = 0;
}

TEST(ZoomAnimation, PlaysOnlyWithTheOptionOnAndForVisibleWindows) {
  TestApplication();
  QWidget window;
  window.setGeometry(50, 50, 100, 80);
  AppliedWindowOptions.openingAnimation = 1;
  EXPECT_EQ(ZoomWindowClose(&window, 10), 0);  // hidden
  window.show();
  AppliedWindowOptions.openingAnimation = 0;
  EXPECT_EQ(ZoomWindowClose(&window, 10), 0);
  EXPECT_EQ(ZoomWindowOpen(&window, 10, true), 0);
  AppliedWindowOptions.openingAnimation = 1;
  EXPECT_EQ(ZoomWindowClose(&window, 10), 9);
  EXPECT_EQ(ZoomRectOpen({0, 0, 40, 40}, 10, false), 9);
  // The closing window and the opened rectangle play side by side; the refused calls above started
  // nothing.
  EXPECT_EQ(ActiveZoomAnimations(), 2);
  // The frames advance on a timer; the overlays go away by themselves.
  EXPECT_TRUE(QTest::qWaitFor([] { return ActiveZoomAnimations() == 0; }, 2000));
  AppliedWindowOptions.openingAnimation = 0;
}

}  // namespace
