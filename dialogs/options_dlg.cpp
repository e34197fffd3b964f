/*
 * Edits a working copy of the program's options through tables that tie control ids to fields of
 * the options record. Opening copies the applied options into options_ and UpdateControls pushes
 * them into the controls; Apply pulls them back with ReadControls, then applies and saves them.
 * Pattern edits and colour wells go through DrawPreview, which redraws the checker from the values
 * on screen. The shared flag busy_ is the guard: while it is true, signals raised by filling the
 * controls enable Apply but draw nothing. Registering and removing file types acts at once through
 * the ports, whatever button ends the dialog.
 */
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

// Each row gives id, kind, text, position and size, then optional style and frame. The code below
// looks controls up by id and class and mostly uses the pointer untested, so an id used there
// needs a row here of the matching kind. The two hidden Windows selector boxes share a corner with
// "Show brush shape" and stay in the table because the loops over kChecks fetch them too.
const DialogControl kControls[] = {
    {1305, ControlKind::kGroupBox, "Vyxon", 20, 6, 160, 58, 0, FrameKind::kGroupTitle},
    {kOptEnableAnim, ControlKind::kCheckBox, "Enable animations", 26, 16, 150, 10},
    {kOptOpeningAnim, ControlKind::kCheckBox, "Enable opening/closing anim", 26, 27, 150, 10},
    {kOptSpriteAnim, ControlKind::kCheckBox, "Enable sprite adding/removing anim", 26, 38, 150, 10},
    {kOptColorCursor, ControlKind::kCheckBox, "Enable 4 bits cursors", 26, 49, 150, 10},
    {1307, ControlKind::kGroupBox, "Panel docking", 20, 66, 160, 36, 0, FrameKind::kGroupTitle},
    {kOptPanelDocking, ControlKind::kCheckBox, "Enable panel docking", 26, 76, 150, 10},
    {1176, ControlKind::kText, "Docking threshold :", 26, 88, 70, 10, kStyleLeft},
    {kOptDockingThreshold, ControlKind::kEdit, "", 98, 86, 34, 12},
    {kOptDockingThresholdSpin, ControlKind::kSpin, "", 132, 86, 10, 12},
    {1304, ControlKind::kGroupBox, "Threads priority", 20, 104, 160, 28, 0, FrameKind::kGroupTitle},
    {1171, ControlKind::kText, "Low", 26, 116, 16, 10, kStyleLeft},
    {kOptThreadPriority, ControlKind::kSlider, "", 44, 114, 108, 14},
    {1172, ControlKind::kText, "Hi", 156, 116, 16, 10, kStyleLeft},
    {1139, ControlKind::kGroupBox, "Browser ", 20, 134, 160, 24, 0, FrameKind::kGroupTitle},
    {1174, ControlKind::kText, "Thumbnail size :", 26, 144, 56, 10, kStyleLeft},
    {kOptThumbnailWidth, ControlKind::kEdit, "", 82, 142, 32, 12},
    {kOptThumbnailWidthSpin, ControlKind::kSpin, "", 114, 142, 10, 12},
    {1175, ControlKind::kText, "x", 126, 144, 6, 10, kStyleCenter},
    {kOptThumbnailHeight, ControlKind::kEdit, "", 132, 142, 32, 12},
    {kOptThumbnailHeightSpin, ControlKind::kSpin, "", 164, 142, 10, 12},
    {1140, ControlKind::kGroupBox, "Misc.", 20, 160, 160, 56, 0, FrameKind::kGroupTitle},
    {1173, ControlKind::kText, "Undo levels :", 26, 170, 50, 10, kStyleLeft},
    {kOptUndoLevels, ControlKind::kEdit, "", 78, 168, 34, 12},
    {kOptUndoLevelsSpin, ControlKind::kSpin, "", 112, 168, 10, 12},
    {kOptAskSave, ControlKind::kCheckBox, "Ask to save changes on document close", 26, 182, 152, 10},
    {kOptKeepPlugins, ControlKind::kCheckBox, "Keep plug-ins in memory", 26, 193, 152, 10},
    {kOptShowBrush, ControlKind::kCheckBox, "Show brush shape under mouse cursor", 26, 204, 152, 10},
    {kOptWindowsFileSelectors, ControlKind::kCheckBox, "Use Windows files selectors", 26, 204, 10, 10,
     kStyleHidden | kStyleDisabled},
    {kOptWindowsColorSelectors, ControlKind::kCheckBox, "Use Windows colors selectors", 26, 204, 10, 10,
     kStyleHidden | kStyleDisabled},
    {1142, ControlKind::kGroupBox, "Transparency Options", 186, 6, 162, 84, 0, FrameKind::kGroupTitle},
    {1177, ControlKind::kText, "Pattern Width :", 192, 18, 52, 10, kStyleLeft},
    {kOptPatternWidth, ControlKind::kEdit, "", 246, 16, 30, 12},
    {kOptPatternWidthSpin, ControlKind::kSpin, "", 276, 16, 10, 12},
    {1178, ControlKind::kText, "Pattern Height :", 192, 34, 52, 10, kStyleLeft},
    {kOptPatternHeight, ControlKind::kEdit, "", 246, 32, 30, 12},
    {kOptPatternHeightSpin, ControlKind::kSpin, "", 276, 32, 10, 12},
    {1179, ControlKind::kText, "Color #1 :", 192, 52, 40, 10, kStyleLeft},
    {kOptPatternColor0, ControlKind::kColorWell, "", 246, 50, 40, 12},
    {1180, ControlKind::kText, "Color #2 :", 192, 68, 40, 10, kStyleLeft},
    {kOptPatternColor1, ControlKind::kColorWell, "", 246, 66, 40, 12},
    {kOptPreview, ControlKind::kPictureView, "Preview", 292, 16, 50, 62, 0, FrameKind::kSunken},
    {1141, ControlKind::kGroupBox, "HTML Viewer", 186, 92, 162, 44, 0, FrameKind::kGroupTitle},
    {kOptDefaultViewer, ControlKind::kCheckBox, "Use current Internet Browser", 192, 102, 150, 10},
    {kOptViewerLabel, ControlKind::kText, "Program :", 192, 118, 34, 10, kStyleLeft},
    {kOptViewer, ControlKind::kEdit, "", 226, 116, 100, 12},
    {kOptViewerBrowse, ControlKind::kButton, "...", 328, 116, 16, 12},
    {kOptRegister, ControlKind::kButton, "Register Data Types", 186, 142, 78, 12},
    {kOptUnregister, ControlKind::kButton, "Unregister Data Types", 268, 142, 80, 12},
    {kOptReset, ControlKind::kSysButton, "Reset", 186, 200, 14, 14},
    {kOptHelp, ControlKind::kSysButton, "Help", 202, 200, 14, 14},
    {kOptAbout, ControlKind::kSysButton, "About", 218, 200, 14, 14},
    {kOptApply, ControlKind::kButton, "&Apply", 242, 202, 50, 12},
    {kOptClose, ControlKind::kButton, "Close", 298, 202, 50, 12},
    {kOptCaptionX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
// The size must hold every row of kControls: the right column ends at 186 + 162 = 348 of 354, and
// the left one at 160 + 56 = 216 of 220.
const DialogTemplate kTemplate{"Orvex Ky - Options", 354, 220, 0, "Ms Sans Serif", 8, kControls};

const DialogHelp kHelp{"book2.hlp", 18, "book2/options.htm"};

// The check boxes and the option each shows.
struct CheckOption {
  int id;
  // A pointer to member, so one loop can serve both directions: UpdateControls reads the field
  // through it and ReadControls writes it.
  int32_t OptionsRecord::*value;
};
// A check box added here is filled and read back without further code. OnCommand's default case
// also enables Apply for it, unless it is given a case of its own.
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

// The numeric edits, their spins, and the option each shows (held to the option's range).
struct NumberOption {
  int edit;
  int spin;
  // Also the key by which RangeOfOption finds the limits given to the spin button.
  int32_t OptionsRecord::*value;
};
const NumberOption kNumbers[] = {
    {kOptDockingThreshold, kOptDockingThresholdSpin, &OptionsRecord::DockingThreshold},
    {kOptThumbnailWidth, kOptThumbnailWidthSpin, &OptionsRecord::ThumbnailsWidth},
    {kOptThumbnailHeight, kOptThumbnailHeightSpin, &OptionsRecord::ThumbnailsHeight},
    {kOptUndoLevels, kOptUndoLevelsSpin, &OptionsRecord::UndoLevel},
    {kOptPatternWidth, kOptPatternWidthSpin, &OptionsRecord::PatternWidth},
    {kOptPatternHeight, kOptPatternHeightSpin, &OptionsRecord::PatternHeight},
};

}  // namespace

// busy_ starts true from its declaration and stays so until OnInitDialog ends, so no preview is
// drawn while the controls are being set up.
COptionsDlg::COptionsDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

// Wires the controls first, then fills them, then builds the preview. Filling the edits already
// fires the connected signals, and busy_ makes DrawPreview return early on them because preview_
// has no pixels yet.
void COptionsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  Item<CVyxSysButton>(this, kOptReset)->SetThemeKey(1082);
  Item<CVyxSysButton>(this, kOptAbout)->SetThemeKey(1002);
  Item<CVyxSysButton>(this, kOptHelp)->SetThemeKey(1027);
  for (const NumberOption& number : kNumbers) {
    auto* edit = Item<CVyxEdit>(this, number.edit);
    auto* spin = Item<CVyxSpinButton>(this, number.spin);
    spin->SetBuddy(edit);
    const OptionRange& range = RangeOfOption(number.value);
    spin->SetRange(range.lower, range.upper);
    // The pattern also matches empty text, so a number can be cleared before a new one is typed,
    // while a minus sign is refused. setValidator does not take ownership; making the edit the
    // parent is what gets the validator deleted.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    // Worked out here and captured by value, because the handler runs long after the loop variable
    // is gone.
    const bool pattern = number.edit == kOptPatternWidth || number.edit == kOptPatternHeight;
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, pattern] {
      // DrawPreview enables Apply itself, so both branches leave the button enabled.
      if (pattern) {
        DrawPreview();
      } else {
        EnableApply();
      }
    });
  }
  auto* slider = Item<QSlider>(this, kOptThreadPriority);
  const OptionRange& priority = RangeOfOption(&OptionsRecord::ThreadPriority);
  // QSlider forces a new value into its current range, so the range has to be set before
  // UpdateControls puts the stored priority in. Set later, a priority outside the default range
  // would already have been changed.
  slider->setRange(priority.lower, priority.upper);
  QObject::connect(slider, &QSlider::valueChanged, this, [this] { EnableApply(); });
  QObject::connect(Item<QLineEdit>(this, kOptViewer), &QLineEdit::textChanged, this, [this] { EnableApply(); });
  GetDlgItem(kOptWindowsFileSelectors)->setEnabled(false);
  GetDlgItem(kOptWindowsColorSelectors)->setEnabled(false);
  // From here on the dialog works on its own copy. The program's record stays untouched until
  // Apply.
  CopyOptions(options_, AppliedOptions());
  UpdateControls();
  const QSize size = GetDlgItem(kOptPreview)->size();
  // The preview has one pixel for each pixel of its control, so the control must have its final
  // size by now.
  preview_.Create(size.width(), size.height());
  // This first drawing passes neither colour wells nor a record of its own, unlike DrawPreview,
  // which passes all three.
  FillCheckerPattern(&preview_, nullptr, nullptr);
  // The view keeps showing preview_ itself: later drawings change its pixels and just repaint the
  // view, without setting the picture again.
  Item<CVyxPicture>(this, kOptPreview)->SetPicture(&preview_, 1, 0);
  SetTitle("Orvex Ky - Options");
  // Setup is complete, so from now on a pattern edit redraws the preview.
  busy_ = false;
}

void COptionsDlg::EnableApply() { GetDlgItem(kOptApply)->setEnabled(true); }

// The label, the path and the browse button are usable just while the box for the current browser
// is unchecked. Call this after each change of that box, whether by a click or by code.
void COptionsDlg::EnableViewerControls() {
  const bool own = Item<CVyxCheckBox>(this, kOptDefaultViewer)->GetCheck() == 0;
  for (int id : {kOptViewerLabel, kOptViewer, kOptViewerBrowse}) GetDlgItem(id)->setEnabled(own);
}

// Shows options_ in the controls. It does not redraw the preview, so a caller that changed the
// pattern must call DrawPreview afterwards, as Reset does.
void COptionsDlg::UpdateControls() {
  // The old value is put back instead of plain false. During OnInitDialog the flag is already true
  // and must stay true until the preview exists; on Reset it is false and returns to false.
  const bool wasBusy = busy_;
  busy_ = true;
  for (const CheckOption& check : kChecks) Item<CVyxCheckBox>(this, check.id)->SetCheck(options_.*check.value != 0);
  for (const NumberOption& number : kNumbers)
    Item<CVyxEdit>(this, number.edit)->SetInt(options_.*number.value);
  Item<QSlider>(this, kOptThreadPriority)->setValue(options_.ThreadPriority);
  Item<QLineEdit>(this, kOptViewer)->setText(QString::fromStdString(options_.HTMLViewer));
  const auto& c0 = options_.PatternColor0;
  const auto& c1 = options_.PatternColor1;
  // The record keeps colours as blue, green, red while SetRGB takes red first, so the indexes run
  // backwards: {30, 20, 10} becomes SetRGB(10, 20, 30).
  Item<CVyxColor>(this, kOptPatternColor0)->SetRGB(c0[2], c0[1], c0[0]);
  Item<CVyxColor>(this, kOptPatternColor1)->SetRGB(c1[2], c1[1], c1[0]);
  busy_ = wasBusy;
  EnableApply();
  EnableViewerControls();
}

// The reverse of UpdateControls: overwrites the fields of options_ with what the controls hold
// now. Check boxes become exactly 0 or 1.
void COptionsDlg::ReadControls() {
  for (const CheckOption& check : kChecks) options_.*check.value = Item<CVyxCheckBox>(this, check.id)->GetCheck() != 0;
  for (const NumberOption& number : kNumbers) options_.*number.value = Item<CVyxEdit>(this, number.edit)->GetInt();
  // Overrides what the loop over kChecks has just read for this option, so it must stay after that
  // loop.
  options_.UseWindowsFileSelectors = 0;
  options_.ThreadPriority = Item<QSlider>(this, kOptThreadPriority)->value();
  // toStdString gives UTF-8, so the limit counts bytes and not characters. Accented letters use it
  // up faster.
  options_.HTMLViewer = Item<QLineEdit>(this, kOptViewer)->text().toStdString().substr(0, 1023);
  Item<CVyxColor>(this, kOptPatternColor0)->GetColorBytes(options_.PatternColor0.data());
  Item<CVyxColor>(this, kOptPatternColor1)->GetColorBytes(options_.PatternColor1.data());
}

void COptionsDlg::DrawPreview() {
  // Comes before the guard, so an edit enables Apply even when the drawing is skipped.
  EnableApply();
  // Skips the calls made while controls are being filled, those made from within a drawing, and
  // those made before preview_ has been created.
  if (busy_ || !preview_.HasPixels()) return;
  busy_ = true;
  // A copy of the options carries the dialog's pattern so the program's own stays as it is until Apply.
  OptionsRecord pattern = AppliedOptions();
  pattern.PatternWidth = Item<CVyxEdit>(this, kOptPatternWidth)->GetInt();
  pattern.PatternHeight = Item<CVyxEdit>(this, kOptPatternHeight)->GetInt();
  FillCheckerPattern(&preview_, Item<CVyxColor>(this, kOptPatternColor0), Item<CVyxColor>(this, kOptPatternColor1),
                     pattern);
  // repaint draws at once, where update would wait for the event loop.
  if (auto* view = Item<CVyxPicture>(this, kOptPreview)) view->repaint();
  busy_ = false;
}

void COptionsDlg::OnValueChanged(QWidget* control) {
  const int id = ControlId(control);
  // Other controls need nothing here: the edits and the slider report through the connections made
  // in OnInitDialog, and the check boxes through OnCommand.
  if (id == kOptPatternColor0 || id == kOptPatternColor1) DrawPreview();
}

// The order matters. ReadControls must fill options_ before it is applied, and SaveOptions may
// still change it, which is why one flag is copied back afterwards. With a viewer path that does
// not exist, the flag is applied as 0, saving sets it to 1, and the copy brings the program to 1
// as well.
void COptionsDlg::Apply() {
  ReadControls();
  ApplyOptions(options_);
  SaveOptions(options_);
  // Saving may have turned the default viewer on; the program's copy follows.
  AppliedOptions().UseDefaultHTMLViewer = options_.UseDefaultHTMLViewer;
  GetDlgItem(kOptApply)->setEnabled(false);
  // Ends with 1, while Close and X end with 2, so the caller can tell an applied dialog from a
  // dropped one.
  EndDialog(1);
}

void COptionsDlg::OnCommand(int id) {
  // The ports are functions that may be unset. A command whose port is unset does nothing.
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
      // An empty answer means that no file was chosen, and the path already in the edit is kept.
      if (!chosen.empty()) {
        Item<QLineEdit>(this, kOptViewer)->setText(QString::fromStdString(chosen));
        // setText reports a change just when the text differs, so this covers choosing the path
        // that was already there.
        EnableApply();
      }
      break;
    }
    case kOptReset:
      // Resets the working copy alone. Closing afterwards still leaves the program's options as
      // they were.
      ResetOptions(options_);
      UpdateControls();
      // UpdateControls held back the drawings its edits would have caused, so one drawing is made
      // here with all the new values in place.
      DrawPreview();
      break;
    case kOptApply: Apply(); break;
    case kOptClose:
    // The controls are not read and nothing is saved, so the working copy is simply dropped with
    // the dialog.
    case kOptCaptionX: EndDialog(2); break;
    case kOptRegister:
      if (ports.registerFileTypes) {
        platform::WaitCursorScope wait;
        const std::optional<std::string> list = ports.registerFileTypes();
        // With no list returned, the message ends after the colon.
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
      // Item gives null when the control is not of the class asked for, so this picks out the
      // check boxes that have no case of their own.
      if (Item<CVyxCheckBox>(this, id) != nullptr) EnableApply();
      break;
  }
}
