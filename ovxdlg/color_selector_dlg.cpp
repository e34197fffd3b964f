/*
 * Builds and runs the modal colour selector, whose current colour lives in the disabled
 * kColorCurrent well and is read back from there. Palette and gradient drags, well clicks and
 * screen picks go through SelectColor, which also sets the number fields. Typing goes through
 * OnFieldChanged, which leaves the fields alone, and updating_ keeps the first path from setting
 * off the second. Custom colours are loaded in OnInitDialog, changed by the Add button and written
 * back in Close, which every button that ends the dialog and reject go through.
 */
#include "ovxdlg/color_selector_dlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScreen>

#include <climits>
#include <vector>

#include "ovxdlg/message_box_dlg.h"
#include "ovxdlg/color_map_ramp.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/color_well.h"
#include "vyx/help_opener.h"
#include "vyx/system_fonts.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr int kPickThemeKey = 2083;
constexpr int kHelpGlyphKey = 1027;

std::vector<DialogControl> ColorControls() {
  std::vector<DialogControl> rows = {
      {kColorBasicGroup, ControlKind::kGroupBox, "Colors", 24, 4, 164, 104},
      {kColorCustomGroup, ControlKind::kGroupBox, "Custom colors", 24, 112, 164, 40},
  };
  // Six rows of eight wells: i = 9 is column 1 of row 1, at x = 28 + 20 = 48 and y = 12 + 16 = 28.
  for (int i = 0; i < 48; ++i)
    rows.push_back({kColorFirstBasic + i, ControlKind::kColorWell, "", 28 + 20 * (i % 8), 12 + 16 * (i / 8), 16, 12});
  for (int i = 0; i < kCustomColorCount; ++i)
    rows.push_back(
        {kColorFirstCustom + i, ControlKind::kColorWell, "", 28 + 20 * (i % 8), 120 + 16 * (i / 8), 16, 12});
  const DialogControl rest[] = {
      {kColorCurrent, ControlKind::kColorWell, "", 192, 112, 32, 20, kStyleDisabled},
      {kColorPalette, ControlKind::kColorMap, "Palette", 192, 4, 156, 104},
      {kColorGradient, ControlKind::kColorMap, "Gradient", 296, 112, 52, 56},
      {kColorRedLabel, ControlKind::kText, "Red :", 224, 112, 30, 12},
      {kColorGreenLabel, ControlKind::kText, "Green :", 224, 128, 30, 12},
      {kColorBlueLabel, ControlKind::kText, "Blue :", 224, 144, 30, 12},
      {kColorRed, ControlKind::kEdit, "", 256, 112, 28, 12},
      {kColorGreen, ControlKind::kEdit, "", 256, 128, 28, 12},
      {kColorBlue, ControlKind::kEdit, "", 256, 144, 28, 12},
      {kColorRedSpin, ControlKind::kSpin, "", 284, 112, 9, 12},
      {kColorGreenSpin, ControlKind::kSpin, "", 284, 128, 9, 12},
      {kColorBlueSpin, ControlKind::kSpin, "", 284, 144, 9, 12},
      {kColorAdd, ControlKind::kButton, "<< &Add", 192, 136, 32, 12},
      {kColorPick, ControlKind::kBitmapButton, "Pick", 192, 152, 16, 16, 0, FrameKind::kNone},
      {kColorOk, ControlKind::kButton, "&OK", 24, 156, 52, 12},
      {kColorCancel, ControlKind::kButton, "&Cancel", 80, 156, 52, 12},
      {kColorHelpButton, ControlKind::kButton, "&Help...", 136, 156, 52, 12},
      {kColorClose, ControlKind::kCaptionButton, "X", 4, 20, 16, 12},
      {kColorHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
  };
  rows.insert(rows.end(), std::begin(rest), std::end(rest));
  return rows;
}

const std::vector<DialogControl>& ColorControlTable() {
  static const std::vector<DialogControl> rows = ColorControls();
  return rows;
}

const DialogTemplate& ColorTemplate() {
  // Static because the window is given its address, which has to stay valid as long as a dialog
  // lives.
  static const DialogTemplate dialog{"Select Color", 352, 172, 0, "MS Sans Serif", 8, ColorControlTable()};
  return dialog;
}

// Both tables run red, green, blue, the order of the bytes arrays that are indexed along with
// them.
constexpr int kFields[3] = {kColorRed, kColorGreen, kColorBlue};
constexpr int kSpins[3] = {kColorRedSpin, kColorGreenSpin, kColorBlueSpin};

}  // namespace

CColorSelectorDlg::CColorSelectorDlg(ColorRef initial, const char* title)
    : CVyxWindow(&ColorTemplate(), nullptr),
      initial_(initial),
      title_(QString::fromUtf8(title != nullptr ? title : "")) {}

ColorRef CColorSelectorDlg::CurrentColor() const {
  return static_cast<const CColorWell*>(GetDlgItem(kColorCurrent))->GetColor();
}

void CColorSelectorDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle(title_);
  auto* palette = static_cast<CColorMapCtrl*>(GetDlgItem(kColorPalette));
  auto* gradient = static_cast<CColorMapCtrl*>(GetDlgItem(kColorGradient));
  AddPanel(palette, "Palette");
  AddPanel(gradient, "Gradient");
  // Dragging over the palette follows the pointer; the gradient keeps its ramp while a shade is taken.
  palette->SetMouseCallback(this, [this](int, int, uint32_t rgb, int left, int) {
    if (left) SelectColor(ColorRefFromRgb(rgb), true);
  });
  gradient->SetMouseCallback(this, [this](int, int, uint32_t rgb, int left, int) {
    if (left) SelectColor(ColorRefFromRgb(rgb), false);
  });

  for (int c = 0; c < 3; ++c) {
    auto* field = static_cast<QLineEdit*>(GetDlgItem(kFields[c]));
    // Digits only, so a minus sign cannot be typed, while an empty field is still accepted. The
    // field is the validator's parent and deletes it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
    connect(field, &QLineEdit::textChanged, this, [this] { OnFieldChanged(); });
    auto* spin = static_cast<CVyxSpinButton*>(GetDlgItem(kSpins[c]));
    spin->SetRange(0, 255);
    spin->SetBuddy(static_cast<CVyxEdit*>(field));
    // A typed value gives its low byte and stays as typed, so the field holds no range of its own.
    static_cast<CVyxEdit*>(field)->SetRange(INT_MIN, INT_MAX);
  }

  // A click on a cell selects its colour; the cell hands back its own colour and so keeps it.
  auto pick = [this](ColorRef current) {
    SelectColor(current, true);
    return static_cast<int>(current);
  };
  for (int i = 0; i < 48; ++i) {
    auto* well = static_cast<CColorWell*>(GetDlgItem(kColorFirstBasic + i));
    well->SetColor(kBasicColors[i]);
    well->SetPickCallback(this, pick);
  }
  custom_ = ReadCustomColors();
  for (int i = 0; i < kCustomColorCount; ++i) {
    cells_[i] = static_cast<CColorWell*>(GetDlgItem(kColorFirstCustom + i));
    cells_[i]->SetColor(custom_.cells[i]);
    cells_[i]->SetPickCallback(this, pick);
  }
  SelectColor(initial_, true);
  static_cast<COvXButton*>(GetDlgItem(kColorPick))->SetThemeImages(kPickThemeKey, true);
  static_cast<CVyxSysButton*>(GetDlgItem(kColorHelp))->SetThemeKey(kHelpGlyphKey);
  updating_ = 0;
}

void CColorSelectorDlg::SelectColor(ColorRef color, bool recomputeGradient) {
  static_cast<CColorWell*>(GetDlgItem(kColorCurrent))->SetColor(color);
  static_cast<CColorWell*>(GetDlgItem(kColorCurrent))->update();
  // Each SetInt that changes a field fires textChanged. Without the flag, going from 10, 20, 30 to
  // 200, 100, 50 would run OnFieldChanged after the first field and make 200, 20, 30 the current
  // colour for a moment.
  updating_ = 1;
  const int bytes[3] = {RedOf(color), GreenOf(color), BlueOf(color)};
  for (int c = 0; c < 3; ++c) {
    static_cast<CVyxEdit*>(GetDlgItem(kFields[c]))->SetInt(bytes[c]);
    static_cast<CVyxSpinButton*>(GetDlgItem(kSpins[c]))->SetPos(bytes[c]);
  }
  updating_ = 0;
  // Skipped for a colour taken from the gradient itself, because a new ramp would change the
  // shades under the pointer during the drag.
  if (recomputeGradient)
    SetColorMapRamp(static_cast<CColorMapCtrl*>(GetDlgItem(kColorGradient)), MakeColorRef(255, 255, 255), color,
                    MakeColorRef(0, 0, 0));
}

// Takes the colour from the three fields without writing to them, so a typed 300 stays visible
// while it counts as 300 - 256 = 44.
void CColorSelectorDlg::OnFieldChanged() {
  if (updating_) return;
  int bytes[3];
  for (int c = 0; c < 3; ++c) bytes[c] = FieldByte(static_cast<CVyxEdit*>(GetDlgItem(kFields[c]))->GetInt());
  const ColorRef color = MakeColorRef(bytes[0], bytes[1], bytes[2]);
  auto* current = static_cast<CColorWell*>(GetDlgItem(kColorCurrent));
  current->SetColor(color);
  current->update();
  SetColorMapRamp(static_cast<CColorMapCtrl*>(GetDlgItem(kColorGradient)), MakeColorRef(255, 255, 255), color,
                  MakeColorRef(0, 0, 0));
}

void CColorSelectorDlg::OnCommand(int id) {
  switch (id) {
    case kColorAdd: {
      // Remembered before AddCustomColor moves next on; afterwards custom_.next names the
      // following cell, so after cell 15 it is 0.
      const int cell = custom_.next;
      AddCustomColor(custom_, CurrentColor());
      cells_[cell]->SetColor(custom_.cells[cell]);
      cells_[cell]->update();
      break;
    }
    case kColorPick: SetPickMode(!pickMode_); break;
    case kColorOk: Close(1); break;
    case kColorCancel:
    case kColorClose: Close(2); break;
    case kColorHelpButton:
    case kColorHelp: OpenHelpTopic("book2.hlp", 20, "book2/colorselector.htm", AskHelpQuestion); break;
    default: break;
  }
}

void CColorSelectorDlg::reject() { Close(2); }

void CColorSelectorDlg::Close(int code) {
  // Gives back a mouse grab that is still active before the dialog ends; it does nothing when pick
  // mode is off.
  SetPickMode(false);
  // The custom colours are kept whichever way the selector closes.
  WriteCustomColors(custom_);
  EndDialog(code);
}

void CColorSelectorDlg::SetPickMode(bool on) {
  // Leaving when nothing changes keeps grabMouse and releaseMouse in pairs, so SetPickMode(false)
  // can be called at any time.
  if (on == (pickMode_ != 0)) return;
  pickMode_ = on ? 1 : 0;
  static_cast<COvXButton*>(GetDlgItem(kColorPick))->SetCheck(pickMode_);
  if (on) {
    setCursor(VyxCursor(kColorPickCursor));
    // The grab sends presses outside the window to this dialog too, where mousePressEvent turns
    // them into a pick.
    grabMouse(VyxCursor(kColorPickCursor));
  } else {
    releaseMouse();
    unsetCursor();
  }
}

void CColorSelectorDlg::mousePressEvent(QMouseEvent* event) {
  if (pickMode_ && event->button() == Qt::LeftButton) {
    PickScreenColor(event->globalPosition().toPoint());
    return;
  }
  CVyxWindow::mousePressEvent(event);
}

void CColorSelectorDlg::PickScreenColor(QPoint global) {
  // Pick mode ends first, so the mouse is free again before a message box may need it, and a
  // failed pick leaves the mode as well.
  SetPickMode(false);
  // A point on no screen gives a null image and so ends in the same message as a failed grab. The
  // grab counts from the screen's own corner: global x 2000 on a screen starting at 1920 is 80.
  QScreen* screen = QGuiApplication::screenAt(global);
  const QImage pixel = screen != nullptr ? screen->grabWindow(0, global.x() - screen->geometry().x(),
                                                              global.y() - screen->geometry().y(), 1, 1)
                                               .toImage()
                                         : QImage();
  if (pixel.isNull()) {
    RunMessageBox("Orvex Ky - Error", "The screen cannot be read here.", 0, 1, 0);
    return;
  }
  const QColor color = pixel.pixelColor(0, 0);
  SelectColor(MakeColorRef(color.red(), color.green(), color.blue()), true);
}

// Any result but 1 returns the colour passed in. The dialog object outlives DoModal, so its
// current colour can still be read.
ColorRef RunColorSelector(ColorRef color, const char* title) {
  CColorSelectorDlg dialog(color, title);
  return dialog.DoModal() == 1 ? dialog.CurrentColor() : color;
}

ColorRef ChooseDesktopColor(ColorRef color) {
  // The custom cells are blackened only on the first call, so colours the user defines there
  // remain for later calls in the same run.
  static bool customColorsReady = false;
  if (!customColorsReady) {
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::black);
    customColorsReady = true;
  }
  const QColor chosen = QColorDialog::getColor(ColorRefToQColor(color), QApplication::activeWindow());
  // A cancelled dialog returns an invalid colour, and the caller then gets its own colour back.
  return chosen.isValid() ? QColorToColorRef(chosen) : color;
}
