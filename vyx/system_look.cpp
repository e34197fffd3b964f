/*
 * Answers classic system colour and metric queries from Qt's application palette and style. Both
 * functions ask Qt on every call and keep nothing, so a palette or style change shows at the next
 * query.
 */
#include "vyx/system_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

QColor GetSysColor(SysColor index) {
  // Every index reads the active colour group, even those for inactive captions, which differ by
  // role instead. Some indices share a role: the active caption and the highlight give the same
  // colour.
  const QPalette palette = QApplication::palette();
  switch (index) {
    case SysColor::kButtonFace:
      return palette.color(QPalette::Active, QPalette::Button);
    case SysColor::kButtonHighlight:
      return palette.color(QPalette::Active, QPalette::Light);
    case SysColor::kButtonShadow:
      return palette.color(QPalette::Active, QPalette::Dark);
    case SysColor::kActiveCaption:
      return palette.color(QPalette::Active, QPalette::Highlight);
    case SysColor::kInactiveCaption:
      return palette.color(QPalette::Active, QPalette::Mid);
    case SysColor::kCaptionText:
      return palette.color(QPalette::Active, QPalette::HighlightedText);
    case SysColor::kInactiveCaptionText:
      return palette.color(QPalette::Active, QPalette::Window);
    case SysColor::kWindow:
      return palette.color(QPalette::Active, QPalette::Base);
    case SysColor::kButtonText:
      return palette.color(QPalette::Active, QPalette::ButtonText);
    case SysColor::kHighlight:
      return palette.color(QPalette::Active, QPalette::Highlight);
    case SysColor::kHighlightText:
      return palette.color(QPalette::Active, QPalette::HighlightedText);
  }
  // Reached only by a value outside the enumeration; the colour returned is invalid.
  return QColor();
}

// The extent is a scroll bar's thickness; using it as the arrow box's length takes the boxes to be
// square.
int ScrollArrowSize() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
