// CSelection: a byte mask over a picture (1 selected, 0 not) with its bounding box, the operations that
// build it (points, lines, rectangles, ellipses, magic wand, similar colours, set operations) and the
// outline that views animate. CPolygon fills lasso and polygon outlines into a selection.
//
// Every read of the mask goes through IsUnselected or MaskRow: a point outside the mask counts as
// unselected, so a mask is never indexed past its own size, whatever picture it is used with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "picture/region_raster.h"

class CPicture;

// Bounding box value of a selection that has never held a point.
inline constexpr int kEmptySelectionBox = 32000;

// One pixel of a selection's outline; phase (x + y) mod 6 picks one of six rotating colours.
struct OutlineNode {
  int x = 0;
  int y = 0;
  int phase = 0;
};

class CSelection {
 public:
  CSelection() = default;
  ~CSelection() = default;
  CSelection(const CSelection&) = delete;
  CSelection& operator=(const CSelection&) = delete;

  // Frees mask, outline and seed colour and returns to the empty state.
  void Clear();
  // A zeroed mask of the picture's size for that picture; 0 when out of memory (picture left null).
  int Create(CPicture* picture);

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  CPicture* GetPicture() const { return picture_; }
  bool HasMask() const { return !mask_.empty(); }

  // 1 when (x, y) lies outside the mask or its byte is 0.
  int IsUnselected(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 1;
    return mask_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] == 0 ? 1 : 0;
  }
  // The mask bytes of row y (width bytes); empty when y lies outside the mask. Columns past the end of the
  // span count as unselected.
  std::span<const uint8_t> MaskRow(int y) const {
    if (y < 0 || y >= height_) return {};
    return {mask_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_), static_cast<size_t>(width_)};
  }

  // Bounding box, all four inclusive; xMin > xMax means empty.
  int XMin() const { return xMin_; }
  int XMax() const { return xMax_; }
  int YMin() const { return yMin_; }
  int YMax() const { return yMax_; }
  bool IsBoxEmpty() const { return xMin_ > xMax_ || yMin_ > yMax_; }

  // Colour (blue, green, red) of the last magic-wand click, when there was one.
  const std::optional<std::array<uint8_t, 3>>& SeedColor() const { return seed_; }

  // Selects one point; points left of or above the mask select the edge pixel, points right of or below
  // it only move the box edge.
  void AddPoint(int x, int y);
  // Every point of the Bresenham line, both ends included.
  void AddLine(int x0, int y0, int x1, int y1);
  // Rows [top, bottom) and columns [left, right), clipped; the box is set to the rectangle. Returns 1.
  int AddRectangle(int left, int top, int right, int bottom);
  // The ellipse inscribed in the rectangle (right and bottom exclusive); the box is set to the rectangle
  // cut to the mask. Returns 1.
  int AddEllipse(int left, int top, int right, int bottom);
  void SelectAll();
  void Invert();
  // Keeps only bytes selected in both; the box is left as it was. Null does nothing.
  void Intersect(const CSelection* other);
  // Adds the other's selected bytes; the box becomes the union of both boxes. Null does nothing.
  void Union(const CSelection* other);
  // Removes the other's selected bytes and recomputes the box. Null does nothing.
  void Subtract(const CSelection* other);
  // Becomes a copy of the other's mask (bytes equal to 1); picture and seed colour are cleared.
  void Copy(const CSelection& other);
  // Box of the bytes equal to 1; an empty mask gives (width, height, 0, 0).
  void RecomputeBox();
  // Selects the 4-connected region around (x, y) whose colours match the seed colour under the low byte of
  // the tolerance. Without a seed the colour at (x, y) becomes the seed and is remembered. A point outside
  // the picture or the mask selects nothing.
  void MagicWand(int x, int y, int tolerance, const uint8_t* seed);
  // Selects every pixel of the picture matching the remembered seed colour; without a seed only the
  // picture is remembered.
  void SelectSimilar(CPicture* picture, int tolerance);
  // Selected pixels that touch an unselected 4-neighbour (or the mask edge), row by row inside the box; none
  // when the memory refuses the list.
  const std::vector<OutlineNode>& BuildOutline();
  const std::vector<OutlineNode>& Outline() const { return outline_; }
  // Nearest-neighbour resampling of the mask to a new size; the selection is emptied and takes the new
  // mask. 0 for a size outside 1..32000 or when out of memory (selection unchanged).
  int Resize(int width, int height);

  // Widens the bounding box to hold the rectangle (all four inclusive).
  void WidenBox(int left, int top, int right, int bottom);

  // Raw access for the file reader and writer: width x height bytes from the top row.
  const std::vector<uint8_t>& MaskBytes() const { return mask_; }
  // Takes a mask of this size (width x height bytes) and recomputes the box; the picture pointer is null.
  void AdoptMask(int width, int height, std::vector<uint8_t> mask);

 private:
  uint8_t* Row(int y) { return mask_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  void SetEmptyBox() {
    xMin_ = yMin_ = kEmptySelectionBox;
    xMax_ = yMax_ = 0;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> mask_;
  CPicture* picture_ = nullptr;
  std::vector<OutlineNode> outline_;
  int xMax_ = 0;
  int xMin_ = kEmptySelectionBox;
  int yMax_ = 0;
  int yMin_ = kEmptySelectionBox;
  std::optional<std::array<uint8_t, 3>> seed_;
};

// Tolerance rule of the magic wand and the similar-colour selection: red within 2t, green within t, blue
// within 4t (colours as blue, green, red bytes).
inline bool ColorsMatch(const uint8_t* bgr, const uint8_t* seed, int tolerance) {
  auto diff = [](int a, int b) { return a > b ? a - b : b - a; };
  return diff(bgr[2], seed[2]) <= 2 * tolerance && diff(bgr[1], seed[1]) <= tolerance &&
         diff(bgr[0], seed[0]) <= 4 * tolerance;
}

// Polygon outline of the lasso, polygon and shape tools. Its region is a winding-rule scan conversion: a
// pixel lies inside when its centre has a non-zero winding number.
class CPolygon {
 public:
  CPolygon() = default;

  // Drops the points and the region and empties the box.
  void Reset();
  // Appends a point and widens the box; 1, or 0 with the points unchanged when memory runs out.
  int AddPoint(int x, int y);
  // Builds the region of the current points.
  void CreateRegion();
  // 1 when the pixel (x, y) lies inside the region made by CreateRegion.
  int PtInRegion(int x, int y) const;
  // Fills the inside of an outline already drawn into the selection: each run of unselected bytes that
  // follows a selected one on a row is selected when its first pixel lies inside the region.
  void AddToSelection(CSelection& selection) const;

  const std::vector<std::array<int, 2>>& Points() const { return points_; }
  int Count() const { return static_cast<int>(points_.size()); }
  int XMin() const { return xMin_; }
  int XMax() const { return xMax_; }
  int YMin() const { return yMin_; }
  int YMax() const { return yMax_; }

 private:
  std::vector<std::array<int, 2>> points_;
  int xMin_ = kEmptySelectionBox;
  int xMax_ = 0;
  int yMin_ = kEmptySelectionBox;
  int yMax_ = 0;
  CWindingRegion region_;
};
