// A widget's "window text": the text of a button, label or edit field, the title of a group box, or
// the window title of anything else.
#pragma once

#include <QString>

class QWidget;

QString WindowText(const QWidget* widget);
void SetWindowText(QWidget* widget, const QString& text);
