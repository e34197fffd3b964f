/*
 * Checks the format table's lookups and the shape of its rows. Extensions are searched without
 * regard to case, names are fetched by extension, and each row must have both a loader and an info
 * function or neither.
 */
#include "formats/format_table.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(FormatTable, RowsAreFoundByExtensionWithoutRegardToCase) {
  for (const char* word : {"bmp", "Bmp", "BMP"}) EXPECT_EQ(FindFormatByExtension(word), &kFormatTable[kFormatBmp]);
  EXPECT_EQ(FindFormatByExtension("JPEG"), nullptr);  // the row's word is JPG, though its filter offers *.jpeg
  EXPECT_NE(std::strstr(kFormatTable[kFormatJpg].filter, "*.jpeg"), nullptr);
  EXPECT_EQ(FindFormatByExtension("tif"), &kFormatTable[kFormatTif]);
}

TEST(FormatTable, TableShapeNamesAndNullRows) {
  for (int id = 0; id < kFormatCount; ++id) {
    // Looking a row up by its own word must give that row's own name, so two rows cannot share a
    // word under different names.
    EXPECT_STREQ(GetFormatName(kFormatTable[id].ext), kFormatTable[id].name) << id;
    EXPECT_EQ(kFormatTable[id].load == nullptr, kFormatTable[id].info == nullptr) << id;
  }
  for (int id : {kFormatIco, kFormatIcw, kFormatBad}) EXPECT_EQ(kFormatTable[id].load, nullptr);
  EXPECT_STREQ(kFormatTable[kFormatBad].filter, "");
  // One more row follows the last id, with an empty word and no loader.
  EXPECT_STREQ(kFormatTable[kFormatCount].ext, "");
  EXPECT_EQ(kFormatTable[kFormatCount].load, nullptr);
  // The four bitmap rows share one reader.
  for (int id : {kFormatRle, kFormatOs2, kFormatDib}) EXPECT_EQ(kFormatTable[id].load, kFormatTable[kFormatBmp].load);

  EXPECT_STREQ(GetFormatName("bmp"), "Windows bitmap (BMP)");
  EXPECT_STREQ(GetFormatName("BAD"), "Unknown Format (?)");
  EXPECT_STREQ(GetFormatName("XYZ"), "Unknown Format");
}
