// The suite's palette: an ordered list of colours in the pictures' byte order blue, green, red.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One palette colour: byte 0 blue, byte 1 green, byte 2 red.
using PaletteEntry = std::array<std::uint8_t, 3>;

class CColorTable {
 public:
  CColorTable() = default;

  int GetCount() const { return static_cast<int>(entries_.size()); }
  std::span<const PaletteEntry> GetEntries() const { return entries_; }
  std::span<PaletteEntry> GetEntries() { return entries_; }

  // Resizes to `count` entries (none below 0): entries kept keep their colours, new ones are black.
  void SetSize(int count);
  // Stores one entry (red first, blue last); an index outside the table is ignored.
  void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Replaces the entries strictly between `first` and `last` by a 16.16 fixed-point ramp from entry
  // `first` towards entry `last`. Nothing when last <= first + 1 or either lies outside the table.
  void MakeGradient(int first, int last);
  void Copy(const CColorTable& other);

 private:
  std::vector<PaletteEntry> entries_;
};
