/*
 * Reads and writes a widget's text through the first Qt class its cast matches. Both functions try
 * the classes in the same order, so a caption is read from the property it was set on; a null
 * widget reads as a null string and ignores writes.
 */
#include "vyx/window_text.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

QString WindowText(const QWidget* widget) {
  if (widget == nullptr) return QString();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  // A combo box or text edit also ends here, giving its window title, not its contents.
  return widget->windowTitle();
}

void SetWindowText(QWidget* widget, const QString& text) {
  if (widget == nullptr) return;
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    edit->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(widget))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(widget))
    label->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(widget))
    group->setTitle(text);
  else
    widget->setWindowTitle(text);
}
