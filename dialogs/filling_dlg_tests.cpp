// The Filling options window: each fill type chosen by its control with the enable rule and the live
// preview that the fill engine draws.
#include <gtest/gtest.h>

#include "dialogs/filling_dlg.h"
#include "platform/large_blocks.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"

namespace {

class FillingWindow : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    const uint8_t red[3] = {0, 0, 255}, blue[3] = {255, 0, 0};
    std::copy(red, red + 3, DisplayedColors.foreground);
    std::copy(blue, blue + 3, DisplayedColors.background);
  }
  void TearDown() override {
    TheFillState = FillState{};
    DisplayedColors = DisplayedColorPair{};
    DialogFixture::TearDown();
  }
  static void Choose(const CFillingDlg& window, int type) {
    auto* combo = vyx_test::Control<CVyxComboBox>(window, kFillingType);
    combo->SelectValue(type);
    emit combo->activated(combo->currentIndex());
  }
  static std::vector<uint8_t> Pixels(const CPicture& picture) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < picture.GetHeight(); ++y)
      pixels.insert(pixels.end(), picture.GetRow(y), picture.GetRow(y) + 3 * picture.GetWidth());
    return pixels;
  }
  // What the fill engine draws for the current settings on a picture of the preview's size.
  static std::vector<uint8_t> Expected(const CPicture& preview) {
    CPicture expected;
    expected.Create(preview.GetWidth(), preview.GetHeight());
    FillWholePicture(&expected, expected.GetWidth() / 3, expected.GetHeight() / 3);
    return Pixels(expected);
  }
};

TEST_F(FillingWindow, EachTypeReachesTheFillEngineWithItsPreview) {
  CFillingDlg window(nullptr);
  window.show();
  const CPicture& preview = window.Preview();
  ASSERT_GT(preview.GetWidth(), 10);
  // At start: a solid fill in the foreground colour.
  EXPECT_EQ(TheFillState.fillType, kFillSolid);
  EXPECT_EQ(preview.GetRow(0)[2], 255);
  EXPECT_EQ(preview.GetRow(preview.GetHeight() - 1)[3 * (preview.GetWidth() - 1)], 0);
  Choose(window, kFillLinear);
  Type(window, kFillingAngle, "30");
  std::vector<std::vector<uint8_t>> previews;
  for (int type = 0; type < kFillTypeCount; ++type) {
    Choose(window, type);
    EXPECT_EQ(TheFillState.fillType, type);
    EXPECT_EQ(TheFillState.angle, 30);
    const FillTypeOptions options = OptionsOfFillType(type);
    EXPECT_EQ(window.GetDlgItem(kFillingAngle)->isEnabled(), options.angle) << type;
    EXPECT_EQ(vyx_test::Control<QWidget>(window, kFillingSwap)->isEnabled(), options.swap) << type;
    EXPECT_EQ(vyx_test::Control<QWidget>(window, kFillingExtrapolation)->isEnabled(), options.extrapolation) << type;
    EXPECT_EQ(Pixels(preview), Expected(preview)) << type;
    previews.push_back(Pixels(preview));
    if (type == kFillSpiral) SavePicture(window, "filling_window");
  }
  // Every type looks different from the solid fill.
  for (int type = 1; type < kFillTypeCount; ++type) EXPECT_NE(previews[static_cast<size_t>(type)], previews[0]) << type;
}

TEST_F(FillingWindow, SwapAndExtrapolationRefreshThePreview) {
  CFillingDlg window(nullptr);
  window.show();
  Choose(window, kFillHorizontal);
  const CPicture& preview = window.Preview();
  EXPECT_EQ(preview.GetRow(0)[2], 255);  // the foreground on the left
  Click(window, kFillingSwap);
  EXPECT_EQ(TheFillState.swap, 1);
  EXPECT_EQ(preview.GetRow(0)[0], 255);  // the background on the left now
  Choose(window, kFillLinear);
  Click(window, kFillingExtrapolation);
  EXPECT_EQ(TheFillState.extrapolations, 1);
  EXPECT_EQ(Pixels(preview), Expected(preview));
  // The solid fill has no swap: the box, still checked, exchanges nothing. A new foreground colour
  // repaints the preview when asked.
  Choose(window, kFillSolid);
  EXPECT_EQ(TheFillState.swap, 0);
  EXPECT_EQ(preview.GetRow(0)[2], 255);
  DisplayedColors.foreground[1] = 200;
  window.UpdatePreview();
  EXPECT_EQ(preview.GetRow(0)[1], 200);
  // Hiding and showing keep the settings.
  window.hide();
  window.show();
  EXPECT_EQ(vyx_test::Control<CVyxComboBox>(window, kFillingType)->GetCurValue(), kFillSolid);
  EXPECT_EQ(vyx_test::Control<CVyxCheckBox>(window, kFillingSwap)->GetCheck(), 1);
}

// The system refuses the preview's memory and that of the type pictures from the k-th block on: the window
// still takes every setting, its preview is whole or shows nothing, and nothing is said.
TEST_F(FillingWindow, APreviewTheSystemRefusesShowsNothingAndTheSettingsStillTake) {
  for (int allowed = 0;; ++allowed) {
    ASSERT_LT(allowed, 64);
    hooks_.messages.clear();
    TheFillState = FillState{};
    bool refused = false;
    std::vector<uint8_t> shown;
    int width = 0, height = 0;
    {
      platform::ScopedFailingBlocks failing(256, allowed);
      CFillingDlg window(nullptr);
      window.show();
      Choose(window, kFillRadial);
      Type(window, kFillingAngle, "30");
      (void)window.grab();
      const CPicture& preview = window.Preview();
      if (preview.HasPixels()) {
        shown = Pixels(preview);
        width = preview.GetWidth();
        height = preview.GetHeight();
      }
      refused = failing.Asked() > allowed;
    }
    // A preview that was made shows the fill; one that was refused shows nothing.
    if (!shown.empty()) {
      CPicture sized;
      ASSERT_TRUE(sized.Create(width, height));
      EXPECT_EQ(shown, Expected(sized)) << allowed << " blocks given";
    }
    EXPECT_EQ(TheFillState.fillType, kFillRadial) << allowed << " blocks given";
    EXPECT_EQ(TheFillState.angle, 30) << allowed << " blocks given";
    EXPECT_TRUE(hooks_.messages.empty()) << allowed << " blocks given";
    if (!refused) {
      EXPECT_GT(allowed, 1);  // the preview and the type pictures met refusals
      break;
    }
  }
}

}  // namespace
