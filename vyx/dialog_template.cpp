#include "vyx/dialog_template.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include "vyx/caption_bar.h"

DialogUnits DialogUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
}

QFont DialogFont(const DialogTemplate& dialog) {
  QFont font(QString::fromUtf8(dialog.fontName != nullptr ? dialog.fontName : "Ms Sans Serif"));
  font.setPointSize(dialog.fontPoints > 0 ? dialog.fontPoints : 8);
  return font;
}

namespace {

QWidget* MakeStandardControl(const DialogControl& control, QWidget* parent) {
  const QString text = QString::fromUtf8(control.text != nullptr ? control.text : "");
  const Qt::Orientation orientation = (control.style & kStyleVertical) ? Qt::Vertical : Qt::Horizontal;
  switch (control.kind) {
    case ControlKind::kButton: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);  // Enter never presses a button of a Vyx dialog
      return button;
    }
    case ControlKind::kCaptionButton: return new CVyxCaptionButton(text, parent);
    case ControlKind::kEdit: return new QLineEdit(text, parent);
    case ControlKind::kText: return new QLabel(text, parent);
    case ControlKind::kGroupBox: return new QGroupBox(text, parent);
    case ControlKind::kCheckBox: return new QCheckBox(text, parent);
    case ControlKind::kRadio: return new QRadioButton(text, parent);
    case ControlKind::kScrollBar: return new QScrollBar(orientation, parent);
    case ControlKind::kSlider: return new QSlider(orientation, parent);
    case ControlKind::kProgress: return new QProgressBar(parent);
    case ControlKind::kList: {
      auto* list = new QTreeWidget(parent);
      list->setRootIsDecorated(false);
      return list;
    }
    case ControlKind::kCombo: return new QComboBox(parent);
    case ControlKind::kCustom: return new QWidget(parent);
  }
  return new QWidget(parent);
}

}  // namespace

QSize BuildDialogControls(QWidget* dialog, const DialogTemplate& dialogTemplate, const ControlFactory& factory) {
  const QFont font = DialogFont(dialogTemplate);
  dialog->setFont(font);
  const DialogUnits units = DialogUnitsOf(font);
  for (const DialogControl& row : dialogTemplate.controls) {
    QWidget* control = factory ? factory(row, dialog) : nullptr;
    if (control == nullptr) control = MakeStandardControl(row, dialog);
    control->setProperty(kControlIdProperty, row.id);
    control->setGeometry(units.X(row.x), units.Y(row.y), units.X(row.cx), units.Y(row.cy));
    if (row.style & kStyleDisabled) control->setEnabled(false);
    control->setProperty(kFrameKindProperty, static_cast<int>(ResolveFrameKind(row)));
    if (row.style & kStyleTextToolTip) control->setProperty(kTextToolTipProperty, true);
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
  for (QWidget* child : dialog->findChildren<QWidget*>())
    if (ControlId(child) == id && child->property(kControlIdProperty).isValid()) return child;
  return nullptr;
}

FrameKind ResolveFrameKind(const DialogControl& control) {
  if (control.frame != FrameKind::kByKind) return control.frame;
  switch (control.kind) {
    case ControlKind::kButton:
    case ControlKind::kEdit:
    case ControlKind::kScrollBar:
    case ControlKind::kSlider:
    case ControlKind::kProgress: return FrameKind::kSunken;
    case ControlKind::kCaptionButton: return FrameKind::kCaptionButton;
    case ControlKind::kGroupBox: return FrameKind::kGroupTitle;
    default: return FrameKind::kNone;
  }
}
