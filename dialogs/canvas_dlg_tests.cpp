// The Canvas dialog driven by its control ids.
#include <gtest/gtest.h>

#include <QTimer>

#include "dialogs/canvas_dlg.h"
#include "dialogs/dialog_errors.h"
#include "dialogs/picture_sizes.h"
#include "dialogs/testdata/dialog_fixture.h"

namespace {

// The picture is a fixture member, so it outlives the dialogs, which are locals of the tests and
// keep only a pointer to it.
class CanvasDialog : public dialogs_test::DialogFixture {
 protected:
  // Columns take their x as blue, rows their y as green.
  void Fill(int w, int h) {
    picture_.Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t bgr[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7};
        picture_.SetPixel(x, y, bgr);
      }
  }
  static std::array<int, 4> Pixel(const CPicture& picture, int x, int y) {
    uint8_t bgr[3];
    picture.GetPixel(x, y, bgr);
    return {bgr[0], bgr[1], bgr[2], picture.GetAlpha(x, y)};
  }
  CPicture picture_;
};

TEST_F(CanvasDialog, OpensOnATopLeftThird) {
  Fill(300, 200);
  CCanvasDlg dialog(nullptr);
  dialog.Attach(&picture_, 0x0000FF, {});
  SavePicture(dialog, "canvas_dialog");
  EXPECT_EQ(Number(dialog, kCanvasWidth), 100);
  // A third of 300 by 200 in whole pixels is 100 by 66. The picture's centre at 150, 100 puts its
  // top left corner on the canvas's own.
  EXPECT_EQ(Number(dialog, kCanvasHeight), 66);
  EXPECT_EQ(Number(dialog, kCanvasCentreX), 150);
  EXPECT_EQ(Number(dialog, kCanvasCentreY), 100);
  EXPECT_EQ(Number(dialog, kCanvasWidthPercent), 33);
  EXPECT_EQ(Number(dialog, kCanvasHeightPercent), 33);
  EXPECT_EQ(Number(dialog, kCanvasCentreXPercent), 150);
  // Percentages of the centre are taken of the canvas and cut, not rounded: 100 * 100 / 66 is
  // 151.5 and shows as 151.
  EXPECT_EQ(Number(dialog, kCanvasCentreYPercent), 151);
  EXPECT_EQ(Number(dialog, kCanvasRed), 255);
  EXPECT_EQ(dialog.Canvas().GetWidth(), 100);
  EXPECT_EQ(Pixel(dialog.Canvas(), 99, 65), (std::array<int, 4>{99, 65, 7, 255}));

  // The width percentage leaves the centre alone.
  Type(dialog, kCanvasWidthPercent, "50");
  // Half of the picture's 300 columns. The centre percentage keeps the 150 worked out for the
  // former canvas width of 100.
  EXPECT_EQ(Number(dialog, kCanvasWidth), 150);
  EXPECT_EQ(Number(dialog, kCanvasCentreX), 150);
  EXPECT_EQ(Number(dialog, kCanvasCentreXPercent), 150);
  // A zero size still builds a one-pixel canvas; no percentage divides by zero.
  Type(dialog, kCanvasWidth, "0");
  EXPECT_EQ(dialog.Canvas().GetWidth(), 1);
  EXPECT_EQ(Number(dialog, kCanvasCentreXPercent), 0);
}

TEST_F(CanvasDialog, LowerRightAnchorPlacesAnOddPictureOnTheCorner) {
  Fill(7, 5);
  CCanvasDlg dialog(nullptr);
  // Run blocks until the dialog ends, so the steps are queued first and play once its event loop
  // turns.
  QTimer::singleShot(0, &dialog, [&] {
    Type(dialog, kCanvasWidth, "10");
    Type(dialog, kCanvasHeight, "9");
    Type(dialog, kCanvasGreen, "200");
    Click(dialog, kCanvasAnchors[8]);
    Click(dialog, kCanvasApply);
  });
  int snapshots = 0;
  // The comma expression counts the call and answers true; false would keep the picture and leave
  // the dialog open.
  EXPECT_EQ(dialog.Run(&picture_, 0x000010, [&](int, int) { return ++snapshots, true; }), 1);
  EXPECT_EQ(snapshots, 1);
  ASSERT_EQ(picture_.GetWidth(), 10);
  ASSERT_EQ(picture_.GetHeight(), 9);
  // The picture has to start at column 10 - 7 = 3 and row 9 - 5 = 4. A half pixel lost in halving
  // 7 or 5 would shift it by one, which this pixel and the next would show.
  EXPECT_EQ(Pixel(picture_, 9, 8), (std::array<int, 4>{6, 4, 7, 255}));  // the picture's last pixel
  EXPECT_EQ(Pixel(picture_, 3, 4), (std::array<int, 4>{0, 0, 7, 255}));  // its first
  EXPECT_EQ(Pixel(picture_, 2, 4), (std::array<int, 4>{0, 200, 0x10, 0}));  // background, transparent
  EXPECT_EQ(Pixel(picture_, 9, 3), (std::array<int, 4>{0, 200, 0x10, 0}));
}

TEST_F(CanvasDialog, PictureMovedOffASmallerCanvasLeavesBackgroundNotStalePixels) {
  Fill(20, 20);
  CCanvasDlg dialog(nullptr);
  QTimer::singleShot(0, &dialog, [&] {
    Type(dialog, kCanvasWidth, "10");
    Type(dialog, kCanvasHeight, "10");
    // The left edge lands on -5 - 10 = -15, so picture columns 15 to 19 fill canvas columns 0 to
    // 4.
    Type(dialog, kCanvasCentreX, "-5");  // only the picture's last five columns reach the canvas
    Type(dialog, kCanvasCentreY, "10");
    Click(dialog, kCanvasApply);
  });
  EXPECT_EQ(dialog.Run(&picture_, 0xFFFFFF, {}), 1);
  // Column 9 lies beyond the moved picture and must hold the white background with alpha 0.
  EXPECT_EQ(Pixel(picture_, 9, 0), (std::array<int, 4>{255, 255, 255, 0}));
  EXPECT_EQ(Pixel(picture_, 4, 0), (std::array<int, 4>{19, 0, 7, 255}));
}

TEST_F(CanvasDialog, MiddleCentresAndCancelKeepsThePicture) {
  Fill(4, 4);
  CCanvasDlg dialog(nullptr);
  QTimer::singleShot(0, &dialog, [&] {
    Type(dialog, kCanvasWidth, "8");
    Type(dialog, kCanvasHeight, "6");
    Click(dialog, kCanvasAnchors[4]);
    // The margins are (8 - 4) / 2 = 2 columns and (6 - 4) / 2 = 1 row, so the picture's first
    // pixel sits here.
    EXPECT_EQ(Pixel(dialog.Canvas(), 2, 1), (std::array<int, 4>{0, 0, 7, 255}));
    EXPECT_EQ(Pixel(dialog.Canvas(), 1, 1)[3], 255);  // the preview stays opaque
    Click(dialog, kCanvasCancel);
  });
  EXPECT_EQ(dialog.Run(&picture_, 0, {}), 2);
  EXPECT_EQ(picture_.GetWidth(), 4);
}

}  // namespace

namespace {

TEST_F(CanvasDialog, FailedCanvasAllocationShowsAnErrorAndEndsTheDialog) {
  Fill(8, 8);
  CCanvasDlg dialog(nullptr);
  dialog.Attach(&picture_, 0, {});
  // The height goes in before the cap, while the canvas is still narrow and can be allocated. Only
  // the width typed under the cap asks for the full 32000 by 32000.
  Type(dialog, kCanvasHeight, "32000");
  {
    dialogs_test::MemoryCap cap;
    Type(dialog, kCanvasWidth, "32000");
  }
  // A refused build ends the dialog with the same result as Cancel, and the picture keeps its
  // size.
  EXPECT_EQ(dialog.result(), 2);
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_FALSE(hooks_.messages.empty());
  EXPECT_EQ(hooks_.messages.front(),
            OutOfMemoryText(RefusedPicture{32000, 32000, PictureMemoryBytes(32000, 32000), 0}));
  EXPECT_EQ(picture_.GetWidth(), 8);
}

}  // namespace
