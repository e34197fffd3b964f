// The Rotate dialog driven by its control ids and by a drag in its preview.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <cstring>

#include "dialogs/rotate_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "engine/rotate.h"
#include "engine/rotate_preview.h"
#include "picture/settings.h"
#include "testsupport/cursor_picture.h"
#include "vyx/color_well.h"
#include "vyx/picture_view.h"
#include "vyx/system_fonts.h"

namespace {

// The preview the engine computes for settings, run on this thread to its last pass.
class CNoView : public CPreviewView {
 public:
  // The expected picture is read from the thread's output picture instead, so the passes need not
  // be drawn.
  void DrawPreviewPass(const CPicture&) override {}
};

// Compares row by row over width x 3 bytes, so padding at the end of a row cannot make equal
// pictures differ.
bool SamePixels(const CPicture& a, const CPicture& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetRow(y), b.GetRow(y), size_t{a.GetWidth()} * 3) != 0) return false;
  return true;
}

class RotateDialog : public dialogs_test::DialogFixture {
 protected:
  void Fill(int w, int h) {
    picture_.Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Blue follows the column and green the row. At 40 x 30 they reach 195 and 203 without
        // wrapping, so no two pixels are alike and a wrong centre or angle shows up in the
        // comparison.
        const uint8_t bgr[3] = {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 7), 90};
        picture_.SetPixel(x, y, bgr);
      }
  }
  // Works out the reference on the calling thread, starting from a copy of the work picture and
  // using a black background, so the test does not depend on the dialog's own worker.
  static void ExpectedPreview(CPicture* out, const CPicture& work, int angle, int cx, int cy) {
    out->Copy(&work);
    CNoView view;
    CRotatePreviewThread thread(out, &view, &work);
    const uint8_t black[3] = {0, 0, 0};
    thread.Restart(angle, cx, cy, black, 0, nullptr);
    // Each call runs one pass, and a result of 1 or less ends the loop.
    while (thread.RunPass() > 1) {
    }
  }
  // Waits until the dialog's preview shows the expected picture.
  static bool ShowsWithin(const CRotateDlg& dialog, const CPicture& expected) {
    // Polls for up to five seconds. The wait runs the event loop, and a coarser pass merely
    // compares unequal and is tried again.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
      QTest::qWait(10);
      if (SamePixels(dialog.DisplayPicture(), expected)) return true;
    }
    return false;
  }
  CPicture picture_;
};

TEST_F(RotateDialog, PreviewFollowsADragAndItsStartBecomesTheCentre) {
  Fill(40, 30);
  // Stored before the dialog opens, so that the first drag is free to move the centre.
  WriteSettingInt("Rotate", "LockCoordinates", 0);
  CRotateDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Attach(&picture_, nullptr, {}));
  EXPECT_EQ(dialog.WorkPicture().GetWidth(), 40);  // small pictures keep their size
  // The centre starts in the middle: 40 / 2 = 20 across, and 15 of 30 rows is 50 percent.
  EXPECT_EQ(Number(dialog, kRotateCentreX), 20);
  EXPECT_EQ(Number(dialog, kRotatePercentY), 50);

  QWidget* preview = dialog.GetDlgItem(kRotatePreview);
  CPicture expected;
  ExpectedPreview(&expected, dialog.WorkPicture(), 0, 20, 15);
  EXPECT_TRUE(ShowsWithin(dialog, expected));

  // The press point over picture pixel (10, 5) at the view's zoom (256 = 1:1).
  const ZoomView& layout = dynamic_cast<CVyxPicture*>(preview)->View();
  // Rounds up to the first screen pixel that lies inside the picture pixel. At zoom 300, pixel 10
  // gives 12, which maps back to 10, while rounding down would give 11 and map back to 9.
  const auto screen = [&](int pixel) { return (pixel * layout.zoom + 255) / 256; };
  const QPoint start(layout.target.left + screen(10), layout.target.top + screen(5));
  // The turning arrows show over the preview, the cursor hides while a drag turns the picture.
  const qint64 turn = VyxCursor(kTurnCursor).pixmap().cacheKey();
  EXPECT_TRUE(testsupport::IsOwnCursorPicture(preview->cursor()));
  EXPECT_EQ(preview->cursor().pixmap().cacheKey(), turn);
  vyx_test::Press(preview, start);
  EXPECT_EQ(preview->cursor().shape(), Qt::BlankCursor);
  vyx_test::Drag(preview, start + QPoint(-30, -10));  // up and left by 40: +20 degrees
  SavePicture(dialog, "rotate_dialog");
  EXPECT_EQ(Number(dialog, kRotateAngle), 20);
  EXPECT_EQ(Number(dialog, kRotateCentreX), 10);
  EXPECT_EQ(Number(dialog, kRotateCentreY), 5);
  // Column 10 of 40 is 25 percent, so the percentage follows a centre set by the drag.
  EXPECT_EQ(Number(dialog, kRotatePercentX), 25);
  ExpectedPreview(&expected, dialog.WorkPicture(), 20, 10, 5);
  EXPECT_TRUE(ShowsWithin(dialog, expected));
  vyx_test::Release(preview, start);
  EXPECT_EQ(preview->cursor().pixmap().cacheKey(), turn);

  // Locked: the drag changes only the angle; right and down decrease it.
  Click(dialog, kRotateLock);
  // The move is 10 right and 10 down, 20 in all, which takes 10 degrees off the 20 left by the
  // first drag.
  vyx_test::Press(preview, start + QPoint(6, 6));
  vyx_test::Drag(preview, start + QPoint(16, 16));
  vyx_test::Release(preview, start);
  EXPECT_EQ(Number(dialog, kRotateAngle), 10);
  EXPECT_EQ(Number(dialog, kRotateCentreX), 10);
  ExpectedPreview(&expected, dialog.WorkPicture(), 10, 10, 5);
  EXPECT_TRUE(ShowsWithin(dialog, expected));

  // Preview off shows the unturned picture.
  Click(dialog, kRotateEnablePreview);
  // Compared without polling, because switching the preview off has to restore the picture before
  // the click returns.
  EXPECT_TRUE(SamePixels(dialog.DisplayPicture(), dialog.WorkPicture()));
  dialog.close();
}

TEST_F(RotateDialog, CentrePercentagesAndElongatedPreview) {
  // An odd width shows the rounding: 50 of 101 is 49.5 percent, shown as 49, while 50 percent of
  // 101 is 50.5, taken as column 50.
  Fill(101, 10);
  CRotateDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Attach(&picture_, nullptr, {}));
  Type(dialog, kRotateCentreX, "50");
  EXPECT_EQ(Number(dialog, kRotatePercentX), 49);
  Type(dialog, kRotatePercentX, "50");
  EXPECT_EQ(Number(dialog, kRotateCentreX), 50);
  dialog.close();

  // Shrinking a strip this long by one ratio would bring its height below one pixel, so the height
  // has to be held at 1.
  CPicture strip;
  ASSERT_EQ(strip.Create(8000, 1), 1);
  CRotateDlg narrow(nullptr);
  ASSERT_TRUE(narrow.Attach(&strip, nullptr, {}));
  EXPECT_EQ(narrow.WorkPicture().GetHeight(), 1);
  EXPECT_LT(narrow.WorkPicture().GetWidth(), 8000);
  narrow.close();
}

TEST_F(RotateDialog, ApplyStopsThePreviewAndTurnsThePictureAfterTheSnapshot) {
  Fill(12, 10);
  CPicture expected;
  expected.Copy(&picture_);
  RotateSettings settings;
  settings.angle = 370;  // folds to 10
  // Half of 12 x 10, the centre the dialog starts with, as the test never types one.
  settings.centerX = 6;
  settings.centerY = 5;
  settings.smooth = 1;
  settings.background[0] = 255;
  ASSERT_EQ(RotatePicture(&expected, settings, nullptr, nullptr), 1);
  int snapshots = 0;
  CRotateDlg dialog(nullptr);
  // Run blocks in its modal loop, so the input is queued first and fires once that loop is
  // running.
  QTimer::singleShot(0, &dialog, [&] {
    Type(dialog, kRotateAngle, "370");
    dynamic_cast<CVyxColor*>(dialog.GetDlgItem(kRotateColor))->SetColor(0xFF0000);  // blue
    Click(dialog, kRotateApply);
  });
  EXPECT_EQ(dialog.Run(&picture_, nullptr, [&] { ++snapshots; }), 1);
  EXPECT_EQ(snapshots, 1);
  EXPECT_TRUE(SamePixels(picture_, expected));
  // The angle is stored as typed, not folded to 10.
  EXPECT_EQ(ReadSettingFloat("Rotate", "Angle", 0), 370);
}

TEST_F(RotateDialog, CancelLeavesPictureAndSettings) {
  Fill(12, 10);
  CPicture before;
  before.Copy(&picture_);
  CRotateDlg dialog(nullptr);
  QTimer::singleShot(0, &dialog, [&] {
    Type(dialog, kRotateAngle, "45");
    QTest::qWait(5);  // closes while the preview may be mid-pass
    Click(dialog, kRotateCancel);
  });
  EXPECT_EQ(dialog.Run(&picture_, nullptr, {}), 2);
  EXPECT_TRUE(SamePixels(picture_, before));
  // Getting the default of -1 back shows that cancelling stored no angle.
  EXPECT_EQ(ReadSettingFloat("Rotate", "Angle", -1), -1);
  CRotateDlg none(nullptr);
  // Without a picture the run ends as cancelled, and no queued input is needed to close it.
  EXPECT_EQ(none.Run(nullptr, nullptr, {}), 2);
}

}  // namespace
