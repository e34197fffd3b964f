// The Change Color Depth dialog driven by its control ids.
#include <gtest/gtest.h>

#include <QTimer>

#include <set>

#include "dialogs/color_depth_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "picture/settings.h"
#include "vyx/combo_box.h"

namespace {

// The choices one dialog stores on Apply are loaded by the next one in the same test, and some
// checks below build on that.
class ColorDepthDialog : public dialogs_test::DialogFixture {
 protected:
  // Up to 32 by 32 each pixel has a colour of its own, as x * 8 and y * 8 reach 248 at most. At 32
  // the product 256 would wrap to 0 and colours could repeat.
  void Fill(int w, int h) {
    picture_.Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t bgr[3] = {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), static_cast<uint8_t>(x * y)};
        picture_.SetPixel(x, y, bgr);
      }
  }
  // Packs the three bytes into one number, so the size of the set is the number of distinct
  // colours.
  size_t Colours() const {
    std::set<uint32_t> colours;
    for (int y = 0; y < picture_.GetHeight(); ++y)
      for (int x = 0; x < picture_.GetWidth(); ++x) {
        uint8_t bgr[3];
        picture_.GetPixel(x, y, bgr);
        colours.insert(bgr[0] | bgr[1] << 8 | bgr[2] << 16);
      }
    return colours.size();
  }
  // Runs the dialog with the depth item chosen and the count typed, then applies.
  int RunWith(int item, const char* count) {
    CColorDepthDlg dialog(nullptr);
    // Queued before Run, which blocks until Apply ends the dialog.
    QTimer::singleShot(0, &dialog, [&] {
      vyx_test::Control<CVyxComboBox>(dialog, kDepthList)->setCurrentIndex(item);
      Type(dialog, kDepthCount, count);
      if (item == 11 && std::string(count) == "300") SavePicture(dialog, "color_depth_dialog");
      Click(dialog, kDepthApply);
    });
    return dialog.Run(&picture_, input_);
  }
  CPicture picture_;
  ColorDepthInput input_;
  int snapshots_ = 0;
};

TEST(ColorDepthCount, OtherKeepsTheTypedCountWithinTheLimits) {
  EXPECT_EQ(ColorDepthCount(-1, 300), 300);
  EXPECT_EQ(ColorDepthCount(-1, 0), 1);
  EXPECT_EQ(ColorDepthCount(-1, -5), 1);
  EXPECT_EQ(ColorDepthCount(-1, 99999), 32000);
  EXPECT_EQ(ColorDepthCount(16, 300), 16);
  // The limit of 32000 holds only for typed counts; a listed value above it passes unchanged.
  EXPECT_EQ(ColorDepthCount(32728, 1), 32728);
}

TEST_F(ColorDepthDialog, ListedDepthsAndOtherReduceTheColours) {
  Fill(32, 32);
  input_.saveUndo = [this] { ++snapshots_; };
  ASSERT_GT(Colours(), 300u);
  EXPECT_EQ(RunWith(3, "300"), 1);  // 16 colours, the edit ignored
  EXPECT_LE(Colours(), 16u);
  EXPECT_EQ(snapshots_, 1);
  // No depth item has the value -2, so as a default it makes the check fail when nothing was
  // stored.
  EXPECT_EQ(ReadSettingInt("ColorChange", "ColorDepth", -2), 16);

  // Filled afresh, because the first run left at most 16 colours and the lower bound below could
  // not hold.
  Fill(32, 32);
  EXPECT_EQ(RunWith(11, "300"), 1);  // "Other..."
  EXPECT_LE(Colours(), 300u);
  EXPECT_GT(Colours(), 16u);
  EXPECT_EQ(ReadSettingInt("ColorChange", "n Colors", -2), 300);

  Fill(32, 32);
  EXPECT_EQ(RunWith(11, "0"), 1);  // a count of 0 reduces to one colour
  EXPECT_EQ(Colours(), 1u);
}

TEST_F(ColorDepthDialog, AStoredDepthThatNamesNoItemShowsOtherWithItsCountHeld) {
  Fill(8, 8);
  // The number is too large for an int and matches no item, so the list falls back to "Other..."
  // and the count is held to its upper limit.
  WriteSettingString("ColorChange", "ColorDepth", "99999999999");
  WriteSettingString("ColorChange", "n Colors", "99999999999");
  CColorDepthDlg dialog(nullptr);
  dialog.Attach(&picture_, {});
  EXPECT_EQ(vyx_test::Control<CVyxComboBox>(dialog, kDepthList)->currentText(), "Other...");
  EXPECT_EQ(Edit(dialog, kDepthCount)->text(), "32000");
  // "Other..." has the value -1, which is not 0, so DepthRule leaves the count enabled.
  EXPECT_TRUE(dialog.GetDlgItem(kDepthCount)->isEnabled());
  dialog.close();
}

TEST_F(ColorDepthDialog, TwentyFourBitsStoresTheChoiceWithoutTouchingThePicture) {
  Fill(8, 8);
  input_.saveUndo = [this] { ++snapshots_; };
  const size_t before = Colours();
  // Item 10 is the 24-bit entry with the value 0. Apply returns before the undo snapshot, which is
  // why the counter stays at 0.
  EXPECT_EQ(RunWith(10, "5"), 1);
  EXPECT_EQ(snapshots_, 0);
  EXPECT_EQ(Colours(), before);
  EXPECT_EQ(ReadSettingInt("ColorChange", "ColorDepth", -2), 0);
  // A second dialog reads the stored 0 and disables the count while it opens.
  CColorDepthDlg again(nullptr);
  again.Attach(&picture_, {});
  EXPECT_FALSE(again.GetDlgItem(kDepthCount)->isEnabled());  // 24 bits needs no count
  again.close();
}

TEST_F(ColorDepthDialog, CustomPaletteComesFromTheEditor) {
  Fill(16, 16);
  input_.editPalette = [] { return std::optional<std::vector<uint8_t>>({0, 0, 0, 255, 255, 255}); };
  CColorDepthDlg dialog(nullptr);
  QTimer::singleShot(0, &dialog, [&] {
    // Item 7, 256 colours, comes first: at a depth of 0 the palette and dithering radios would be
    // disabled.
    vyx_test::Control<CVyxComboBox>(dialog, kDepthList)->setCurrentIndex(7);
    Click(dialog, kDepthCustom);
    EXPECT_FALSE(dialog.GetDlgItem(kDepthList)->isEnabled());
    Click(dialog, kDepthNearest);
    Click(dialog, kDepthApply);
  });
  EXPECT_EQ(dialog.Run(&picture_, input_), 1);
  // The editor hands back two triples, black and white, so no more than two colours can remain.
  EXPECT_LE(Colours(), 2u);
  EXPECT_EQ(ReadSettingInt("ColorChange", "PaletteType", -2), 2);
  EXPECT_EQ(ReadSettingInt("ColorChange", "DitherMode", -2), 0);

  // A cancelled editor leaves the pixels.
  Fill(16, 16);
  const size_t before = Colours();
  input_.editPalette = [] { return std::optional<std::vector<uint8_t>>(); };
  CColorDepthDlg cancelled(nullptr);
  // Only Apply is clicked: the depth of 256 and the custom palette come from the settings the
  // first dialog stored.
  QTimer::singleShot(0, &cancelled, [&] { Click(cancelled, kDepthApply); });
  EXPECT_EQ(cancelled.Run(&picture_, input_), 1);
  EXPECT_EQ(Colours(), before);
}

}  // namespace
