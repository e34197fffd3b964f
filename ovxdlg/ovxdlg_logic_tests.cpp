// The dialogs' logic driven without windows: file types, name rewriting, result lifetime, colour ramps
// and custom colours.
#include <gtest/gtest.h>

#include <string>

#include "include/path_buffer.h"
#include "ovxdlg/color_selection.h"
#include "ovxdlg/file_names.h"
#include "ovxdlg/file_results.h"
#include "ovxdlg/file_type_list.h"
#include "picture/picture.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"

namespace {

// Parse answers 1 for each of these strings, even those that yield no type, so a caller has to
// look at Count to learn whether anything usable was found. A pair counts once the bar after its
// pattern is there: "Pictures|*.bmp;*.dib|" gives one type, "Pictures|*.bmp" gives none.
TEST(FileTypeList, ParsesPairsUpToTheClosingBars) {
  struct Case {
    const char* filter;
    int count;
    const char* lastPattern;
  } cases[] = {
      {"BMP Image File (*.Bmp)|*.Bmp|All Files (*.*)|*.*||", 2, "*.*"},
      {"Pictures|*.bmp;*.dib|", 1, "*.bmp;*.dib"},
      {"Pictures|*.bmp", 0, nullptr},  // the pattern's '|' is missing
      {"no bars at all", 0, nullptr},
      {"||", 0, nullptr},
      {"", 0, nullptr},
  };
  for (const Case& c : cases) {
    FileTypeList types;
    EXPECT_EQ(types.Parse(c.filter), 1);
    // A wrong count ends the test here, before Pattern is asked for an index that may not exist.
    ASSERT_EQ(types.Count(), c.count) << c.filter;
    // Rows without types carry a null lastPattern and have no last index to ask for.
    if (c.count > 0) {
      EXPECT_EQ(types.Pattern(c.count - 1), c.lastPattern);
    }
  }
}

// An extension is looked up in each part of a ';' list, and the lowest index wins when several
// types share it.
TEST(FileTypeList, FindsTheFirstTypeOfAnExtensionWithoutRegardToCase) {
  FileTypeList types;
  // The indexes run 0 Targa, 1 Windows Bitmap, 2 Any Bitmap, 3 All Files, so "BMP" has to give 1
  // although type 2 holds it as well.
  types.Parse("Targa (*.tga)|*.tga|Windows Bitmap (*.bmp;*.dib)|*.bmp;*.DIB|Any Bitmap|*.bmp|All Files|*.*||");
  EXPECT_EQ(types.FindByExtension("tga"), 0);
  EXPECT_EQ(types.FindByExtension("dib"), 1);
  EXPECT_EQ(types.FindByExtension("BMP"), 1);
  EXPECT_EQ(types.FindByExtension("png"), -1);
  // The extension "*" finds the "*.*" type literally. "png" above gives -1, so All Files is no
  // fallback for an unknown extension.
  EXPECT_EQ(types.FindByExtension("*"), 3);
}

// The new extension comes from the first pattern of a list, whether ';' or ',' separates it, and
// keeps that pattern's letter case. It replaces what follows the last dot, so "my.sky.tga" becomes
// "my.sky.png". A wildcard in the name or in the pattern leaves the name alone, and an empty name
// stays empty.
TEST(FileNames, TypeChangeRewritesTheExtensionOfAPlainName) {
  struct Case {
    const char* name;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"sky.tga", "*.Bmp", "sky.Bmp"},
      {"sky", "*.bmp;*.dib", "sky.bmp"},
      {"sky.tga", "*.jpg,*.jpeg", "sky.jpg"},
      {"my.sky.tga", "*.png", "my.sky.png"},
      {"sky.tga", "*.*", "sky.tga"},
      {"*.tga", "*.Bmp", "*.tga"},
      {"sk?.tga", "*.Bmp", "sk?.tga"},
      {"", "*.Bmp", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NameForType(c.name, c.pattern), c.expected) << c.name << " " << c.pattern;
}

// An extension already typed wins over the chosen type. Otherwise the first pattern supplies it,
// and the default steps in when that pattern is "*.*" or there is no type list. With neither a
// list nor a default, the name is left bare, without a trailing dot.
TEST(FileNames, SaveNameTakesTheTypeExtensionOrTheDefault) {
  const std::string bmp = "*.Bmp", all = "*.*", several = "*.jpg;*.jpeg";
  EXPECT_EQ(CompleteSaveName("sky", &bmp, "BMP"), "sky.Bmp");
  EXPECT_EQ(CompleteSaveName("sky", &all, "BMP"), "sky.BMP");
  EXPECT_EQ(CompleteSaveName("sky", &several, "BMP"), "sky.jpg");
  EXPECT_EQ(CompleteSaveName("sky.tga", &bmp, "BMP"), "sky.tga");
  EXPECT_EQ(CompleteSaveName("sky", nullptr, "OVC"), "sky.OVC");  // no type list
  EXPECT_EQ(CompleteSaveName("sky", nullptr, ""), "sky");
}

// The folder part keeps its closing separator, so folder and name put together give the path
// again. A path ending in a separator has an empty name, and one without separators has an empty
// folder.
TEST(FileNames, StartPathSplitsAtItsLastSeparatorOfEitherKind) {
  EXPECT_EQ(SplitStartPath("/home/me/Pictures/sky.bmp").folder, "/home/me/Pictures/");
  EXPECT_EQ(SplitStartPath("/home/me/Pictures/sky.bmp").name, "sky.bmp");
  EXPECT_EQ(SplitStartPath("/home/me/Pictures/").name, "");
  // Backslashes separate too, and the folder comes back with '/' in their place.
  EXPECT_EQ(SplitStartPath("\\stored\\folder\\a.ovc").folder, "/stored/folder/");
  EXPECT_EQ(SplitStartPath("sky.bmp").folder, "");
  EXPECT_EQ(SplitStartPath("sky.bmp").name, "sky.bmp");
  // The separator is added only where the folder lacks one, so both spellings give the same path.
  EXPECT_EQ(JoinFolder("/tmp", "a"), "/tmp/a");
  EXPECT_EQ(JoinFolder("/tmp/", "a"), "/tmp/a");
  // A closing separator is not a level of its own: "/home/me/" and "/home/me" have the same
  // parent. The root is its own parent, so going up repeatedly comes to rest there.
  EXPECT_EQ(ParentFolder("/home/me/"), "/home/");
  EXPECT_EQ(ParentFolder("/home/me"), "/home/");
  EXPECT_EQ(ParentFolder("/home/"), "/");
  EXPECT_EQ(ParentFolder("/"), "/");
}

// Of patterns that differ only in case the first spelling is kept, and the order stays that of the
// list.
TEST(FileNames, PatternsAreDistinctWithoutRegardToCase) {
  EXPECT_EQ(DistinctPatterns("*.bmp;*.BMP;*.dib"), (std::vector<std::string>{"*.bmp", "*.dib"}));
  EXPECT_EQ(DistinctPatterns("*.txt"), (std::vector<std::string>{"*.txt"}));
  EXPECT_TRUE(DistinctPatterns("").empty());
  // Each name gets its own quotes, with nothing between one closing quote and the next opening
  // one.
  EXPECT_EQ(QuotedNames({"a.bmp", "b.bmp"}), "\"a.bmp\"\"b.bmp\"");
}

// The longest path that fits is one character shorter than the buffer, which leaves the last byte
// for the terminating zero.
TEST(FileNames, APathMustFitTheCallersBufferWithItsZero) {
  EXPECT_TRUE(FitsPathBuffer(std::string(kOvxPathBufferSize - 1, 'a')));
  EXPECT_FALSE(FitsPathBuffer(std::string(kOvxPathBufferSize, 'a')));
}

// Before the first Replace there is no array at all. Afterwards Get hands out the same pointer
// that Replace returned, until another Replace ends its life; that is why nothing is read through
// `first` after the second call.
TEST(FileResults, TheArrayLivesUntilTheNextReplacement) {
  FileResults results;
  EXPECT_EQ(results.Get(), nullptr);
  char** first = results.Replace({"/tmp/a.bmp", "/tmp/b.bmp"});
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first[0], "/tmp/a.bmp");
  EXPECT_STREQ(first[1], "/tmp/b.bmp");
  // A null pointer closes the array, so a reader finds the end without a count.
  EXPECT_EQ(first[2], nullptr);
  EXPECT_EQ(results.Get(), first);
  char** second = results.Replace({"/tmp/c.bmp"});
  EXPECT_STREQ(second[0], "/tmp/c.bmp");
  EXPECT_EQ(second[1], nullptr);
}

// Rows 0 to 255 run from the first colour to the second and rows 255 to 510 from the second to the
// third, so the middle colour sits exactly on row 255.
TEST(ColorSelection, RampRunsFromWhiteThroughTheColourToBlack) {
  CPicture ramp;
  FillGradientRamp(&ramp, MakeColorRef(255, 255, 255), MakeColorRef(255, 0, 0), MakeColorRef(0, 0, 0));
  ASSERT_EQ(ramp.GetWidth(), kRampWidth);
  ASSERT_EQ(ramp.GetHeight(), kRampHeight);
  // Pixels are stored blue, green, red, so the bytes are taken in reverse to build the colour.
  auto rgb = [&](int row, int x = 0) {
    const uint8_t* p = ramp.GetRow(row) + 3 * x;
    return MakeColorRef(p[2], p[1], p[0]);
  };
  EXPECT_EQ(rgb(0), MakeColorRef(255, 255, 255));
  EXPECT_EQ(rgb(255), MakeColorRef(255, 0, 0));
  EXPECT_EQ(rgb(510, 9), MakeColorRef(0, 0, 0));
  // Half-way down the upper part: 255 + 127 x (-1) = 128 in green and blue.
  EXPECT_EQ(rgb(127), MakeColorRef(255, 128, 128));
  // Half-way down the lower part: 255 + 128 x (-1) = 127 in red.
  EXPECT_EQ(rgb(383), MakeColorRef(127, 0, 0));
  // Row 511 keeps what it held.
  ramp.GetRow(511)[0] = 77;
  // This fill gets a picture that already has its pixels, so the surviving marker also shows that
  // they are not cleared first.
  FillGradientRamp(&ramp, MakeColorRef(0, 0, 0), MakeColorRef(10, 20, 30), MakeColorRef(255, 255, 255));
  EXPECT_EQ(ramp.GetRow(511)[0], 77);
  EXPECT_EQ(rgb(255), MakeColorRef(10, 20, 30));
}

TEST(ColorSelection, BasicColoursFollowTheTableRowByRow) {
  EXPECT_EQ(kBasicColors[0], MakeColorRef(255, 128, 128));
  EXPECT_EQ(kBasicColors[8], MakeColorRef(255, 0, 0));
  EXPECT_EQ(kBasicColors[47], MakeColorRef(255, 255, 255));
  // Red sits in the highest of the three colour bytes here: FF, 80, 00 become 255, 128, 0.
  EXPECT_EQ(ColorRefFromRgb(0x00FF8000), MakeColorRef(255, 128, 0));
  // A field value keeps its low eight bits: 300 - 256 = 44.
  EXPECT_EQ(FieldByte(300), 44);
  EXPECT_EQ(FieldByte(255), 255);
}

TEST(ColorSelection, CustomColoursDefaultToWhiteAndTheIndexWraps) {
  testsupport::TempSettingsStore store;
  CustomColors colors = ReadCustomColors();
  for (ColorRef cell : colors.cells) EXPECT_EQ(cell, kDefaultCustomColor);
  EXPECT_EQ(colors.next, 0);
  // Seventeen reds, 0 to 16, go into sixteen cells: the first sixteen fill cells 0 to 15, and the
  // last wraps round to cell 0 and leaves `next` at 1.
  for (int i = 0; i < kCustomColorCount + 1; ++i) AddCustomColor(colors, MakeColorRef(i, 0, 0));
  EXPECT_EQ(colors.cells[0], MakeColorRef(16, 0, 0));  // the 17th overwrote C0
  EXPECT_EQ(colors.next, 1);
  WriteCustomColors(colors);
  const CustomColors again = ReadCustomColors();
  EXPECT_EQ(again.cells, colors.cells);
  EXPECT_EQ(again.next, 1);
}

// The stored index is reduced modulo 16 to a result from 0 to 15: 37 - 32 = 5 and -33 + 48 = 15. A
// plain % would give -1 for -1 and point before the first cell. Text that is no number counts as
// 0.
TEST(ColorSelection, StoredIndexOutsideTheCellsIsBroughtIntoRange) {
  testsupport::TempSettingsStore store;
  const struct {
    const char* stored;
    int next;
  } cases[] = {{"16", 0}, {"37", 5}, {"-1", 15}, {"-33", 15}, {"abc", 0}, {"7", 7}};
  for (const auto& c : cases) {
    WriteSettingString("Palette", "Index", c.stored);
    EXPECT_EQ(ReadCustomColors().next, c.next) << c.stored;
  }
  // Unreadable text in one cell falls back to the default colour for that cell.
  WriteSettingString("Palette", "C3", "not a colour");
  EXPECT_EQ(ReadCustomColors().cells[3], kDefaultCustomColor);
}

}  // namespace
