/*
 * Checks the loaders and info functions of the two native file kinds against files written by the
 * native record writers into a temporary folder. Each test first writes a good file and compares
 * what comes back with the object it was made from, then changes single header fields in a copy of
 * the file's bytes and expects a refusal.
 */
#include "formats/native_file_entries.h"

#include <gtest/gtest.h>

#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/sprite_test_support.h"
#include "testsupport/temp_folder.h"

using testsupport::Bgr;

TEST(NativeFileEntries, CompositionLoadsAsItsRenderedComposite) {
  testsupport::TempFolder folder;
  CPicture background;
  ASSERT_EQ(background.Create(30, 20), 1);
  testsupport::FillPicture(&background, Bgr{9, 8, 7});
  CComposition composition;
  composition.SetBackground(&background);
  composition.AddSprite(testsupport::MakePatternSprite(3, 4, 10, 6), false);
  composition.AddSprite(testsupport::MakeSprite(20, 12, 6, 5, Bgr{1, 2, 3}, 128), false);
  // The composition's own rows must hold the composite before they can serve as the expected
  // pixels; the loader renders separately from what the file holds.
  composition.RenderAll();
  const std::string path = folder.File("scene.ovc");
  ASSERT_EQ(WriteCompositionFile(path, &composition, nullptr), 1);

  CPicture picture;
  ASSERT_EQ(LoadCompositionAsPicture(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetWidth(), 30);
  // 90 bytes are the 30 pixels of a row at 3 bytes each.
  for (int y = 0; y < 20; ++y) ASSERT_EQ(std::memcmp(picture.GetRow(y), composition.GetRow(y), 90), 0) << y;
  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetCompositionFileInfo(path.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(bits, 32);
  EXPECT_STREQ(name, "Orvex Ky Composition (OVC)");

  // A header width past 32000 (0x9C1E, 39966) is not described.
  std::string bytes = testsupport::ReadFileBytes(path);
  std::string wide = bytes;
  // The width is a little-endian word at offset 34. Its low byte stays 0x1E (30), and only the
  // high byte changes.
  wide[35] = static_cast<char>(0x9C);
  testsupport::WriteFileBytes(path, wide);
  EXPECT_EQ(GetCompositionFileInfo(path.c_str(), &width, nullptr, nullptr, nullptr), 0);

  // A newer version and another magic are refused by both.
  for (auto [offset, value] : {std::pair{30, 2}, std::pair{0, int{'q'}}}) {
    std::string changed = bytes;
    // Offset 30 is the low byte of the version, where 1 is the highest accepted; offset 0 breaks
    // the magic. Each round starts from the intact bytes, so one change is tested at a time.
    changed[offset] = static_cast<char>(value);
    testsupport::WriteFileBytes(path, changed);
    EXPECT_EQ(GetCompositionFileInfo(path.c_str(), &width, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(LoadCompositionAsPicture(path.c_str(), &picture, nullptr), 0);
  }
}

TEST(NativeFileEntries, SpriteLoadsAsItsOwnPicture) {
  testsupport::TempFolder folder;
  std::unique_ptr<CSprite> sprite(testsupport::MakePatternSprite(-4, 7, 9, 5));
  const std::string path = folder.File("leaf.ovs");
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(WriteSpriteRecord(sprite.get(), file, nullptr), 1);
    // Closing flushes the record to disk before the loader opens the same path.
    std::fclose(file);
  }
  CPicture picture;
  ASSERT_EQ(LoadSpriteAsPicture(path.c_str(), &picture, nullptr), 1);
  EXPECT_TRUE(testsupport::SamePixels(picture, *sprite));
  int width = 0, height = 0;
  ASSERT_EQ(GetSpriteFileInfo(path.c_str(), &width, &height, nullptr, nullptr), 1);
  EXPECT_EQ(width, 9);
  EXPECT_EQ(height, 5);
  EXPECT_EQ(LoadSpriteAsPicture(folder.File("none.ovs").c_str(), &picture, nullptr), 0);

  // A header whose box no picture could have is not described: wider than 32000, or turned inside out.
  const std::string bytes = testsupport::ReadFileBytes(path);
  for (const uint32_t right : {uint32_t{40000}, uint32_t{0x80000000u}, uint32_t(-10)}) {
    std::string changed = bytes;
    // Stores the right edge at offset 44, low byte first: 40000 (0x9C40) becomes 40 9C 00 00.
    // 0x80000000 is read back as a negative 32-bit number, and the width is subtracted in 64 bits,
    // so it cannot wrap round to a plausible size.
    for (int i = 0; i < 4; ++i) changed[44 + i] = static_cast<char>(right >> (8 * i));
    testsupport::WriteFileBytes(path, changed);
    EXPECT_EQ(GetSpriteFileInfo(path.c_str(), &width, &height, nullptr, nullptr), 0) << right;
  }
}
