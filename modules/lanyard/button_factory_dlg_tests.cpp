/*
 * Drives the real dialog with simulated clicks and typing, then compares its settings, stored
 * values and pixels with what is expected. The library test opens no dialog: it draws the sample
 * with each preset again and compares the result with the ready thumbnail. The dialog tests share
 * a fixture that fills a 100 by 40 picture with one colour and runs the modal dialog with a test
 * function queued to act inside it. That function has to close the dialog; only then can the test
 * check the result, the copied settings and the store.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/lanyard/button_factory_dlg.h"
#include "modules/lanyard/button_resources.h"
#include "modules/lanyard/dialog_item.h"
#include "modules/lanyard/lanyard_dialog_test.h"
#include "modules/lanyard/webtools/button_render.h"
#include "picture/picture.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/check_box.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/qt_application.h"

namespace {

TEST(ButtonLibraryTest, ThumbnailsAreTheSampleDrawnWithEveryPresetInABlackFrame) {
  const std::unique_ptr<CPicture> sample = LoadTgaResource(kButtonSampleResource);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(LoadTgaResource(140), nullptr);
  const auto& thumbnails = ButtonPresetThumbnails();
  ASSERT_EQ(thumbnails.size(), ButtonPresets().size());
  ASSERT_EQ(thumbnails.size(), 16u);
  for (size_t i = 0; i < thumbnails.size(); ++i) {
    const CPicture& thumbnail = *thumbnails[i];
    ASSERT_EQ(thumbnail.GetWidth(), sample->GetWidth() + 2);
    ASSERT_EQ(thumbnail.GetHeight(), sample->GetHeight() + 2);
    const uint8_t black[3] = {0, 0, 0};
    EXPECT_EQ(std::memcmp(thumbnail.GetRow(0), black, 3), 0);
    // A pixel takes 3 bytes, so this is the bottom right one; with the top left one above, two
    // opposite corners are checked.
    EXPECT_EQ(std::memcmp(thumbnail.GetRow(thumbnail.GetHeight() - 1) + 3 * (thumbnail.GetWidth() - 1), black, 3), 0);
    CPicture drawn;
    drawn.Copy(sample.get());
    RenderButton(&drawn, &ButtonPresets()[i]);
    // The frame is one pixel wide, so the drawn picture starts one row down and 3 bytes in.
    for (int y = 0; y < drawn.GetHeight(); ++y)
      ASSERT_EQ(std::memcmp(thumbnail.GetRow(y + 1) + 3, drawn.GetRow(y), 3 * drawn.GetWidth()), 0) << i << " row " << y;
  }
}

class ButtonFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartLanyardForDialogs();
    ASSERT_EQ(picture_.Create(100, 40), 1);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint8_t bgr[3] = {100, 120, 140};
        picture_.SetPixel(x, y, bgr);
      }
  }

  // Run blocks until the dialog closes, so the zero timer is queued first and fires once the
  // dialog's event loop runs. The settings are copied because the dialog is gone when this
  // returns.
  int RunWith(std::function<void(CButtonFactoryDlg*)> drive) {
    CButtonFactoryDlg dialog;
    QTimer::singleShot(0, [&] { drive(&dialog); });
    const int result = dialog.Run(&picture_);
    settings_ = dialog.Settings();
    return result;
  }

  static void Click(CVyxWindow* dialog, int id) { QTest::mouseClick(ControlOf<QWidget>(dialog, id), Qt::LeftButton); }

  testsupport::TempSettingsStore store_;
  CPicture picture_;
  ButtonSettings settings_;
};

// Left starts with transparency 25 and right with 60, so checking both empties the field; typing
// 30 then sets both, while the top side keeps its 40.
TEST_F(ButtonFactoryTest, MixedSidesShowEmptyValuesAndTypingSetsEveryCheckedSide) {
  const int result = RunWith([](CButtonFactoryDlg* dialog) {
    EXPECT_TRUE(ControlOf<CVyxCheckBox>(dialog, kButtonLeft)->GetCheck());
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kButtonTransparency)->text(), "25");
    Click(dialog, kButtonRight);
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kButtonTransparency)->text(), "") << "25 and 60 differ";
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kButtonSize)->text(), "10") << "both 10";
    auto* transparency = ControlOf<CVyxEdit>(dialog, kButtonTransparency);
    QTest::keyClicks(transparency, "30");
    Click(dialog, kButtonOk);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(settings_.sides[kSideLeft].transparency, 30);
  EXPECT_EQ(settings_.sides[kSideRight].transparency, 30);
  EXPECT_EQ(settings_.sides[kSideTop].transparency, 40) << "an unchecked side keeps its value";
  // The colour was not edited, so OK must not spread one side's colour to the other.
  EXPECT_EQ(settings_.sides[kSideRight].color[0], 0) << "the sides' differing colours stay their own";
  EXPECT_EQ(settings_.sides[kSideLeft].color[0], 255);
  EXPECT_EQ(ReadModuleSettingInt("ButtonsFactory\\Right", "Transparency", 0), 30);
}

// One side has to stay checked, so unchecking the last one brings Left back, even when Left is the
// one clicked.
TEST_F(ButtonFactoryTest, NoCheckedSideChecksLeft) {
  RunWith([](CButtonFactoryDlg* dialog) {
    Click(dialog, kButtonLeft);  // unchecks the only side
    EXPECT_TRUE(ControlOf<CVyxCheckBox>(dialog, kButtonLeft)->GetCheck());
    Click(dialog, kButtonCancel);
  });
}

TEST_F(ButtonFactoryTest, LibraryPresetDrawsThePreviewAndCancelKeepsStoredSettings) {
  // Stored before the dialog is built, so that it opens with 7 and Cancel has a value to keep.
  WriteModuleSettingInt("ButtonsFactory\\Left", "Size", 7);
  const int result = RunWith([this](CButtonFactoryDlg* dialog) {
    auto* library = ControlOf<QListWidget>(dialog, kButtonLibrary);
    ASSERT_EQ(library->count(), 16);
    EXPECT_EQ(library->item(9)->text(), "Pyramid");
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kButtonSize)->GetInt(), 7);
    dialog->ChoosePreset(9);
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kButtonSize)->GetInt(), 50);
    EXPECT_TRUE(ControlOf<CVyxCheckBox>(dialog, kButtonShade)->GetCheck());
    EXPECT_TRUE(dialog->GetDlgItem(kButtonInvert)->isVisible());
    Click(dialog, kButtonPreviewButton);
    CPicture expected;
    expected.Copy(&picture_);
    RenderButton(&expected, &ButtonPresets()[9]);
    const CPicture& shown = dialog->PreviewPicture();
    ASSERT_EQ(shown.GetWidth(), 100);
    // A row of 100 pixels at 3 bytes each is 300 bytes.
    for (int y = 0; y < 40; ++y) ASSERT_EQ(std::memcmp(shown.GetRow(y), expected.GetRow(y), 300), 0) << y;
    Click(dialog, kButtonEnablePreview);
    Click(dialog, kButtonCancel);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(ReadModuleSettingInt("ButtonsFactory\\Left", "Size", 0), 7) << "Cancel stores no settings";
  EXPECT_EQ(ReadModuleSettingInt("ButtonsFactory", "bEnablePreview", 0), 1) << "but the preview switch";
}

}  // namespace
