#include "dialogs/options_dlg.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSlider>

#include "dialogs/dialog_services.h"
#include "dialogs/info_window_ports.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

const DialogControl kControls[] = {
    {1305, ControlKind::kGroupBox, "Vyxon", 6, 6, 160, 58, 0, FrameKind::kGroupTitle},
    {kOptEnableAnim, ControlKind::kCheckBox, "Enable animations", 12, 16, 150, 10},
    {kOptOpeningAnim, ControlKind::kCheckBox, "Enable opening/closing anim", 12, 27, 150, 10},
    {kOptSpriteAnim, ControlKind::kCheckBox, "Enable sprite adding/removing anim", 12, 38, 150, 10},
    {kOptColorCursor, ControlKind::kCheckBox, "Enable 4 bits cursors", 12, 49, 150, 10},
    {1307, ControlKind::kGroupBox, "Panel docking", 6, 66, 160, 36, 0, FrameKind::kGroupTitle},
    {kOptPanelDocking, ControlKind::kCheckBox, "Enable panel docking", 12, 76, 150, 10},
    {1176, ControlKind::kText, "Docking threshold :", 12, 88, 70, 10, kStyleLeft},
    {kOptDockingThreshold, ControlKind::kEdit, "", 84, 86, 34, 12},
    {kOptDockingThresholdSpin, ControlKind::kSpin, "", 118, 86, 10, 12},
    {1304, ControlKind::kGroupBox, "Threads priority", 6, 104, 160, 28, 0, FrameKind::kGroupTitle},
    {1171, ControlKind::kText, "Low", 12, 116, 16, 10, kStyleLeft},
    {kOptThreadPriority, ControlKind::kSlider, "", 30, 114, 108, 14},
    {1172, ControlKind::kText, "Hi", 142, 116, 16, 10, kStyleLeft},
    {1139, ControlKind::kGroupBox, "Browser ", 6, 134, 160, 24, 0, FrameKind::kGroupTitle},
    {1174, ControlKind::kText, "Thumbnail size :", 12, 144, 56, 10, kStyleLeft},
    {kOptThumbnailWidth, ControlKind::kEdit, "", 68, 142, 32, 12},
    {kOptThumbnailWidthSpin, ControlKind::kSpin, "", 100, 142, 10, 12},
    {1175, ControlKind::kText, "x", 112, 144, 6, 10, kStyleCenter},
    {kOptThumbnailHeight, ControlKind::kEdit, "", 118, 142, 32, 12},
    {kOptThumbnailHeightSpin, ControlKind::kSpin, "", 150, 142, 10, 12},
    {1140, ControlKind::kGroupBox, "Misc.", 6, 160, 160, 56, 0, FrameKind::kGroupTitle},
    {1173, ControlKind::kText, "Undo levels :", 12, 170, 50, 10, kStyleLeft},
    {kOptUndoLevels, ControlKind::kEdit, "", 64, 168, 34, 12},
    {kOptUndoLevelsSpin, ControlKind::kSpin, "", 98, 168, 10, 12},
    {kOptAskSave, ControlKind::kCheckBox, "Ask to save changes on document close", 12, 182, 152, 10},
    {kOptKeepPlugins, ControlKind::kCheckBox, "Keep plug-ins in memory", 12, 193, 152, 10},
    {kOptShowBrush, ControlKind::kCheckBox, "Show brush shape under mouse cursor", 12, 204, 152, 10},
    {kOptWindowsFileSelectors, ControlKind::kCheckBox, "Use Windows files selectors", 12, 204, 10, 10,
     kStyleHidden | kStyleDisabled},
    {kOptWindowsColorSelectors, ControlKind::kCheckBox, "Use Windows colors selectors", 12, 204, 10, 10,
     kStyleHidden | kStyleDisabled},
    {1142, ControlKind::kGroupBox, "Transparency Options", 172, 6, 162, 84, 0, FrameKind::kGroupTitle},
    {1177, ControlKind::kText, "Pattern Width :", 178, 18, 52, 10, kStyleLeft},
    {kOptPatternWidth, ControlKind::kEdit, "", 232, 16, 30, 12},
    {kOptPatternWidthSpin, ControlKind::kSpin, "", 262, 16, 10, 12},
    {1178, ControlKind::kText, "Pattern Height :", 178, 34, 52, 10, kStyleLeft},
    {kOptPatternHeight, ControlKind::kEdit, "", 232, 32, 30, 12},
    {kOptPatternHeightSpin, ControlKind::kSpin, "", 262, 32, 10, 12},
    {1179, ControlKind::kText, "Color #1 :", 178, 52, 40, 10, kStyleLeft},
    {kOptPatternColor0, ControlKind::kColorWell, "", 232, 50, 40, 12},
    {1180, ControlKind::kText, "Color #2 :", 178, 68, 40, 10, kStyleLeft},
    {kOptPatternColor1, ControlKind::kColorWell, "", 232, 66, 40, 12},
    {kOptPreview, ControlKind::kPictureView, "Preview", 278, 16, 50, 62, 0, FrameKind::kSunken},
    {1141, ControlKind::kGroupBox, "HTML Viewer", 172, 92, 162, 44, 0, FrameKind::kGroupTitle},
    {kOptDefaultViewer, ControlKind::kCheckBox, "Use current Internet Browser", 178, 102, 150, 10},
    {kOptViewerLabel, ControlKind::kText, "Program :", 178, 118, 34, 10, kStyleLeft},
    {kOptViewer, ControlKind::kEdit, "", 212, 116, 100, 12},
    {kOptViewerBrowse, ControlKind::kButton, "...", 314, 116, 16, 12},
    {kOptRegister, ControlKind::kButton, "Register Data Types", 172, 142, 78, 12},
    {kOptUnregister, ControlKind::kButton, "Unregister Data Types", 254, 142, 80, 12},
    {kOptReset, ControlKind::kSysButton, "Reset", 172, 200, 14, 14},
    {kOptHelp, ControlKind::kSysButton, "Help", 188, 200, 14, 14},
    {kOptAbout, ControlKind::kSysButton, "About", 204, 200, 14, 14},
    {kOptApply, ControlKind::kButton, "&Apply", 228, 202, 50, 12},
    {kOptClose, ControlKind::kButton, "Close", 284, 202, 50, 12},
    {kOptCaptionX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Orvex Ky - Options", 340, 220, 0, "Ms Sans Serif", 8, kControls};

const DialogHelp kHelp{"book2.hlp", 18, "book2/options.htm"};

// The check boxes and the option each shows.
struct CheckOption {
  int id;
  int32_t OptionsRecord::*value;
};
const CheckOption kChecks[] = {
    {kOptEnableAnim, &OptionsRecord::EnableAnim},
    {kOptOpeningAnim, &OptionsRecord::EnableOpeningAnim},
    {kOptSpriteAnim, &OptionsRecord::EnableSpriteAnim},
    {kOptColorCursor, &OptionsRecord::ColorCursor},
    {kOptPanelDocking, &OptionsRecord::PanelDocking},
    {kOptAskSave, &OptionsRecord::AskSaveDocument},
    {kOptKeepPlugins, &OptionsRecord::KeepPluginsInMem},
    {kOptShowBrush, &OptionsRecord::ShowBrush},
    {kOptWindowsFileSelectors, &OptionsRecord::UseWindowsFileSelectors},
    {kOptWindowsColorSelectors, &OptionsRecord::UseWindowsColorsSelectors},
    {kOptDefaultViewer, &OptionsRecord::UseDefaultHTMLViewer},
};

// The numeric edits, their spins and ranges, and the option each shows.
struct NumberOption {
  int edit;
  int spin;
  int lower;
  int upper;
  int32_t OptionsRecord::*value;
};
const NumberOption kNumbers[] = {
    {kOptDockingThreshold, kOptDockingThresholdSpin, 0, 32000, &OptionsRecord::DockingThreshold},
    {kOptThumbnailWidth, kOptThumbnailWidthSpin, 16, 32000, &OptionsRecord::ThumbnailsWidth},
    {kOptThumbnailHeight, kOptThumbnailHeightSpin, 16, 32000, &OptionsRecord::ThumbnailsHeight},
    {kOptUndoLevels, kOptUndoLevelsSpin, 0, 32000, &OptionsRecord::UndoLevel},
    {kOptPatternWidth, kOptPatternWidthSpin, 0, 800, &OptionsRecord::PatternWidth},
    {kOptPatternHeight, kOptPatternHeightSpin, 0, 800, &OptionsRecord::PatternHeight},
};

template <typename T>
T* Item(const CVyxWindow* window, int id) {
  return dynamic_cast<T*>(window->GetDlgItem(id));
}

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

void COptionsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  Item<CVyxSysButton>(this, kOptReset)->SetThemeKey(1082);
  Item<CVyxSysButton>(this, kOptAbout)->SetThemeKey(1002);
  Item<CVyxSysButton>(this, kOptHelp)->SetThemeKey(1027);
  for (const NumberOption& number : kNumbers) {
    auto* edit = Item<CVyxEdit>(this, number.edit);
    auto* spin = Item<CVyxSpinButton>(this, number.spin);
    spin->SetBuddy(edit);
    spin->SetRange(number.lower, number.upper);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    const bool pattern = number.edit == kOptPatternWidth || number.edit == kOptPatternHeight;
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, pattern] {
      if (pattern) {
        DrawPreview();
      } else {
        EnableApply();
      }
    });
  }
  auto* slider = Item<QSlider>(this, kOptThreadPriority);
  slider->setRange(0, 6);
  QObject::connect(slider, &QSlider::valueChanged, this, [this] { EnableApply(); });
  QObject::connect(Item<QLineEdit>(this, kOptViewer), &QLineEdit::textChanged, this, [this] { EnableApply(); });
  GetDlgItem(kOptWindowsFileSelectors)->setEnabled(false);
  GetDlgItem(kOptWindowsColorSelectors)->setEnabled(false);
  CopyOptions(options_, AppliedOptions());
  UpdateControls();
  const QSize size = GetDlgItem(kOptPreview)->size();
  preview_.Create(size.width(), size.height());
  FillCheckerPattern(&preview_, nullptr, nullptr);
  Item<CVyxPicture>(this, kOptPreview)->SetPicture(&preview_, 1, 0);
  SetTitle("Orvex Ky - Options");
  busy_ = false;
}

void COptionsDlg::EnableApply() { GetDlgItem(kOptApply)->setEnabled(true); }

void COptionsDlg::EnableViewerControls() {
  const bool own = Item<CVyxCheckBox>(this, kOptDefaultViewer)->GetCheck() == 0;
  for (int id : {kOptViewerLabel, kOptViewer, kOptViewerBrowse}) GetDlgItem(id)->setEnabled(own);
}

void COptionsDlg::UpdateControls() {
  const bool wasBusy = busy_;
  busy_ = true;
  for (const CheckOption& check : kChecks) Item<CVyxCheckBox>(this, check.id)->SetCheck(options_.*check.value != 0);
  for (const NumberOption& number : kNumbers)
    Item<CVyxEdit>(this, number.edit)->setText(QString::number(options_.*number.value));
  Item<QSlider>(this, kOptThreadPriority)->setValue(options_.ThreadPriority);
  Item<QLineEdit>(this, kOptViewer)->setText(QString::fromStdString(options_.HTMLViewer));
  const auto& c0 = options_.PatternColor0;
  const auto& c1 = options_.PatternColor1;
  Item<CVyxColor>(this, kOptPatternColor0)->SetRGB(c0[2], c0[1], c0[0]);
  Item<CVyxColor>(this, kOptPatternColor1)->SetRGB(c1[2], c1[1], c1[0]);
  busy_ = wasBusy;
  EnableApply();
  EnableViewerControls();
}

void COptionsDlg::ReadControls() {
  for (const CheckOption& check : kChecks) options_.*check.value = Item<CVyxCheckBox>(this, check.id)->GetCheck() != 0;
  for (const NumberOption& number : kNumbers) options_.*number.value = Item<CVyxEdit>(this, number.edit)->GetInt();
  options_.UseWindowsFileSelectors = 0;
  options_.ThreadPriority = Item<QSlider>(this, kOptThreadPriority)->value();
  options_.HTMLViewer = Item<QLineEdit>(this, kOptViewer)->text().toStdString().substr(0, 1023);
  Item<CVyxColor>(this, kOptPatternColor0)->GetColorBytes(options_.PatternColor0.data());
  Item<CVyxColor>(this, kOptPatternColor1)->GetColorBytes(options_.PatternColor1.data());
}

void COptionsDlg::DrawPreview() {
  EnableApply();
  if (busy_ || !preview_.HasPixels()) return;
  busy_ = true;
  // A copy of the options carries the dialog's pattern so the program's own stays as it is until Apply.
  OptionsRecord pattern = AppliedOptions();
  pattern.PatternWidth = Item<CVyxEdit>(this, kOptPatternWidth)->GetInt();
  pattern.PatternHeight = Item<CVyxEdit>(this, kOptPatternHeight)->GetInt();
  FillCheckerPattern(&preview_, Item<CVyxColor>(this, kOptPatternColor0), Item<CVyxColor>(this, kOptPatternColor1),
                     pattern);
  if (auto* view = Item<CVyxPicture>(this, kOptPreview)) view->repaint();
  busy_ = false;
}

void COptionsDlg::OnValueChanged(QWidget* control) {
  const int id = ControlId(control);
  if (id == kOptPatternColor0 || id == kOptPatternColor1) DrawPreview();
}

void COptionsDlg::Apply() {
  ReadControls();
  ApplyOptions(options_);
  SaveOptions(options_);
  // Saving may have turned the default viewer on; the program's copy follows.
  AppliedOptions().UseDefaultHTMLViewer = options_.UseDefaultHTMLViewer;
  GetDlgItem(kOptApply)->setEnabled(false);
  EndDialog(1);
}

void COptionsDlg::OnCommand(int id) {
  const InfoWindowPorts& ports = InfoPorts();
  switch (id) {
    case kOptDefaultViewer:
      EnableApply();
      EnableViewerControls();
      break;
    case kOptViewerBrowse: {
      const std::string text = Item<QLineEdit>(this, kOptViewer)->text().toStdString();
      if (!ports.chooseFile) break;
      const std::string chosen = ports.chooseFile(text, "Select HTML Viewer", "EXE",
                                                  "Executable Files (*.exe)|*.exe|All Files (*.*)|*.*||");
      if (!chosen.empty()) {
        Item<QLineEdit>(this, kOptViewer)->setText(QString::fromStdString(chosen));
        EnableApply();
      }
      break;
    }
    case kOptReset:
      ResetOptions(options_);
      UpdateControls();
      DrawPreview();
      break;
    case kOptApply: Apply(); break;
    case kOptClose:
    case kOptCaptionX: EndDialog(2); break;
    case kOptRegister:
      if (ports.registerFileTypes) {
        platform::WaitCursorScope wait;
        const std::optional<std::string> list = ports.registerFileTypes();
        platform::Ui().MessageBox("Orvex Ky", "The following data types has been registered : " + list.value_or(""),
                                  false, true, false);
      }
      break;
    case kOptUnregister:
      if (ports.unregisterFileTypes) {
        platform::WaitCursorScope wait;
        ports.unregisterFileTypes();
        platform::Ui().MessageBox("Orvex Ky", "Data types unregistered.", false, true, false);
      }
      break;
    case kOptHelp: ShowDialogHelp(kHelp); break;
    case kOptAbout: ShowAboutBox(); break;
    default:
      if (Item<CVyxCheckBox>(this, id) != nullptr) EnableApply();
      break;
  }
}
