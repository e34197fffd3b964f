// The picture commands in the running program: the picture window's menu bar while a document is
// active, and the real dialogs opened from its items, applied with one undo step each; File New and
// New Composition make documents through their dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>
#include <span>
#include <utility>

#include "app/shell/commands.h"
#include "app/shell/document_list.h"
#include "app/addon_host/file_filters.h"
#include "app/addon_host/host_services.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/main_frame.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/picture_documents.h"
#include "app/shell/progress_bar.h"
#include "app/shell/status_text.h"
#include "app/desktop/single_instance.h"
#include "app/shell/ui_state.h"
#include "dialogs/color_depth_dlg.h"
#include "dialogs/colors_enhancement_dlg.h"
#include "dialogs/new_composition_dlg.h"
#include "dialogs/new_picture_dlg.h"
#include "dialogs/palette_editor_dlg.h"
#include "dialogs/picture_info_dlg.h"
#include "dialogs/resize_dlg.h"
#include "dialogs/rotate_dlg.h"
#include "docview/child_frame.h"
#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "docview/sprite_command_ids.h"
#include "engine/tool_state.h"
#include "picture/composition.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "app/documents/testdata/program_fixture.h"
#include "ovxdlg/testdata/color_selector_answer.h"
#include "vyx/color_well.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/picture_menu.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/qt_application.h"

namespace {


// Runs `act` on the dialog of that type once it is shown modally. A dialog `act` leaves open (a failed
// expectation) is closed after ten seconds, so the run waiting on it ends.
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> act) {
  // The zero timer fires in the event loop of the dialog that opens next, so this has to be called
  // before the command that opens it; that command does not return until the dialog has closed.
  // `act` is copied into the timer, but whatever it captures by reference must live until then.
  QTimer::singleShot(0, [act] {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no dialog of the expected type";
      // Closes whichever window did open, so the command waiting on it returns and the test can
      // fail instead of hanging.
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    // The dialog is also the timer's context, so the check is dropped if the dialog is destroyed
    // first. A dialog that was closed but still exists is caught by the visibility test and not
    // reported.
    QTimer::singleShot(10000, dialog, [watched = QPointer<QWidget>(dialog)] {
      if (watched == nullptr || !watched->isVisible()) return;
      ADD_FAILURE() << "a dialog was left open";
      watched->close();
    });
    act(*dialog);
  });
}

void Type(CVyxWindow& dialog, int id, const char* text) {
  auto* edit = dynamic_cast<QLineEdit*>(dialog.GetDlgItem(id));
  ASSERT_NE(edit, nullptr);
  // Selecting everything makes the typed text replace the old value; "50" typed into a field
  // holding "100" would otherwise be added to it. Sending keys lets the dialog react as it does to
  // a user's typing.
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Toggles a check box with the mouse, as the user does.
void Toggle(CVyxWindow& dialog, int id) {
  QWidget* box = dialog.GetDlgItem(id);
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
}

// `id` has to be that of a check box. Any nonzero state counts as checked.
bool IsChecked(CVyxWindow& dialog, int id) { return dynamic_cast<CVyxCheckBox*>(dialog.GetDlgItem(id))->GetCheck() != 0; }

void Press(CVyxWindow& dialog, int id) {
  auto* button = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id));
  ASSERT_NE(button, nullptr);
  // `click` runs the button's handlers before it returns, and does nothing on a disabled button.
  button->click();
}

// Starts with one open 30 x 20 bitmap. `document_` points at that document and does not follow the
// active one, so a test that opens another file has to set it again.
class PictureDialogsInProgram : public ProgramFixture {
 protected:
  void SetUp() override {
    StartWithPhoto("photo.bmp", "-size 30x20 gradient:red-blue -depth 8", "BMP3:", {});
    // The photo is not among the start arguments here, so it is opened explicitly. A fatal failure
    // in `SetUp` keeps the test body from running, which lets the tests use `document_` without
    // checking it.
    ASSERT_TRUE(app_->OpenAnyFile(photo_, false));
    document_ = ActivePictureDocument();
    ASSERT_NE(document_, nullptr);
  }
  QStringList MenuTitles() const {
    QStringList titles;
    for (QAction* menu : app_->Frame()->menuBar()->actions()) titles << menu->text();
    return titles;
  }
  // Chooses the item of the menu bar as the user does.
  void Choose(int id) {
    // An item's enabled state is only as fresh as the last update, so it is refreshed before being
    // checked.
    app_->Frame()->UpdateCommandStates();
    QAction* item = app_->Frame()->ActionFor(id);
    ASSERT_NE(item, nullptr) << id;
    ASSERT_TRUE(item->isEnabled()) << id;
    // `trigger` runs the command directly: when the command opens a modal dialog, `Choose` returns
    // after that dialog has closed, and the results can be checked at once.
    item->trigger();
  }
  std::array<int, 3> PixelAt(int x, int y) const {
    // Three bytes a pixel, so x = 4 starts at byte 12. The values come out as blue, green, red,
    // and index 2 is the red that the brightness check looks at.
    const uint8_t* p = document_->GetPicture()->GetRow(y) + x * 3;
    return {p[0], p[1], p[2]};
  }

  COrvexKyPictureDoc* document_ = nullptr;
};

TEST_F(PictureDialogsInProgram, ThePictureWindowMenuBarShowsWhileADocumentIsActive) {
  // The menu bar does not change by itself in these tests; the sync swaps in the menus that fit
  // the active document.
  app_->Frame()->SyncMenuBar();
  EXPECT_EQ(MenuTitles(), (QStringList{"&File", "&Edit", "&View", "&Select", "&Image", "&Colors", "S&prite", "Compositio&n", "&Help"}));
  app_->Frame()->UpdateCommandStates();
  for (int id : std::initializer_list<int>{kCmdGrayScale, kCmdResize, kCmdCanvas, kCmdRotateDialog, kCmdColorsAdjust,
                                          kCmdChangeColorDepth, kCmdEditCopy, kCmdFullScreenView, kCmdFlipVertical, kCmdPrint,
                                          kCmdPrintPreview})
    EXPECT_TRUE(app_->Frame()->ActionFor(id)->isEnabled()) << id;
  // Nothing has been edited yet, so there is nothing to undo.
  EXPECT_FALSE(app_->Frame()->ActionFor(kCmdEditUndo)->isEnabled());
  // Resize and Canvas wait for all three colour channels.
  document_->SetChannelFlags({1, 0, 0, 0, 0});
  app_->Frame()->UpdateCommandStates();
  // With one channel switched on and the others off, Resize is refused while a command that keeps
  // the size stays available.
  EXPECT_FALSE(app_->Frame()->ActionFor(kCmdResize)->isEnabled());
  EXPECT_TRUE(app_->Frame()->ActionFor(kCmdGrayScale)->isEnabled());

  app_->OnCloseAll();
  // With the last document closed, the sync takes away the menus that act on a picture: Select,
  // Image, Sprite and Composition. `document_` must not be used from here on.
  app_->Frame()->SyncMenuBar();
  EXPECT_EQ(MenuTitles(), (QStringList{"&File", "&Edit", "&View", "&Colors", "&Help"}));
  EXPECT_FALSE(QueryCommandState(kCmdPrint).enabled) << "printing is the picture view's";
}

TEST_F(PictureDialogsInProgram, ResizeRotateAndAdjustFromTheMenuChangeThePictureWithOneUndoEach) {
  app_->Frame()->SyncMenuBar();
  WhenShown<CResizeDlg>([](CResizeDlg& dialog) {
    // Only the width is typed. The height follows in proportion, so 50 percent of 30 x 20 gives 15
    // x 10.
    Type(dialog, kResizeWidthPercent, "50");
    Press(dialog, kResizeApply);
  });
  Choose(kCmdResize);
  EXPECT_EQ(document_->GetPicture()->GetWidth(), 15);
  EXPECT_EQ(document_->GetPicture()->GetHeight(), 10);
  // The display is a separate picture from the document's own, so it is checked as well: it has to
  // be rebuilt at the new size.
  EXPECT_EQ(document_->GetDisplay()->GetWidth(), 15);
  EXPECT_EQ(app_->Frame()->ProgressBar()->InfoText()->Text(), "Image : 15 x 10");
  // Undo is chosen from the menu, so this also proves that the item became enabled after the
  // change.
  Choose(kCmdEditUndo);
  EXPECT_EQ(document_->GetPicture()->GetWidth(), 30);

  // A half turn about the centre (15, 10) without extrapolations: row 1 lands on row 19.
  const std::array<int, 3> top = PixelAt(4, 1);
  const std::array<int, 3> bottom = PixelAt(4, 19);
  // If the two rows had the same colour, the checks after the turn would pass even when nothing
  // had moved.
  ASSERT_NE(top, bottom);
  WhenShown<CRotateDlg>([](CRotateDlg& dialog) {
    // Toggled only when it is on, so the test does not depend on the state in which the dialog
    // opens.
    if (IsChecked(dialog, kRotateExtrapolations)) Toggle(dialog, kRotateExtrapolations);
    Type(dialog, kRotateAngle, "180");
    Press(dialog, kRotateApply);
  });
  Choose(kCmdRotateDialog);
  // The half turn sends (x, y) to (30 - x, 20 - y), so the pixel from (4, 1) is found at (26, 19).
  EXPECT_EQ(PixelAt(26, 19), top);
  Choose(kCmdEditUndo);
  EXPECT_EQ(PixelAt(4, 19), bottom);

  // Brightness up on red only: blue and green stay.
  const std::array<int, 3> before = PixelAt(10, 10);
  WhenShown<CColorsEnhancementDlg>([](CColorsEnhancementDlg& dialog) {
    // Green and blue start switched on, so one toggle each leaves red as the single channel to be
    // changed.
    Toggle(dialog, kEnhanceApplyGreen);
    Toggle(dialog, kEnhanceApplyBlue);
    EXPECT_FALSE(IsChecked(dialog, kEnhanceApplyBlue));
    Type(dialog, kEnhanceBrightness, "40");
    Press(dialog, kEnhanceApply);
  });
  Choose(kCmdColorsAdjust);
  const std::array<int, 3> after = PixelAt(10, 10);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  // The amount that 40 adds is left open; what matters is that red rises while the other two bytes
  // stay exactly equal.
  EXPECT_GT(after[2], before[2]);
  Choose(kCmdEditUndo);
  EXPECT_EQ(PixelAt(10, 10), before);
}

// A 2-bit PNG read through the loader module, turned a quarter from the menu and turned back by Undo:
// Picture Information still shows the file it came from.
TEST_F(PictureDialogsInProgram, UndoOfAQuarterTurnKeepsWhatPictureInformationShowsOfTheFile) {
  const std::string png = folder_.File("two-bit.png");
  ASSERT_EQ(testsupport::RunTool("convert -size 6x4 xc:red -fill blue -draw 'rectangle 0,0 2,3' -define png:bit-depth=2 "
                                 "-define png:color-type=3 png:" + testsupport::ShellQuote(png)), 0);
  ASSERT_TRUE(app_->OpenAnyFile(png, false));
  // The PNG is now the active document, so the fixture's pointer moves to it; `Choose` acts on the
  // active document in any case.
  document_ = ActivePictureDocument();
  ASSERT_EQ(document_->GetPicture()->GetBitCount(), 2);
  // Kept before the turn, to be compared with what the dialog shows after the undo.
  const std::string type = document_->GetPicture()->GetFormatName();
  app_->Frame()->SyncMenuBar();
  Choose(kCmdRotate90);
  // The quarter turn swaps 6 x 4 to 4 x 6. Checking the width proves that the turn really took
  // place before it is undone.
  ASSERT_EQ(document_->GetPicture()->GetWidth(), 4);
  Choose(kCmdEditUndo);
  ASSERT_EQ(document_->GetPicture()->GetWidth(), 6);
  // The Picture Information window as the program installs it.
  DialogPorts().pictureInformation = [this](CPicture* picture) {
    CPictureInfoDlg dialog(app_->Frame());
    dialog.Run(picture);
  };
  // Set inside the dialog callback. If the command opened nothing, the expectations in there would
  // not run, and this flag is what makes the test fail.
  bool shown = false;
  WhenShown<CPictureInfoDlg>([&](CPictureInfoDlg& dialog) {
    shown = true;
    EXPECT_EQ(dynamic_cast<CVyxEdit*>(dialog.GetDlgItem(kPictureInfoType))->text().toStdString(), type);
    // The depth of the file has to come back with the undo as well as the pixels; a value other
    // than 2 would mean that the file's details were lost on the way.
    EXPECT_EQ(dynamic_cast<CVyxText*>(dialog.GetDlgItem(kPictureInfoBits))->GetInt(), 2);
    EXPECT_EQ(dynamic_cast<CVyxEdit*>(dialog.GetDlgItem(kPictureInfoPath))->text().toStdString(), png);
    Press(dialog, kPictureInfoClose);
  });
  Choose(kCmdImageInformation);
  EXPECT_TRUE(shown);
}

TEST_F(PictureDialogsInProgram, FullScreenPreviewChoosesTheNormalToolAndShowsThePicture) {
  // Starts from the zoom tool, so that finding the normal tool at the end proves the command
  // changed it.
  SetCurrentTool(kToolZoom, 1);
  bool shown = false;
  // Uses a plain timer, since the view has no dialog type here for `WhenShown` to look for. Escape
  // ends the view, and with it the command.
  QTimer::singleShot(0, [&shown] {
    QWidget* view = QApplication::activeModalWidget();
    shown = view != nullptr;
    if (view != nullptr) QTest::keyClick(view, Qt::Key_Escape);
  });
  Choose(kCmdFullScreenView);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ToolId, kToolNormal);
}

TEST_F(PictureDialogsInProgram, FileNewAndNewCompositionOpenTheDocumentsTheirDialogsMake) {
  // The dialogs take their starting values from these settings, so pressing OK is enough to create
  // a 64 x 48 picture.
  WriteSettingInt("NewPicture", "Width", 64);
  WriteSettingInt("NewPicture", "Height", 48);
  WriteSettingInt("NewPicture", "BackgroundColor", 3);  // white
  WhenShown<CNewPictureDlg>([](CNewPictureDlg& dialog) { Press(dialog, kNewPictureOk); });
  // The untitled number goes on from where earlier documents of the process left it.
  const int untitled = FileLayer().untitledCounter;
  ASSERT_TRUE(RunCommand(kCmdFileNew));
  COrvexKyPictureDoc* created = ActivePictureDocument();
  ASSERT_NE(created, document_);
  // The counter's value from before the command becomes the name, and the next document gets the
  // following number: with 3, the two are Untitled-3 and Untitled-4.
  EXPECT_EQ(created->FileName(), "Untitled-" + std::to_string(untitled));
  EXPECT_EQ(created->GetPicture()->GetWidth(), 64);
  uint8_t pixel[3];
  // (63, 47) is the last pixel of a 64 x 48 picture, so this also shows that the fill reaches the
  // far corner.
  created->GetPicture()->GetPixel(63, 47, pixel);
  // The sum reaches 765 only when all three bytes are 255.
  EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 3 * 255);

  WriteSettingInt("Composition", "Width", 20);
  WriteSettingInt("Composition", "Height", 10);
  WhenShown<CNewCompositionDlg>([](CNewCompositionDlg& dialog) { Press(dialog, kCompositionOk); });
  ASSERT_TRUE(RunCommand(kCmdNewComposition));
  COrvexKyPictureDoc* composition = ActivePictureDocument();
  ASSERT_NE(composition, created);
  EXPECT_EQ(composition->FileName(), "Untitled-" + std::to_string(untitled + 1));
  EXPECT_EQ(composition->GetPicture()->GetWidth(), 20);
  // The user builds the composition on the new picture document: the caption's composition switch (it
  // flips, then its command runs) makes it one, and Composition > Properties opens.
  EXPECT_FALSE(composition->IsCompositionMode());
  // The composition switch sits on the frame's caption, not on the document, so the frame showing
  // this document has to be found first.
  for (CChildFrame* frame : PictureFrames())
    if (frame->Document() == composition) {
      // The item is flipped before its command is routed, in the order a real click follows,
      // because the command works from the state it finds.
      frame->Caption().SetItemState(4, 1, true);
      frame->RouteCommand(4);
    }
  EXPECT_TRUE(composition->IsCompositionMode());
  CComposition* properties = nullptr;
  // Replaces the port with one that records its argument, so no window opens and the test can
  // check which composition was passed.
  DocPorts().showCompositionProperties = [&properties](CComposition* shown) { properties = shown; };
  Choose(kCmdCompositionProperties);
  EXPECT_EQ(properties, composition->GetComposition());

  // Cancel makes nothing.
  WhenShown<CNewPictureDlg>([](CNewPictureDlg& dialog) { Press(dialog, kNewPictureCancel); });
  // The command counts as run even when its dialog is cancelled, so the number of frames has to
  // show that no document was made.
  ASSERT_TRUE(RunCommand(kCmdFileNew));
  // The photo, the new picture and the composition.
  EXPECT_EQ(PictureFrames().size(), 3u);
}

// Nothing but the program's own start-up wires the wells: a click runs the suite's selector, or the
// desktop's dialog once the options ask for it.
TEST_F(PictureDialogsInProgram, ADialogsWellOpensTheSuitesSelectorOrTheDesktopsWhenTheOptionsSaySo) {
  bool desktop = false;
  WhenShown<CNewPictureDlg>([&desktop](CNewPictureDlg& dialog) {
    auto* well = dynamic_cast<CVyxColor*>(dialog.GetDlgItem(kNewPictureCustomWell));
    ASSERT_NE(well, nullptr);
    // Has to be waiting before the click, since the click does not return until the selector has
    // closed.
    PollForModal(&dialog, [](QWidget* selector) { AnswerSuiteColorSelector(selector, 10, 20, 30); });
    QTest::mouseClick(well, Qt::LeftButton, {}, well->rect().center());
    // Red 10 is the low byte 0x0A, green 20 is 0x14 and blue 30 is the high byte 0x1E.
    EXPECT_EQ(well->GetColor(), ColorRef{0x1E140A});

    // Written while the dialog is still open: the option is read at the next click, without
    // reopening the dialog or restarting the program.
    WriteSettingInt("Options", "UseWindowsColorsSelectors", 1);
    PollForModal(&dialog, [&desktop](QWidget* chooser) {
      desktop = qobject_cast<QColorDialog*>(chooser) != nullptr;
      chooser->close();
    });
    QTest::mouseClick(well, Qt::LeftButton, {}, well->rect().center());
    Press(dialog, kNewPictureCancel);
  });
  ASSERT_TRUE(RunCommand(kCmdFileNew));
  // Stays false if no chooser appeared or if it was not Qt's colour dialog, so both cases fail
  // here.
  EXPECT_TRUE(desktop);
}

TEST_F(PictureDialogsInProgram, ChangeColorDepthCustomMapsThePictureOntoTheEditedCurrentPalette) {
  // The current palette: four colours, the first of them set in the editor.
  CColorTable& palette = UiState().palette;
  // Entry 0 is left for the editor to set, which proves that the editor's change reaches the
  // mapping.
  palette.SetSize(4);
  palette.SetColor(1, 255, 0, 0);
  palette.SetColor(2, 0, 0, 255);
  palette.SetColor(3, 128, 0, 128);
  CPicture original;
  original.Copy(document_->GetPicture());
  WhenShown<CColorDepthDlg>([](CColorDepthDlg& dialog) {
    dynamic_cast<CVyxComboBox*>(dialog.GetDlgItem(kDepthList))->setCurrentIndex(7);
    Toggle(dialog, kDepthCustom);
    Toggle(dialog, kDepthNearest);
    // Queued before Apply is pressed, because Apply opens the editor on top of this dialog and
    // waits for it. Queued any later, the editor would have nobody to press its OK.
    WhenShown<CPaletteEditorDlg>([](CPaletteEditorDlg& editor) {
      Type(editor, kEditorRed, "255");
      Type(editor, kEditorGreen, "255");
      Type(editor, kEditorBlue, "255");
      Press(editor, kEditorOk);
    });
    Press(dialog, kDepthApply);
  });
  Choose(kCmdChangeColorDepth);
  // The editor changed the program's palette itself, not a copy made for the depth dialog.
  ASSERT_EQ(palette.GetEntries()[0], (PaletteEntry{255, 255, 255})) << "the edited palette stays current";

  // Every pixel is the palette colour nearest to the original one (nearest-colour mapping).
  const std::span<const PaletteEntry> entries = std::as_const(palette).GetEntries();
  // A reference to the document's own picture, so it shows the mapped pixels just until the undo
  // below; `original` is the copy that lasts.
  const CPicture& mapped = *document_->GetPicture();
  ASSERT_EQ(mapped.GetWidth(), original.GetWidth());
  std::set<int> used;
  for (int y = 0; y < mapped.GetHeight(); ++y)
    for (int x = 0; x < mapped.GetWidth(); ++x) {
      uint8_t was[3], now[3];
      original.GetPixel(x, y, was);
      mapped.GetPixel(x, y, now);
      // Larger than any possible distance, as the greatest squared one is 3 * 255 * 255 = 195075.
      int best = 1 << 30;
      for (const PaletteEntry& entry : entries) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) distance += (entry[c] - was[c]) * (entry[c] - was[c]);
        best = std::min(best, distance);
      }
      // Looks up the mapped colour in the palette first; the distance below can be taken only from
      // an entry that exists.
      const auto at = std::find(entries.begin(), entries.end(), PaletteEntry{now[0], now[1], now[2]});
      ASSERT_NE(at, entries.end()) << x << "," << y << " is not a palette colour";
      int distance = 0;
      for (int c = 0; c < 3; ++c) distance += ((*at)[c] - was[c]) * ((*at)[c] - was[c]);
      // Compares distances and not entries, so when two palette colours are equally near, either
      // choice passes.
      EXPECT_EQ(distance, best) << x << "," << y;
      used.insert(static_cast<int>(at - entries.begin()));
    }
  EXPECT_GE(used.size(), 2u) << "a red-to-blue gradient uses more than one colour";
  EXPECT_TRUE(document_->IsModified());
  Choose(kCmdEditUndo);
  // One undo restores the exact original pixels. The palette is not part of the document, and the
  // test does not expect it to change back.
  EXPECT_TRUE(testsupport::SamePixels(*document_->GetPicture(), original));
}

}  // namespace
