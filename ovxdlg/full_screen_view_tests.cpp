/*
 * Drives the full-screen view through the exported ovxDlgFullScreen call. Each test registers a
 * callback with WhenModal before making that call, because the call blocks while the view is open;
 * the callback sends keys or clicks, checks the view and finally closes it. Results needed
 * afterwards are carried out in captured locals.
 */
#include "ovxdlg/full_screen_view.h"

#include <QScrollBar>
#include <QTest>

#include "include/ovx_dialogs.h"
#include "ovxdlg/testdata/dialog_fixture.h"
#include "picture/picture.h"

namespace {

using FullScreenFixture = DialogFixture;

// Answers null when the modal dialog is of another type, which the tests assert against before
// using the view.
COvxFullScreenDlg* View(QWidget* dialog) { return dynamic_cast<COvxFullScreenDlg*>(dialog); }

TEST_F(FullScreenFixture, ALargePictureScrollsByPageKeysAndAnyOtherKeyCloses) {
  CPicture picture;
  ASSERT_EQ(picture.Create(3000, 2500), 1);
  bool closedByKey = false;
  WhenModal([&](QWidget* dialog) {
    COvxFullScreenDlg* view = View(dialog);
    ASSERT_NE(view, nullptr);
    // Sends one key, checks that the view survived it and answers the scroll position it left, so
    // each expectation below builds on the previous key.
    auto press = [&](Qt::Key key) {
      QTest::keyClick(view, key);
      EXPECT_TRUE(view->isVisible()) << key;
      return QPoint(view->ScrollX(), view->ScrollY());
    };
    // Page Down reaches the bottom edge, where the last page shows; End the right edge.
    const QPoint bottom = press(Qt::Key_PageDown);
    EXPECT_EQ(bottom.x(), 0);
    EXPECT_GE(bottom.y(), 2500 - view->height());
    // Already at the bottom, so a further step down must change nothing.
    EXPECT_EQ(press(Qt::Key_Down), bottom);
    EXPECT_EQ(press(Qt::Key_Up), bottom - QPoint(0, 20));
    const QPoint right = press(Qt::Key_End);
    EXPECT_GE(right.x(), 3000 - view->width());
    // End moves only x; y keeps the 20 pixels that Key_Up took off.
    EXPECT_EQ(right.y(), bottom.y() - 20);
    EXPECT_EQ(press(Qt::Key_Left), right - QPoint(20, 0));
    EXPECT_EQ(press(Qt::Key_Home), QPoint(0, bottom.y() - 20));
    // At the left edge another step left is clamped and y stays as it was.
    EXPECT_EQ(press(Qt::Key_Left), QPoint(0, bottom.y() - 20));
    EXPECT_EQ(press(Qt::Key_PageUp), QPoint(0, 0));
    EXPECT_EQ(press(Qt::Key_Right), QPoint(20, 0));
    EXPECT_EQ(press(Qt::Key_Down), QPoint(20, 20));
    // Space is not a scrolling key, so it must close the view; this also lets the blocked call
    // return.
    QTest::keyClick(view, Qt::Key_Space);
    closedByKey = !view->isVisible();
  });
  ovxDlgFullScreen(&picture);
  EXPECT_TRUE(closedByKey);
}

TEST_F(FullScreenFixture, ASmallPictureSitsCentredOnThePatternWithoutScrolling) {
  CPicture picture;
  ASSERT_EQ(picture.Create(40, 30), 1);
  // Paints the picture white: 120 bytes a row are 40 pixels of 3 bytes each. White differs from
  // both greys of the pattern, so the pixel checks can tell picture from background.
  for (int y = 0; y < 30; ++y) std::fill(picture.GetRow(y), picture.GetRow(y) + 120, 0xFF);
  WhenModal([&](QWidget* dialog) {
    COvxFullScreenDlg* view = View(dialog);
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->ScrollY(), 0);
    // Five pixels from both the right and the bottom edge, yet neither bar may appear because the
    // picture fits the view.
    QTest::mouseMove(view, QPoint(view->width() - 5, view->height() - 5));
    EXPECT_FALSE(view->VerticalBar()->isVisible());
    EXPECT_FALSE(view->HorizontalBar()->isVisible());
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixel(view->width() / 2, view->height() / 2), qRgb(255, 255, 255));
    // A corner pixel lies outside the centred 40 x 30 picture and so must show the pattern.
    EXPECT_NE(shown.pixel(2, 2), qRgb(255, 255, 255));
    // Ends the modal run with a click, the other way to close the view.
    QTest::mouseClick(view, Qt::LeftButton);
  });
  ovxDlgFullScreen(&picture);
}

TEST_F(FullScreenFixture, WithoutAPictureTheEmptyViewWaitsForAClick) {
  bool shown = false;
  WhenModal([&](QWidget* dialog) {
    shown = dialog->isVisible();
    // Uses the right button, so closing is not tied to the left one.
    QTest::mouseClick(dialog, Qt::RightButton);
  });
  ovxDlgFullScreen(nullptr);
  EXPECT_TRUE(shown);
}

}  // namespace
