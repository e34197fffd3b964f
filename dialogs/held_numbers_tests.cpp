// Every number edit of the picture dialogs holds what is typed or pasted into it to its range, and the
// Options window stores held values.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

#include "dialogs/brush_options_dlg.h"
#include "dialogs/canvas_dlg.h"
#include "dialogs/color_depth_dlg.h"
#include "dialogs/colors_enhancement_dlg.h"
#include "dialogs/cornucopia_dlg.h"
#include "dialogs/filling_dlg.h"
#include "dialogs/grid_dlg.h"
#include "dialogs/new_composition_dlg.h"
#include "dialogs/new_picture_dlg.h"
#include "dialogs/options_dlg.h"
#include "dialogs/palette_editor_dlg.h"
#include "dialogs/palette_options_dlg.h"
#include "dialogs/resize_dlg.h"
#include "dialogs/rotate_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/text_dlg.h"
#include "dialogs/tolerance_dlg.h"
#include "vyx/testdata/held_numbers.h"

namespace {

class HeldNumbers : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    SetOptionsDeliverable(8, true);
    ResetOptions(AppliedOptions());
    picture_.Create(64, 48);
  }
  CPicture picture_;
};

struct DialogRow {
  const char* name;
  std::function<std::unique_ptr<CVyxWindow>(CPicture*)> open;
};

template <typename Dialog>
std::unique_ptr<CVyxWindow> Shown(CPicture*) {
  auto dialog = std::make_unique<Dialog>(nullptr);
  dialog->show();
  return dialog;
}

// A picture dialog attached to the picture with no undo step.
template <typename Dialog>
std::unique_ptr<CVyxWindow> AttachedTo(CPicture* picture) {
  auto dialog = std::make_unique<Dialog>(nullptr);
  dialog->Attach(picture, {});
  return dialog;
}

const DialogRow kDialogs[] = {
    {"Options", Shown<COptionsDlg>},
    {"New composition", Shown<CNewCompositionDlg>},
    {"Grid", Shown<CGridDlg>},
    {"Filling", Shown<CFillingDlg>},
    {"Tolerance", Shown<CToleranceDlg>},
    {"Text", Shown<CTextDlg>},
    {"Brush options", Shown<CBrushOptionsDlg>},
    {"Palette options", Shown<CPaletteOptionsDlg>},
    {"Palette editor", Shown<CPaletteEditorDlg>},
    {"Cornucopia", Shown<CCornucopiaDlg>},
    {"New picture",
     [](CPicture*) -> std::unique_ptr<CVyxWindow> {
       static int counter = 0;
       NewPictureInput input;
       input.untitledCounter = &counter;
       auto dialog = std::make_unique<CNewPictureDlg>(input, nullptr);
       dialog->show();
       return dialog;
     }},
    {"Resize", AttachedTo<CResizeDlg>},
    {"Canvas",
     [](CPicture* picture) -> std::unique_ptr<CVyxWindow> {
       auto dialog = std::make_unique<CCanvasDlg>(nullptr);
       dialog->Attach(picture, 0, {});
       return dialog;
     }},
    {"Rotate",
     [](CPicture* picture) -> std::unique_ptr<CVyxWindow> {
       auto dialog = std::make_unique<CRotateDlg>(nullptr);
       dialog->Attach(picture, nullptr, {});
       return dialog;
     }},
    {"Color depth", AttachedTo<CColorDepthDlg>},
    {"Colors enhancement", AttachedTo<CColorsEnhancementDlg>},
};

TEST_F(HeldNumbers, EveryNumberEditHoldsTypedAndPastedNumbersToItsRange) {
  for (const DialogRow& row : kDialogs) {
    std::unique_ptr<CVyxWindow> dialog = row.open(&picture_);
    vyx_test::ExpectNumbersHeld(*dialog, row.name);
    // Closed and gone, with what it left to the event loop, before the next one opens.
    dialog->close();
    dialog.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

TEST_F(HeldNumbers, OptionsStoreHeldValuesAndShowHeldSettings) {
  ApplyOptions(AppliedOptions());
  {
    COptionsDlg dialog(nullptr);
    dialog.Attach();
    Type(dialog, kOptUndoLevels, "99999999999");
    Type(dialog, kOptThumbnailWidth, "3");
    Click(dialog, kOptApply);
  }
  EXPECT_EQ(AppliedOptions().UndoLevel, 32000);
  EXPECT_EQ(AppliedOptions().ThumbnailsWidth, 16);
  // A stored value beyond the range is shown and applied held.
  AppliedOptions().PatternWidth = 5000;
  COptionsDlg dialog(nullptr);
  dialog.Attach();
  EXPECT_EQ(Number(dialog, kOptPatternWidth), 800);
  Click(dialog, kOptApply);
  EXPECT_EQ(AppliedOptions().PatternWidth, 800);
}

}  // namespace
