/*
 * Checks the key table, the X keysym mapping, the rectangle arithmetic and the dimmed copy on
 * plain values, with no window involved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "modules/glimmet/engine/capture_area.h"
#include "modules/glimmet/engine/capture_keys.h"
#include "picture/picture.h"

namespace {

TEST(CaptureKeys, TheComboListsEightyFourKeysWithPrintScreenFirst) {
  const auto keys = CaptureKeys();
  ASSERT_EQ(keys.size(), 84u);
  EXPECT_EQ(keys[0].code, 44);
  EXPECT_STREQ(keys[0].label, "PRINT SCREEN key");
  EXPECT_STREQ(keys[3].label, "F1 key");
  EXPECT_STREQ(keys[83].label, "Divide key (/)");
  // A set drops duplicates, so 84 distinct codes prove that no key is listed twice.
  std::set<int> codes;
  for (const CaptureKey& key : keys) codes.insert(key.code);
  EXPECT_EQ(codes.size(), 84u);
  EXPECT_EQ(FindCaptureKey(116), 7);
  EXPECT_EQ(FindCaptureKey(200), 0);  // a stored code in no entry selects the first
}

TEST(CaptureKeys, EveryKeyMapsToItsXKeySymAndMouseButtonsToNone) {
  const struct { int code; uint32_t sym; } table[] = {
      {44, 0xff61}, {112, 0xffbe}, {123, 0xffc9}, {3, 0xff69}, {13, 0xff0d}, {27, 0xff1b}, {32, 0x20},
      {46, 0xffff}, {48, '0'}, {57, '9'}, {65, 'a'}, {90, 'z'}, {96, 0xffb0}, {105, 0xffb9}, {106, 0xffaa},
      {107, 0xffab}, {109, 0xffad}, {111, 0xffaf}, {1, 0}, {2, 0}, {4, 0}, {200, 0}};
  for (const auto& row : table) EXPECT_EQ(CaptureKeySym(row.code), row.sym) << row.code;
  // Codes up to 4 are left out, because the table above expects 0 for 1, 2 and 4; code 3 has its
  // own row there.
  for (const CaptureKey& key : CaptureKeys())
    if (key.code > 4) {
      EXPECT_NE(CaptureKeySym(key.code), 0u) << key.label;
    }
}

TEST(CaptureArea, FirstUseCentresHalfTheClientArea) {
  EXPECT_EQ(DefaultCaptureArea(800, 600), (CaptureArea{200, 150, 600, 450}));
}

TEST(CaptureArea, PanelNumbersAndEditsFollowTheRectangle) {
  // Left and top exceed right and bottom here, yet the size must come out positive.
  const AreaNumbers numbers = NumbersOfArea({600, 450, 200, 150});
  EXPECT_EQ(numbers.centreX, 400);
  EXPECT_EQ(numbers.centreY, 300);
  EXPECT_EQ(numbers.width, 400);
  EXPECT_EQ(numbers.height, 300);
  EXPECT_EQ(AreaFromCentre(50, 50, 100, 100, 800, 600), (CaptureArea{0, 0, 100, 100}));
  EXPECT_EQ(AreaFromCentre(50, 50, 200, 100, 800, 600), (CaptureArea{0, 0, 150, 100}));
  // Half of 101 is 50 and half of 21 is 10, so the raw edges are 740, 585, 840 and 605 before
  // right and bottom are cut to 800 and 600.
  EXPECT_EQ(AreaFromCentre(790, 595, 101, 21, 800, 600), (CaptureArea{740, 585, 800, 600}));
  EXPECT_EQ(ClampArea({-5, -1, 900, 700}, 800, 600), (CaptureArea{0, 0, 800, 600}));
}

TEST(CaptureArea, TheDimmedCopyHalvesACheckerboardOfPixels) {
  CPicture screen;
  ASSERT_TRUE(screen.Create(3, 2));
  // The last value is odd, so halving 51 to 25 pins down that the remainder is dropped.
  const uint8_t grey[3] = {200, 100, 51};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) screen.SetPixel(x, y, grey);
  const std::unique_ptr<CPicture> dimmed(BuildDimmedCopy(screen));
  ASSERT_NE(dimmed, nullptr);
  // These are first-channel values: 100 marks a halved pixel, 200 an untouched one.
  const int expected[2][3] = {{100, 200, 100}, {200, 100, 200}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      uint8_t pixel[3];
      dimmed->GetPixel(x, y, pixel);
      EXPECT_EQ(pixel[0], expected[y][x]) << x << "," << y;
      EXPECT_EQ(pixel[2], expected[y][x] == 100 ? 25 : 51);
    }
}

}  // namespace
