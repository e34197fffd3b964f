// The New Composition dialog driven by its control ids.
#include <gtest/gtest.h>

#include <QTimer>

#include "dialogs/new_composition_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "picture/settings.h"
#include "vyx/combo_box.h"
#include "vyx/push_buttons.h"

namespace {

// Offers one open document, a 3 by 1 picture whose blue byte is 1, and drives the dialog against
// it. Compose types a background blue of 30, so Rows can tell the two apart by that byte alone.
class NewCompositionDialog : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    chosen_.Create(3, 1);
    const uint8_t bgr[3] = {1, 2, 3};
    for (int x = 0; x < 3; ++x) chosen_.SetPixel(x, 0, bgr);
    SetOpenDocumentSource([this] { return std::vector<OpenDocument>{{"Chosen", &chosen_}}; });
  }
  void TearDown() override {
    // The source hands out a pointer to chosen_, so it is removed before the fixture goes away.
    SetOpenDocumentSource({});
    DialogFixture::TearDown();
  }
  // Rows of the result as 'p' (the chosen picture) or '.' (background), per column.
  static std::vector<std::string> Rows(const CPicture& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.GetHeight(); ++y) {
      std::string row;
      for (int x = 0; x < picture.GetWidth(); ++x) {
        uint8_t bgr[3];
        picture.GetPixel(x, y, bgr);
        // A '?' is a pixel of neither colour, such as a blend from scaling, and makes the
        // comparisons below fail.
        row += bgr[0] == 1 ? 'p' : bgr[0] == 30 ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Uses show and TakeResult in place of Run, so no modal loop is needed. The document has to be
  // chosen before the aspect and position clicks, because those controls are disabled until then.
  std::unique_ptr<CPicture> Compose(int aspectRadio, int position) {
    CNewCompositionDlg dialog(nullptr);
    dialog.show();
    EXPECT_FALSE(dialog.GetDlgItem(kCompositionStretch)->isEnabled());  // no picture chosen yet
    Type(dialog, kCompositionWidth, "10");
    Type(dialog, kCompositionHeight, "5");
    Type(dialog, kCompositionRed, "10");
    Type(dialog, kCompositionGreen, "20");
    Type(dialog, kCompositionBlue, "30");
    vyx_test::Control<CDocumentCombo>(dialog, kCompositionDocuments)->setCurrentIndex(1);
    EXPECT_EQ(Edit(dialog, kCompositionWidth)->text(), "10");
    EXPECT_EQ(dialog.GetDlgItem(kCompositionPictureWidth)->property("text").toString(), "3");
    Click(dialog, aspectRadio);
    Click(dialog, kCompositionPositions[position]);
    if (aspectRadio == kCompositionBestFit) SavePicture(dialog, "new_composition_dialog");
    Click(dialog, kCompositionOk);
    return dialog.TakeResult();
  }
  CPicture chosen_;
};

TEST_F(NewCompositionDialog, BestFitFillsTheLimitingSideExactly) {
  std::unique_ptr<CPicture> picture = Compose(kCompositionBestFit, 4);
  ASSERT_NE(picture, nullptr);
  // A 3 by 1 picture in 10 by 5 is limited by its width: the factor 10 / 3 gives a height of 3.33,
  // drawn as 3 rows, which leaves one free row above and one below at position 4.
  EXPECT_EQ(Rows(*picture), (std::vector<std::string>{"..........", "pppppppppp", "pppppppppp", "pppppppppp",
                                                      ".........."}));
  EXPECT_EQ(ReadSettingInt("Composition", "BackPicAspect", -1), 0);
  EXPECT_EQ(ReadSettingInt("Composition", "BackPicPos", -1), 4);
  EXPECT_EQ(ReadSettingInt("Composition", "Blue", -1), 30);
}

TEST_F(NewCompositionDialog, NormalPlacesAtThePositionAndStretchCovers) {
  std::unique_ptr<CPicture> normal = Compose(kCompositionNormal, 8);
  ASSERT_NE(normal, nullptr);
  // Position 8 puts the 3 by 1 picture at columns 7 to 9 of row 4, the last one.
  EXPECT_EQ(Rows(*normal), (std::vector<std::string>{"..........", "..........", "..........", "..........",
                                                     ".......ppp"}));
  std::unique_ptr<CPicture> stretched = Compose(kCompositionStretch, 0);
  ASSERT_NE(stretched, nullptr);
  EXPECT_EQ(Rows(*stretched), std::vector<std::string>(5, "pppppppppp"));
  // Stretch disables the positions, so the click on the first one was ignored; the next opening shows
  // the stored choice.
  EXPECT_EQ(ReadSettingInt("Composition", "BackPicAspect", -1), 1);
  CNewCompositionDlg again(nullptr);
  again.show();
  // The 8 was stored by the first Compose; the second dialog loaded it and stored it again.
  EXPECT_EQ(vyx_test::Control<COvXButton>(again, kCompositionPositions[0])->GetCheck(), 0);
  EXPECT_EQ(vyx_test::Control<COvXButton>(again, kCompositionPositions[8])->GetCheck(), 1);
  EXPECT_EQ(vyx_test::Control<CVyxRadio>(again, kCompositionStretch)->GetCheck(), 1);
}

TEST_F(NewCompositionDialog, ZeroSizeGivesOnePixelAndCancelGivesNothing) {
  {
    CNewCompositionDlg dialog(nullptr);
    dialog.show();
    Type(dialog, kCompositionWidth, "0");
    Click(dialog, kCompositionOk);
    std::unique_ptr<CPicture> picture = dialog.TakeResult();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 1);
    // The height was not typed, so it is the default.
    EXPECT_EQ(picture->GetHeight(), 480);
  }
  // Removes what the OK above stored, so the -1 at the end shows that Cancel writes no width.
  DeleteSettingSection("Composition");
  CNewCompositionDlg dialog(nullptr);
  // Queued before Run, which blocks; the click is delivered once the modal loop handles events.
  QTimer::singleShot(0, &dialog, [&] { Click(dialog, kCompositionCancel); });
  EXPECT_EQ(dialog.Run(), nullptr);
  EXPECT_EQ(ReadSettingInt("Composition", "Width", -1), -1);
}

}  // namespace
