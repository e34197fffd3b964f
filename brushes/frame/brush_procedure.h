// The message handling of a library's recolouring brushes: what each brush code does with the mask, the
// stroke and the brush's stored settings, around the library's own effects.
#pragma once

#include <cstdint>

#include "include/brush_message.h"

class CPicture;

struct EffectBrushLibrary {
  // The settings section of a brush, or null for an id the library does not have.
  const char* (*sectionOf)(uint32_t brushId);
  // One dab of the brush's effect at (x, y) of the target.
  void (*stamp)(CPicture* target, int x, int y, uint32_t brushId);
  // Draws the background of the preview picture (message 59) before its dab.
  void (*fillPreview)(const BrushMessage* message, CPicture* preview);
};

// The ranges of the host's Brush Options window, to which stored settings are brought.
inline constexpr int kBrushSizeMax = 32000;
inline constexpr int kBrushPercentMax = 100;

// Default size, fuzziness and transparency of the recolouring brushes.
inline constexpr int kEffectBrushSize = 32;
inline constexpr int kEffectBrushFuzziness = 8;

// Handles codes 50 and 53 to 59 for a recolouring brush; 1 for these, 0 for any other code.
int EffectBrushProc(BrushMessage* message, const EffectBrushLibrary& library);
