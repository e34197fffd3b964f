#include <gtest/gtest.h>

#include "formats/clp_reader.h"
#include "formats/format_test_support.h"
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

  std::string shortened = MakeClipboardFile({{8, dib}});
  shortened.resize(shortened.size() - 1);  // the data length passes the file's end
  const std::string cases[] = {MakeClipboardFile({{8, dib}, {9, std::string(40, '\0')}}), MakeClipboardFile({{2, dib}}),
                               shortened, MakeClipboardFile({{8, ""}})};
  for (const std::string& bytes : cases) {
    testsupport::WriteFileBytes(path, bytes);
    EXPECT_EQ(LoadClipboardFile(path.c_str(), &picture, nullptr), 0);
    EXPECT_EQ(GetClipboardFileInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
  }
}
