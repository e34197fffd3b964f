// The checkerboard drawn behind the brush previews, and its stored settings.
#pragma once

#include <array>
#include <cstdint>

class CPicture;

struct PreviewPattern {
  enum ColorMode { kBlackWhite = 0, kCurrentColors = 1, kCustomColors = 2 };

  int cellWidth = 8;
  int cellHeight = 8;
  int colorMode = kBlackWhite;
  std::array<uint8_t, 3> color0 = {0, 0, 0};  // blue, green, red
  std::array<uint8_t, 3> color1 = {255, 255, 255};
  int previewWidth = 96;
  int previewHeight = 96;

  // Reads the section "Pattern", every value brought into the range the Pattern Options dialog allows.
  void Read();
  // Writes every value but the preview size, which is only read.
  void Write() const;
};
PreviewPattern& Pattern();

// The checkerboard of the stored pattern: colours A and B by its colour mode (the message's foreground and
// background colours for the current colours).
void FillPattern(CPicture* picture, const uint8_t* foreground, const uint8_t* background);
