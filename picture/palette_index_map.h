// Colour → first palette index with that colour, the fast form of FindPaletteIndex for whole rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/picture.h"

// Open addressing over a power-of-two table; a colour not in the palette maps to 0 as FindPaletteIndex
// answers.
class CPaletteIndexMap {
 public:
  explicit CPaletteIndexMap(const CPicture* picture) {
    const uint8_t* palette = picture->GetPalette();
    const int count = palette ? picture->GetPaletteCount() : 0;
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(count)) size *= 2;
    mask_ = size - 1;
    slots_.assign(size, Slot{kEmpty, 0});
    for (int i = 0; i < count; ++i) {
      uint32_t key = Key(palette + 3 * i);
      size_t at = Hash(key);
      while (slots_[at].key != kEmpty && slots_[at].key != key) at = (at + 1) & mask_;
      if (slots_[at].key == kEmpty) slots_[at] = Slot{key, i};
    }
  }
  int Find(const uint8_t* bgr) const {
    uint32_t key = Key(bgr);
    for (size_t at = Hash(key);; at = (at + 1) & mask_) {
      if (slots_[at].key == key) return slots_[at].index;
      if (slots_[at].key == kEmpty) return 0;
    }
  }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  struct Slot {
    uint32_t key;
    int index;
  };
  static uint32_t Key(const uint8_t* bgr) { return bgr[0] | (bgr[1] << 8) | (bgr[2] << 16); }
  size_t Hash(uint32_t key) const { return ((key * 2654435761u) >> 8) & mask_; }

  size_t mask_ = 0;
  std::vector<Slot> slots_;
};
