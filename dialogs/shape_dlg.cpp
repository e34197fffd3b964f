/*
 * Lets the user pick the kind of shape and keeps three things in step: the shared ShapeKind, the
 * current tool and the stored setting. Opening loads the setting into ShapeKind and the combo; a
 * later choice goes the other way, from the combo to ShapeKind, then to the tool and the settings.
 */
#include "dialogs/shape_dlg.h"

#include "dialogs/dialog_services.h"
#include "engine/tool_state.h"
#include "picture/settings.h"
#include "vyx/combo_box.h"
#include "vyx/push_buttons.h"

namespace {

const DialogControl kControls[] = {
    {1171, ControlKind::kText, "Type", 4, 8, 22, 10, kStyleLeft},
    {kShapeCombo, ControlKind::kCombo, "", 26, 6, 54, 60},
    {kShapeHelp, ControlKind::kSysButton, "Help", 82, 5, 14, 14},
    {kShapeAbout, ControlKind::kSysButton, "About", 97, 5, 14, 14},
    {kShapeX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Options", 120, 36, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

}  // namespace

CShapeDlg::CShapeDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

void CShapeDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetPictureButtonKeys(*this, {}, std::array{int{kShapeHelp}}, kShapeAbout);
  auto* combo = dynamic_cast<CVyxComboBox*>(GetDlgItem(kShapeCombo));
  combo->AddString("Outlined", kShapeOutlined);
  combo->AddString("Filled", kShapeFilled);
  ShapeKind = ReadSettingInt(kShapeSection, kShapeTypeValue, kShapeFilled);
  combo->SelectValue(ShapeKind);
  // This signal comes only from a user's choice, so selecting the stored kind above does not
  // switch the tool.
  QObject::connect(combo, &QComboBox::activated, this, [this] { KindChosen(); });
  SetTitle("Options");
}

void CShapeDlg::KindChosen() {
  ShapeKind = dynamic_cast<CVyxComboBox*>(GetDlgItem(kShapeCombo))->GetCurValue();
  const int variant = ShapeToolVariant(ToolId, ShapeKind);
  // A negative variant means there is no tool to switch to; the choice is still stored.
  if (variant >= 0) SetCurrentTool(variant, 1);
  WriteSettingInt(kShapeSection, kShapeTypeValue, ShapeKind);
}

void CShapeDlg::OnCommand(int id) {
  switch (id) {
    case kShapeHelp: ShowDialogHelp({"book3.hlp", 65, "book3/options.htm"}); break;
    case kShapeAbout: ShowAboutBox(); break;
    // Only hides the window, so its controls keep their state for the next showing.
    case kShapeX: hide(); break;
    default: break;
  }
}
