// The Colors Enhancement dialog driven by its control ids, with its preview restarted and closed while
// a pass runs.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <cstring>
#include <memory>

#include "dialogs/colors_enhancement_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "vyx/check_box.h"

namespace {

// Sizes are compared first, so the row loop can use one width and height for both pictures. Rows
// are fetched one by one and only their pixel bytes are compared, three per pixel: a picture 40
// wide compares 120 bytes a row, whatever may lie between rows.
bool SamePixels(const CPicture& a, const CPicture& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetRow(y), b.GetRow(y), size_t{a.GetWidth()} * 3) != 0) return false;
  return true;
}

class ColorsEnhancementDialog : public dialogs_test::DialogFixture {
 protected:
  // The last values sent to a preview are shared by every opening of the dialog, so they would
  // carry over from one test to the next. The zeros in the three channel switches also differ from
  // the ones a dialog opens with here.
  void SetUp() override {
    DialogFixture::SetUp();
    LastEnhancementPreview() = ColorsEnhancementParams{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  }
  void Fill(int w, int h) {
    picture_.Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The bytes wrap at 256, so large pictures repeat: x = 86 gives 258, stored as 2. Pixel
        // (10, 4) becomes 30, 20, 14.
        const uint8_t bgr[3] = {static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x + y)};
        picture_.SetPixel(x, y, bgr);
      }
  }
  // The picture Apply makes.
  std::unique_ptr<CPicture> Expected(const ColorsEnhancementParams& params) const {
    auto expected = std::make_unique<CPicture>();
    expected->Copy(&picture_);
    // The adjustment runs on a copy, which leaves picture_ untouched as the dialog's input.
    EnhanceColors(expected.get(), params, nullptr);
    return expected;
  }
  // The preview's last pass, which divides blue by the value exactly.
  std::unique_ptr<CPicture> ExpectedPreview(const ColorsEnhancementParams& params) const {
    auto expected = std::make_unique<CPicture>();
    expected->Copy(&picture_);
    // The factors are derived once and serve every pixel; each pixel is both source and
    // destination.
    const ColorsEnhancementFactors factors = ColorsEnhancementFactors::From(params);
    for (int y = 0; y < expected->GetHeight(); ++y)
      for (int x = 0; x < expected->GetWidth(); ++x)
        EnhanceColor(factors, BlueValueScaling::ExactDivision, expected->GetRow(y) + 3 * x, expected->GetRow(y) + 3 * x);
    return expected;
  }
  // Polls for up to ten seconds. qWait keeps the event loop turning between looks, and a preview
  // whose passes are not finished simply compares unequal and is looked at again.
  static bool ShowsWithin(const CColorsEnhancementDlg& dialog, const CPicture& expected) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
      QTest::qWait(10);
      if (SamePixels(dialog.WorkPicture(), expected)) return true;
    }
    return false;
  }
  CPicture picture_;
};

TEST_F(ColorsEnhancementDialog, ValuesReachThePreviewAndApply) {
  Fill(40, 30);
  CColorsEnhancementDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Attach(&picture_, {}));
  // Neutral values: once its passes are done the preview shows the picture as it is.
  EXPECT_TRUE(ShowsWithin(dialog, picture_));
  Type(dialog, kEnhanceBrightness, "40");
  Type(dialog, kEnhanceSaturation, "-30");
  // Brightness comes first, contrast second and saturation seventh; the three ones at the end are
  // the channel switches, on by default in an empty input.
  ColorsEnhancementParams params{40, 0, 0, 0, 0, 0, -30, 0, 1, 1, 1};
  EXPECT_EQ(dialog.Params(), params);
  EXPECT_TRUE(ShowsWithin(dialog, *ExpectedPreview(params)));
  SavePicture(dialog, "colors_enhancement_dialog");

  // The same eleven values do not restart the preview.
  const int restarts = dialog.Restarts();
  // "040" reads as 40, so the text changes while the values do not.
  Edit(dialog, kEnhanceBrightness)->setText("040");
  EXPECT_EQ(dialog.Restarts(), restarts);

  Click(dialog, kEnhanceApplyGreen);
  EXPECT_FALSE(dialog.GetDlgItem(kEnhanceGreen)->isEnabled());
  params.applyGreen = 0;
  EXPECT_TRUE(ShowsWithin(dialog, *ExpectedPreview(params)));
  dialog.close();
}

TEST_F(ColorsEnhancementDialog, TypedValuesAreHeldToTheSpinsRange) {
  Fill(8, 6);
  CColorsEnhancementDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Attach(&picture_, {}));
  Type(dialog, kEnhanceBrightness, "99999999");
  Type(dialog, kEnhanceContrast, "-2147483648");
  Type(dialog, kEnhanceRed, "101");
  const ColorsEnhancementParams params = dialog.Params();
  // Values past either end stop at that end: 101, just one too many, becomes 100 as the huge
  // number does.
  EXPECT_EQ(params.brightness, 100);
  EXPECT_EQ(params.contrast, -100);
  EXPECT_EQ(params.red, 100);
  dialog.close();
}

TEST_F(ColorsEnhancementDialog, ApplyAdjustsThePictureAfterTheSnapshot) {
  Fill(12, 10);
  const ColorsEnhancementParams params{0, 25, 10, 0, 0, 0, 0, 0, 0, 1, 1};  // red channel switched off
  // Worked out before Run, because Apply changes picture_ itself.
  const std::unique_ptr<CPicture> expected = Expected(params);
  int undoRight = 0;
  CColorsEnhancementDlg dialog(nullptr);
  ColorsEnhancementInput input;
  input.red = false;
  input.saveUndo = [&](int, int, int right, int) { undoRight = right; };
  // Run blocks in its modal loop, so the user's part is queued on a zero timer and plays once that
  // loop is turning.
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_FALSE(dialog.GetDlgItem(kEnhanceApplyRed)->isEnabled());
    Type(dialog, kEnhanceContrast, "25");
    Type(dialog, kEnhanceRed, "10");
    Click(dialog, kEnhanceReset);  // everything back to 0, every box checked
    EXPECT_EQ(vyx_test::Control<CVyxCheckBox>(dialog, kEnhanceApplyRed)->GetCheck(), 1);
    Type(dialog, kEnhanceContrast, "25");
    Type(dialog, kEnhanceRed, "10");
    // Reset checked the red box too, so it is cleared again to match the 0 for red in params.
    vyx_test::Control<CVyxCheckBox>(dialog, kEnhanceApplyRed)->SetCheck(0);
    Click(dialog, kEnhanceApply);
  });
  EXPECT_EQ(dialog.Run(&picture_, input), 1);
  // Without a selection the snapshot spans the full width, and its right edge is exclusive: 12.
  EXPECT_EQ(undoRight, 12);
  EXPECT_TRUE(SamePixels(picture_, *expected));
}

TEST_F(ColorsEnhancementDialog, PreviewRestartedAndClosedMidPass) {
  // Nearly two million pixels keep a pass busy long enough for the next key to arrive during it.
  Fill(1600, 1200);
  CColorsEnhancementDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Attach(&picture_, {}));
  // Each typed key restarts the worker wherever it is in its passes.
  Type(dialog, kEnhanceHue, "73");
  Type(dialog, kEnhanceContrast, "-20");
  Type(dialog, kEnhanceBrightness, "15");
  EXPECT_TRUE(ShowsWithin(dialog, *ExpectedPreview({15, -20, 0, 0, 0, 73, 0, 0, 1, 1, 1})));

  Type(dialog, kEnhanceLuminance, "50");
  QTest::qWait(2);
  dialog.close();  // mid-pass: the worker is stopped and joined first
  CPicture shown;
  shown.Copy(&dialog.WorkPicture());
  QTest::qWait(50);
  EXPECT_TRUE(SamePixels(shown, dialog.WorkPicture()));  // nothing writes after the close
}

}  // namespace
