// The mask of a brush library: byte planes of the brush's size. The soft round mask of the effect brushes
// uses one plane; the fire stamp keeps twenty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BrushMask {
 public:
  static constexpr int kNone = -1;
  static constexpr int kSoftRound = 2;

  // Keeps the planes when the size and count are unchanged; otherwise replaces them by `count` zeroed
  // planes. A size or count below 1 leaves no planes. False when the planes cannot be allocated.
  bool Alloc(int width, int height, int count);
  void Free();
  // Builds the soft round mask of the given size, transparency and fuzziness (percent), unless the last
  // build had the same parameters. Answers whether the mask was rebuilt.
  bool BuildRound(int width, int height, int transparency, int fuzziness);

  int PlaneCount() const { return static_cast<int>(planes_.size()); }
  uint8_t* Plane(int index) { return planes_[static_cast<size_t>(index)].data(); }
  const uint8_t* Plane(int index) const { return planes_[static_cast<size_t>(index)].data(); }
  // The current plane, or null when there is none.
  const uint8_t* CurrentPlane() const {
    return currentPlane < PlaneCount() ? planes_[static_cast<size_t>(currentPlane)].data() : nullptr;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

  int kind = kNone;
  int transparency = 0;
  int fuzziness = 0;
  int currentPlane = 0;
  // The last stamp of a spaced stroke; (-1, -1) when none.
  int lastX = -1;
  int lastY = -1;

 private:
  std::vector<std::vector<uint8_t>> planes_;
  int width_ = 0;
  int height_ = 0;
};
