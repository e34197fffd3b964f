/*
 * Turns one row of a dialog template into a Qt widget that belongs to the given parent, taking a
 * null text as empty. It reads only the row's kind and text; the id, position and style are not
 * applied here.
 */
#include "setup/setup_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

QWidget* MakeSetupControl(const DialogControl& control, QWidget* parent) {
  const QString text = QString::fromUtf8(control.text != nullptr ? control.text : "");
  switch (control.kind) {
    case ControlKind::kText: return new QLabel(text, parent);
    case ControlKind::kEdit: return new QLineEdit(text, parent);
    case ControlKind::kCheckBox: return new QCheckBox(text, parent);
    case ControlKind::kRadio: return new QRadioButton(text, parent);
    case ControlKind::kGroupBox: return new QGroupBox(text, parent);
    // The row's text is not used for a progress bar.
    case ControlKind::kProgress: return new QProgressBar(parent);
    case ControlKind::kButton: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);  // Enter presses nothing
      return button;
    }
    default: return nullptr;
  }
}
