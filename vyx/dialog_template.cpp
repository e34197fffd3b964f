/*
 * Turns a dialog's table of rows into child widgets and answers questions about them later.
 * BuildDialogControls sets the dialog font, derives the pixel units from it, then takes the rows
 * in order, asking the caller's factory first and MakeStandardControl second. It leaves the row's
 * id, style, kind and resolved frame kind on the widget as properties. ControlId, FindControl and
 * DialogGroupOf work from those properties, so they treat a factory's widgets like the standard
 * ones.
 */
#include "vyx/dialog_template.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QTreeWidget>

#include "vyx/caption_bar.h"
#include "vyx/check_box.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/dir_tree.h"
#include "vyx/file_list_ctrl.h"
#include "vyx/gauge.h"
#include "vyx/graph.h"
#include "vyx/picture_part.h"
#include "vyx/picture_preview.h"
#include "vyx/picture_view.h"
#include "vyx/progress.h"
#include "vyx/push_buttons.h"
#include "vyx/scroll_bar.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

DialogUnits DialogUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The width of 52 letters divided by 26 is twice the average, and adding 1 before halving rounds
  // it to the nearest pixel: 338 gives 13, then 14 / 2 = 7. Both units stay at least 1.
  return {std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
}

QFont DialogFont(const DialogTemplate& dialog) {
  QFont font(QString::fromUtf8(dialog.fontName != nullptr ? dialog.fontName : "Ms Sans Serif"));
  // QFont takes only point sizes above zero, so zero or less falls back to 8.
  font.setPointSize(dialog.fontPoints > 0 ? dialog.fontPoints : 8);
  return font;
}

namespace {

QWidget* MakeStandardControl(const DialogControl& control, QWidget* parent) {
  const QString text = QString::fromUtf8(control.text != nullptr ? control.text : "");
  const Qt::Orientation orientation = (control.style & kStyleVertical) ? Qt::Vertical : Qt::Horizontal;
  switch (control.kind) {
    case ControlKind::kButton: return new CVyxButton(text, parent);
    case ControlKind::kCaptionButton: return new CVyxCaptionButton(text, parent);
    case ControlKind::kEdit: return new CVyxEdit(text, parent);
    case ControlKind::kText: return new CVyxText(text, parent);
    case ControlKind::kGroupBox: return new CVyxGroupBox(text, parent);
    case ControlKind::kCheckBox: return new CVyxCheckBox(text, parent);
    case ControlKind::kRadio: return new CVyxRadio(text, parent);
    case ControlKind::kScrollBar: return new CVyxScroll(orientation, parent);
    case ControlKind::kSlider: return new CVyxSliderCtrl(orientation, parent);
    case ControlKind::kProgress: return new CVyxProgress(parent);
    case ControlKind::kList: {
      auto* list = new QTreeWidget(parent);
      list->setRootIsDecorated(false);
      return list;
    }
    case ControlKind::kCombo: return new CVyxComboBox(parent);
    case ControlKind::kCustom: return new QWidget(parent);
    case ControlKind::kSysButton: return new CVyxSysButton(text, parent);
    case ControlKind::kBitmapButton: return new COvXButton(parent);
    case ControlKind::kLine: return new CVyxLine(parent);
    case ControlKind::kColorWell: return new CColorWell(parent);
    case ControlKind::kSpin: return new CVyxSpinButton(parent);
    case ControlKind::kGauge: return new CVyxGauge(parent);
    case ControlKind::kGraph: return new CVyxGraph(parent);
    case ControlKind::kColorMap: return new CColorMapCtrl(parent);
    case ControlKind::kDocumentCombo: return new CDocumentCombo(parent);
    case ControlKind::kPictureView: return new CVyxPicture(parent);
    case ControlKind::kPicturePart: return new CVyxPicturePart(parent);
    case ControlKind::kPicturePreview: return new CPicturePreview(parent);
    case ControlKind::kDirTree: return new CVyxDirTree(parent);
    case ControlKind::kFileList: return new CFileListCtrl(parent);
    case ControlKind::kHandList: return new CHandListCtrl(parent);
  }
  // Reached only with a value outside the enum, as the switch covers each kind.
  return new QWidget(parent);
}

}  // namespace

QSize BuildDialogControls(QWidget* dialog, const DialogTemplate& dialogTemplate, const ControlFactory& factory) {
  const QFont font = DialogFont(dialogTemplate);
  dialog->setFont(font);
  const DialogUnits units = DialogUnitsOf(font);
  for (const DialogControl& row : dialogTemplate.controls) {
    // Calling an empty std::function throws, hence the test before the call.
    QWidget* control = factory ? factory(row, dialog) : nullptr;
    if (control == nullptr) control = MakeStandardControl(row, dialog);
    control->setProperty(kControlIdProperty, row.id);
    control->setProperty(kControlStyleProperty, row.style);
    control->setProperty(kControlKindProperty, static_cast<int>(row.kind));
    // A combo's height in the template is that of its open list; closed it is one line high.
    const int height = qobject_cast<QComboBox*>(control) != nullptr ? std::min(units.Y(row.cy), control->sizeHint().height())
                                                                     : units.Y(row.cy);
    // Position and size are rounded down separately, so edges that meet in the template may end a
    // pixel apart: with baseX 6, X(7) + X(7) is 10 + 10 = 20, while X(14) is 21.
    control->setGeometry(units.X(row.x), units.Y(row.y), units.X(row.cx), height);
    if (row.style & kStyleDisabled) control->setEnabled(false);
    control->setProperty(kFrameKindProperty, static_cast<int>(ResolveFrameKind(row)));
    // A glyph button's text is its tool tip.
    if ((row.style & kStyleTextToolTip) || row.kind == ControlKind::kSysButton)
      control->setProperty(kTextToolTipProperty, true);
    // An explicit hide keeps the control hidden when the dialog is shown; an explicit show makes
    // it appear even in a dialog that is already visible.
    control->setVisible(!(row.style & kStyleHidden));
  }
  return QSize(units.X(dialogTemplate.cx), units.Y(dialogTemplate.cy));
}

int ControlId(const QWidget* control) {
  if (control == nullptr) return 0;
  const QVariant id = control->property(kControlIdProperty);
  return id.isValid() ? id.toInt() : 0;
}

QWidget* FindControl(const QWidget* dialog, int id) {
  if (dialog == nullptr) return nullptr;
  // Searches all levels and takes the first match. The property test matters for id 0, which
  // ControlId also gives for widgets that carry no id.
  for (QWidget* child : dialog->findChildren<QWidget*>())
    if (ControlId(child) == id && child->property(kControlIdProperty).isValid()) return child;
  return nullptr;
}

FrameKind ResolveFrameKind(const DialogControl& control) {
  if (control.frame != FrameKind::kByKind) return control.frame;
  switch (control.kind) {
    case ControlKind::kButton:
    case ControlKind::kSysButton:
    case ControlKind::kSpin:
    case ControlKind::kGauge:
    case ControlKind::kEdit:
    case ControlKind::kScrollBar:
    case ControlKind::kSlider:
    case ControlKind::kProgress: return FrameKind::kSunken;
    case ControlKind::kCaptionButton: return FrameKind::kCaptionButton;
    case ControlKind::kGroupBox: return FrameKind::kGroupTitle;
    default: return FrameKind::kNone;
  }
}

// Collects siblings in one pass and starts afresh at each group start until the control is met.
// With A and C starting groups among A, B, C, D, asking for D drops A and B at C and gives C, D;
// asking for B stops at C and gives A, B.
std::vector<QWidget*> DialogGroupOf(const QWidget* control) {
  std::vector<QWidget*> group;
  QWidget* parent = control != nullptr ? control->parentWidget() : nullptr;
  if (parent == nullptr) return group;
  bool found = false;
  for (QObject* child : parent->children()) {
    auto* sibling = qobject_cast<QWidget*>(child);
    if (sibling == nullptr || sibling->isWindow()) continue;
    const bool starts = (sibling->property(kControlStyleProperty).toUInt() & kStyleGroup) != 0;
    // Tested before found is set for this sibling, so a control that itself starts a group opens
    // its own group instead of ending the one before.
    if (starts && found) break;  // the next group begins
    if (starts) group.clear();
    group.push_back(sibling);
    if (sibling == control) found = true;
  }
  // A control that is itself a window is skipped above and never found, so it gets an empty group.
  return found ? group : std::vector<QWidget*>{};
}
