#include "dialogs/info_dlg.h"

#include <algorithm>

#include "dialogs/tool_window_ports.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

#define OVX_INFO_ROW(label, labelText, value, y) \
  {label, ControlKind::kText, labelText, 6, y, 26, 9, kStyleLeft}, {value, ControlKind::kText, "---", 32, y, 40, 9, kStyleLeft}

const DialogControl kControls[] = {
    OVX_INFO_ROW(1171, "X :", kInfoX, 4),
    OVX_INFO_ROW(1172, "Y :", kInfoY, 14),
    {1320, ControlKind::kLine, "", 4, 25, 70, 2},
    OVX_INFO_ROW(1179, "Width :", kInfoWidth, 29),
    OVX_INFO_ROW(1180, "Height :", kInfoHeight, 39),
    OVX_INFO_ROW(1181, "Zoom :", kInfoZoom, 49),
    {1318, ControlKind::kLine, "", 4, 60, 70, 2},
    OVX_INFO_ROW(1173, "R :", kInfoRed, 64),
    OVX_INFO_ROW(1174, "G :", kInfoGreen, 74),
    OVX_INFO_ROW(1177, "B :", kInfoBlue, 84),
    {1319, ControlKind::kLine, "", 4, 95, 70, 2},
    OVX_INFO_ROW(1175, "H :", kInfoHue, 99),
    OVX_INFO_ROW(1176, "S :", kInfoSaturation, 109),
    OVX_INFO_ROW(1178, "V :", kInfoValue, 119),
    {kInfoHelp, ControlKind::kSysButton, "Help", 6, 131, 14, 14},
    {kInfoAbout, ControlKind::kSysButton, "About", 22, 131, 14, 14},
    {kInfoClose, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
#undef OVX_INFO_ROW
const DialogTemplate kTemplate{"Info", 78, 150, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

constexpr int kValueIds[] = {kInfoX,   kInfoY,    kInfoWidth, kInfoHeight,     kInfoZoom, kInfoRed,
                             kInfoGreen, kInfoBlue, kInfoHue,   kInfoSaturation, kInfoValue};

}  // namespace

HsvReadout ComputeHsvReadout(uint8_t red, uint8_t green, uint8_t blue) {
  const float r = red, g = green, b = blue;
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float d = max - min;
  const float saturation = max == 0.0f ? 0.0f : d / max;
  float hue = -1.0f;
  if (saturation != 0.0f) {
    if (max == r) hue = 60.0f * ((g - b) / d);
    else if (max == g) hue = 60.0f * ((b - r) / d + 2.0f);
    else hue = 60.0f * ((r - g) / d + 4.0f);
    if (hue < 0.0f) hue += 360.0f;
  }
  const float value = max * 0.003921569f * 100.0f;
  const float saturationPercent = saturation * 100.0f;
  return {static_cast<int>(hue), static_cast<int>(saturationPercent), static_cast<int>(value)};
}

CInfoDlg::CInfoDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

void CInfoDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Info");
  dynamic_cast<CVyxSysButton*>(GetDlgItem(kInfoHelp))->SetThemeKey(1027);
  dynamic_cast<CVyxSysButton*>(GetDlgItem(kInfoAbout))->SetThemeKey(1002);
  for (int id : kValueIds) SetValue(id, "---");
}

void CInfoDlg::SetValue(int id, const QString& text) {
  if (auto* label = dynamic_cast<CVyxText*>(GetDlgItem(id))) label->SetText(text);
}

void CInfoDlg::ShowPoint(int x, int y, const uint8_t* bgr, int width, int height, double zoom) {
  if (!isVisible()) return;
  SetValue(kInfoX, QString::number(x));
  SetValue(kInfoY, QString::number(y));
  SetValue(kInfoWidth, QString::number(width));
  SetValue(kInfoHeight, QString::number(height));
  SetValue(kInfoZoom, RatioText(zoom));
  SetValue(kInfoRed, QString::number(bgr[2]));
  SetValue(kInfoGreen, QString::number(bgr[1]));
  SetValue(kInfoBlue, QString::number(bgr[0]));
  const HsvReadout hsv = ComputeHsvReadout(bgr[2], bgr[1], bgr[0]);
  SetValue(kInfoHue, QString::number(std::max(hsv.hue, 0)));
  SetValue(kInfoSaturation, QString::number(hsv.saturation));
  SetValue(kInfoValue, QString::number(hsv.value));
}

void CInfoDlg::ShowOutside() {
  if (!isVisible()) return;
  for (int id : {kInfoX, kInfoY, kInfoRed, kInfoGreen, kInfoBlue, kInfoHue, kInfoSaturation, kInfoValue})
    SetValue(id, "---");
}

void CInfoDlg::OnCommand(int id) {
  switch (id) {
    case kInfoHelp: ShowToolHelp("book2.hlp", 17, "book2/info.htm"); break;
    case kInfoAbout: ShowToolAbout(); break;
    case kInfoClose: hide(); break;
    default: break;
  }
}
