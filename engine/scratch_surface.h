// The scratch surface: one off-screen drawing surface of 0xRRGGBB pixels shared by the process, on which the
// brush shapes and the brush outline cursor are rasterised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CScratchSurface {
 public:
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // 0xRRGGBB at (x, y); black outside the surface.
  uint32_t GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }
  void SetPixel(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = colour;
  }
  // A new black surface of this size; the same size keeps what is drawn.
  void Resize(int width, int height);
  void Clear();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// The process's scratch surface.
CScratchSurface& GetScratchSurface();

// Gives the scratch surface a cx x cy bitmap; a request for the size it already has does nothing.
void PrepareScratchBitmap(int cx, int cy);
// Makes the surface w x h and draws the brush shape at (0, 0) in the colour (0xRRGGBB): a filled ellipse
// on black, or with `outline` the shape's outline (a rectangle when w and h differ, else the ellipse). The
// sizes 1 x 1 and 2 x 3 have fixed shapes.
void DrawScratchShape(int w, int h, uint32_t colour, int outline);
