// The distortion options window and the Pattern Options dialog under the offscreen platform, driven by
// their control ids.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "brushes/sablet/distortion_brushes.h"
#include "brushes/sablet/distortion_options_dlg.h"
#include "brushes/sablet/pattern_options_dlg.h"
#include "brushes/sablet/preview_pattern.h"
#include "brushes/sablet/sablet_procedures.h"
#include "brushes/sablet/tonal_brushes.h"
#include "picture/settings.h"
#include "testsupport/picture_fixtures.h"
#include "vyx/testdata/control_fixture.h"
#include "vyx/testdata/held_numbers.h"

namespace {

using vyx_test::Press;
using vyx_test::Release;

// Gives each test default parameters, a default pattern and a 40 pixel brush, black on white.
// Tests open the window through the brush procedure as a host would, then work it with keys and
// mouse events.
class OptionsDialogs : public vyx_test::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // Parameters and pattern are objects shared by the whole library, so changes from an earlier
    // test would otherwise carry over.
    Distortion() = DistortionParameters{};
    Pattern() = PreviewPattern{};
    message_.width = message_.height = 40;
    message_.fuzziness = 20;
    std::fill_n(message_.foreColor, 3, 0);
    std::fill_n(message_.backColor, 3, 255);
    message_.channelRed = message_.channelGreen = message_.channelBlue = 1;
  }
  void TearDown() override {
    // The window is held in a static, so without this it would outlive the test and be reused by
    // the next one.
    CloseDistortionOptions();
    ControlFixture::TearDown();
  }
  // Sends the settings message first and then the one that opens the options, which must answer 1.
  // The returned pointer belongs to the library and is valid until TearDown closes the window.
  DistortionOptionsDlg* Open(uint32_t brushId) {
    message_.brushId = brushId;
    message_.code = kBrushSettingsChanged;
    DistortionBrushProc(&message_);
    message_.code = kBrushAdvanced;
    EXPECT_EQ(DistortionBrushProc(&message_), 1);
    return DistortionOptions();
  }
  static QLineEdit* Edit(const CVyxWindow& window, int id) { return vyx_test::Control<QLineEdit>(window, id); }
  static void Type(QLineEdit* edit, const char* text) {
    // Selecting everything makes the first key replace the old number. Each key then applies on
    // its own: typing 120 stores 1, 12 and finally 120.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static void Click(const CVyxWindow& window, int id) {
    QWidget* control = window.GetDlgItem(id);
    const QPoint centre(control->width() / 2, control->height() / 2);
    Press(control, centre);
    Release(control, centre);
  }

  BrushMessage message_{};
};

TEST_F(OptionsDialogs, PinchShowsItsFactorInTenths) {
  DistortionOptionsDlg* window = Open(kPinch);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Brush : Pinch");
  // The default factor 0.5 is shown times ten; typing 7 below must come back as 0.7.
  EXPECT_EQ(Edit(*window, kParamEdit0)->text(), "5.0");
  EXPECT_FALSE(window->GetDlgItem(kParamEdit0)->isHidden());
  for (int row = 1; row < 4; ++row) EXPECT_TRUE(window->GetDlgItem(kParamEdit0 + row)->isHidden()) << row;
  Type(Edit(*window, kParamEdit0), "7");
  EXPECT_FLOAT_EQ(Distortion().pinchRoundFactor, 0.7f);
}

TEST_F(OptionsDialogs, RippleShowsThreeRowsAndTwirlItsAngle) {
  // Set before the window opens, so the 12.0 expected below must come from the shared parameters
  // and not from the default of 10.
  Distortion().rippleFrequency = 12;
  DistortionOptionsDlg* window = Open(kRipple);
  EXPECT_EQ(window->windowTitle(), "Brush : Ripple");
  EXPECT_EQ(Edit(*window, kParamEdit0 + 1)->text(), "12.0");
  EXPECT_TRUE(window->GetDlgItem(kParamEdit0 + 3)->isHidden());
  Type(Edit(*window, kParamEdit0 + 2), "90");
  EXPECT_EQ(Distortion().rippleOffset, 90);
  Type(Edit(*window, kParamEdit0 + 2), "99999");  // beyond the spin's range
  // The typed number is limited to the spin's upper end before it is stored.
  EXPECT_EQ(Distortion().rippleOffset, 32000);

  Open(kTwirl);  // the same window, refreshed for the other brush
  EXPECT_EQ(window->windowTitle(), "Brush : Twirl");
  // Twirl uses only the second row, so the first, which Ripple had just shown, has to be hidden
  // again.
  EXPECT_TRUE(window->GetDlgItem(kParamEdit0)->isHidden());
  EXPECT_EQ(Edit(*window, kParamEdit0 + 1)->text(), "45.0");
  Type(Edit(*window, kParamEdit0 + 1), "30");
  EXPECT_EQ(Distortion().twirlAngle, 30);
  Click(*window, kDistortionDefault);
  // The default must reach both the shared parameter and the edit; an edit still holding 30 would
  // store it again at the next change.
  EXPECT_EQ(Distortion().twirlAngle, 45);
  EXPECT_EQ(Edit(*window, kParamEdit0 + 1)->text(), "45.0");
  Click(*window, kDistortionClose);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(OptionsDialogs, PreviewFollowsTheParametersOnlyWhenEnabled) {
  DistortionOptionsDlg* window = Open(kTwirl);
  // This is a reference to the window's live picture, so a state to be compared later has to be
  // copied first.
  const CPicture& preview = window->PreviewPicture();
  ASSERT_EQ(preview.GetWidth(), 40);
  CPicture before;
  before.Copy(&preview);
  Type(Edit(*window, kParamEdit0 + 1), "120");
  EXPECT_EQ(Distortion().twirlAngle, 120);
  EXPECT_TRUE(testsupport::SamePixels(before, preview));  // the preview is off

  Click(*window, kDistortionEnablePreview);
  EXPECT_FALSE(testsupport::SamePixels(before, preview));
  // The corner shows the pattern (white first), the centre the twirled checkerboard.
  EXPECT_EQ(preview.GetRow(0)[0], 255);
  CPicture twirled;
  twirled.Copy(&preview);
  // An angle of 0 turns nothing, so this state shows the plain pattern. It must differ from the
  // one twirled by 120 degrees.
  Type(Edit(*window, kParamEdit0 + 1), "0");
  CPicture plain;
  plain.Copy(&preview);
  EXPECT_FALSE(testsupport::SamePixels(twirled, plain));
  const char* shot = std::getenv("ORVEX_SCREENSHOT_DIR");
  // The screenshot is taken only when the environment variable names a folder. The angle goes back
  // to 120 first so that the picture shows a twirl.
  if (shot != nullptr) {
    Type(Edit(*window, kParamEdit0 + 1), "120");
    window->grab().save(QString(shot) + "/distortion_options.png");
  }
}

TEST_F(OptionsDialogs, EveryNumberFieldShowsTheHeldNumberOfWhatReachesIt) {
  DistortionOptionsDlg* ripple = Open(kRipple);
  ASSERT_NE(ripple, nullptr);
  // Every row keeps the decimals of its factor, the hidden fourth too.
  vyx_test::ExpectNumbersHeld(*ripple, "Ripple", {kParamEdit0, kParamEdit0 + 1, kParamEdit0 + 2, kParamEdit0 + 3});
  // The pattern dialog is built directly, without a parent window, and shown without being modal
  // so that the test can go on driving it.
  PatternOptionsDlg pattern(&message_, nullptr);
  pattern.show();
  vyx_test::ExpectNumbersHeld(pattern, "Pattern options");
}

TEST_F(OptionsDialogs, PatternOptionsApplyStoresAndCancelKeeps) {
  // A value other than the 1 typed below, so that a Cancel which stored the edit would be noticed.
  Pattern().cellWidth = 5;
  {
    PatternOptionsDlg dialog(&message_, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Pattern Options");
    EXPECT_EQ(Edit(dialog, kCellWidthEdit)->text(), "5");
    // This preview is 96 pixels wide, although the message asks for a brush of 40.
    EXPECT_EQ(dialog.PreviewPicture().GetWidth(), 96);
    Type(Edit(dialog, kCellWidthEdit), "1");
    Type(Edit(dialog, kCellHeightEdit), "1");
    // Refresh redraws the dialog's preview from the typed sizes without storing them, as the
    // unchanged cell width of 5 after Cancel confirms.
    Click(dialog, kPatternRefresh);
    const CPicture& preview = dialog.PreviewPicture();
    EXPECT_EQ(preview.GetRow(0)[0], 255);  // a one-pixel checkerboard
    EXPECT_EQ(preview.GetRow(0)[3], 0);
    EXPECT_EQ(preview.GetRow(1)[0], 0);
    EXPECT_EQ(preview.GetRow(1)[3], 255);
    Click(dialog, kPatternCancel);
    // The dialog ends with 2 for Cancel and, further down, with 1 for Apply.
    EXPECT_EQ(dialog.result(), 2);
  }
  EXPECT_EQ(Pattern().cellWidth, 5);
  EXPECT_EQ(ReadSettingString("BrushLib\\Brelix SFX Brushes\\Pattern", "Width", ""), "");

  PatternOptionsDlg dialog(&message_, nullptr);
  dialog.show();
  Type(Edit(dialog, kCellWidthEdit), "3");
  Click(dialog, kCustomColorsRadio);
  const char* shot = std::getenv("ORVEX_SCREENSHOT_DIR");
  if (shot != nullptr) dialog.grab().save(QString(shot) + "/pattern_options.png");
  Click(dialog, kPatternApply);
  EXPECT_EQ(dialog.result(), 1);
  // Apply has to reach two places: the shared pattern, checked here, and the stored settings, read
  // back below. There the colour mode is kept as its number, 2 for custom colours.
  EXPECT_EQ(Pattern().cellWidth, 3);
  EXPECT_EQ(Pattern().colorMode, PreviewPattern::kCustomColors);
  EXPECT_EQ(ReadSettingString("BrushLib\\Brelix SFX Brushes\\Pattern", "Width", ""), "3");
  EXPECT_EQ(ReadSettingString("BrushLib\\Brelix SFX Brushes\\Pattern", "ColorMode", ""), "2");
}

// A host whose services record the picture opened as a new document and answer the BMP file dialog with a
// path in a temporary folder.
struct FakeHost {
  // The members are static because the host's services are plain function pointers with no object
  // to carry state.
  static inline CPicture* opened = nullptr;
  static inline std::string path;
  static char** BmpFileDialog(const char*, const char*, const char*, int) {
    // The dialog answers with a list of paths ended by a null pointer. The array is static so that
    // it is still there after the return, and its entry points into path, which must not change
    // while the caller reads it.
    static char* paths[2] = {nullptr, nullptr};
    paths[0] = path.data();
    return paths;
  }
  static intptr_t Services(uint32_t id, uintptr_t index) {
    // The table is filled by position, and the file dialog is its sixth entry. The other services
    // stay null, so only the calls this test needs are available.
    static const HostServiceTable table = {sizeof(HostServiceTable), 12, nullptr, nullptr, nullptr, BmpFileDialog,
                                           nullptr, nullptr, nullptr, nullptr};
    if (id == kServiceTable) return reinterpret_cast<intptr_t>(&table);
    // For this service the index argument carries the picture's address.
    if (id == kServiceOpenAsDocument) opened = reinterpret_cast<CPicture*>(index);
    return 0;
  }
};

TEST_F(OptionsDialogs, PatternPreviewIsSavedAndOpenedThroughTheHost) {
  testsupport::TempFolder folder;
  // The path must be set before Save is clicked, since the faked file dialog answers with it. The
  // folder object lives to the end of the test, so the file can still be checked.
  FakeHost::path = folder.File("pattern.bmp");
  // Set before the dialog is built, because the dialog reaches the host through this message.
  message_.services = FakeHost::Services;
  PatternOptionsDlg dialog(&message_, nullptr);
  dialog.show();
  Click(dialog, kPatternSave);
  EXPECT_TRUE(std::filesystem::exists(FakeHost::path));
  Click(dialog, kPatternExport);
  // Comparing addresses shows that the host is handed the dialog's own preview picture and not a
  // copy.
  EXPECT_EQ(FakeHost::opened, &dialog.PreviewPicture());
}

}  // namespace
