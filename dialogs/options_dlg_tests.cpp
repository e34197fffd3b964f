// The Options dialog driven by its control ids: every option applied, stored and read back.
#include <gtest/gtest.h>

#include <QSlider>

#include "dialogs/info_window_ports.h"
#include "dialogs/options_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "vyx/color_well.h"

namespace {

// Starts each test from the default options, applied and not just reset, so nothing set by an
// earlier test shows through.
class OptionsDialog : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    SetOptionsDeliverable(8, true);
    ResetOptions(AppliedOptions());
    // Applying the record also brings AppliedWindowOptions into line, which the reset of the
    // record alone does not promise.
    ApplyOptions(AppliedOptions());
  }
  void TearDown() override {
    // The ports outlive a test, but its lambdas may hold references to the test's local variables,
    // so they are cleared before the next test runs.
    InfoPorts() = {};
    DialogFixture::TearDown();
  }
  static bool Enabled(const CVyxWindow& window, int id) { return window.GetDlgItem(id)->isEnabled(); }
};

// Changes every option the dialog offers, then compares whole records twice: the applied options,
// and a fresh record loaded from storage. An option left out of either path fails the comparison.
TEST_F(OptionsDialog, EveryOptionIsAppliedStoredAndReadBack) {
  COptionsDlg dialog(nullptr);
  dialog.Attach();
  SavePicture(dialog, "options_dialog");
  // Every check box turned from its default.
  for (int id : {kOptEnableAnim, kOptOpeningAnim, kOptSpriteAnim, kOptColorCursor, kOptPanelDocking, kOptAskSave,
                 kOptKeepPlugins, kOptShowBrush, kOptDefaultViewer})
    Click(dialog, id);
  Type(dialog, kOptDockingThreshold, "25");
  Type(dialog, kOptThumbnailWidth, "120");
  Type(dialog, kOptThumbnailHeight, "90");
  Type(dialog, kOptUndoLevels, "12");
  Type(dialog, kOptPatternWidth, "4");
  Type(dialog, kOptPatternHeight, "6");
  dynamic_cast<QSlider*>(dialog.GetDlgItem(kOptThreadPriority))->setValue(5);
  // A viewer that exists stays the viewer.
  Type(dialog, kOptViewer, "/bin/sh");
  dynamic_cast<CVyxColor*>(dialog.GetDlgItem(kOptPatternColor0))->SetRGB(10, 20, 30);
  dynamic_cast<CVyxColor*>(dialog.GetDlgItem(kOptPatternColor1))->SetRGB(40, 50, 60);
  Click(dialog, kOptApply);
  EXPECT_EQ(dialog.result(), 1);

  // Built from the defaults plus the edits made above, so an option that changed without being
  // touched is caught too.
  OptionsRecord expected;
  ResetOptions(expected);
  expected.EnableAnim = 0;
  expected.EnableOpeningAnim = 0;
  expected.EnableSpriteAnim = 0;
  expected.ColorCursor = 0;
  // The one box that is off by default, so clicking it turns it on while the others go off.
  expected.PanelDocking = 1;
  expected.AskSaveDocument = 0;
  expected.KeepPluginsInMem = 0;
  expected.ShowBrush = 0;
  expected.UseDefaultHTMLViewer = 0;
  expected.DockingThreshold = 25;
  expected.ThumbnailsWidth = 120;
  expected.ThumbnailsHeight = 90;
  expected.UndoLevel = 12;
  expected.PatternWidth = 4;
  expected.PatternHeight = 6;
  expected.ThreadPriority = 5;
  expected.HTMLViewer = "/bin/sh";
  // The record holds blue first, so the well set to red 10, green 20, blue 30 is expected in
  // reverse.
  expected.PatternColor0 = {30, 20, 10};
  expected.PatternColor1 = {60, 50, 40};
  EXPECT_EQ(AppliedOptions(), expected);
  EXPECT_EQ(AppliedWindowOptions.panelDocking, 1);
  EXPECT_EQ(AppliedWindowOptions.dockingThreshold, 25);
  OptionsRecord stored;
  LoadOptions(stored);
  EXPECT_EQ(stored, expected);
}

TEST_F(OptionsDialog, CloseDropsEvenAResetAndAMissingViewerFallsBackToTheBrowser) {
  // Differs from the default of 5, so the test can tell a dropped reset from one that reached the
  // program.
  AppliedOptions().UndoLevel = 3;
  {
    COptionsDlg dialog(nullptr);
    dialog.Attach();
    Click(dialog, kOptReset);
    EXPECT_EQ(dialog.WorkingCopy().UndoLevel, 5);
    Click(dialog, kOptClose);
    EXPECT_EQ(dialog.result(), 2);
  }
  EXPECT_EQ(AppliedOptions().UndoLevel, 3);

  COptionsDlg dialog(nullptr);
  dialog.Attach();
  Click(dialog, kOptDefaultViewer);  // off: the program edit opens
  EXPECT_TRUE(Enabled(dialog, kOptViewer));
  EXPECT_TRUE(Enabled(dialog, kOptViewerBrowse));
  Type(dialog, kOptViewer, "/no/such/viewer");
  Click(dialog, kOptApply);
  OptionsRecord stored;
  LoadOptions(stored);
  // Saving finds no such viewer and turns the browser option back on. The next line checks that
  // the program's own record follows the stored one.
  EXPECT_EQ(stored.UseDefaultHTMLViewer, 1);
  EXPECT_EQ(AppliedOptions().UseDefaultHTMLViewer, 1);
}

TEST_F(OptionsDialog, PreviewFollowsThePatternWithoutTouchingTheProgramsPattern) {
  COptionsDlg dialog(nullptr);
  dialog.Attach();
  Click(dialog, kOptDefaultViewer);
  Click(dialog, kOptDefaultViewer);  // on again: the program edit greys
  EXPECT_FALSE(Enabled(dialog, kOptViewer));
  EXPECT_FALSE(Enabled(dialog, kOptViewerBrowse));
  dynamic_cast<CVyxColor*>(dialog.GetDlgItem(kOptPatternColor1))->SetRGB(0, 0, 255);
  Type(dialog, kOptPatternWidth, "0");  // 0 draws tiles 16 wide
  Type(dialog, kOptPatternHeight, "100");
  const CPicture& preview = dialog.Preview();
  // Makes sure that column 16 exists before it is read.
  ASSERT_GT(preview.GetWidth(), 17);
  uint8_t bgr[3];
  // Column 15 is the last of the first tile and column 16 the first of the second, so the two
  // reads pin the tile width to exactly 16. Row 0 lies in the top row of tiles.
  preview.GetPixel(15, 0, bgr);
  EXPECT_EQ(bgr[0], 255);  // colour 1: white
  EXPECT_EQ(bgr[1], 255);
  preview.GetPixel(16, 0, bgr);
  EXPECT_EQ(bgr[0], 255);  // colour 2: blue
  EXPECT_EQ(bgr[1], 0);
  // The program still has its default pattern, because Apply was never pressed.
  EXPECT_EQ(AppliedOptions().PatternWidth, 8);
  EXPECT_EQ(AppliedOptions().PatternColor1, (std::array<uint8_t, 3>{220, 220, 220}));
}

TEST_F(OptionsDialog, RegisteringFileTypesReportsTheList) {
  int removed = 0;
  InfoPorts().registerFileTypes = [] { return std::optional<std::string>(".ovb; .sel; .png"); };
  InfoPorts().unregisterFileTypes = [&] { ++removed; };
  COptionsDlg dialog(nullptr);
  dialog.Attach();
  Click(dialog, kOptRegister);
  Click(dialog, kOptUnregister);
  EXPECT_EQ(removed, 1);
  // An assertion and not an expectation, so the indexing below cannot run past a short list.
  ASSERT_EQ(hooks_.messages.size(), 2u);
  EXPECT_EQ(hooks_.messages[0], "The following data types has been registered : .ovb; .sel; .png");
  EXPECT_EQ(hooks_.messages[1], "Data types unregistered.");
}

}  // namespace
