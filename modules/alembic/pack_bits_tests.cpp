#include "modules/alembic/pack_bits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Packed(const std::vector<uint8_t>& row) {
  std::vector<uint8_t> out;
  const size_t appended = PackBits(row.data(), row.size(), &out);
  EXPECT_EQ(appended, out.size());
  return out;
}

TEST(PackBits, CodesRunsLiteralsAndALoneLastByte) {
  struct Case {
    std::vector<uint8_t> row, coded;
  } cases[] = {
      {{7}, {0, 7}},
      {{1, 1, 1}, {0xFE, 1}},
      // A literal never takes the row's last byte.
      {{1, 2, 3}, {1, 1, 2, 0, 3}},
      // A literal stops before the first byte that equals its successor.
      {{1, 2, 3, 3, 3}, {1, 1, 2, 0xFE, 3}},
      {{5, 5, 6}, {0xFF, 5, 0, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(Packed(c.row), c.coded);
}

TEST(PackBits, SplitsLongRunsAndLiteralsAt127) {
  EXPECT_EQ(Packed(std::vector<uint8_t>(300, 9)), (std::vector<uint8_t>{0x82, 9, 0x82, 9, 0xD3, 9}));
  // 72 white bytes of a MacPaint row: one repeat packet 0xB9.
  EXPECT_EQ(Packed(std::vector<uint8_t>(72, 0)), (std::vector<uint8_t>{0xB9, 0}));
  std::vector<uint8_t> ramp(200);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> coded = Packed(ramp);
  ASSERT_EQ(coded.size(), 1 + 127 + 1 + 72 + 2u);
  EXPECT_EQ(coded[0], 126);
  EXPECT_EQ(coded[128], 71);
  EXPECT_EQ(coded[201], 0);
  EXPECT_EQ(coded[202], 199);
}

}  // namespace
