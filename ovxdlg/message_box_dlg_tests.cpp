/*
 * Tests the message box through the exported calls, and the guard that turns exceptions into
 * failure values. A callback given to WhenModal acts on the open dialog while the call under test
 * is blocked, then closes it. The tests of the guard share the process-wide internalError flag, so
 * they set it before they start and clear it at the end.
 */
#include "ovxdlg/message_box_dlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextEdit>

#include "include/ovx_dialogs.h"
#include "ovxdlg/export_guard.h"
#include "ovxdlg/library_state.h"
#include "ovxdlg/testdata/dialog_fixture.h"

namespace {

using MessageBoxFixture = DialogFixture;

// Each case gives the buttons asked for, the control to press and the expected result, so
// visibility and result are checked in the same run.
TEST_F(MessageBoxFixture, ButtonsShownAndTheirResults) {
  const struct {
    int yes, ok, no;
    int press;
    int result;
  } cases[] = {
      {0, 1, 0, kMessageOk, 1},       {1, 0, 1, kMessageYes, 1},      {1, 0, 1, kMessageNo, 0},
      {1, 0, 1, kMessageClose, -1},  // the close box is never taken for yes
      {0, 0, 0, kMessageClose, -1},  // no button: only the close box ends it
      {1, 1, 1, kMessageOk, 1},
  };
  for (const auto& c : cases) {
    bool shown[3] = {};
    WhenModal([&](QWidget* dialog) {
      auto* window = static_cast<CVyxWindow*>(dialog);
      // Visibility is read before the click, since the click ends the dialog.
      shown[0] = window->GetDlgItem(kMessageYes)->isVisible();
      shown[1] = window->GetDlgItem(kMessageOk)->isVisible();
      shown[2] = window->GetDlgItem(kMessageNo)->isVisible();
      Click(dialog, c.press);
    });
    EXPECT_EQ(ovxDlgMessageBox("Question", "Go on ?", c.yes, c.ok, c.no), c.result) << c.press;
    EXPECT_EQ(shown[0], c.yes != 0);
    EXPECT_EQ(shown[1], c.ok != 0);
    EXPECT_EQ(shown[2], c.no != 0);
  }
}

TEST_F(MessageBoxFixture, CaptionDefaultsAndLineFeedsStartLines) {
  QString title;
  int lines = 0;
  QString text;
  WhenModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    auto* edit = static_cast<QTextEdit*>(static_cast<CVyxWindow*>(dialog)->GetDlgItem(kMessageText));
    // Each line feed starts a new text block, so the one "\n" in the message must give two blocks.
    lines = edit->document()->blockCount();
    text = edit->toPlainText();
    SaveLook(dialog, "message_box");
    Click(dialog, kMessageOk);
  });
  EXPECT_EQ(ovxDlgMessageBox(nullptr, "File \"sky.bmp\" was saved.\nIt holds 3 layers.", 0, 1, 0), 1);
  EXPECT_EQ(title, "Orvex Ky - Message");
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(text, "File \"sky.bmp\" was saved.\nIt holds 3 layers.");
}

TEST_F(MessageBoxFixture, LongCaptionsKeepTheBoxOnTheScreenAtItsOrdinaryHeight) {
  // Opens a box with the given caption and answers its outer rectangle, measured with the frame
  // before OK closes it.
  const auto shownGeometry = [](const std::string& caption) {
    QRect geometry;
    WhenModal([&](QWidget* dialog) {
      geometry = dialog->frameGeometry();
      Click(dialog, kMessageOk);
    });
    ovxDlgMessageBox(caption.c_str(), "Go on ?", 0, 1, 0);
    return geometry;
  };
  // The short caption sets the height that the long ones are compared with.
  const QRect ordinary = shownGeometry("Question");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (size_t length : {70u, 230u}) {
    std::string caption;
    while (caption.size() < length) caption += "Caption ";
    // "Caption " has 8 characters, so the loop stops at 72 or 232, and this cuts the text to
    // exactly 70 or 230.
    caption.resize(length);
    const QRect geometry = shownGeometry(caption);
    EXPECT_EQ(geometry.height(), ordinary.height()) << length;
    EXPECT_TRUE(screen.contains(geometry)) << length;
  }
}

TEST_F(MessageBoxFixture, InternalErrorsAreReportedOncePerProcess) {
  // Cleared first, so that the report appears even if an earlier error in this process had set the
  // flag.
  Library().internalError = 0;
  QString caption;
  int reports = 0;
  WhenModal([&](QWidget* dialog) {
    caption = dialog->windowTitle();
    ++reports;
    Click(dialog, kMessageOk);
  });
  auto failing = [] () -> int { throw std::runtime_error("broken"); };
  // The guard catches the exception, shows its message and answers the first argument, here -7.
  EXPECT_EQ(GuardExport(-7, failing), -7);
  EXPECT_EQ(caption, kFaultscopeCaption);
  EXPECT_EQ(Library().internalError, 1);
  // The second error, in another export, answers its failure value without a message.
  EXPECT_EQ(GuardExport<char**>(nullptr, [] () -> char** { throw std::bad_alloc(); }), nullptr);
  // Still 1 after two failures: the flag set by the first one silenced the second.
  EXPECT_EQ(reports, 1);
  Library().internalError = 0;
}

// The failure value depends on the buttons. Where both Yes and No are offered it is -1, as for the
// close box, because 0 would read as a No the user never gave. With only one button it is 0, which
// differs from the 1 of Yes or OK.
TEST_F(MessageBoxFixture, AQuestionThatFailsInternallyIsCancelledNeverAnsweredNo) {
  Library().internalError = 1;  // the report was shown before: no further message
  auto failing = [] () -> int { throw std::runtime_error("broken"); };
  const struct {
    int yes, ok, no, expected;
  } cases[] = {{1, 0, 1, -1}, {1, 1, 1, -1}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GuardExport(MessageBoxFailure(c.yes, c.no), failing), c.expected) << c.yes << c.ok << c.no;
  // Clears the flag again, so that later tests see their first error reported.
  Library().internalError = 0;
}

TEST_F(MessageBoxFixture, InitialisationWithoutATheme) {
  // Points the stored theme setting at a file that does not exist, so initialisation has to fail.
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", "/nowhere/ovxtheme.xtm");
  QString title;
  WhenModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    // The failing call waits on its error dialog, so the callback must close it before the 0 can
    // come back.
    dialog->close();
  });
  EXPECT_EQ(ovxDlgInitialize(), 0);
  EXPECT_EQ(title, "FATAL ERROR");
  // Restores the working theme path, which shows that initialisation succeeds after a failed
  // attempt and leaves a usable setting for later tests.
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", ThemePath());
  EXPECT_EQ(ovxDlgInitialize(), 1);
  EXPECT_EQ(AppliedWindowOptions.openingAnimation, 1);
}

}  // namespace
