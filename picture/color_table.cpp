/*
 * Holds a palette in blue, green, red order and fills ranges of it with interpolated colours.
 * Indexes are checked before the list is touched, so a bad one changes nothing.
 */
#include "picture/color_table.h"

void CColorTable::SetSize(int count) { entries_.resize(count > 0 ? static_cast<std::size_t>(count) : 0, PaletteEntry{}); }

void CColorTable::SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (index < 0 || index >= GetCount()) return;
  entries_[static_cast<std::size_t>(index)] = {blue, green, red};
}

void CColorTable::MakeGradient(int first, int last) {
  if (first < 0 || last >= GetCount() || last <= first + 1) return;
  const PaletteEntry from = entries_[static_cast<std::size_t>(first)];
  const PaletteEntry to = entries_[static_cast<std::size_t>(last)];
  // Both ends are counted, so the ramp stops short of `last`: 0 to 255 over entries 0 to 4 steps
  // by 255 / 5, giving 51, 102 and 153.
  const int divisor = last - first + 1;
  for (int byte = 0; byte < 3; ++byte) {
    const std::int64_t start = static_cast<std::int64_t>(from[byte]) * 65536;
    const std::int64_t step = (static_cast<std::int64_t>(to[byte]) - from[byte]) * 65536 / divisor;
    for (int k = 1; k < last - first; ++k)
      entries_[static_cast<std::size_t>(first + k)][byte] = static_cast<std::uint8_t>((start + k * step) >> 16);
  }
}

void CColorTable::Copy(const CColorTable& other) {
  if (this != &other) entries_ = other.entries_;
}
