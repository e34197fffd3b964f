// Every number field of the picture dialogs and tool windows shows exactly the held number of what reaches
// it: typed, pasted, set by code, or read from a settings store an older version or a hand-edited file left;
// the Options window stores held values.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
#include "picture/options.h"
#include "picture/settings.h"
#include "vyx/testdata/held_numbers.h"

namespace {

class HeldNumbers : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    SetOptionsDeliverable(8, true);
    // Resize's edits free of each other: keeping the ratio may show another size than the one typed.
    WriteSettingInt("Resize", "AspectRatio", 0);
    ResetOptions(AppliedOptions());
    picture_.Create(64, 48);
  }
  CPicture picture_;
};

// A number field that shows a stored value: its id, and the setting's section and value name.
struct StoredField {
  int edit;
  const char* section;
  const char* value;
};

struct DialogRow {
  const char* name;
  std::function<std::unique_ptr<CVyxWindow>(CPicture*)> open;
  std::set<int> decimals = {};  // the fields that keep a fraction
  std::vector<StoredField> stored = {};
  std::set<int> texts = {};  // the edits that take a text, not a number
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
    {"Options", Shown<COptionsDlg>, {},
     {{kOptThumbnailWidth, "Options", "ThumbnailsWidth"}, {kOptThumbnailHeight, "Options", "ThumbnailsHeight"},
      {kOptUndoLevels, "Options", "UndoLevel"}, {kOptDockingThreshold, "Options", "DockingThreshold"},
      {kOptPatternWidth, "Options", "PatternWidth"}, {kOptPatternHeight, "Options", "PatternHeight"}},
     {kOptViewer}},
    {"New composition", Shown<CNewCompositionDlg>, {},
     {{kCompositionWidth, "Composition", "Width"}, {kCompositionHeight, "Composition", "Height"},
      {kCompositionRed, "Composition", "Red"}, {kCompositionGreen, "Composition", "Green"},
      {kCompositionBlue, "Composition", "Blue"}}},
    {"Grid", Shown<CGridDlg>, {}, {{kGridWidth, "Options", "GridWidth"}, {kGridHeight, "Options", "GridHeight"}}},
    {"Filling", Shown<CFillingDlg>},
    {"Tolerance", Shown<CToleranceDlg>},
    {"Text", Shown<CTextDlg>, {},
     {{kTextWidth, kTextSection, "Width"}, {kTextHeight, kTextSection, "Height"}, {kTextRed, kTextSection, "Red"},
      {kTextGreen, kTextSection, "Green"}, {kTextBlue, kTextSection, "Blue"}}},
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
     },
     {},
     {{kNewPictureWidth, "NewPicture", "Width"}, {kNewPictureHeight, "NewPicture", "Height"}},
     {kNewPictureName}},
    {"Resize", AttachedTo<CResizeDlg>, {kResizeWidthPercent, kResizeHeightPercent}},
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
     },
     {kRotateAngle},
     {{kRotateAngle, "Rotate", "Angle"}}},
    {"Color depth", AttachedTo<CColorDepthDlg>, {}, {{kDepthCount, "ColorChange", "n Colors"}}},
    {"Colors enhancement", AttachedTo<CColorsEnhancementDlg>},
};

// Closed and gone, with what it left to the event loop, before the next one opens.
void CloseDialog(std::unique_ptr<CVyxWindow> dialog) {
  dialog->close();
  dialog.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

TEST_F(HeldNumbers, EveryNumberFieldShowsTheHeldNumberOfWhatIsTypedPastedOrSet) {
  for (const DialogRow& row : kDialogs) {
    std::unique_ptr<CVyxWindow> dialog = row.open(&picture_);
    // Every edit that takes no text is a number field, with a spin or without one.
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
      if (auto* edit = dynamic_cast<CVyxEdit*>(control); edit != nullptr && row.texts.count(ControlId(edit)) == 0) {
        EXPECT_TRUE(edit->Range().has_value()) << row.name << " edit " << ControlId(edit) << " holds no range";
      }
    }
    vyx_test::ExpectNumbersHeld(*dialog, row.name, row.decimals);
    CloseDialog(std::move(dialog));
  }
}

TEST_F(HeldNumbers, EveryNumberFieldShowsTheHeldNumberOfAStoredValue) {
  // What an older version or a hand-edited settings file may leave.
  for (const QString stored : {"99999999999", "-99999999999", "-5", "12.7", "abc", ""}) {
    for (const DialogRow& row : kDialogs)
      for (const StoredField& field : row.stored) WriteSettingString(field.section, field.value, stored.toStdString());
    LoadOptions(AppliedOptions());
    ApplyOptions(AppliedOptions());
    for (const DialogRow& row : kDialogs) {
      const std::string name = std::string(row.name) + " with \"" + stored.toStdString() + "\" stored";
      std::unique_ptr<CVyxWindow> dialog = row.open(&picture_);
      vyx_test::ExpectHeldNumbersShown(*dialog, name);
      // A stored number reads as itself held (a stored text that is no number reads as 0 or as the
      // setting's default, held like any other).
      const bool number = !stored.isEmpty() && (stored[0].isDigit() || stored[0] == '-');
      for (const StoredField& field : row.stored) {
        auto* edit = vyx_test::Control<CVyxEdit>(*dialog, field.edit);
        ASSERT_TRUE(edit->Range().has_value()) << name << " edit " << field.edit;
        EXPECT_FALSE(edit->text().isEmpty()) << name << " edit " << field.edit << " shows nothing";
        if (!number) continue;
        const auto [lower, upper] = *edit->Range();
        if (row.decimals.count(field.edit) != 0)
          EXPECT_DOUBLE_EQ(edit->text().toDouble(), std::clamp(stored.toDouble(), static_cast<double>(lower), static_cast<double>(upper)))
              << name << " edit " << field.edit;
        else
          vyx_test::ExpectShows(edit, vyx_test::ExpectedHeldText(stored, lower, upper, false),
                                name + " edit " + std::to_string(field.edit));
      }
      CloseDialog(std::move(dialog));
    }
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
