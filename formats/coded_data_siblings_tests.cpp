// Valid files beside siblings holding what their decoders pass over: stray bytes and fill bytes between JPEG
// segments, zeros behind the zlib stream inside a PNG's IDAT and behind the LZW end code inside a GIF's
// sub-blocks, padding behind a run-length bitmap's end code, comments among plain samples. Each sibling opens
// through probe and reader as its original does; the same bytes give a picture that needs more coded data no
// allowance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/claim_test_files.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/padded_files.h"

namespace coded_data_siblings_tests {

namespace {

using testsupport::TempFolder;

// The picture's pixels, rows top first, once probe and reader both take the file and the probe tells the
// picture's size; empty when either refuses it.
std::string OpenedPixels(FormatId id, const std::string& path, const std::string& bytes) {
  testsupport::WriteFileBytes(path, bytes);
  int width = 0, height = 0, bits = 0;
  char name[256];
  const int known = kFormatTable[id].info(path.c_str(), &width, &height, &bits, name);
  CPicture picture;
  const int loaded = kFormatTable[id].load(path.c_str(), &picture, nullptr);
  EXPECT_EQ(known, loaded) << path;
  if (loaded != 1) return {};
  EXPECT_EQ(width, picture.GetWidth()) << path;
  EXPECT_EQ(height, picture.GetHeight()) << path;
  std::string pixels;
  for (int y = 0; y < picture.GetHeight(); ++y)
    pixels.append(reinterpret_cast<const char*>(picture.GetRow(y)), 3u * picture.GetWidth());
  return pixels;
}

}  // namespace

TEST(CodedDataSiblings, SiblingsOpenAsTheirOriginals) {
  TempFolder folder;
  const std::string jpegPath = folder.File("s.jpg");
  ASSERT_EQ(testsupport::RunTool("convert " + testsupport::ShellQuote(formats_test::MakeSource(folder, 48, 32)) +
                                 " ppm:- | cjpeg > " + testsupport::ShellQuote(jpegPath)),
            0);
  const std::string jpeg = testsupport::ReadFileBytes(jpegPath);
  using formats_test::WithStrayBytes;
  // Two rows of 40 pixels (indices 3, then 5) and the end of bitmap.
  const std::string rleRows("\x28\x03\0\0\x28\x05\0\1", 8);
  const struct Case {
    const char* name;
    FormatId id;
    std::string original;
    std::vector<std::string> siblings;
  } cases[] = {
      {"jpg",
       kFormatJpg,
       jpeg,
       {WithStrayBytes(jpeg, 0xDB, std::string(1, '\0')), WithStrayBytes(jpeg, 0xC0, "\x12\x34"),
        WithStrayBytes(jpeg, 0xC4, "\xFF\xFF"), WithStrayBytes(jpeg, 0xDA, std::string(300, '\x55')),
        jpeg + std::string(100, '\0')}},
      {"png", kFormatPng, formats_test::PaddedPng(40, 8), {formats_test::PaddedPng(40, 8, 300)}},
      {"gif", kFormatGif, formats_test::PaddedGif(40, 0), {formats_test::PaddedGif(40, 0, 300)}},
      {"rle",
       kFormatRle,
       formats_test::ClaimingRleBmp(8, 40, 2, rleRows),
       {formats_test::ClaimingRleBmp(8, 40, 2, rleRows + std::string(300, '\0'))}},
      {"pgm",
       kFormatPgm,
       "P2\n4 2\n255\n1 2 3 4\n5 6 7 8\n",
       {"P2\n4 2\n255\n1 2 # a note\n3 4\n#\n5 6 7 8 # the end\n"}},
      {"pbm", kFormatPbm, "P1\n4 2\n0110\n1001\n", {"P1\n4 2\n01#x\n10\n# 11\n1001\n"}},
  };
  for (const Case& c : cases) {
    const std::string original = OpenedPixels(c.id, folder.File(std::string("original.") + c.name), c.original);
    ASSERT_FALSE(original.empty()) << c.name;
    for (size_t i = 0; i < c.siblings.size(); ++i)
      EXPECT_EQ(OpenedPixels(c.id, folder.File(std::string("sibling.") + c.name), c.siblings[i]), original)
          << c.name << " sibling " << i;
  }
}

// Pictures of 4000 x 4000 (48 MB, more than any file may make uncoded) whose data codes one row, beside 800 KB
// or more that code nothing: padding behind a run-length bitmap's end of bitmap, a comment among plain samples,
// zeros behind a PNG's zlib stream, a Photoshop file's row counts. As coded data those bytes would let a cut
// file make the picture; they are refused.
TEST(CodedDataSiblings, BytesOutsideTheCodedDataGiveNoAllowance) {
  TempFolder folder;
  constexpr size_t kPadding = 800 * 1024;
  std::string row;
  for (int i = 0; i < 4000 / 250; ++i) row += "\xFA\x01";
  const struct Case {
    const char* name;
    FormatId id;
    std::string bytes;
  } cases[] = {
      {"padded.rle", kFormatRle,
       formats_test::ClaimingRleBmp(8, 4000, 4000, row + std::string("\0\0\0\1", 4) + std::string(kPadding, '\0'))},
      {"comment.pgm", kFormatPgm, "P2\n4000 4000\n255\n1 2 3\n#" + std::string(kPadding, 'c') + "\n4 5 6\n"},
      {"comment.pbm", kFormatPbm, "P1\n4000 4000\n0110\n#" + std::string(kPadding, 'c') + "\n1001\n"},
      {"after-stream.png", kFormatPng, formats_test::PaddedPng(4000, 8, kPadding)},
      // 1,200,000 row counts (2.4 MB) of 300 channels before 100 bytes of PackBits rows.
      {"counts.psd", kFormatPsd, formats_test::ClaimingPsd(4000, 4000, 100, 300, 0, true)},
  };
  for (const Case& c : cases) EXPECT_TRUE(OpenedPixels(c.id, folder.File(c.name), c.bytes).empty()) << c.name;
}

}  // namespace coded_data_siblings_tests
