// Where the static controls draw, as plain functions of their sizes: a separator's strip, a group
// frame's lines and a label's text. Painting uses them, and so do the layout checks, which look at
// windows whose control classes they cannot see.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QFontMetrics;

// The two-pixel strip a separator of that size is drawn in: vertical when it is narrower than tall.
QRect SeparatorStrip(QSize line);

// The lines of a group frame of that size, each one pixel wide, drawn once in the dark colour and once
// a pixel right and down in the light one: the top edge left of the title's gap and right of the title,
// the bottom, left and right edges. `gap` is the title's indent and height, `titleWidth` its text's.
std::vector<QRect> GroupFrameLines(QSize box, QSize gap, int titleWidth);
// The indent and height of a group title's gap in that font.
QSize GroupTitleGap(const QFontMetrics& metrics);

// Where a label of that size draws its word-wrapped text, centred up and down one pixel high of the
// middle; `alignment` is the horizontal Qt alignment.
QRect LabelTextRect(const QFontMetrics& metrics, QSize label, const QString& text, int alignment);
// The flags a label draws its text with, for a horizontal Qt alignment.
int LabelTextFlags(int alignment);
