/*
 * Checks the anymap reader from two sides: files written by ImageMagick and Netpbm must load with
 * the pixels ImageMagick sees in them, and short byte strings pin down header parsing, sample
 * scaling, refusals and cut data. The converted files go through the load and info functions of
 * the format table, found by extension, while the header and refusal cases call ReadPnmFile with
 * the kind given outright. Each test has its own TempFolder, and the loops over byte strings
 * rewrite one path, so a case is finished before the next is written.
 */
#include <gtest/gtest.h>

#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/pnm_reader.h"

using namespace std::string_literals;
using formats_test::Convert;
using testsupport::ShellQuote;
using testsupport::TempFolder;

namespace {

// One converted file and what the reader should report for it. The comparison reads only bits and
// mode; file and kind serve the loop that builds ImageMagick's command, so the Netpbm cases leave
// file empty.
struct PnmCase {
  const char* file;
  int kind;
  // Depth of the loaded picture, not of the samples in the file: 16-bit graymaps still give 8 and
  // 16-bit pixmaps 24.
  int bits;
  // A piece of the description that info writes, matched anywhere within it.
  const char* mode;
};

// Loads through the table row of the file's extension and checks size, depth and pixels against
// ImageMagick's reading of the same file.
void ExpectLoadsLikeImageMagick(const std::string& path, const PnmCase& c) {
  // The last three characters serve as the extension, so a path passed in has to end in one of
  // three letters.
  const FormatEntry* entry = FindFormatByExtension(path.substr(path.size() - 3).c_str());
  ASSERT_NE(entry, nullptr) << path;
  CPicture picture;
  // A failed ASSERT leaves only this helper, so the caller goes on with its next file.
  ASSERT_EQ(entry->load(path.c_str(), &picture, nullptr), 1) << path;
  formats_test::ExpectSamePixels(picture, path);
  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(entry->info(path.c_str(), &width, &height, &bits, name), 1) << path;
  EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(path)) << path;
  EXPECT_EQ(bits, c.bits) << path;
  EXPECT_NE(std::string(name).find(c.mode), std::string::npos) << name;
  // Loading and probing have to describe the file in the same words.
  EXPECT_EQ(picture.GetFormatName(), name);
}

// Runs a command line with redirections through the shell.
bool Shell(const std::string& commandLine) { return testsupport::RunTool("sh -c " + ShellQuote(commandLine)) == 0; }

}  // namespace

TEST(PnmReader, PlainAndBinaryFilesOfImageMagickAndNetpbmLoadWithTheirPixels) {
  TempFolder folder;
  // 37 columns are no multiple of 8, so a binary bitmap's row takes 5 bytes with the last 3 bits
  // unused, which catches a reader that runs rows together.
  std::string source = formats_test::MakeSource(folder, 37, 23);
  const PnmCase cases[] = {
      {"im-plain.pbm", kPnmBitmap, 1, "Mode : ASCII."},  {"im.pbm", kPnmBitmap, 1, "Mode : Binary."},
      {"im-plain.pgm", kPnmGraymap, 8, "Mode : ASCII."}, {"im.pgm", kPnmGraymap, 8, "Mode : Binary."},
      {"im-plain.ppm", kPnmPixmap, 24, "Mode : ASCII."}, {"im.ppm", kPnmPixmap, 24, "Mode : Binary."},
      {"im16.pgm", kPnmGraymap, 8, "Mode : Binary."},    {"im16-plain.ppm", kPnmPixmap, 24, "Mode : ASCII."},
  };
  for (const PnmCase& c : cases) {
    std::string name = c.file;
    // The file's name carries its options: "16" asks for two-byte samples and "plain" for text, so
    // renaming a case changes what it tests.
    std::string options = name.find("16") != std::string::npos ? "-depth 16" : "-depth 8";
    if (name.find("plain") != std::string::npos) options += " -compress none";
    if (c.kind == kPnmBitmap) options += " -monochrome";
    // ImageMagick takes the letters before the colon as the output format, as in pgm:im16.pgm.
    ExpectLoadsLikeImageMagick(Convert(folder, source, options, name.substr(name.size() - 3) + ":" + name), c);
  }

  // Netpbm's own writers: plain bitmaps without separators between the digits, and a maxval of 15.
  std::string ppm = folder.File("np.ppm"), pgm = folder.File("np.pgm"), pbm = folder.File("np-plain.pbm");
  std::string pgm15 = folder.File("np15-plain.pgm");
  // The order matters here: the graymap is made from this pixmap, and both plain files from that
  // graymap.
  ASSERT_TRUE(Shell("pngtopnm " + ShellQuote(source) + " > " + ShellQuote(ppm)));
  ASSERT_TRUE(Shell("ppmtopgm " + ShellQuote(ppm) + " > " + ShellQuote(pgm)));
  ASSERT_TRUE(Shell("pgmtopbm " + ShellQuote(pgm) + " | pnmtoplainpnm > " + ShellQuote(pbm)));
  ASSERT_TRUE(Shell("pnmdepth 15 " + ShellQuote(pgm) + " | pnmtoplainpnm > " + ShellQuote(pgm15)));
  // These texts run from the format's name up to "Mode", so they pin the reader's wording letter
  // for letter.
  ExpectLoadsLikeImageMagick(ppm, {"", kPnmPixmap, 24, "PPM - Portable Pixel Mal. Palette : True Color.Mode"});
  ExpectLoadsLikeImageMagick(pgm, {"", kPnmGraymap, 8, "PGM - Portable Graymap. Palette : Grayscale.Mode"});
  ExpectLoadsLikeImageMagick(pbm, {"", kPnmBitmap, 1, "PBM - Portable Bitmap. Palette : Monochrome.Mode"});
  ExpectLoadsLikeImageMagick(pgm15, {"", kPnmGraymap, 8, "Mode : ASCII."});
}

TEST(PnmReader, HeaderEndsAfterOneSeparatorSoFirstSamplesThatLookLikeSeparatorsStay) {
  TempFolder folder;
  // Literals with a zero byte need the s suffix, since a plain literal would end the string at
  // that byte. The levels also fix the scaling to 255, rounded down: 7 of 15 gives 119, 50 of 100
  // gives 127, and 16, above its maxval of 15, is held at 255. In bitmaps a 0 is white.
  struct {
    std::string bytes;
    int kind;
    std::vector<int> levels;  // red of each pixel of the first row
  } cases[] = {
      {"P5\n4 1\n255\n\x0A\x00\x20\x0D"s, kPnmGraymap, {10, 0, 32, 13}},
      {"P5 4 1 255\r\n\x09\x0A\x0B\x0C"s, kPnmGraymap, {9, 10, 11, 12}},
      {"p5 #comment\n4 1\n15\n\x0F\x07\x00\x10"s, kPnmGraymap, {255, 119, 0, 255}},
      {"P4\n4 1\n\x00"s, kPnmBitmap, {255, 255, 255, 255}},
      {"P1 4 1 0 1 1 0", kPnmBitmap, {255, 0, 0, 255}},
      {"P1 4 1\n0110\n", kPnmBitmap, {255, 0, 0, 255}},
      {"P3 2 1 100 # comment\n100 0 0  50 50 50\n", kPnmPixmap, {255, 127}},
  };
  for (const auto& c : cases) {
    std::string path = folder.File("case.pnm");
    testsupport::WriteFileBytes(path, c.bytes);
    CPicture picture;
    ASSERT_EQ(ReadPnmFile(c.kind, path.c_str(), &picture, nullptr, nullptr, nullptr, nullptr, nullptr), 1) << c.bytes;
    ASSERT_EQ(picture.GetWidth(), c.levels.size());
    // Pixels are stored blue, green, red, three bytes each even for a bitmap, so red sits at
    // offset 2.
    for (size_t x = 0; x < c.levels.size(); ++x)
      EXPECT_EQ(picture.GetRow(0)[3 * x + 2], c.levels[x]) << c.bytes << " " << x;
  }
}

TEST(PnmReader, RefusesOtherKindsDamagedHeadersAndShortData) {
  TempFolder folder;
  const std::pair<std::string, int> cases[] = {
      {"P5\n2 1\n255\n\x01\x02"s, kPnmBitmap},  // a graymap is no bitmap
      {"P5\n2 1\n0\n\x00\x00"s, kPnmGraymap},   // maxval 0
      {"P6\n0 1\n255\n", kPnmPixmap},           // no columns
      {"P2\n2", kPnmGraymap},                   // header ends early
      {"P5\n2 1\n255\n", kPnmGraymap},         // no sample after the header
      {"P5\n2 1\n255", kPnmGraymap},           // nor a separator
      {"P2\n2 1\n255\n", kPnmGraymap},
      {"P7\n2 1\n255\n\x01\x02"s, kPnmGraymap},
  };
  // Cases with a sound header but no whole sample are refused too; a cut file opens only once it
  // holds some pixel.
  for (const auto& [bytes, kind] : cases) {
    std::string path = folder.File("bad.pnm");
    testsupport::WriteFileBytes(path, bytes);
    CPicture picture;
    EXPECT_EQ(ReadPnmFile(kind, path.c_str(), &picture, nullptr, nullptr, nullptr, nullptr, nullptr), 0) << bytes;
  }
  std::string path = folder.File("big.pgm");
  testsupport::WriteFileBytes(path, "P5 1 40 255\n" + std::string(40, '\x01'));
  CPicture picture;
  EXPECT_EQ(LoadPgmFile(path.c_str(), &picture, &formats_test::kCancellingProgress), 0);
  // The same file loads without the cancelling progress, which shows that the 0 above came from
  // the cancellation and not from the data.
  EXPECT_EQ(LoadPgmFile(path.c_str(), &picture, nullptr), 1);
}

// A file cut short of its samples opens with the pixels it holds, whole pixels only; the rest stay black (a
// bitmap's palette entry 0). Where the picture would take more than a cut file may make, load and probe
// refuse it.
TEST(PnmReader, CutFilesOpenWithThePixelsTheyHoldWhileThePictureFitsTheFile) {
  TempFolder folder;
  // A trailing piece of a pixel is dropped: the lone \x40 is half of a 16-bit sample, and the
  // tenth byte of the P6 case starts a pixel it can't finish. In the 16-bit case 0x8000 of 65535
  // scales to 127, or \x7F. The last two cases claim 32000 x 32000 pixels from 100 bytes of
  // samples and are refused.
  const std::string path = folder.File("cut.pnm");
  struct Case {
    std::string bytes;
    FormatId id;
    std::string levels;  // the 2 x 2 picture's blue, green, red bytes, top row first; empty: refused
  } cases[] = {
      {"P5\n2 2\n255\n\x40\x50\x60", kFormatPgm, "\x40\x40\x40\x50\x50\x50\x60\x60\x60\0\0\0"s},
      {"P5\n2 2\n65535\n\xFF\xFF\x80\x00\x40"s, kFormatPgm, "\xFF\xFF\xFF\x7F\x7F\x7F\0\0\0\0\0\0"s},
      {"P6\n2 2\n255\n\1\2\3\4\5\6\7\x08\x09\x0A"s, kFormatPpm, "\3\2\1\6\5\4\x09\x08\7\0\0\0"s},
      {"P4\n2 2\n\x40", kFormatPbm, "\xFF\xFF\xFF\0\0\0\0\0\0\0\0\0"s},
      {"P2\n2 2\n255\n10 20 3", kFormatPgm, "\x0A\x0A\x0A\x14\x14\x14\3\3\3\0\0\0"s},
      {"P3\n2 2\n255\n1 2 3 4 5", kFormatPpm, "\3\2\1\0\0\0\0\0\0\0\0\0"s},
      {"P1\n2 2\n0 1 0", kFormatPbm, "\xFF\xFF\xFF\0\0\0\xFF\xFF\xFF\0\0\0"s},
      {"P6\n32000 32000\n255\n" + std::string(100, '\x10'), kFormatPpm, ""},
      {"P2\n32000 32000\n255\n" + std::string(100, '7'), kFormatPgm, ""},
  };
  for (const Case& c : cases) formats_test::ExpectOpensWithLevels(kFormatTable[c.id], path, c.bytes, c.levels);
}
