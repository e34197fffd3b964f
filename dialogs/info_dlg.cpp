/*
 * Lays out a small tool window of labelled values and fills them with texts handed in from
 * outside. Start-up, read-out and reset all write through SetValue, which finds a label by its
 * control id, so the id table and the layout must name the same controls. Texts that arrive while
 * the window is hidden are dropped, not kept for later.
 */
#include "dialogs/info_dlg.h"

#include "dialogs/dialog_services.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

// The value starts at 38, where its label ends (10 + 28), and ends at 78, level with the separator
// lines (10 + 68).
#define OVX_INFO_ROW(label, labelText, value, y) \
  {label, ControlKind::kText, labelText, 10, y, 28, 9, kStyleLeft}, {value, ControlKind::kText, "---", 38, y, 40, 9, kStyleLeft}

const DialogControl kControls[] = {
    OVX_INFO_ROW(1171, "X :", kInfoX, 4),
    OVX_INFO_ROW(1172, "Y :", kInfoY, 14),
    {1320, ControlKind::kLine, "", 10, 25, 68, 2},
    OVX_INFO_ROW(1179, "Width :", kInfoWidth, 29),
    OVX_INFO_ROW(1180, "Height :", kInfoHeight, 39),
    OVX_INFO_ROW(1181, "Zoom :", kInfoZoom, 49),
    {1318, ControlKind::kLine, "", 10, 60, 68, 2},
    OVX_INFO_ROW(1173, "R :", kInfoRed, 64),
    OVX_INFO_ROW(1174, "G :", kInfoGreen, 74),
    OVX_INFO_ROW(1177, "B :", kInfoBlue, 84),
    {1319, ControlKind::kLine, "", 10, 95, 68, 2},
    OVX_INFO_ROW(1175, "H :", kInfoHue, 99),
    OVX_INFO_ROW(1176, "S :", kInfoSaturation, 109),
    OVX_INFO_ROW(1178, "V :", kInfoValue, 119),
    {kInfoHelp, ControlKind::kSysButton, "Help", 10, 131, 14, 14},
    {kInfoAbout, ControlKind::kSysButton, "About", 26, 131, 14, 14},
    {kInfoClose, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
#undef OVX_INFO_ROW
const DialogTemplate kTemplate{"Info", 82, 150, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

// ShowReadout puts text i into the control at index i, so this order must match the caller's.
constexpr int kValueIds[] = {kInfoX,   kInfoY,    kInfoWidth, kInfoHeight,     kInfoZoom, kInfoRed,
                             kInfoGreen, kInfoBlue, kInfoHue,   kInfoSaturation, kInfoValue};

}  // namespace

CInfoDlg::CInfoDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

void CInfoDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Info");
  SetPictureButtonKeys(*this, {}, std::array{int{kInfoHelp}}, kInfoAbout);
  for (int id : kValueIds) SetValue(id, "---");
}

void CInfoDlg::SetValue(int id, const QString& text) {
  // An id with no control, or one of another class, casts to null and is skipped silently.
  if (auto* label = dynamic_cast<CVyxText*>(GetDlgItem(id))) label->SetText(text);
}

void CInfoDlg::ShowReadout(const std::array<std::string, 11>& texts) {
  if (!isVisible()) return;
  for (size_t i = 0; i < texts.size(); ++i) {
    const QString text = QString::fromStdString(texts[i]);
    bool number = false;
    const double zoom = text.toDouble(&number);
    SetValue(kValueIds[i], kValueIds[i] == kInfoZoom && number && zoom > 0 ? RatioText(zoom) : text);
  }
}

void CInfoDlg::ShowOutside() {
  if (!isVisible()) return;
  for (int id : {kInfoX, kInfoY, kInfoRed, kInfoGreen, kInfoBlue, kInfoHue, kInfoSaturation, kInfoValue})
    SetValue(id, "---");
}

void CInfoDlg::OnCommand(int id) {
  switch (id) {
    case kInfoHelp: ShowDialogHelp({"book2.hlp", 17, "book2/info.htm"}); break;
    case kInfoAbout: ShowAboutBox(); break;
    case kInfoClose: hide(); break;
    default: break;
  }
}
