/*
 * Tests the section store and the button files built on it by writing small texts into a temporary
 * folder, loading them and comparing values or saved bytes. The ProfileFile tests cover parsing,
 * length limits, refused files and read-only saving. The ButtonFile tests go through
 * SaveButtonFile and LoadButtonFile, and check that settings survive a round trip, that damaged
 * input falls back to defaults and that out-of-range numbers are held to their limits.
 */
#include "modules/lanyard/webtools/profile_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "modules/lanyard/webtools/button_file.h"
#include "testsupport/temp_folder.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ProfileFile, ReadsHeadersKeysAndLineEndsAsWritten) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("a.lbd");
  // No count line, LF-only ends, names in other cases, a repeated key and the short-line rules.
  WriteText(path, "[OPTIONS]\n\tbstretch=1\r\n\tbstretch=7\na=1\n=1\na=\nab=\n\n[Side]x\n\tk=v=w\n");
  CProfileFile file;
  ASSERT_EQ(file.Load(path), 1);
  // The second bstretch line replaces the value of the first, and the lookup succeeds despite the
  // different case.
  EXPECT_EQ(file.GetInt("Options", "bStretch", 3), 7);
  // The later "a=" is too short to count as a key line, so it does not blank the earlier value.
  EXPECT_EQ(*file.GetValue("options", "A"), "1");
  // "=1" is two characters long and is dropped, so no entry with an empty key appears.
  EXPECT_EQ(file.GetValue("Options", ""), nullptr);
  ASSERT_NE(file.GetValue("Options", "ab"), nullptr);
  EXPECT_EQ(*file.GetValue("Options", "ab"), "");
  EXPECT_EQ(*file.GetValue("side", "k"), "v=w");
  // The default passes through the same 16-bit cut as a stored value: 70000 - 65536 = 4464.
  EXPECT_EQ(file.GetInt("Options", "missing", 70000), static_cast<int16_t>(70000));
  EXPECT_EQ(file.Sections().size(), 2u);

  ASSERT_EQ(file.SaveAs(folder.File("b.lbd")), 1);
  // The count is 8: three entries plus two lines for the first section, one entry plus two for the
  // second. Names keep the spelling they were read with, and the repeated key stays in its first
  // place.
  EXPECT_EQ(ReadText(folder.File("b.lbd")),
            "8\r\n[OPTIONS]\r\n\tbstretch=7\r\n\ta=1\r\n\tab=\r\n\r\n[Side]\r\n\tk=v=w\r\n\r\n");
}

TEST(ProfileFile, OverLongLinesAndSectionNamesNeverOverrun) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("long.lbd");
  // With brackets and CR the header is 258 characters, within the 260 that Load accepts, so the
  // name is read and then cut to 251.
  const std::string longName(255, 'S');  // fits a line, not a section name
  WriteText(path, "[" + longName + "]\r\n\tkey=" + std::string(5000, 'v') + "\r\n\tshort=2\r\n");
  CProfileFile file;
  ASSERT_EQ(file.Load(path), 1);
  ASSERT_EQ(file.Sections().size(), 1u);
  EXPECT_EQ(file.Sections()[0].name, longName.substr(0, CProfileFile::kMaxSectionName));
  // The 5000-character value makes its line too long, so the key is missing altogether instead of
  // holding a shortened text.
  EXPECT_EQ(file.GetValue(file.Sections()[0].name, "key"), nullptr);
  EXPECT_EQ(file.GetInt(file.Sections()[0].name, "short", 0), 2);
  // A header longer than a line is skipped whole: its keys land in the section before it.
  WriteText(path, "[" + std::string(600, 'T') + "]\r\n\tk=1\r\n");
  ASSERT_EQ(file.Load(path), 1);
  // Load starts with an empty section name, and the skipped header never replaces it, so k belongs
  // to the section named "".
  EXPECT_EQ(file.GetInt("", "k", 0), 1);
}

TEST(ProfileFile, MissingFileLeavesTheStoreAndSavedFilesAreReadOnly) {
  testsupport::TempFolder folder;
  CProfileFile file;
  file.SetValue("S", "k", "v");
  EXPECT_EQ(file.Load(folder.File("missing.lbd")), 0);
  // The failed load returns before the store is cleared.
  EXPECT_EQ(*file.GetValue("S", "k"), "v");
  EXPECT_EQ(file.SetInt("S", "n", 70000), static_cast<int16_t>(70000));
  // The stored text is made from the number after the cut, so it agrees with what SetInt answered.
  EXPECT_EQ(*file.GetValue("S", "n"), "4464");

  const std::string path = folder.File("ro.lbd");
  ASSERT_EQ(file.SaveAs(path), 1);
  const auto perms = std::filesystem::status(path).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  // The second save meets the read-only file left by the first and must still replace it.
  ASSERT_EQ(file.SaveAs(path), 1);
  // The parent folders do not exist, and SaveAs does not create them.
  EXPECT_EQ(file.SaveAs(folder.File("no/such/x.lbd")), 0);
}

TEST(ButtonFile, RoundTripKeepsEveryValue) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("b.lbd");
  ButtonSettings settings = ButtonPresets()[13];
  settings.fillBackground = 1;
  settings.backgroundColor[0] = 1, settings.backgroundColor[1] = 2, settings.backgroundColor[2] = 3;
  // The changes touch different sides and different fields, so values that landed on the wrong
  // side or in the wrong field would show up below.
  settings.sides[2].shadeColor[2] = 200;
  settings.sides[3].percent = 0;
  settings.sides[1].size = 321;
  ASSERT_EQ(SaveButtonFile(path, &settings), 1);
  const std::string text = ReadText(path);
  EXPECT_EQ(text.substr(0, 4), "63\r\n");
  // The red value 3 was set at index 2, which shows that the colour arrays run blue, green, red.
  EXPECT_NE(text.find("[Options]\r\n\tbStretch=0\r\n\tbFillBackground=1\r\n\tBkColor_Red=3\r\n"), std::string::npos);

  ButtonSettings loaded = DefaultButtonSettings();
  loaded.name = "kept";
  ASSERT_EQ(LoadButtonFile(path, &loaded), 1);
  // The name is not taken from the file: loading leaves the caller's pointer as it was.
  EXPECT_STREQ(loaded.name, "kept");
  EXPECT_EQ(loaded.fillBackground, 1);
  EXPECT_EQ(loaded.backgroundColor[2], 3);
  for (int i = 0; i < 4; ++i) {
    const ButtonSide& a = settings.sides[i];
    const ButtonSide& b = loaded.sides[i];
    EXPECT_EQ(b.side, i);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.transparency, b.transparency);
    EXPECT_EQ(0, std::memcmp(a.color, b.color, 3));
    EXPECT_EQ(0, std::memcmp(a.shadeColor, b.shadeColor, 3));
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.invert, b.invert);
    EXPECT_EQ(a.percent, b.percent);
  }
}

TEST(ButtonFile, DamagedFilesLoadDefaultsOrFail) {
  testsupport::TempFolder folder;
  ButtonSettings settings = ButtonPresets()[4];
  EXPECT_EQ(LoadButtonFile(folder.File("missing.lbd"), &settings), 0);
  EXPECT_EQ(settings.sides[1].color[0], 196);

  // Binary junk, a cut section and a non-numeric value: defaults where nothing usable is found.
  const std::string path = folder.File("bad.lbd");
  // The explicit length 3 is needed because the text starts with a zero byte, which would
  // otherwise end it at once.
  WriteText(path, std::string("\0\xFF\n", 3) + "[Left\n\tSize=abc\n\tTransparency=9\n[Top]\n\tSi");
  ASSERT_EQ(LoadButtonFile(path, &settings), 1);
  // "[Left" has no closing bracket but still opens the section. Its size "abc" turns into 0
  // through atoi, which is a found value and not a default.
  EXPECT_EQ(settings.sides[0].size, 0);
  EXPECT_EQ(settings.sides[0].transparency, 9);
  // The cut line "Si" has no equals sign, so Top has no keys and takes its defaults.
  EXPECT_EQ(settings.sides[1].size, 10);
  EXPECT_EQ(settings.sides[1].transparency, 40);
  EXPECT_EQ(settings.sides[3].color[0], 0);
  EXPECT_EQ(settings.sides[3].percent, 1);
}

TEST(ButtonFile, TransparencyAndSizeOutsideTheirRangesAreHeldToThem) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("t.lbd");
  WriteText(path, "[Left]\n\tTransparency=150\n\tSize=32767\n[Top]\n\tTransparency=-20\n\tSize=-5\n"
                  "[Right]\n\tTransparency=100\n\tSize=32000\n[Bottom]\n\tTransparency=70000\n\tSize=12\n");
  ButtonSettings settings = DefaultButtonSettings();
  ASSERT_EQ(LoadButtonFile(path, &settings), 1);
  EXPECT_EQ(settings.sides[0].transparency, 100);
  EXPECT_EQ(settings.sides[1].transparency, 0);
  EXPECT_EQ(settings.sides[2].transparency, 100);
  // The 16-bit cut comes before the range check, so 4464 is what gets held to 100.
  EXPECT_EQ(settings.sides[3].transparency, 100) << "70000 is 4464 in 16 bits";
  const int sizes[] = {32000, 0, 32000, 12};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(settings.sides[i].size, sizes[i]) << i;
}

TEST(ProfileFile, ManyKeysLoadWholeAndOversizedFilesAreRefused) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("many.lbd");
  // Close to the size limit: tens of thousands of distinct keys in a few sections, one key repeated.
  std::string text;
  // The loop stops about 100 bytes short of the limit, which leaves room for its last line and for
  // the 15 bytes appended afterwards.
  for (int section = 0; text.size() < CProfileFile::kMaxFileSize - 100; ++section) {
    text += "[S" + std::to_string(section) + "]\r\n";
    for (int key = 0; key < 2000 && text.size() < CProfileFile::kMaxFileSize - 100; ++key)
      text += "\tK" + std::to_string(key) + "=" + std::to_string(section * 10000 + key) + "\r\n";
  }
  // The lower-case header and key lead back to the first section and its existing K1, so the
  // section still has 2000 entries.
  text += "[s0]\r\n\tk1=-1\r\n";
  WriteText(path, text);
  CProfileFile file;
  ASSERT_EQ(file.Load(path), 1);
  EXPECT_GT(file.Sections().size(), 10u);
  // Section 3, key 1999 holds 3 * 10000 + 1999 = 31999, which still fits in 16 signed bits.
  EXPECT_EQ(file.GetInt("s3", "k1999", 0), static_cast<int16_t>(31999));
  EXPECT_EQ(file.GetInt("S0", "K1", 0), -1) << "the last value of a repeated key wins";
  EXPECT_EQ(file.Sections()[0].entries.size(), 2000u);

  // The added line ends alone equal the size limit, so the total goes over it.
  WriteText(path, text + std::string(CProfileFile::kMaxFileSize, '\n'));
  EXPECT_EQ(file.Load(path), 0);
  EXPECT_EQ(file.GetInt("s3", "k1999", 0), static_cast<int16_t>(31999)) << "a refused file leaves the store";
}

}  // namespace
