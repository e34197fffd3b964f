// The desktop's colours and sizes as the windows library paints with them: the classic system colour
// indices and metrics, answered from the application's palette and style.
#pragma once

#include <QColor>

enum class SysColor {
  kButtonFace,
  kButtonHighlight,
  kButtonShadow,
  kActiveCaption,
  kInactiveCaption,
  kCaptionText,
  kInactiveCaptionText,
  kWindow,
  kButtonText,
  kHighlight,
  kHighlightText,
};

QColor GetSysColor(SysColor index);

// Caption heights of normal and tool windows, the sizing-frame height, and the width of a scroll bar's
// arrow box.
inline constexpr int kCaptionHeight = 19;
inline constexpr int kSmallCaptionHeight = 15;
inline constexpr int kFrameHeight = 4;
int ScrollArrowSize();

// Classic hit-test codes: what part of a window a point lies on.
enum HitTest : int {
  kHitNowhere = 0,
  kHitClient = 1,
  kHitCaption = 2,
  kHitSysMenu = 3,
  kHitGrowBox = 4,
  kHitMenu = 5,
  kHitHScroll = 6,
  kHitVScroll = 7,
  kHitMinButton = 8,
  kHitMaxButton = 9,
  kHitLeft = 10,
  kHitRight = 11,
  kHitTop = 12,
  kHitTopLeft = 13,
  kHitTopRight = 14,
  kHitBottom = 15,
  kHitBottomLeft = 16,
  kHitBottomRight = 17,
};
