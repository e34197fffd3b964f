// What the Vyx controls share when they paint and report: the window behind them, their parent's
// listener, embossed text and the frames in the classic colours.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class CVyxListener;
class CVyxWindow;
class QPainter;
class QWidget;

// The nearest CVyxWindow among the control's ancestors, or null.
CVyxWindow* ParentVyxWindow(const QWidget* control);
// The listener of the window the control sits in (its nearest ancestor that carries one), or null.
CVyxListener* ParentListener(const QWidget* control);
// Paints the window's face behind the control; without a CVyxWindow around it, the button face.
void DrawParentBackground(QPainter& painter, QWidget* control);
// Disabled text: once in the button-highlight colour one pixel right and down, then in the
// button-shadow colour in place.
void DrawEmbossedText(QPainter& painter, const QRect& rect, int flags, const QString& text);
// One-pixel columns across `area` from `from` towards `to` in 16.16 fixed-point steps of a
// `columns`-th of the difference each, the first column in `from`.
void FillColumnGradient(QPainter& painter, const QRect& area, int columns, const QColor& from, const QColor& to);
// The control's template style bits (ControlStyle), 0 for a control made outside a template.
unsigned ControlStyleOf(const QWidget* control);
