#include <gtest/gtest.h>

#include "formats/clp_reader.h"
#include "formats/format_test_support.h"
#include "formats/claim_test_files.h"
#include "picture/byte_order.h"

using formats_test::Convert;
using testsupport::TempFolder;

namespace {

// A clipboard file: identifier, format count, then one 89-byte entry per format and the data blocks.
std::string MakeClipboardFile(const std::vector<std::pair<int, std::string>>& formats) {
  std::string file(4 + 89 * formats.size(), '\0');
  auto* p = reinterpret_cast<uint8_t*>(file.data());
  WriteLe16(p, 50000);
  WriteLe16(p + 2, static_cast<uint16_t>(formats.size()));
  for (size_t i = 0; i < formats.size(); ++i) {
    uint8_t* entry = reinterpret_cast<uint8_t*>(file.data()) + 4 + 89 * i;
    WriteLe16(entry, static_cast<uint16_t>(formats[i].first));
    WriteLe32(entry + 2, static_cast<uint32_t>(formats[i].second.size()));
    WriteLe32(entry + 6, static_cast<uint32_t>(file.size()));
    file += formats[i].second;
  }
  return file;
}

}  // namespace

TEST(ClipboardReader, SingleDibLoadsWithImageMagicksPixels) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 23, 11);
  std::string bmp = Convert(folder, source, "-type TrueColor", "bmp3:picture.bmp");
  const std::string dib = testsupport::ReadFileBytes(bmp).substr(14);
  std::string path = folder.File("picture.clp");
  testsupport::WriteFileBytes(path, MakeClipboardFile({{8, dib}}));
  CPicture picture;
  ASSERT_EQ(LoadClipboardFile(path.c_str(), &picture, nullptr), 1);
  formats_test::ExpectSamePixels(picture, bmp);
  EXPECT_EQ(picture.GetFormatName(), "CLP - Windows Clipboard");
  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetClipboardFileInfo(path.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::vector<int>({width, height, bits}), std::vector<int>({23, 11, 24}));
  EXPECT_STREQ(name, "CLP - Windows Clipboard");

  const std::string cases[] = {MakeClipboardFile({{8, dib}, {9, std::string(40, '\0')}}), MakeClipboardFile({{2, dib}}),
                               MakeClipboardFile({{8, ""}})};
  for (const std::string& bytes : cases) {
    testsupport::WriteFileBytes(path, bytes);
    EXPECT_EQ(LoadClipboardFile(path.c_str(), &picture, nullptr), 0);
    EXPECT_EQ(GetClipboardFileInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
  }
}

// A bitmap whose rows the file does not all hold, cut short or with a data length short of them, opens with
// the rows it holds (bottom up); the rows it lacks take colour 0. One cut inside its colour table, or whose
// picture would take more than a cut file may make, is refused by load and probe.
TEST(ClipboardReader, CutBitmapsOpenWithTheRowsTheyHoldWhileThePictureFitsTheFile) {
  TempFolder folder;
  using formats_test::Dword;
  using formats_test::Word;
  // A 2 x 2 bitmap of 8 bits with two colours; its bottom row holds colour 1 then colour 0.
  const std::string dib = Dword(40) + Dword(2) + Dword(2) + Word(1) + Word(8) + std::string(16, '\0') + Dword(2) +
                          Dword(0) + std::string("\x33\x22\x11\0\x70\x60\x50\0", 8) +
                          std::string("\1\0\0\0\0\1\0\0", 8);
  const std::string whole = MakeClipboardFile({{8, dib}});
  const std::string colour0 = "\x33\x22\x11", colour1 = "\x70\x60\x50";
  const std::string bottomRowOnly = colour0 + colour0 + colour1 + colour0;
  const std::string huge = Dword(40) + Dword(32000) + Dword(32000) + Word(1) + Word(24) + std::string(24, '\0') +
                           std::string(100, '\x20');
  struct Case {
    std::string bytes;
    std::string levels;  // the picture's blue, green, red bytes, top row first; empty: refused
  } cases[] = {
      {whole.substr(0, whole.size() - 4), bottomRowOnly},
      {whole.substr(0, whole.size() - 7), bottomRowOnly},
      {MakeClipboardFile({{8, dib.substr(0, dib.size() - 4)}}), bottomRowOnly},
      {whole.substr(0, whole.size() - 8), ""},   // no byte of the rows
      {whole.substr(0, whole.size() - 12), ""},  // cut inside the colour table
      {MakeClipboardFile({{8, huge}}), ""},
  };
  const std::string path = folder.File("cut.clp");
  for (const Case& c : cases) formats_test::ExpectOpensWithLevels(kFormatTable[kFormatClp], path, c.bytes, c.levels);
}
