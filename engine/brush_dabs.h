// The host's brushes: the paint brush (an ellipse of soft or hard alpha, the weight of the stamp rules) and
// the pattern brush (a chosen picture stamped with its alpha as coverage).
#pragma once

#include <cstdint>
#include <memory>

#include "include/brush_message.h"
#include "picture/picture.h"

// The current brush shape: a picture whose alpha plane holds the ellipse.
class CPaintBrush : public CPicture {
 public:
  // 16 x 16 with an opaque alpha plane, fuzziness 0.5 and opacity 1 (not yet shaped).
  CPaintBrush();

  // Reshapes the brush: size, fuzziness and transparency in percent. A size outside 1..32000, or one whose
  // memory the system refuses, changes nothing and answers 0; else 1.
  int SetShape(int width, int height, int fuzzinessPercent, int transparencyPercent);
  // Takes the other brush's size, fuzziness and transparency.
  void CopyShape(const CPaintBrush& other);
  // Colours every pixel from its alpha: background at 0, foreground at 255, blended between.
  void Colorize(const uint8_t* foreground, const uint8_t* background);

  float GetFuzziness() const { return fuzziness_; }
  float GetOpacity() const { return opacity_; }
  bool IsHardEdged() const { return hardEdge_ != 0; }

 private:
  void RenderShape();

  uint32_t allocatedWidth_ = 0;
  uint32_t allocatedHeight_ = 0;
  float fuzziness_ = 0.5f;
  float opacity_ = 1.0f;
  int32_t hardEdge_ = 0;
};

// The process's current paint brush, which the Brush Options window shapes and the stamp rules use.
CPaintBrush& GetCurrentPaintBrush();

// The built-in picture brush, driven by brush messages 55 (point) and 56 (segment).
class CPatternBrush {
 public:
  // Takes a copy of the picture as the pattern and a copy resized (alpha included) to width x height as the
  // brush; a transparency t > 0 scales every alpha byte by t / 100. 0 when the copies cannot be made.
  int SetPattern(const CPicture* picture, int width, int height, int spacing, int transparency);
  // One dab centred on the message's point; the message's rectangle becomes the dab's clipped footprint.
  // Without a brush picture the Cornucopia window is shown instead.
  void Stamp(BrushMessage* message);
  // Dabs along the message's segment, at least `spacing` apart, continuing from the last dab of the stroke.
  void DrawStroke(BrushMessage* message);
  // A new stroke: the next segment starts from its own start point.
  void BeginStroke() { lastX_ = -1; }

  const CPicture* GetPattern() const { return pattern_.get(); }
  const CPicture* GetBrushPicture() const { return brush_.get(); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetSpacing() const { return spacing_; }
  int GetTransparency() const { return transparency_; }
  int GetLastX() const { return lastX_; }
  int GetLastY() const { return lastY_; }

 private:
  std::unique_ptr<CPicture> pattern_;
  std::unique_ptr<CPicture> brush_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t spacing_ = 0;
  int32_t transparency_ = 0;
  int32_t lastX_ = -1;
  int32_t lastY_ = 0;
};

// The process's pattern brush.
CPatternBrush& GetPatternBrush();

// The host's built-in brush procedure of the pattern brush: 52 asks for the Cornucopia window, 54 reports
// the brush size and enables only the Advanced button, 55 dabs, 56 strokes a segment, 57 begins a stroke
// and 59 draws the preview (the brush over a checker of the two colours). 1 for these codes, else 0.
int PatternBrushProc(BrushMessage* message);
