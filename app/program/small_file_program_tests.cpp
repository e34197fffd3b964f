// The real program meeting small files that claim huge pictures as the user meets them: named on its command
// line, and as the thumbnails of a folder that a catalog file on the command line opens. Each such file costs
// the program at most a second of processor time and 200 MB beyond what it costs with a small picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop/single_instance.h"
#include "app/shell/orvexky_app.h"
#include "formats/claim_test_files.h"
#include "formats/padded_files.h"
#include "modules/portolan/coded_tiff_files.h"
#include "picture/bmp_writer.h"
#include "picture/picture.h"
#include "picture/settings.h"
#include "testsupport/child_cost.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr double kCpuSeconds = 1.0;
constexpr long kPeakKilobytes = 200 * 1024;
constexpr int kTimeoutSeconds = 60;

class SmallFileProgramTest : public ::testing::Test {
 protected:
  SmallFileProgramTest() {
    const std::string files[][2] = {
        {"huge.bmp", formats_test::ClaimingBmp(24, 32000, 32000, 100)},
        {"shared.tif", formats_test::SharedStripsTiff(32000)},
        {"page.wmf", formats_test::WmfWithClips(32000, 10)},
        // A thousand clip records on a page of 1000 x 1000: the records' cost, not that of showing a large
        // picture, which a loaded machine can take a second for.
        {"clips.emf", formats_test::EmfWithClips(1000, 1000)},
        // A row or two of a huge picture coded, padded to 60 KB by a comment, a text chunk, comment segments.
        {"padded.gif", formats_test::PaddedGif(12000, 58000)},
        {"padded.png", formats_test::PaddedPng(20000, 58000)},
        {"padded.jpg", formats_test::PaddedJpeg(SmallJpeg(), 10000, 10000, 58000)},
    };
    for (const auto& [name, bytes] : files) testsupport::WriteFileBytes(folder_.File(name), bytes);
    // TIFF files for the companion runtime, in codings whose expansion has no bound: 300 bytes of garbage
    // coded ZSTD and 4,000 strips sharing one LZMA stream, both claiming 32000 x 32000, and a coding no
    // library knows.
    testsupport::TempFolder scratch;
    const std::string runtimeTiffs[][2] = {
        {"garbage-zstd.tif", coded_tiff::OneStripTiff(COMPRESSION_ZSTD, 32000, 32000, 300)},
        {"shared-lzma.tif", coded_tiff::SharedStreamTiff(scratch.File("stream.tif"), COMPRESSION_LZMA, 32000, 8)},
        {"unknown.tif", coded_tiff::OneStripTiff(coded_tiff::kUnknownCoding, 32000, 32000, 4000)}};
    for (const auto& [name, bytes] : runtimeTiffs) testsupport::WriteFileBytes(folder_.File(name), bytes);
    // A 64 x 64 picture in one ZSTD tile of 20000 x 20000 whose 37 KB code all of it.
    EXPECT_TRUE(coded_tiff::WriteOneTileTiff(folder_.File("tile-zstd.tif"), COMPRESSION_ZSTD, 64, 64, 20000,
                                             coded_tiff::ZstdZeros(uint64_t{20000} * 20000 * 3)));
    // 154 bytes of arithmetic-coded garbage behind a frame claiming 32000 x 32000.
    std::string arithmetic = SmallJpeg("-arithmetic");
    arithmetic.replace(arithmetic.find("\xFF\xC9") + 5, 4, std::string("\x7D\x00\x7D\x00", 4));
    const size_t scan = arithmetic.find("\xFF\xDA");
    const size_t data =
        scan + 2 + (static_cast<uint8_t>(arithmetic[scan + 2]) << 8 | static_cast<uint8_t>(arithmetic[scan + 3]));
    testsupport::WriteFileBytes(folder_.File("garbage-arithmetic.jpg"),
                                coded_tiff::WithGarbage(arithmetic.substr(0, data) + std::string(154, '\0'), {data, 154}));
    CPicture small;
    small.Create(40, 30);
    EXPECT_EQ(WriteBmpFile(folder_.File("small.bmp"), &small, nullptr), 1);
  }

  // The bytes cjpeg writes for a 16 x 16 picture with the options.
  std::string SmallJpeg(const std::string& options = "") {
    const std::string path = scratch_.File("small.jpg");
    EXPECT_EQ(testsupport::RunTool("convert -size 16x16 plasma: ppm:- | cjpeg " + options + " > " +
                                   testsupport::ShellQuote(path)),
              0);
    return testsupport::ReadFileBytes(path);
  }

  // The program with the argument, until `finished` or its end, in offscreen windows with a settings store
  // and single-instance folder of the test's own.
  testsupport::ChildCost Run(const std::string& argument, bool quitWhenShown,
                             const std::function<bool(const std::string&)>& finished) {
    std::vector<std::pair<std::string, std::string>> environment = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"ORVEXKY_CONFIG_DIR", store_.Path().string()},
        {kInstanceFolderVariable, runtime_.Path().string()}};
    if (quitWhenShown) environment.push_back({kQuitWhenShownVariable, "1"});
    return testsupport::RunProgramUntil({ORVEX_BINARY_DIR "/product/programs/orvexky", argument}, environment,
                                        finished, kTimeoutSeconds);
  }

  // Opens the file from the command line: once the main frame says it is shown, the file was opened or
  // refused (the program then closes by itself, or waits with its message).
  testsupport::ChildCost OpenFromCommandLine(const std::string& path) {
    return Run(path, true,
               [](const std::string& output) { return output.find("main frame shown") != std::string::npos; });
  }

  // Opens the folder's catalog through its catalog file, until the thumbnails are made and stored in it.
  testsupport::ChildCost BrowseInCatalog(const testsupport::TempFolder& folder) {
    const std::string cache = folder.File("orvexky.ovb");
    testsupport::WriteFileBytes(cache, "");
    return Run(cache, false, [&](const std::string&) { return std::filesystem::file_size(cache) > 0; });
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder runtime_;
  testsupport::TempFolder scratch_;
  testsupport::TempFolder folder_;
};

void ExpectWithinTheCostOf(const testsupport::ChildCost& cost, const testsupport::ChildCost& small,
                           const std::string& name) {
  EXPECT_LT(cost.cpuSeconds, small.cpuSeconds + kCpuSeconds) << name;
  EXPECT_LT(cost.peakKilobytes, small.peakKilobytes + kPeakKilobytes) << name;
}

}  // namespace

TEST_F(SmallFileProgramTest, FilesNamedOnTheCommandLineOpenOrAreRefusedCheaply) {
  const testsupport::ChildCost small = OpenFromCommandLine(folder_.File("small.bmp"));
  ASSERT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), folder_.File("small.bmp"));
  for (const char* name :
       {"huge.bmp", "shared.tif", "padded.gif", "padded.png", "padded.jpg", "page.wmf", "clips.emf"}) {
    const testsupport::ChildCost cost = OpenFromCommandLine(folder_.File(name));
    ExpectWithinTheCostOf(cost, small, name);
  }
  // The refused files joined no recent-file list; the metafiles opened, the 32000-pixel page at the scale
  // its file allows.
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), folder_.File("clips.emf"));
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File2", ""), folder_.File("page.wmf"));
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File3", ""), folder_.File("small.bmp"));
}

TEST_F(SmallFileProgramTest, CatalogThumbnailsOfSuchFilesAreMadeCheaply) {
  testsupport::TempFolder plain;
  std::filesystem::copy_file(folder_.File("small.bmp"), plain.File("small.bmp"));
  const testsupport::ChildCost small = BrowseInCatalog(plain);
  ASSERT_GT(std::filesystem::file_size(plain.File("orvexky.ovb")), 0u);
  const testsupport::ChildCost cost = BrowseInCatalog(folder_);
  ASSERT_GT(std::filesystem::file_size(folder_.File("orvexky.ovb")), 0u) << "the catalog was not stored in time";
  ExpectWithinTheCostOf(cost, small, "catalog");
}

// The companion runtime's TIFF files: the refused ones join no recent-file list, while a whole ZSTD file of
// its own size, which only the runtime reads, opens.
TEST_F(SmallFileProgramTest, RuntimeTiffsNamedOnTheCommandLineAreRefusedCheaply) {
  const testsupport::ChildCost small = OpenFromCommandLine(folder_.File("small.bmp"));
  for (const char* name :
       {"garbage-zstd.tif", "shared-lzma.tif", "unknown.tif", "tile-zstd.tif", "garbage-arithmetic.jpg"}) {
    const testsupport::ChildCost cost = OpenFromCommandLine(folder_.File(name));
    ExpectWithinTheCostOf(cost, small, name);
  }
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), folder_.File("small.bmp"));
  const std::string whole = folder_.File("whole-zstd.tif");
  ASSERT_FALSE(coded_tiff::WriteCoded(whole, COMPRESSION_ZSTD, 64, 64, 64).empty());
  OpenFromCommandLine(whole);
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), whole);
}

// Files whose decoders pass over bytes that a walk stopping early or counting too much would take for coded
// data, each coding a row or a 16 x 16 picture of the huge picture it claims: a JPEG with a stray byte after its
// first segment, for the built-in decoder, and one without that segment, arithmetic-coded, for the runtime;
// zeros behind a PNG's zlib stream and behind a GIF's LZW end code. Named on the command line, each is refused
// within 2 seconds and 300 MB, and joins no recent-file list.
TEST_F(SmallFileProgramTest, BytesTheDecodersPassOverGiveNoAllowance) {
  using formats_test::PaddedJpeg;
  using formats_test::WithStrayBytes;
  std::string arithmetic = formats_test::WithoutFirstSegment(SmallJpeg("-arithmetic"));
  arithmetic.replace(arithmetic.find("\xFF\xC9") + 5, 4, std::string("\x7D\x00\x7D\x00", 4));
  const std::string files[][2] = {
      {"stray.jpg", WithStrayBytes(PaddedJpeg(SmallJpeg(), 32000, 32000, 0), 0xDB, std::string(1, '\0'))},
      {"stray-arithmetic.jpg", WithStrayBytes(arithmetic, 0xC9, std::string(1, '\0'))},
      {"after-stream.png", formats_test::PaddedPng(22000, 8, 59000)},
      {"after-end-code.gif", formats_test::PaddedGif(12000, 0, 60000)},
  };
  const testsupport::ChildCost small = OpenFromCommandLine(folder_.File("small.bmp"));
  for (const auto& [name, bytes] : files) {
    testsupport::WriteFileBytes(folder_.File(name), bytes);
    const testsupport::ChildCost cost = OpenFromCommandLine(folder_.File(name));
    ExpectWithinTheCostOf(cost, small, name);
    EXPECT_LT(cost.peakKilobytes, 300 * 1024) << name;
    EXPECT_LT(cost.cpuSeconds, 2.0) << name;
  }
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), folder_.File("small.bmp"));
}

// A valid bilevel page of 8000 x 8000 pixels in one strip, fax-coded in a few kilobytes, costs the program what
// the same page costs it uncompressed in strips the built-in reader takes, and little more: the runtime decodes
// it a band of rows at a time, and its picture becomes the program's without a copy.
TEST_F(SmallFileProgramTest, AOneStripBilevelPageCostsWhatItsPictureCosts) {
  const std::string plain = folder_.File("plain-page.tif"), fax = folder_.File("fax-page.tif");
  ASSERT_TRUE(coded_tiff::WriteBilevelPage(plain, COMPRESSION_NONE, 8000, 8000, 256, true));
  ASSERT_TRUE(coded_tiff::WriteBilevelPage(fax, COMPRESSION_CCITTFAX4, 8000, 8000));
  const testsupport::ChildCost picture = OpenFromCommandLine(plain);
  ASSERT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), plain);
  const testsupport::ChildCost cost = OpenFromCommandLine(fax);
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), fax);
  EXPECT_LT(cost.peakKilobytes, picture.peakKilobytes + 150 * 1024);
  EXPECT_LT(cost.cpuSeconds, picture.cpuSeconds + 1.0);
}

// The fax page stored as one tile costs the program at most 1.5 times the processor time of its one strip and
// its peak memory plus 150 MB: the runtime decodes the tile in its stored bits and hands its rows on in bands.
TEST_F(SmallFileProgramTest, AOneTileBilevelPageCostsWhatItsOneStripCosts) {
  const std::string strip = folder_.File("fax-strip.tif"), tile = folder_.File("fax-tile.tif");
  ASSERT_TRUE(coded_tiff::WriteBilevelPage(strip, COMPRESSION_CCITTFAX4, 8000, 8000));
  ASSERT_EQ(testsupport::RunTool("tiffcp -t -w 8000 -l 8000 " + testsupport::ShellQuote(strip) + " " +
                                 testsupport::ShellQuote(tile)),
            0);
  // Strip and tile are opened in turn, each cost the least of two runs: a busy machine's share of one run is
  // not taken for the layout's.
  const auto [base, cost] = testsupport::LeastCostsSideBySide(
      2, [&] { return OpenFromCommandLine(strip); }, [&] { return OpenFromCommandLine(tile); });
  // Both opened: the recent files list holds the tile and the strip before it.
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), tile);
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File2", ""), strip);
  // A fifth of a second covers the noise of timing a program that runs for about a second.
  EXPECT_LT(cost.cpuSeconds, 1.5 * base.cpuSeconds + 0.2);
  EXPECT_LT(cost.peakKilobytes, base.peakKilobytes + 150 * 1024);
}

// JPEG-coded TIFF pages whose pictures pass 32 MB open in the program: a 600 dpi A4 letter of one line of text
// and a 4000 x 3000 colour page.
TEST_F(SmallFileProgramTest, JpegCodedTiffPagesPastThirtyTwoMegabytesOpen) {
  const std::string letter = folder_.File("letter.tif"), colour = folder_.File("colour.tif");
  ASSERT_TRUE(coded_tiff::WriteJpegPage(letter, coded_tiff::kLetterWidth, coded_tiff::kLetterHeight, false, 0, 0,
                                        coded_tiff::LetterRow));
  ASSERT_TRUE(coded_tiff::WriteJpegPage(colour, 4000, 3000, true, 16, 0, [](uint32_t y, uint8_t* row) {
    for (uint32_t x = 0; x < 4000; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 255 / 4000);
      row[3 * x + 1] = static_cast<uint8_t>(y * 255 / 3000);
      row[3 * x + 2] = 128;
    }
  }));
  for (const std::string& path : {letter, colour}) {
    const testsupport::ChildCost cost = OpenFromCommandLine(path);
    EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), path);
    EXPECT_LT(cost.cpuSeconds, 2.0) << path;
  }
}

// Files whose probes once described pictures their readers then refused: the program makes no picture of
// the size their headers tell, named on the command line or met in a catalog.
TEST_F(SmallFileProgramTest, AFileItsReaderRefusesCostsNoPictureOfTheSizeItsHeaderTells) {
  testsupport::TempFolder folder;
  const std::string files[][2] = {
      {"no-data.png", formats_test::PngWithoutImageData(23170, 65000)},
      {"end-only.bmp", formats_test::ClaimingRleBmp(8, 32000, 32000, std::string("\0\1", 2))},
      {"empty-lines.pcx", formats_test::ClaimingPcx(32000, 0, 100)},
  };
  // The catalog stores its cache only when the folder holds a picture it can show.
  std::filesystem::copy_file(folder_.File("small.bmp"), folder.File("small.bmp"));
  const testsupport::ChildCost small = OpenFromCommandLine(folder_.File("small.bmp"));
  for (const auto& [name, bytes] : files) {
    testsupport::WriteFileBytes(folder.File(name), bytes);
    const testsupport::ChildCost cost = OpenFromCommandLine(folder.File(name));
    ExpectWithinTheCostOf(cost, small, name);
    EXPECT_LT(cost.peakKilobytes, 300 * 1024) << name;
    EXPECT_LT(cost.cpuSeconds, 2.0) << name;
  }
  const testsupport::ChildCost browsed = BrowseInCatalog(folder);
  ASSERT_GT(std::filesystem::file_size(folder.File("orvexky.ovb")), 0u) << "the catalog was not stored in time";
  EXPECT_LT(browsed.peakKilobytes, 300 * 1024);
  EXPECT_LT(browsed.cpuSeconds, 2.0);
}
