// The Resize dialog driven by its control ids.
#include <gtest/gtest.h>

#include <QTimer>

#include "dialogs/resize_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "picture/settings.h"
#include "vyx/check_box.h"

namespace {

class ResizeDialog : public dialogs_test::DialogFixture {
 protected:
  // Paints a hard vertical edge: the first byte is 0 in the left half and 200 in the right, the
  // others are constant. For a width of 8 the step lies between x = 3 and x = 4, which the
  // resampling and smoothing tests rely on.
  void Fill(int w, int h) {
    picture_.Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t bgr[3] = {static_cast<uint8_t>(x < w / 2 ? 0 : 200), 50, 100};
        picture_.SetPixel(x, y, bgr);
      }
  }
  CPicture picture_;
};

TEST_F(ResizeDialog, WorkedExamplesOfTheEdits) {
  Fill(640, 480);
  CResizeDlg dialog(nullptr);
  dialog.Attach(&picture_, {});
  SavePicture(dialog, "resize_dialog");
  EXPECT_EQ(Number(dialog, kResizeWidth), 640);
  EXPECT_FALSE(dialog.GetDlgItem(kResizeApply)->isEnabled());

  Type(dialog, kResizeWidthPercent, "50");
  EXPECT_EQ(Number(dialog, kResizeWidth), 320);
  EXPECT_EQ(Number(dialog, kResizeHeight), 240);
  EXPECT_EQ(Number(dialog, kResizeHeightPercent), 50);
  EXPECT_TRUE(dialog.GetDlgItem(kResizeApply)->isEnabled());

  Type(dialog, kResizeWidth, "333");
  EXPECT_EQ(Number(dialog, kResizeHeight), 249);
  EXPECT_EQ(Number(dialog, kResizeWidthPercent), 52);
  EXPECT_EQ(Number(dialog, kResizeHeightPercent), 52);

  Click(dialog, kResizeReset);
  Click(dialog, kResizeAspect);  // off
  Type(dialog, kResizeWidth, "333");
  EXPECT_EQ(Number(dialog, kResizeHeight), 480);
  EXPECT_EQ(Number(dialog, kResizeWidthPercent), 52);
  EXPECT_EQ(Number(dialog, kResizeHeightPercent), 100);

  // The edit typed in keeps its text; the other edits show the limits applied.
  Type(dialog, kResizeHeight, "0");
  EXPECT_EQ(Edit(dialog, kResizeHeight)->text(), "0");
  EXPECT_EQ(Number(dialog, kResizeHeightPercent), 1);
  // The ratio is off here and 0 is held at 1 percent, so the width becomes 640 * 1 / 100 = 6.4,
  // shown as 6.
  Type(dialog, kResizeWidthPercent, "0");
  EXPECT_EQ(Edit(dialog, kResizeWidthPercent)->text(), "0");
  EXPECT_EQ(Number(dialog, kResizeWidth), 6);
}

TEST_F(ResizeDialog, AClearedEditTakesWhatIsTypedAndNonFiniteEntriesCountAsNoNumber) {
  Fill(640, 480);
  CResizeDlg dialog(nullptr);
  dialog.Attach(&picture_, {});
  QLineEdit* percent = Edit(dialog, kResizeWidthPercent);
  percent->selectAll();
  QTest::keyClick(percent, Qt::Key_Backspace);
  // The keys arrive one at a time, so the dialog recalculates for 1, 12 and 120. Were the emptied
  // edit refilled with a number at once, the text would not end as 120.
  QTest::keyClicks(percent, "120");
  EXPECT_EQ(percent->text(), "120");
  EXPECT_EQ(Number(dialog, kResizeWidth), 768);
  EXPECT_EQ(Number(dialog, kResizeHeight), 576);

  for (const char* pasted : {"nan", "inf", "-inf", "NAN"}) {
    percent->setText(pasted);
    EXPECT_EQ(Number(dialog, kResizeWidth), 6) << pasted;
    EXPECT_EQ(Number(dialog, kResizeHeightPercent), 1) << pasted;
  }
}

// A side of 29 out of 100 shows up a lossy route through a fraction: in double arithmetic 0.29 *
// 100 comes out just below 29 and would be cut to 28.
TEST_F(ResizeDialog, SquareKeepsItsSideExactly) {
  Fill(100, 100);
  CResizeDlg dialog(nullptr);
  dialog.Attach(&picture_, {});
  Type(dialog, kResizeWidth, "29");
  EXPECT_EQ(Number(dialog, kResizeHeight), 29);
  EXPECT_EQ(Number(dialog, kResizeHeightPercent), 29);
}

TEST_F(ResizeDialog, ApplyResizesAfterTheUndoSnapshotAndStoresTheOptions) {
  Fill(8, 4);
  int snapshots = 0;
  int widthAtSnapshot = 0;
  CResizeDlg dialog(nullptr);
  // Run blocks in its own event loop, so the clicks are queued beforehand and take place once that
  // loop is running.
  QTimer::singleShot(0, &dialog, [&] {
    Click(dialog, kResizeExtrapolations);  // nearest neighbour
    Type(dialog, kResizeWidthPercent, "50");
    Click(dialog, kResizeApply);
  });
  // The callback records the width at the moment of the snapshot; the 8 checked below shows that
  // it ran before the picture became 4 wide. Answering false here would make Run return 2.
  EXPECT_EQ(dialog.Run(&picture_, [&](int, int) { return ++snapshots, widthAtSnapshot = picture_.GetWidth(), true; }), 1);
  EXPECT_EQ(snapshots, 1);
  EXPECT_EQ(widthAtSnapshot, 8);
  ASSERT_EQ(picture_.GetWidth(), 4);
  ASSERT_EQ(picture_.GetHeight(), 2);
  uint8_t left[3], right[3];
  picture_.GetPixel(0, 0, left);
  picture_.GetPixel(3, 1, right);
  EXPECT_EQ(left[0], 0);
  EXPECT_EQ(right[0], 200);
  EXPECT_EQ(left[2], 100);
  // The default of -1 tells a stored 0 from a missing setting.
  EXPECT_EQ(ReadSettingInt("Resize", "Extrapolations", -1), 0);
  EXPECT_EQ(ReadSettingInt("Resize", "AspectRatio", -1), 1);
}

TEST_F(ResizeDialog, SmoothBlursTheResizedEdge) {
  Fill(8, 4);
  CResizeDlg dialog(nullptr);
  QTimer::singleShot(0, &dialog, [&] {
    Click(dialog, kResizeExtrapolations);
    Click(dialog, kResizeSmooth);
    // The size stays 8 by 4, so a change at the edge comes from the smoothing. The 3 by 3 block
    // around (3, 1) has one column of 200, and its mean is 600 / 9, about 67.
    Type(dialog, kResizeWidth, "8");
    Click(dialog, kResizeApply);
  });
  EXPECT_EQ(dialog.Run(&picture_, {}), 1);
  uint8_t edge[3];
  picture_.GetPixel(3, 1, edge);
  EXPECT_GT(edge[0], 0);
  EXPECT_LT(edge[0], 200);
}

TEST_F(ResizeDialog, CancelLeavesThePicture) {
  Fill(8, 4);
  CResizeDlg dialog(nullptr);
  QTimer::singleShot(0, &dialog, [&] {
    Type(dialog, kResizeWidth, "2");
    Click(dialog, kResizeCancel);
  });
  EXPECT_EQ(dialog.Run(&picture_, {}), 2);
  EXPECT_EQ(picture_.GetWidth(), 8);
}

}  // namespace
