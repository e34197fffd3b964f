/*
 * Checks gradients, resizing, single entries and copying by comparing whole palettes, so a change
 * to a neighbouring entry is caught as well.
 */
#include "picture/color_table.h"

#include <gtest/gtest.h>

#include "picture/palette_io.h"

namespace {

// Entries are copied straight through the span, so the literals are in stored order, blue first,
// unlike the arguments of SetColor.
CColorTable Table(std::initializer_list<PaletteEntry> entries) {
  CColorTable table;
  table.SetSize(static_cast<int>(entries.size()));
  std::copy(entries.begin(), entries.end(), table.GetEntries().begin());
  return table;
}

std::vector<PaletteEntry> Entries(const CColorTable& table) {
  return {table.GetEntries().begin(), table.GetEntries().end()};
}

TEST(ColorTableTest, GradientRampsStrictlyBetweenItsEnds) {
  CColorTable table = Table({{0, 0, 0}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {255, 255, 255}});
  table.MakeGradient(0, 4);
  EXPECT_EQ(Entries(table), (std::vector<PaletteEntry>{{0, 0, 0}, {51, 51, 51}, {102, 102, 102}, {153, 153, 153},
                                                       {255, 255, 255}}));
  // Downward ramps and separate bytes: step (0 - 200) * 65536 / 4 per entry for blue, 0 for the others.
  CColorTable down = Table({{200, 7, 0}, {1, 1, 1}, {1, 1, 1}, {0, 7, 100}});
  down.MakeGradient(0, 3);
  EXPECT_EQ(Entries(down), (std::vector<PaletteEntry>{{200, 7, 0}, {150, 7, 25}, {100, 7, 50}, {0, 7, 100}}));

  const std::vector<PaletteEntry> before = Entries(table);
  // In turn: neighbours with nothing between them, reversed ends, one entry twice, a start below
  // 0, and an end just past the five entries.
  for (auto [first, last] : {std::pair{3, 4}, {4, 3}, {2, 2}, {-1, 3}, {0, 5}}) {
    table.MakeGradient(first, last);
    EXPECT_EQ(Entries(table), before) << first << ".." << last;
  }
}

TEST(ColorTableTest, ResizingKeepsOldEntriesAndBlackensNewOnes) {
  CColorTable table = Table({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}});
  // Shrinking drops entries 2 to 4 for good; growing again must give black, not their old colours.
  table.SetSize(2);
  table.SetSize(5);
  EXPECT_EQ(Entries(table), (std::vector<PaletteEntry>{{1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
  table.SetColor(1, 30, 20, 10);
  // One past the end and one before the start: both must be ignored.
  table.SetColor(5, 9, 9, 9);
  table.SetColor(-1, 9, 9, 9);
  EXPECT_EQ(table.GetEntries()[1], (PaletteEntry{10, 20, 30}));
  EXPECT_EQ(table.GetCount(), 5);
  CColorTable copy;
  copy.Copy(table);
  EXPECT_EQ(Entries(copy), Entries(table));
  // Copying a table onto itself must leave it intact.
  copy.Copy(copy);
  EXPECT_EQ(Entries(copy), Entries(table));
  table.SetSize(-3);
  EXPECT_EQ(table.GetCount(), 0);
}

}  // namespace
