/*
 * Saves small pictures with known colours into a temporary folder and checks the CUT file and its
 * palette file, both by loading the pair back and by comparing bytes worked out by hand. The
 * writer reduces and reorders the palette of the picture it is given, so the tests that compare
 * pictures afterwards save a copy. Other cases cover where the palette file goes and how failed
 * saves end.
 */
#include "modules/alembic/cut_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/cut_reader.h"
#include "modules/alembic/alembic_test_support.h"
#include "picture/byte_order.h"

namespace {

using namespace alembic_test;

const uint8_t* Bytes(const std::string& file) { return reinterpret_cast<const uint8_t*>(file.data()); }

// 256 colours at most, so that the writer's reduction keeps every pixel.
void MakeCutSource(CPicture& picture, int width, int height) {
  // The levels of entry i add up to 255 + (37 * i & 255), which differs for every entry but does
  // not rise with i, so the sort has to reorder them: entry 7 (258) goes before entry 1 (292).
  MakeIndexedPicture(picture, width, height, 8, [](int i) { return (uint32_t(i) << 16) | (uint32_t(i * 37 & 255) << 8) | uint32_t(255 - i); });
}

TEST(CutWriter, PairReadsBackHereAndInImageMagick) {
  TempFolder folder;
  CPicture source, copy;
  MakeCutSource(source, 45, 21);
  ASSERT_TRUE(copy.Copy(&source));
  const std::string path = folder.File("picture.cut");
  ASSERT_EQ(WriteCutFile(path.c_str(), &copy, nullptr), 1);
  // The last 8 is the padding: 4 bytes before entry 78 and 2 each before entries 163 and 248.
  EXPECT_EQ(ReadFileBytes(folder.File("picture.pal")).size(), 40 + 256 * 6 + 8u);
  CPicture back;
  ASSERT_EQ(LoadCutFile(path.c_str(), &back, nullptr), 1);
  ExpectSamePictures(source, back, "CUT");
  ExpectSamePixels(source, path);
}

TEST(CutWriter, PaletteFileBesideTheNameOnly) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "set.v2");
  CPicture source;
  MakeCutSource(source, 8, 8);
  EXPECT_EQ(HaloPalettePath("/a/archive.old.cut"), "/a/archive.old.pal");
  EXPECT_EQ(HaloPalettePath("/a.b/picture"), "/a.b/picture.pal");
  // A name without an extension in a folder whose name has a dot: the palette stays beside the picture.
  for (const char* name : {"set.v2/archive.old.cut", "set.v2/picture"}) {
    const std::string path = folder.File(name);
    CPicture copy, back;
    ASSERT_TRUE(copy.Copy(&source));
    ASSERT_EQ(WriteCutFile(path.c_str(), &copy, nullptr), 1) << name;
    EXPECT_TRUE(std::filesystem::exists(HaloPalettePath(path))) << name;
    ASSERT_EQ(LoadCutFile(path.c_str(), &back, nullptr), 1) << name;
    ExpectSamePictures(source, back, name);
  }
  // Cutting "set.v2/picture" at its last dot, without regard to the folder, would have put the
  // palette here.
  EXPECT_FALSE(std::filesystem::exists(folder.File("set.pal")));
}

TEST(CutWriter, CodesRowsAsRunsAndLiterals) {
  TempFolder folder;
  const std::string path = folder.File("a.cut");
  // A B C D D: the literal (4: A B C D) and the literal (1: D); sorted palette A < B < C < D.
  CPicture row;
  MakeIndexedPicture(row, 5, 1, 2, [](int i) { return 0x101010u * (i + 1); });
  const int indexes[5] = {0, 1, 2, 3, 3};
  // Rows hold colours, not indexes; the writer looks each index up again after sorting the
  // palette.
  for (int x = 0; x < 5; ++x) std::memcpy(row.GetRow(0) + 3 * x, row.GetPalette() + 3 * indexes[x], 3);
  ASSERT_EQ(WriteCutFile(path.c_str(), &row, nullptr), 1);
  std::string file = ReadFileBytes(path);
  // Header 6, row length 2, packets (1 + 4) + (1 + 1) = 7, closing zero 1. The row length counts
  // the packets and the zero.
  ASSERT_EQ(file.size(), 6 + 2 + 7 + 1u);
  EXPECT_EQ(ReadLe16(Bytes(file) + 6), 8);
  // The first index follows the 6-byte header, the row length and the packet's count. Only the
  // order of the four colours is checked, not where A lands in the palette.
  const uint8_t a = Bytes(file)[9];
  EXPECT_EQ(file.substr(8, 8), std::string({4, char(a), char(a + 1), char(a + 2), char(a + 3), 1, char(a + 3), 0}));

  // 300 pixels of one colour: runs of 127, 127 and 46.
  CPicture plain;
  MakeIndexedPicture(plain, 300, 2, 1, [](int) { return 0x808080u; });
  ASSERT_EQ(WriteCutFile(path.c_str(), &plain, nullptr), 1);
  file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 6 + 2 * (2 + 6 + 1u));
  const char index = file[9];
  // Length 7 is three 2-byte runs and the zero; 0xFF is 0x80 + 127 and 0xAE is 0x80 + 46.
  EXPECT_EQ(file.substr(6, 9), std::string({7, 0, char(0xFF), index, char(0xFF), index, char(0xAE), index, 0}));
}

TEST(CutWriter, PaletteHeaderEntriesAndBlockPadding) {
  TempFolder folder;
  CPicture picture;
  // The entries run from brightest to darkest, so sorting must reverse them.
  MakeIndexedPicture(picture, 4, 4, 2, [](int i) { return 0xFFFFFFu - 0x303030u * i; });
  EXPECT_EQ(SortPaletteByBrightness(&picture), 3);
  EXPECT_EQ(picture.GetPalette()[0], 0xFF - 0x90);  // the darkest first
  EXPECT_EQ(picture.GetPalette()[9], 0xFF);
  const std::string path = folder.File("a.cut");
  ASSERT_EQ(WriteHaloPalette(path, &picture), 1);
  const std::string file = ReadFileBytes(folder.File("a.pal"));
  ASSERT_EQ(file.size(), 1584u);
  // The explicit length keeps the zeros, at the first of which the string would otherwise end.
  EXPECT_EQ(file.substr(0, 20), std::string("AH\xE3\0\0\0\x0A\0\0\0\0\0\xFF\0\xFF\0\xFF\0\xFF\0", 20));
  EXPECT_EQ(file.substr(20, 20), std::string(20, '\0'));
  EXPECT_EQ(ReadLe16(Bytes(file) + 40), 0xFF - 0x90);
  EXPECT_EQ(ReadLe16(Bytes(file) + 40 + 3 * 6 + 4), 0xFF);  // blue of entry 3
  // Entry 78 starts the second 512-byte block, after 4 bytes of padding.
  EXPECT_EQ(file.substr(40 + 78 * 6, 4), std::string(4, '\0'));
}

TEST(CutWriter, AFailedSaveKeepsBothPreviousFiles) {
  TempFolder folder;
  CPicture picture;
  MakeCutSource(picture, 30, 30);
  const std::string path = folder.File("kept.cut");
  PutPreviousFile(path);
  PutPreviousFile(folder.File("kept.pal"));
  // The stop comes before either file is replaced, so both must survive.
  EXPECT_EQ(WriteCutFile(path.c_str(), &picture, &StoppingProgress()), 0);
  ExpectPreviousFile(path);
  ExpectPreviousFile(folder.File("kept.pal"));
  EXPECT_EQ(WriteCutFile(folder.File("missing/a.cut").c_str(), &picture, nullptr), 0);
}

}  // namespace
