#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/claim_test_files.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/padded_files.h"
#include "modules/portolan/coded_tiff_files.h"
#include "modules/portolan/portolan_test_support.h"
#include "testsupport/child_cost.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"

namespace {

using namespace portolan_test;
using formats_test::Convert;
using formats_test::MakeSource;
using formats_test::WithoutFirstSegment;
using testsupport::RunTool;
using testsupport::ShellQuote;

// Largest difference of one sample between the picture and ImageMagick's decoding of a file.
int LargestDifference(const CPicture& picture, const std::string& path) {
  return testsupport::LargestDifference(picture, testsupport::DecodeWithImageMagick(path));
}

TEST(PortolanHeader, NamesTheModuleAndListsEighteenCommands) {
  const ModuleHeader& header = Module();
  EXPECT_STREQ(header.name, "Brelix Portolan");
  EXPECT_STREQ(header.description, "Brelix Universal Graphic Input/Output");
  int loaders = 0, savers = 0;
  for (const ModuleCommand* c = header.commands; c->text != nullptr; ++c) (c->kind == kCommandLoader ? loaders : savers)++;
  EXPECT_EQ(loaders, 13);
  EXPECT_EQ(savers, 5);
  EXPECT_STREQ(header.commands[6].text, "DIB - Windows Device-Independent Bitmap");
}

using PortolanLoaders = PortolanFixture;

TEST_F(PortolanLoaders, CommonFormatsOpenWithImageMagicksPixels) {
  const std::string source = MakeSource(folder_, 45, 31);
  struct Case {
    uint32_t param;
    std::string target;
    int tolerance;
  } cases[] = {{kFormatBmp, "bmp3:a.bmp", 0}, {kFormatTga, "tga:a.tga", 0},
               {kFormatPng, "png:a.png", 0},  {kFormatGif, "gif:a.gif", 0}, {kFormatJpg, "jpg:a.jpg", 6},
               {kFormatTif, "tif:a.tif", 0}};
  for (const Case& c : cases) {
    const std::string path = Convert(folder_, source, "", c.target);
    CPicture picture;
    std::string name;
    ASSERT_EQ(ProbeAndRead(c.param, path, &picture, &name), 1) << path;
    EXPECT_LE(LargestDifference(picture, path), c.tolerance) << path;
    if (c.param != kFormatTif) {
      EXPECT_EQ(name, kFormatTable[c.param].name);
    }
  }
}

TEST_F(PortolanLoaders, TheFourBitmapCommandsReadTheSameFileAndNameItTheirWay) {
  const std::string path = Convert(folder_, MakeSource(folder_, 9, 7), "", "bmp3:b.bmp");
  for (uint32_t param : {kFormatBmp, kFormatRle, kFormatOs2, kFormatDib}) {
    CPicture picture;
    std::string name;
    ASSERT_EQ(ProbeAndRead(param, path, &picture, &name), 1);
    EXPECT_EQ(name, kFormatTable[param].name);
    EXPECT_EQ(LargestDifference(picture, path), 0);
  }
}

TEST_F(PortolanLoaders, AProbeOfAnotherFormatStillNamesTheRowAndAnswersZero) {
  const std::string path = Convert(folder_, MakeSource(folder_, 9, 7), "", "png:c.png");
  Call probe(kCallProbe, kFormatTga, path);
  EXPECT_EQ(probe.Run(kCommandLoader), 0);
  EXPECT_STREQ(probe.name, "Truevision Targa (TGA)");
  Call text(kCallFilterText, kFormatIcw, "");
  EXPECT_EQ(text.Run(kCommandLoader), 1);
  EXPECT_STREQ(text.text, "ICW - Windows Hyper Screen Icon (*.ivw)|*.icw|");
  Call save(kCallSave, kFormatPng, path);
  EXPECT_EQ(save.Run(kCommandLoader), 0);
  Call apply(kCallApply, kFormatIco, path);
  EXPECT_EQ(apply.Run(kCommandLoader), 1);
}

TEST_F(PortolanLoaders, TiffLayoutsTheBuiltInReaderRefusesOpenThroughTheRuntime) {
  const std::string plain = Convert(folder_, MakeSource(folder_, 33, 21), "-compress none", "tif:plain.tif");
  struct Case {
    const char* name;
    std::string makeCommand;
    uint16_t coding = COMPRESSION_NONE;  // a coding this libtiff may lack
  } cases[] = {{"lzw.tif", "tiffcp -c lzw"},
               {"zip.tif", "tiffcp -c zip"},
               {"separate.tif", "tiffcp -p separate"},
               {"lsb-first.tif", "tiffcp -f lsb2msb"},
               {"tiled.tif", "tiffcp -c zip -t -w 16 -l 16"},
               {"strips.tif", "tiffcp -c lzw -r 2"},
               {"bottom-up.tif", ""},
               {"grey.tif", ""},
               {"g16.tif", ""},
               {"zstd.tif", "tiffcp -c zstd -r 4", COMPRESSION_ZSTD},
               {"lzma.tif", "tiffcp -c lzma", COMPRESSION_LZMA},
               {"jpeg.tif", "tiffcp -c jpeg -r 16", COMPRESSION_JPEG},
               {"webp.tif", "tiffcp -c webp", COMPRESSION_WEBP},
               {"lerc.tif", "tiffcp -c lerc -t -w 16 -l 16", COMPRESSION_LERC}};
  const std::string grey = folder_.File("grey.tif");
  ASSERT_EQ(RunTool("convert " + ShellQuote(plain) + " -colorspace gray -compress lzw " + ShellQuote(grey)), 0);
  ASSERT_EQ(RunTool("convert " + ShellQuote(plain) + " -depth 16 -compress zip " + ShellQuote(folder_.File("g16.tif"))), 0);
  ASSERT_EQ(RunTool("convert " + ShellQuote(plain) + " -orient bottom-left -compress lzw " +
                    ShellQuote(folder_.File("bottom-up.tif"))), 0);
  for (const Case& c : cases) {
    if (!TIFFIsCODECConfigured(c.coding)) continue;
    const std::string path = folder_.File(c.name);
    if (!c.makeCommand.empty()) {
      ASSERT_EQ(RunTool(c.makeCommand + " " + ShellQuote(plain) + " " + ShellQuote(path)), 0);
    }
    CPicture picture;
    ASSERT_EQ(ProbeAndRead(kFormatTif, path, &picture), 1) << c.name;
    EXPECT_LE(LargestDifference(picture, path), 1) << c.name;
    EXPECT_EQ(picture.GetFormatName(), "Tagged Image File Format (TIFF,TIF)");
  }
}

// Compressed TIFF files of a few kilobytes whose directory claims 8000 x 8000 pixels, more than their strips
// can decode to under their coding (a fax coding takes a bit a row at least), are refused before the
// picture is made; the same files with their own size open.
TEST_F(PortolanLoaders, TiffStripsTooShortForThePictureTheyClaimAreRefused) {
  const std::string plain = folder_.File("flat.tif"), white = folder_.File("white.tif");
  ASSERT_EQ(RunTool("convert -size 1000x1000 xc:#808080 -type TrueColor -depth 8 -compress none " + ShellQuote(plain)), 0);
  ASSERT_EQ(RunTool("convert -size 1000x1000 xc:white -type bilevel -depth 1 -compress none " + ShellQuote(white)), 0);
  for (const char* coding : {"lzw", "zip", "packbits", "g4"}) {
    const std::string path = folder_.File(std::string(coding) + ".tif");
    const std::string& source = std::string(coding) == "g4" ? white : plain;
    ASSERT_EQ(RunTool("tiffcp -c " + std::string(coding) + " -r 1000 " + ShellQuote(source) + " " + ShellQuote(path)), 0);
    CPicture picture;
    ASSERT_EQ(ProbeAndRead(kFormatTif, path, &picture), 1) << coding;
    testsupport::WriteFileBytes(path, coded_tiff::WithClaimedSize(testsupport::ReadFileBytes(path), 8000, 8000));
    CPicture refused;
    EXPECT_EQ(ProbeAndRead(kFormatTif, path, &refused), 0) << coding;
    EXPECT_FALSE(refused.HasPixels()) << coding;
  }
}

// A TIFF of a few kilobytes whose strips all point at the same bytes claims 32000 x 32000 pixels: the
// built-in reader and, for a layout it leaves to the runtime (bits stored least significant first), the
// runtime count those bytes once, so the probe and the read refuse it at once.
TEST_F(PortolanLoaders, TiffStripsSharingTheirBytesAreRefusedAtOnce) {
  const std::string path = folder_.File("shared.tif"), reversed = folder_.File("reversed.tif");
  testsupport::WriteFileBytes(path, formats_test::SharedStripsTiff(32000));
  testsupport::WriteFileBytes(reversed, formats_test::SharedStripsTiff(32000, 2));
  for (const std::string& file : {path, reversed}) {
    const testsupport::ChildCost cost = testsupport::RunInChild([&] {
      CPicture picture;
      return ProbeAndRead(kFormatTif, file, &picture) + (picture.HasPixels() ? 2 : 0);
    });
    EXPECT_EQ(cost.result, 0) << file;
    EXPECT_LT(cost.cpuSeconds, 1.0) << file;
    EXPECT_LT(cost.peakKilobytes, 200 * 1024) << file;
  }
}


// An icon file whose one image is the given PNG file.
std::string PngIcon(const testsupport::TempFolder& folder, const std::string& png, int side) {
  const std::string bytes = testsupport::ReadFileBytes(png);
  std::string icon("\0\0\1\0\1\0", 6);
  const uint32_t size = static_cast<uint32_t>(bytes.size()), offset = 22;
  const uint8_t entry[16] = {static_cast<uint8_t>(side), static_cast<uint8_t>(side), 0, 0, 1, 0, 32, 0,
                             static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
                             static_cast<uint8_t>(size >> 24), offset, 0, 0, 0};
  icon.append(reinterpret_cast<const char*>(entry), sizeof entry);
  const std::string path = folder.File("png.ico");
  testsupport::WriteFileBytes(path, icon + bytes);
  return path;
}

// The commands a TIFF file reaches: the TIFF loader, and the ones that take whatever the runtime recognises.
const std::vector<uint32_t> kRuntimeCommands = {kFormatTif, kFormatWmf, kFormatIco, kFormatIcw};
// The command a JPEG file reaches, whose built-in reader hands the runtime what it refuses.
const std::vector<uint32_t> kJpegCommand = {kFormatJpg};
const std::vector<uint32_t> kIconCommand = {kFormatIco};

// TIFF files of a few hundred bytes to a few dozen kilobytes, in the codings whose expansion has no bound
// (where this libtiff has them), damaged, sharing one stream between all their strips, in one tile far larger
// than their picture (whole or cut), padded behind strips that code one row, or in a coding no library
// knows, most claiming 32000 x 32000 pixels, and garbage in bounded codings; JPEG files the runtime reads,
// padded by comments or arithmetic-coded garbage; an icon whose PNG image is padded by text: every command that takes them describes and opens them, or
// its probe and read refuse them, within a second of processor time and 200 MB for all its commands
// together, measured in a child. A refused read leaves no picture.
TEST_F(PortolanLoaders, FilesOfTheRuntimesCodingsClaimingHugePicturesCostLittleThroughEveryCommand) {
  struct Case {
    std::string name, bytes;
    int opens;  // the probe's and the read's answer
    std::vector<uint32_t> commands = kRuntimeCommands;
  };
  std::vector<Case> cases;
  for (const uint16_t coding :
       {COMPRESSION_ZSTD, COMPRESSION_LZMA, COMPRESSION_JPEG, COMPRESSION_WEBP, COMPRESSION_LERC}) {
    if (!TIFFIsCODECConfigured(coding)) continue;
    const std::string name = "coding" + std::to_string(coding), path = folder_.File(name + ".tif");
    const std::string small = coded_tiff::WriteCoded(path, coding, 64, 64, 64);
    ASSERT_FALSE(small.empty()) << name;
    const std::string garbage = coded_tiff::WithGarbage(small, coded_tiff::StripSpans(path).at(0));
    cases.push_back({name + "-own-size", small, 1});
    cases.push_back({name + "-claim", coded_tiff::WithClaimedSize(small, 32000, 32000), 0});
    cases.push_back({name + "-garbage", coded_tiff::WithClaimedSize(garbage, 32000, 32000), 0});
    // A size its bytes may make as a cut file's: refused when its strip fails to decode.
    cases.push_back({name + "-garbage-1000", coded_tiff::WithClaimedSize(garbage, 1000, 1000), 0});
  }
  if (TIFFIsCODECConfigured(COMPRESSION_LZMA)) {
    const std::string shared = coded_tiff::SharedStreamTiff(folder_.File("stream.tif"), COMPRESSION_LZMA, 32000, 8);
    ASSERT_FALSE(shared.empty());
    cases.push_back({"lzma-shared", shared, 0});
  }
  // Garbage in bounded codings, as many bytes as the picture claimed needs: refused at the start of its one
  // strip without paying for the picture.
  cases.push_back({"lzw-garbage", coded_tiff::OneStripTiff(COMPRESSION_LZW, 8000, 8000, 60000), 0});
  cases.push_back({"deflate-garbage", coded_tiff::OneStripTiff(COMPRESSION_ADOBE_DEFLATE, 4000, 4000, 50000), 0});
  cases.push_back({"unknown", coded_tiff::OneStripTiff(coded_tiff::kUnknownCoding, 32000, 32000, 4000), 0});
  cases.push_back({"unknown-100", coded_tiff::OneStripTiff(coded_tiff::kUnknownCoding, 100, 100, 30000), 0});
  // A 64 x 64 picture in one tile of 20000 x 20000 (1.2 GB) whose 37 KB of ZSTD code all of it, whole and cut
  // to 20 KB; the same tile in LZW garbage.
  const std::string tile = folder_.File("tile.tif");
  ASSERT_TRUE(coded_tiff::WriteOneTileTiff(tile, COMPRESSION_ZSTD, 64, 64, 20000,
                                           coded_tiff::ZstdZeros(uint64_t{20000} * 20000 * 3)));
  cases.push_back({"zstd-tile", testsupport::ReadFileBytes(tile), 0});
  cases.push_back({"zstd-tile-cut", testsupport::ReadFileBytes(tile).substr(0, 20000), 0});
  ASSERT_TRUE(coded_tiff::WriteOneTileTiff(tile, COMPRESSION_LZW, 64, 64, 20000,
                                           coded_tiff::WithGarbage(std::string(60000, '\0'), {0, 60000})));
  cases.push_back({"lzw-tile", testsupport::ReadFileBytes(tile), 0});
  // One row of 20000 pixels in each bounded coding, claiming 20000 rows, and 60 KB of bytes no strip takes.
  for (const uint16_t coding : {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS, COMPRESSION_ZSTD}) {
    const std::string row = coded_tiff::WriteCoded(folder_.File("row.tif"), coding, 20000, 1, 1, true);
    cases.push_back({"padded-" + std::to_string(coding),
                     coded_tiff::WithClaimedSize(row, 20000, 20000) + std::string(60000, '\0'), 0});
  }
  ASSERT_TRUE(coded_tiff::WriteBilevelPage(tile, COMPRESSION_CCITTFAX4, 20000, 1));  // one row
  cases.push_back({"padded-g4", coded_tiff::WithClaimedSize(testsupport::ReadFileBytes(tile), 20000, 20000) +
                                    std::string(60000, '\0'),
                   0});
  // JPEG files without an application segment: one padded by 60 KB of comments behind a 16 x 16 picture's
  // scans, claiming 10000 x 10000; 154 bytes of arithmetic-coded garbage claiming 32000 x 32000.
  const std::string ppm = Convert(folder_, MakeSource(folder_, 16, 16), "", "ppm:s.ppm");
  const std::string jpeg = folder_.File("s.jpg");
  ASSERT_EQ(RunTool("cjpeg " + ShellQuote(ppm) + " > " + ShellQuote(jpeg)), 0);
  cases.push_back({"padded-jpeg",
                   WithoutFirstSegment(formats_test::PaddedJpeg(testsupport::ReadFileBytes(jpeg), 10000, 10000, 60000)),
                   0, kJpegCommand});
  ASSERT_EQ(RunTool("cjpeg -arithmetic " + ShellQuote(ppm) + " > " + ShellQuote(jpeg)), 0);
  std::string arithmetic = testsupport::ReadFileBytes(jpeg);
  arithmetic.replace(arithmetic.find("\xFF\xC9") + 5, 4, std::string("\x7D\x00\x7D\x00", 4));
  const size_t scan = arithmetic.find("\xFF\xDA");
  const size_t scanHeader = static_cast<uint8_t>(arithmetic[scan + 2]) << 8 | static_cast<uint8_t>(arithmetic[scan + 3]);
  cases.push_back({"arithmetic-garbage",
                   coded_tiff::WithGarbage(arithmetic.substr(0, scan + 2 + scanHeader) + std::string(154, '\0'),
                                           {scan + 2 + scanHeader, 154}),
                   0, kJpegCommand});
  // The same files with a frame claiming 32000 x 32000 and a stray byte between segments, which libjpeg-turbo
  // passes over: a 16 x 16 picture's scans, Huffman and arithmetic-coded.
  ASSERT_EQ(RunTool("cjpeg " + ShellQuote(ppm) + " > " + ShellQuote(jpeg)), 0);
  cases.push_back({"stray-jpeg",
                   formats_test::WithStrayBytes(
                       WithoutFirstSegment(formats_test::PaddedJpeg(testsupport::ReadFileBytes(jpeg), 32000, 32000, 0)),
                       0xC0, std::string(1, '\0')),
                   0, kJpegCommand});
  ASSERT_EQ(RunTool("cjpeg -arithmetic " + ShellQuote(ppm) + " > " + ShellQuote(jpeg)), 0);
  std::string strayArithmetic = WithoutFirstSegment(testsupport::ReadFileBytes(jpeg));
  strayArithmetic.replace(strayArithmetic.find("\xFF\xC9") + 5, 4, std::string("\x7D\x00\x7D\x00", 4));
  cases.push_back({"stray-arithmetic", formats_test::WithStrayBytes(strayArithmetic, 0xC9, std::string(1, '\0')), 0,
                   kJpegCommand});
  // An icon whose PNG image codes two rows of 20000 x 20000, padded by 55 KB of text.
  const std::string padded = folder_.File("padded.png");
  testsupport::WriteFileBytes(padded, formats_test::PaddedPng(20000, 55000));
  cases.push_back({"padded-png-icon", testsupport::ReadFileBytes(PngIcon(folder_, padded, 0)), 0, kIconCommand});
  for (const Case& c : cases) {
    const std::string extension = c.commands == kJpegCommand ? ".jpg" : c.commands == kIconCommand ? ".ico" : ".tif";
    const std::string path = folder_.File(c.name + extension);
    testsupport::WriteFileBytes(path, c.bytes);
    ASSERT_LE(c.bytes.size(), 64u * 1024) << c.name;
    // 0 when every command answers as expected, else 1 + the first command that does not.
    const testsupport::ChildCost cost = testsupport::RunInChild([&] {
      for (size_t i = 0; i < c.commands.size(); ++i) {
        Call probe(kCallProbe, c.commands[i], path);
        CPicture picture;
        Call read(kCallRead, c.commands[i], path, &picture);
        const int described = probe.Run(kCommandLoader), opened = read.Run(kCommandLoader);
        if (described != c.opens || opened != c.opens || (opened == 0 && picture.HasPixels()))
          return 1 + static_cast<int>(i);
      }
      return 0;
    });
    EXPECT_EQ(cost.result, 0) << c.name;
    EXPECT_LT(cost.cpuSeconds, 1.0) << c.name;
    EXPECT_LT(cost.peakKilobytes, 200 * 1024) << c.name;
  }
}

// A strip that fails to decode ends the read: in the first strip the file is refused; later, the rows
// decoded before it are kept and the rows below stay black, as the probe, which decodes only the first rows,
// expects (a 4000 x 3000 picture, 36 MB, whose few dozen kilobytes of Deflate strips can fill it, too).
TEST_F(PortolanLoaders, ATiffStripThatFailsToDecodeEndsTheRead) {
  struct Case {
    uint16_t coding, orientation;
  } cases[] = {{COMPRESSION_ADOBE_DEFLATE, ORIENTATION_TOPLEFT},
               {COMPRESSION_ZSTD, ORIENTATION_TOPLEFT},
               {COMPRESSION_ADOBE_DEFLATE, ORIENTATION_BOTLEFT}};  // the file's rows kept at the picture's foot
  for (const Case& c : cases) {
    if (!TIFFIsCODECConfigured(c.coding)) continue;
    const std::string path = folder_.File("whole.tif"), name = std::to_string(c.coding) + "/" +
                                                               std::to_string(c.orientation);
    const std::string whole = coded_tiff::WriteCoded(path, c.coding, 300, 200, 10, false, c.orientation);
    const std::vector<coded_tiff::Span> strips = coded_tiff::StripSpans(path);
    CPicture expected;
    ASSERT_EQ(ProbeAndRead(kFormatTif, path, &expected), 1) << name;
    testsupport::WriteFileBytes(path, coded_tiff::WithGarbage(whole, strips.at(0)));
    CPicture refused;
    EXPECT_EQ(ProbeAndRead(kFormatTif, path, &refused), 0) << name;
    EXPECT_FALSE(refused.HasPixels()) << name;
    testsupport::WriteFileBytes(path, coded_tiff::WithGarbage(whole, strips.at(5)));
    CPicture cut;
    ASSERT_EQ(ProbeAndRead(kFormatTif, path, &cut), 1) << name;
    for (int y = 0; y < 200; ++y) {
      const uint8_t* row = cut.GetRow(y);
      const int fileRow = c.orientation == ORIENTATION_TOPLEFT ? y : 199 - y;
      if (fileRow < 50) {
        ASSERT_EQ(std::memcmp(row, expected.GetRow(y), 900), 0) << name << " row " << y;
      } else {
        ASSERT_EQ(std::count(row, row + 900, 0), 900) << name << " row " << y;
      }
    }
  }
  const std::string path = folder_.File("large.tif");
  const std::string large = coded_tiff::WriteCoded(path, COMPRESSION_ADOBE_DEFLATE, 4000, 3000, 16, true);
  ASSERT_LE(large.size(), 100u * 1024);
  Call whole(kCallProbe, kFormatTif, path);
  ASSERT_EQ(whole.Run(kCommandLoader), 1);
  testsupport::WriteFileBytes(path, coded_tiff::WithGarbage(large, coded_tiff::StripSpans(path).at(5)));
  CPicture cut;
  ASSERT_EQ(ProbeAndRead(kFormatTif, path, &cut), 1);
  EXPECT_EQ(cut.GetRow(79)[0], 128);
  EXPECT_EQ(cut.GetRow(80)[0], 0);
}

// The file's bytes with a plain JFIF segment put in front of its own segments.
std::string WithJfifFirst(const std::string& jpeg) {
  static const char kJfif[] = "\xFF\xE0\0\x10JFIF\0\1\1\0\0\1\0\1\0\0";
  return jpeg.substr(0, 2) + std::string(kJfif, 18) + jpeg.substr(2);
}

// Every kind of JPEG the built-in decoder refuses opens through the runtime with the pixels djpeg gives,
// in the stored orientation as djpeg leaves it.
TEST_F(PortolanLoaders, JpegsTheBuiltInDecoderRefusesOpenWithDjpegsPixels) {
  const std::string source = MakeSource(folder_, 40, 24);
  const std::string ppm = Convert(folder_, source, "", "ppm:s.ppm");
  const std::string q = ShellQuote(ppm);
  struct Case {
    const char* name;
    std::string makeCommand;  // writes the file named by the last word
    std::string (*edit)(const std::string&);
  } cases[] = {
      {"noapp.jpg", "cjpeg -quality 90 " + q + " >", WithoutFirstSegment},
      {"grey-noapp.jpg", "cjpeg -grayscale " + q + " >", WithoutFirstSegment},
      {"exif.jpg", "cjpeg " + q + " > $F && exiftool -q -overwrite_original -JFIF:all= -Orientation#=6 -Make=Orvex",
       nullptr},
      {"app12.jpg", "cjpeg " + q + " >",
       [](const std::string& jpeg) {
         return std::string("\xFF\xD8\xFF\xEC\0\7Ducky", 11) + WithoutFirstSegment(jpeg).substr(2);
       }},
      {"adobe-cmyk.jpg", "convert " + ShellQuote(source) + " -colorspace CMYK", nullptr},
      {"jfif-cmyk.jpg", "convert " + ShellQuote(source) + " -colorspace CMYK", WithJfifFirst},
      {"ycck.jpg", "convert " + ShellQuote(source) + " -colorspace CMYK -define jpeg:colorspace=5", nullptr},
      {"arithmetic.jpg", "cjpeg -arithmetic " + q + " >", nullptr},
      {"arithmetic-progressive.jpg", "cjpeg " + q + " > $F.base && jpegtran -arithmetic -progressive $F.base >",
       nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.File(c.name);
    std::string command = c.makeCommand;
    for (size_t at; (at = command.find("$F")) != std::string::npos;) command.replace(at, 2, ShellQuote(path));
    ASSERT_EQ(RunTool(command + " " + ShellQuote(path)), 0) << c.name;
    if (c.edit) testsupport::WriteFileBytes(path, c.edit(testsupport::ReadFileBytes(path)));
    CPicture picture;
    std::string name;
    ASSERT_EQ(ProbeAndRead(kFormatJpg, path, &picture, &name), 1) << c.name;
    EXPECT_EQ(name, "Join Photographic Expert Group (JPEG,JPG)") << c.name;
    EXPECT_EQ(picture.GetFilePath(), path);
    const std::string decoded = folder_.File("djpeg.ppm");
    ASSERT_EQ(RunTool("djpeg -pnm -outfile " + ShellQuote(decoded) + " " + ShellQuote(path)), 0) << c.name;
    EXPECT_EQ(LargestDifference(picture, decoded), 0) << c.name;
  }
}

// A JPEG of a few kilobytes whose frame claims 32000 x 32000 pixels is refused before the picture is made;
// the same file with its own size opens.
TEST_F(PortolanLoaders, AJpegTooShortForThePictureItClaimsIsRefused) {
  const std::string ppm = Convert(folder_, MakeSource(folder_, 64, 48), "", "ppm:s.ppm");
  const std::string path = folder_.File("claim.jpg");
  ASSERT_EQ(RunTool("cjpeg " + ShellQuote(ppm) + " > " + ShellQuote(path)), 0);
  const std::string whole = WithoutFirstSegment(testsupport::ReadFileBytes(path));
  testsupport::WriteFileBytes(path, whole);
  CPicture picture;
  ASSERT_EQ(ProbeAndRead(kFormatJpg, path, &picture), 1);
  const size_t frame = whole.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  std::string claim = whole;
  claim.replace(frame + 5, 4, std::string("\x7D\x00\x7D\x00", 4));  // height and width 32000
  testsupport::WriteFileBytes(path, claim);
  CPicture refused;
  EXPECT_EQ(ProbeAndRead(kFormatJpg, path, &refused), 0);
  EXPECT_FALSE(refused.HasPixels());
}

// JPEG files the runtime reads, beside siblings: stray bytes before the frame and the scan, which libjpeg-turbo
// passes over, leave the picture as it was; without the quantisation table the scan needs, the decode cannot
// start, and the probe, which decodes a one-scan file's first row, refuses the file as the read does.
TEST_F(PortolanLoaders, AJpegsSiblingsAreDescribedAsTheyAreRead) {
  const std::string ppm = Convert(folder_, MakeSource(folder_, 40, 24), "", "ppm:s.ppm");
  const std::string path = folder_.File("noapp.jpg");
  ASSERT_EQ(RunTool("cjpeg " + ShellQuote(ppm) + " > " + ShellQuote(path)), 0);
  const std::string plain = WithoutFirstSegment(testsupport::ReadFileBytes(path));
  testsupport::WriteFileBytes(path, plain);
  CPicture original;
  ASSERT_EQ(ProbeAndRead(kFormatJpg, path, &original), 1);
  using formats_test::WithStrayBytes;
  testsupport::WriteFileBytes(path, WithStrayBytes(WithStrayBytes(plain, 0xC0, "\x12\x34"), 0xDA, std::string(3, '\0')));
  CPicture stray;
  ASSERT_EQ(ProbeAndRead(kFormatJpg, path, &stray), 1);
  EXPECT_TRUE(testsupport::SamePixels(stray, original));
  testsupport::WriteFileBytes(path, WithoutFirstSegment(plain));  // the luminance table's segment
  Call probe(kCallProbe, kFormatJpg, path);
  EXPECT_EQ(probe.Run(kCommandLoader), 0);
  CPicture picture;
  Call read(kCallRead, kFormatJpg, path, &picture);
  EXPECT_EQ(read.Run(kCommandLoader), 0);
  EXPECT_FALSE(picture.HasPixels());
}

// An arithmetic-coded JPEG, whose coding has no floor of bits a block, cut short of a frame that claims more
// than it holds: at 32000 x 32000 pixels it is held to a cut file's size and refused at once; at 3000 x 3000
// (27 MB) it opens with the rows its data reaches, black below.
TEST_F(PortolanLoaders, ACutArithmeticJpegIsHeldToACutFilesSize) {
  const std::string ppm = Convert(folder_, MakeSource(folder_, 64, 48), "", "ppm:s.ppm");
  const std::string path = folder_.File("arithmetic.jpg");
  ASSERT_EQ(RunTool("cjpeg -arithmetic " + ShellQuote(ppm) + " > " + ShellQuote(path)), 0);
  const std::string whole = testsupport::ReadFileBytes(path);
  const size_t frame = whole.find("\xFF\xC9");
  ASSERT_NE(frame, std::string::npos);
  auto claiming = [&](const char* sides) {
    std::string claim = whole;
    claim.replace(frame + 5, 4, std::string(sides, 4));
    return claim.substr(0, claim.size() - 40);
  };
  testsupport::WriteFileBytes(path, claiming("\x7D\x00\x7D\x00"));  // height and width 32000
  const testsupport::ChildCost cost = testsupport::RunInChild([&] {
    CPicture picture;
    return ProbeAndRead(kFormatJpg, path, &picture) + (picture.HasPixels() ? 2 : 0);
  });
  EXPECT_EQ(cost.result, 0);
  EXPECT_LT(cost.cpuSeconds, 1.0);
  EXPECT_LT(cost.peakKilobytes, 200 * 1024) << "peak " << cost.peakKilobytes << " KB";
  testsupport::WriteFileBytes(path, claiming("\x0B\xB8\x0B\xB8"));  // 3000
  CPicture picture;
  ASSERT_EQ(ProbeAndRead(kFormatJpg, path, &picture), 1);
  EXPECT_EQ(picture.GetWidth(), 3000);
  EXPECT_NE(std::count(picture.GetRow(0), picture.GetRow(0) + 9000, 0), 9000);
  EXPECT_EQ(std::count(picture.GetRow(2999), picture.GetRow(2999) + 9000, 0), 9000);
}

TEST_F(PortolanLoaders, IconsOpenThroughTheIconCommandAndMetafilesAreRefused) {
  const std::string source = MakeSource(folder_, 32, 32);
  const std::string ico = Convert(folder_, source, "-alpha off", "ico:a.ico");
  CPicture picture;
  std::string name;
  ASSERT_EQ(ProbeAndRead(kFormatIco, ico, &picture, &name), 1);
  EXPECT_EQ(name, "Windows Icon (ICO)");
  EXPECT_EQ(LargestDifference(picture, ico), 0);

  const std::string wmf = folder_.File("a.wmf");
  testsupport::WriteFileBytes(wmf, std::string("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22));
  Call probe(kCallProbe, kFormatWmf, wmf);
  EXPECT_EQ(probe.Run(kCommandLoader), 0);
  const std::string junk = folder_.File("junk.ico");
  testsupport::WriteFileBytes(junk, std::string("\0\0\1\0\1\0\40\40\0\0\1\0\40\0\377\377\0\0\26\0\0\0", 22));
  Call broken(kCallProbe, kFormatIco, junk);
  EXPECT_EQ(broken.Run(kCommandLoader), 0);
}

TEST_F(PortolanLoaders, TransparentTiffsAndPngIconsKeepTheirStoredColoursAndAlpha) {
  // Every alpha from 0 to 255 over the plasma's colours, and the colour 129,152,188 at alpha 1 in a corner.
  const std::string rgba = folder_.File("rgba.png");
  ASSERT_EQ(RunTool("convert " + ShellQuote(MakeSource(folder_, 32, 32)) +
                    " -alpha set -channel A -fx '(i+32*j)%256/255' +channel -fill 'rgba(129,152,188,0.0039216)'"
                    " -draw 'color 0,0 point' -depth 8 " + ShellQuote("png32:" + rgba)),
            0);
  // Colours stored multiplied by their alpha are divided back out, which ImageMagick rounds its own way.
  struct Case {
    uint32_t param;
    std::string path;
    int tolerance;
  } cases[] = {
      {kFormatTif, Convert(folder_, rgba, "-compress lzw -define tiff:alpha=unassociated", "tif:unassociated.tif"), 0},
      {kFormatTif, Convert(folder_, rgba, "-compress zip -define tiff:alpha=associated", "tif:associated.tif"), 1},
      {kFormatIco, PngIcon(folder_, rgba, 32), 0},
      {kFormatIco, Convert(folder_, rgba, "", "ico:dib.ico"), 0},
  };
  for (const Case& c : cases) {
    CPicture picture;
    ASSERT_EQ(ProbeAndRead(c.param, c.path, &picture), 1) << c.path;
    // The icons are judged against the picture they hold.
    const std::string judged = c.param == kFormatTif ? c.path : rgba;
    EXPECT_LE(LargestDifference(picture, judged), c.tolerance) << c.path;
    formats_test::ExpectSameAlpha(picture, judged);
  }
  CPicture picture;
  ASSERT_EQ(ProbeAndRead(kFormatTif, cases[0].path, &picture), 1);
  EXPECT_EQ(picture.GetRow(0)[2], 129);
  EXPECT_EQ(picture.GetRow(0)[1], 152);
  EXPECT_EQ(picture.GetRow(0)[0], 188);
  EXPECT_EQ(picture.GetAlpha(0, 0), 1);
}

// TIFFs the runtime decodes in several bands, whose alpha starts only in the last band: in strips of four
// rows, stored from the top or from the bottom, and in one strip larger than a band. Every row keeps its
// colours, and the rows above keep their opaque alpha.
TEST_F(PortolanLoaders, TiffsLargerThanABandKeepEveryRowAndTheirAlpha) {
  for (const char* layout : {"-define tiff:rows-per-strip=4", "-define tiff:rows-per-strip=4 -orient bottom-left",
                             "-define tiff:rows-per-strip=2400 -orient bottom-left"}) {
    const std::string path = folder_.File("bands.tif");
    ASSERT_EQ(RunTool("convert -size 2000x2400 gradient:red-blue -alpha set -region 2000x200+0+2200 -channel A "
                      "-evaluate set 50% +channel +region -depth 8 -compress lzw " + std::string(layout) + " " +
                      ShellQuote(path)),
              0);
    CPicture picture;
    ASSERT_EQ(ProbeAndRead(kFormatTif, path, &picture), 1) << layout;
    EXPECT_EQ(LargestDifference(picture, path), 0) << layout;
    formats_test::ExpectSameAlpha(picture, path);
  }
}

TEST_F(PortolanLoaders, AStopAskedAtTheFirstStepLoadsNothing) {
  const std::string ico = Convert(folder_, MakeSource(folder_, 16, 16), "-alpha off", "ico:s.ico");
  static const ProgressOps stop{[](int, int) {}, [](int) { return 0; }, [](const char*, const char*) {}};
  CPicture picture;
  Call read(kCallRead, kFormatIco, ico, &picture);
  read.record.progress = &stop;
  EXPECT_EQ(read.Run(kCommandLoader), 0);
  EXPECT_FALSE(picture.HasPixels());
}

// Valid bilevel pages of 8000 x 8000 pixels in one strip, fax-coded (a few kilobytes) and LZW-coded: read as
// the host reads them, measured in a child, each costs its picture (192 MB) and little more, with the pages'
// rows decoded a band at a time rather than through a raster of the whole strip.
TEST_F(PortolanLoaders, AOneStripBilevelPageCostsItsPictureAndLittleMore) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' build, with its shadow memory and checks, reads the pages for the faults it finds.
  constexpr bool kMeasured = false;
#else
  constexpr bool kMeasured = true;
#endif
  constexpr uint32_t kSide = 8000;
  constexpr long kPictureKilobytes = long{kSide} * kSide * 3 / 1024;
  const std::string small = folder_.File("small.tif");
  ASSERT_TRUE(coded_tiff::WriteBilevelPage(small, COMPRESSION_CCITTFAX4, 16, 16));
  // 0 when the page opens white to its last row.
  auto read = [](const std::string& path, int side) {
    return testsupport::RunInChild([&] {
      CPicture picture;
      return ProbeAndRead(kFormatTif, path, &picture) == 1 && picture.GetRow(side - 1)[0] == 255 ? 0 : 1;
    });
  };
  const testsupport::ChildCost base = read(small, 16);
  for (const uint16_t coding : {COMPRESSION_CCITTFAX4, COMPRESSION_LZW}) {
    const std::string path = folder_.File("page" + std::to_string(coding) + ".tif");
    ASSERT_TRUE(coded_tiff::WriteBilevelPage(path, coding, kSide, kSide));
    const testsupport::ChildCost cost = read(path, kSide);
    EXPECT_EQ(cost.result, 0) << coding;
    if (kMeasured) {
      EXPECT_LT(cost.peakKilobytes, base.peakKilobytes + kPictureKilobytes + 150 * 1024) << coding;
      EXPECT_LT(cost.cpuSeconds, 2.0) << coding;
    }
  }
}

// A progress table that notes the positions its Step is given and when they come, and answers 0 (stop) from
// the step after `stopAfter` on.
struct StepLog {
  using Clock = std::chrono::steady_clock;
  static inline std::vector<int> positions;
  static inline std::vector<Clock::time_point> times;
  static inline size_t stopAfter = SIZE_MAX;
  static int Step(int position) {
    positions.push_back(position);
    times.push_back(Clock::now());
    return positions.size() > stopAfter ? 0 : 1;
  }
  static void Start(size_t stop) {
    positions.clear();
    times.clear();
    stopAfter = stop;
  }
  static inline const ProgressOps kTable{[](int, int) {}, Step, [](const char*, const char*) {}};
};

// TIFF files the runtime decodes, a bilevel page in one strip and in one tile and a file of tiles, report their
// rows to the loader's progress table between bands of rows, at most half a second apart, up to the last row; a
// Step that answers 0 stops the read at once, with no picture.
TEST_F(PortolanLoaders, TheRuntimesTiffReportsItsBandsAndStopsWhenAsked) {
  const std::string page = folder_.File("page.tif"), strips = folder_.File("strips.tif");
  const std::string tiles = folder_.File("tiles.tif"), oneTile = folder_.File("one-tile.tif");
  ASSERT_TRUE(coded_tiff::WriteBilevelPage(page, COMPRESSION_CCITTFAX4, 8000, 8000));
  ASSERT_FALSE(coded_tiff::WriteCoded(strips, COMPRESSION_LZW, 3000, 3000, 16).empty());
  ASSERT_EQ(RunTool("tiffcp -c lzw -t -w 256 -l 256 " + ShellQuote(strips) + " " + ShellQuote(tiles)), 0);
  ASSERT_EQ(RunTool("tiffcp -t -w 8000 -l 8000 " + ShellQuote(page) + " " + ShellQuote(oneTile)), 0);
  for (const std::string& path : {page, tiles, oneTile}) {
    const int height = path == tiles ? 3000 : 8000;
    StepLog::Start(SIZE_MAX);
    CPicture picture;
    Call read(kCallRead, kFormatTif, path, &picture);
    read.record.progress = &StepLog::kTable;
    ASSERT_EQ(read.Run(kCommandLoader), 1) << path;
    ASSERT_GE(StepLog::positions.size(), 5u) << path;
    EXPECT_TRUE(std::is_sorted(StepLog::positions.begin(), StepLog::positions.end())) << path;
    EXPECT_EQ(StepLog::positions.back(), height) << path;
    for (size_t i = 2; i < StepLog::times.size(); ++i)
      EXPECT_LT(StepLog::times[i] - StepLog::times[i - 1], std::chrono::milliseconds(500)) << path << " step " << i;

    // The bridge's own first step, then the runtime's first band, then a stop.
    StepLog::Start(2);
    CPicture stopped;
    Call stop(kCallRead, kFormatTif, path, &stopped);
    stop.record.progress = &StepLog::kTable;
    EXPECT_EQ(stop.Run(kCommandLoader), 0) << path;
    const auto after = StepLog::Clock::now() - StepLog::times.back();
    EXPECT_EQ(StepLog::positions.size(), 3u) << path;
    EXPECT_LT(after, std::chrono::milliseconds(500)) << path;
    EXPECT_FALSE(stopped.HasPixels()) << path;
  }
}

// JPEG files the runtime decodes, baseline and arithmetic-coded progressive (whose scans are all read before its
// first row comes out), report the decode to the loader's progress table in many steps as it goes, up to its
// end; a Step that answers 0 stops the read there, with no picture.
TEST_F(PortolanLoaders, TheRuntimesJpegReportsItsDecodeAndStopsWhenAsked) {
  const std::string ppm = Convert(folder_, MakeSource(folder_, 3000, 2000), "", "ppm:large.ppm");
  for (const std::string options : {"", "-arithmetic -progressive"}) {
    const std::string path = folder_.File("large.jpg");
    ASSERT_EQ(RunTool("cjpeg " + options + " " + ShellQuote(ppm) + " > " + ShellQuote(path)), 0);
    // Without its JFIF segment the built-in decoder leaves the file to the runtime.
    testsupport::WriteFileBytes(path, WithoutFirstSegment(testsupport::ReadFileBytes(path)));
    StepLog::Start(SIZE_MAX);
    CPicture picture;
    Call read(kCallRead, kFormatJpg, path, &picture);
    read.record.progress = &StepLog::kTable;
    ASSERT_EQ(read.Run(kCommandLoader), 1) << options;
    EXPECT_GE(StepLog::positions.size(), 100u) << options;
    EXPECT_TRUE(std::is_sorted(StepLog::positions.begin(), StepLog::positions.end())) << options;
    EXPECT_EQ(StepLog::positions.back(), 1000) << options;

    // The bridge's own first step, then the runtime's first, then a stop.
    StepLog::Start(2);
    CPicture stopped;
    Call stop(kCallRead, kFormatJpg, path, &stopped);
    stop.record.progress = &StepLog::kTable;
    EXPECT_EQ(stop.Run(kCommandLoader), 0) << options;
    EXPECT_EQ(StepLog::positions.size(), 3u) << options;
    EXPECT_FALSE(stopped.HasPixels()) << options;
  }
}

// The product folder without the runtime: the init tells the user and goes on without the bridge.
class PortolanWithoutRuntime : public PortolanFixture {
 protected:
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, folder_.Path().string());
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", kProduct + "programs/ovxtheme.xtm");
    QTimer::singleShot(0, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        title_ = box->windowTitle();
        box->accept();
      }
    });
    ASSERT_EQ(Module().init(), 1);
  }
  QString title_;
};

TEST_F(PortolanWithoutRuntime, IconCommandsGiveNothingAndTheOtherLoadersStillWork) {
  EXPECT_EQ(title_, "Error Initializing Brelix Portolan");
  const std::string ico = Convert(folder_, MakeSource(folder_, 16, 16), "-alpha off", "ico:w.ico");
  Call probe(kCallProbe, kFormatIco, ico);
  EXPECT_EQ(probe.Run(kCommandLoader), 0);
  Call text(kCallFilterText, kFormatIco, "");
  EXPECT_EQ(text.Run(kCommandLoader), 1);
  EXPECT_STREQ(text.text, "");
  const std::string lzw = Convert(folder_, MakeSource(folder_, 16, 16), "-compress lzw", "tif:w.tif");
  CPicture picture;
  EXPECT_EQ(ProbeAndRead(kFormatTif, lzw, &picture), 0);
  const std::string png = Convert(folder_, MakeSource(folder_, 16, 16), "", "png:w.png");
  EXPECT_EQ(ProbeAndRead(kFormatPng, png, &picture), 1);
}

}  // namespace
