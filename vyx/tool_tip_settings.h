// The per-user settings of balloon tool tips, kept under the windows library's own key.
#pragma once

inline constexpr const char* kToolTipKey = "Software\\Brelix\\Vyxon\\ToolTip\\";

struct ToolTipSettings {
  int showDelay = 1;
  int enable = 1;
  int customColor = 0;
  int backgroundColor = 12910591;  // RGB(255, 255, 196) as a colour value
  int foregroundColor = 0;
  int shadowColor = 0;
  int horizontalShadow = 4;
  int verticalShadow = 4;
  int shortForm = 0;
};

// The process-wide settings.
ToolTipSettings& ToolTips();
// Reads the nine values, each with its default; a delay of 0 or less becomes 1.
void LoadToolTipSettings();
// Writes the nine values as decimal text, creating the key when missing.
void SaveToolTipSettings();
