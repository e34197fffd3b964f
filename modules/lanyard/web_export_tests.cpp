/*
 * Tests the web export from its stored options through the encoded files to the preview worker.
 * The option tests write raw settings and check what reading and validating make of them. The
 * export tests run a picture with a known red block through ExportWebPicture and let outside tools
 * judge the files. Because an export changes its picture in place, tests that compare keep a copy
 * or fill a second picture. The preview tests use a slowed progress table, so that a worker can be
 * caught and stopped while it runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/lanyard/web_export.h"
#include "modules/lanyard/web_preview.h"
#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

// A gradient with a block of pure colour, so that keying, grey and reduction all have something to do.
void FillTestPicture(CPicture* picture, int width, int height) {
  // A fatal failure here leaves only this helper; the calling test goes on.
  ASSERT_EQ(picture->Create(width, height), 1);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture->GetRow(y);
    for (int x = 0; x < width; ++x) {
      // The block is the top left quarter in pure red. With even sides, each pixel outside it has
      // x or y in the far half, so its blue or green is at least 127 and the red key cannot match
      // it.
      const bool block = x < width / 2 && y < height / 2;
      row[3 * x] = block ? 0 : static_cast<uint8_t>(x * 255 / width);
      row[3 * x + 1] = block ? 0 : static_cast<uint8_t>(y * 255 / height);
      row[3 * x + 2] = block ? 255 : static_cast<uint8_t>((x + y) & 0xFF);
    }
  }
}

// Gtest builds a new fixture object for each test, so every test has a settings store of its own.
class WebOptionsTest : public ::testing::Test {
 protected:
  // The settings are kept under the module name, so it has to be set before the first read or
  // write.
  void SetUp() override { SetModuleName("Brelix Lanyard"); }
  testsupport::TempSettingsStore store_;
};

TEST_F(WebOptionsTest, StoredValuesAreBroughtIntoRange) {
  // Each row stores one value and lists what the whole record should be after reading. PNG depth
  // 3, for example, becomes 24, which in turn forces the colours to -1.
  struct Case {
    int format;
    const char* value;
    int stored;
    int depth, colors, compression;
    int restore;  // the default, stored again after the case
  } cases[] = {
      {kWebFormatJpeg, "ColorDepth", 8, 24, -1, 80, 24},
      {kWebFormatPng, "ColorDepth", 3, 24, -1, 2, 8},
      {kWebFormatJpeg, "Compression", 0, 24, -1, 1, 80},
      {kWebFormatJpeg, "Compression", 250, 24, -1, 100, 80},
      {kWebFormatPng, "Compression", 7, 8, 256, 3, 2},
      {kWebFormatPng, "Compression", -2, 8, 256, 0, 2},
  };
  for (const Case& c : cases) {
    const char* section = c.format == kWebFormatJpeg ? "JPGOptions" : "PNGOptions";
    WriteModuleSettingInt(section, c.value, c.stored);
    WebExportOptions options;
    // A mark that differs from the default of -1, so the test sees whether reading touches the
    // field.
    options.resizeWidth = 640;
    ReadWebExportOptions(&options, c.format);
    EXPECT_EQ(options.format, c.format) << c.value << " " << c.stored;
    EXPECT_EQ(options.colorDepth, c.depth) << c.value << " " << c.stored;
    EXPECT_EQ(options.colors, c.colors) << c.value << " " << c.stored;
    EXPECT_EQ(options.compression, c.compression) << c.value << " " << c.stored;
    EXPECT_EQ(options.resizeWidth, 640) << "the resize size is never read";
    // All cases share one store, so the default is put back to keep a damaged value out of the
    // next case.
    WriteModuleSettingInt(section, c.value, c.restore);
  }
}

TEST_F(WebOptionsTest, ColourCountFollowsDepth) {
  // Only the depth is stored; the colour count comes from its default of 256 and is cut to 1 << 4
  // = 16.
  WriteModuleSettingInt("PNGOptions", "ColorDepth", 4);
  WebExportOptions options;
  ReadWebExportOptions(&options, kWebFormatPng);
  EXPECT_EQ(options.colors, 16);
  WriteModuleSettingInt("PNGOptions", "nColors", 10);
  ReadWebExportOptions(&options, kWebFormatPng);
  EXPECT_EQ(options.colors, 10);
  // The values leave out -1, which is no count but the request to keep all colours.
  for (int fewest : {0, 1, -5}) {
    WriteModuleSettingInt("PNGOptions", "nColors", fewest);
    ReadWebExportOptions(&options, kWebFormatPng);
    EXPECT_EQ(options.colors, 2) << "the reduction needs two colours, not " << fewest;
  }
  EXPECT_EQ(ValidateWebExportOptions(&options), 16);
  // The change to JPEG also overrides the depth of 4, hence the answer 24 and not 16.
  options.format = 9;
  EXPECT_EQ(ValidateWebExportOptions(&options), 24) << "an unknown format becomes JPEG at 24 bits";
  EXPECT_EQ(options.format, kWebFormatJpeg);
}

TEST_F(WebOptionsTest, WrittenOptionsReadBackWithoutTheResizeSize) {
  WebExportOptions written;
  InitWebExportOptions(kWebFormatPng, &written);
  // Set to values other than -1, so that reading -1 back shows they were not stored.
  written.resizeWidth = 10;
  written.resizeHeight = 20;
  written.transparent = 1;
  written.transparentColor[0] = 1;
  written.transparentColor[1] = 2;
  written.transparentColor[2] = 3;
  written.colorDepth = 2;
  // Depth 2 allows up to 4 colours, so 3 passes validation unchanged and must come back as it is.
  written.colors = 3;
  written.dithering = 0;
  written.grayScale = 1;
  written.compression = 3;
  WriteWebExportOptions(&written);
  // Red is index 2 of the array. Reading the raw setting catches a swap of red and blue that
  // writing and reading would cancel out between them.
  EXPECT_EQ(ReadModuleSettingString("PNGOptions", "TransparentRed", ""), "3");
  WebExportOptions read;
  ReadWebExportOptions(&read, kWebFormatPng);
  EXPECT_EQ(read.resizeWidth, -1);
  EXPECT_EQ(read.transparent, 1);
  EXPECT_EQ(read.transparentColor[0], 1);
  EXPECT_EQ(read.transparentColor[2], 3);
  EXPECT_EQ(read.colorDepth, 2);
  EXPECT_EQ(read.colors, 3);
  EXPECT_EQ(read.dithering, 0);
  EXPECT_EQ(read.grayScale, 1);
  EXPECT_EQ(read.compression, 3);
  // Nothing was written for JPEG, so its quality is the default 80 and not the 3 just stored for
  // PNG.
  WebExportOptions jpeg;
  ReadWebExportOptions(&jpeg, kWebFormatJpeg);
  EXPECT_EQ(jpeg.compression, 80) << "each format keeps its own section";
}

// Needs no settings store: InitWebExportOptions fills the record without reading settings.
class WebExportTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder_;
};

TEST_F(WebExportTest, JpegFileOpensInOutsideToolsAtTheResizedSize) {
  CPicture picture;
  FillTestPicture(&picture, 200, 120);
  WebExportOptions options;
  InitWebExportOptions(kWebFormatJpeg, &options);
  options.resizeWidth = 100;
  options.resizeHeight = 60;
  options.compression = 75;
  const std::string path = folder_.File("web.jpg");
  EXPECT_EQ(ExportWebPicture(&picture, &options, nullptr, path.c_str()), 0);
  EXPECT_EQ(testsupport::RunTool("djpeg -outfile /dev/null " + testsupport::ShellQuote(path)), 0);
  EXPECT_EQ(testsupport::IdentifySize(path), std::make_pair(100, 60));
  options.interlaced = 1;
  // The first picture is already 100x60 after its export, so the progressive run starts from a new
  // one.
  CPicture second;
  FillTestPicture(&second, 200, 120);
  EXPECT_EQ(ExportWebPicture(&second, &options, nullptr, path.c_str()), 0);
  EXPECT_NE(testsupport::ToolOutput("identify -verbose " + testsupport::ShellQuote(path)).find("Interlace: JPEG"),
            std::string::npos);
}

TEST_F(WebExportTest, KeyedAlphaFollowsTheResize) {
  CPicture picture;
  FillTestPicture(&picture, 80, 60);
  WebExportOptions options;
  InitWebExportOptions(kWebFormatPng, &options);
  // Keeps true colour, so the keyed file holds a full alpha channel and not a palette.
  options.colors = -1;
  options.colorDepth = 24;
  options.transparent = 1;
  options.transparentColor[2] = 255;  // the red block
  options.resizeWidth = 40;
  options.resizeHeight = 30;
  const std::string path = folder_.File("keyed.png");
  ASSERT_EQ(ExportWebPicture(&picture, &options, nullptr, path.c_str()), 0);
  EXPECT_EQ(testsupport::RunTool("pngcheck -q " + testsupport::ShellQuote(path)), 0);
  EXPECT_EQ(testsupport::IdentifySize(path), std::make_pair(40, 30));
  ASSERT_TRUE(picture.HasAlpha());
  // Halving 80x60 shrinks the 40x30 block to 20x15. Column 5 of row 5 lies inside it, column 35 of
  // row 25 outside, and column 39 of row 29 is the last pixel of the new size.
  EXPECT_EQ(picture.GetAlphaRow(5)[5], 0) << "inside the keyed block";
  EXPECT_EQ(picture.GetAlphaRow(25)[35], 255) << "outside it";
  EXPECT_EQ(picture.GetAlphaRow(29)[39], 255) << "the plane covers the new size";
  // The file carries the key: ImageMagick reads the same alpha as the picture holds.
  EXPECT_NE(testsupport::ToolOutput("pngcheck -v " + testsupport::ShellQuote(path)).find("RGB+alpha"),
            std::string::npos);
  const std::vector<uint8_t> alpha = testsupport::AlphaWithImageMagick(path);
  // Fatal, because the comparison below reads this many bytes from both planes.
  ASSERT_EQ(alpha.size(), 40u * 30u);
  EXPECT_EQ(std::memcmp(alpha.data(), picture.GetAlphaPlane(), alpha.size()), 0);
}

TEST_F(WebExportTest, KeyedColourOfAReducedPngBecomesATransparentPaletteEntry) {
  // Dithering moves colour errors to neighbouring pixels; the keyed area must keep its exact shape
  // with it and without it.
  for (const int dithering : {0, 1}) {
    CPicture picture;
    FillTestPicture(&picture, 64, 48);
    WebExportOptions options;
    InitWebExportOptions(kWebFormatPng, &options);  // 256 colours
    options.dithering = dithering;
    options.transparent = 1;
    options.transparentColor[2] = 255;
    const std::string path = folder_.File("keyed8.png");
    ASSERT_EQ(ExportWebPicture(&picture, &options, nullptr, path.c_str()), 0);
    const std::string report = testsupport::ToolOutput("pngcheck -v " + testsupport::ShellQuote(path));
    EXPECT_EQ(testsupport::RunTool("pngcheck -q " + testsupport::ShellQuote(path)), 0);
    // A palette whose indices each carry one alpha keeps its palette and gains tRNS; otherwise RGBA.
    EXPECT_TRUE(report.find("tRNS") != std::string::npos || report.find("RGB+alpha") != std::string::npos) << report;
    const std::vector<uint8_t> alpha = testsupport::AlphaWithImageMagick(path);
    ASSERT_EQ(alpha.size(), 64u * 48u);
    // Every third pixel is enough to meet both edges of the block: columns 30 and 33 lie on either
    // side of 32, rows 21 and 24 on either side of the limit at 24.
    for (int y = 0; y < 48; y += 3)
      for (int x = 0; x < 64; x += 3)
        EXPECT_EQ(alpha[static_cast<size_t>(y) * 64 + x], x < 32 && y < 24 ? 0 : 255) << x << "," << y;
  }
}

TEST_F(WebExportTest, OpaqueOrUnkeyedExportsWriteNoTransparency) {
  CPicture picture;
  FillTestPicture(&picture, 40, 30);
  // The plane alone must not reach the file: the transparent option is still 0, and that is what
  // decides whether alpha is written.
  ASSERT_EQ(picture.CreateAlpha(), 1);  // an opaque plane of the picture's own
  WebExportOptions options;
  InitWebExportOptions(kWebFormatPng, &options);
  options.colors = -1;
  options.colorDepth = 24;
  const std::string path = folder_.File("plain.png");
  ASSERT_EQ(ExportWebPicture(&picture, &options, nullptr, path.c_str()), 0);
  const std::string report = testsupport::ToolOutput("pngcheck -v " + testsupport::ShellQuote(path));
  EXPECT_EQ(report.find("alpha"), std::string::npos) << report;
  EXPECT_EQ(report.find("tRNS"), std::string::npos) << report;
}

TEST_F(WebExportTest, ResizeValuesAreClampedAndEqualSizesLeavePixels) {
  CPicture picture;
  FillTestPicture(&picture, 30, 20);
  CPicture original;
  // Taken before the export, which works on the picture itself.
  ASSERT_EQ(original.Copy(&picture), 1);
  WebExportOptions options;
  InitWebExportOptions(kWebFormatPng, &options);
  // The depth stays at the PNG default of 8. A count of -1 is still valid there and skips the
  // reduction, so the pixels can be compared.
  options.colors = -1;
  options.resizeWidth = 30;
  options.resizeHeight = 20;
  EXPECT_GT(ExportWebPicture(&picture, &options, nullptr, nullptr), 0);
  // One row of 30 pixels at 3 bytes each.
  EXPECT_EQ(std::memcmp(picture.GetRow(0), original.GetRow(0), 90), 0);
  // Only -1 means keep the size; 0 and -7 are raised to 1.
  options.resizeWidth = 0;
  options.resizeHeight = -7;
  EXPECT_GT(ExportWebPicture(&picture, &options, nullptr, nullptr), 0);
  EXPECT_EQ(picture.GetWidth(), 1);
  EXPECT_EQ(picture.GetHeight(), 1);
}

TEST_F(WebExportTest, GreyReducedPngIsIndexedAndGrey) {
  CPicture picture;
  FillTestPicture(&picture, 64, 64);
  WebExportOptions options;
  InitWebExportOptions(kWebFormatPng, &options);
  options.grayScale = 1;
  // The most that depth 4 allows, so validation leaves it alone.
  options.colors = 16;
  options.colorDepth = 4;
  const std::string path = folder_.File("grey.png");
  ASSERT_EQ(ExportWebPicture(&picture, &options, nullptr, path.c_str()), 0);
  EXPECT_EQ(testsupport::RunTool("pngcheck -q " + testsupport::ShellQuote(path)), 0);
  const testsupport::RgbImage image = testsupport::DecodeWithImageMagick(path);
  ASSERT_EQ(image.width, 64);
  // Grey is applied before the reduction, so the palette is built from greys and each sampled
  // pixel must have three equal channels.
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 64; x += 5) {
      const uint8_t* p = image.Pixel(x, y);
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
    }
  EXPECT_NE(testsupport::ToolOutput("pngcheck -v " + testsupport::ShellQuote(path)).find("palette"),
            std::string::npos);
}

TEST_F(WebExportTest, MemorySizeMatchesTheFileWritten) {
  for (int format : {kWebFormatJpeg, kWebFormatPng}) {
    // Each run needs its own picture, since the JPEG run without a path writes the decoded result
    // back into it.
    CPicture inMemory, onDisk;
    FillTestPicture(&inMemory, 150, 90);
    FillTestPicture(&onDisk, 150, 90);
    WebExportOptions options;
    InitWebExportOptions(format, &options);
    // Copied before the first export, because an export corrects the record it is given.
    WebExportOptions same = options;
    const int size = ExportWebPicture(&inMemory, &options, nullptr, nullptr);
    const std::string path = folder_.File(format == kWebFormatJpeg ? "size.jpg" : "size.png");
    ASSERT_EQ(ExportWebPicture(&onDisk, &same, nullptr, path.c_str()), 0);
    EXPECT_EQ(size, static_cast<int>(std::filesystem::file_size(path))) << format;
  }
}

TEST_F(WebExportTest, LowJpegQualityShowsItsLossesInThePicture) {
  CPicture picture, original;
  FillTestPicture(&picture, 64, 64);
  ASSERT_EQ(original.Copy(&picture), 1);
  WebExportOptions options;
  InitWebExportOptions(kWebFormatJpeg, &options);
  // Without a path the JPEG is decoded back into the picture, which is how the losses of quality
  // 10 become visible.
  options.compression = 10;
  EXPECT_GT(ExportWebPicture(&picture, &options, nullptr, nullptr), 0);
  // Row 40 lies below the red block, in the gradient, where a low quality changes the pixels.
  EXPECT_NE(std::memcmp(picture.GetRow(40), original.GetRow(40), 64 * 3), 0);
}

TEST_F(WebExportTest, UnwritableFileFails) {
  CPicture picture;
  FillTestPicture(&picture, 8, 8);
  WebExportOptions options;
  InitWebExportOptions(kWebFormatPng, &options);
  EXPECT_EQ(ExportWebPicture(&picture, &options, nullptr, folder_.File("missing/dir/x.png").c_str()), -1);
  // A picture without pixels is refused before any step or encoder runs.
  CPicture empty;
  EXPECT_EQ(ExportWebPicture(&empty, &options, nullptr, nullptr), -1);
}

// The worker's results, as a dialog would receive them.
struct PreviewLog {
  // Atomic, because the worker thread writes them while the test thread reads.
  std::atomic<int> calls{0};
  std::atomic<int> last{0};
};

void RecordPreview(void* user, CPicture*, int result) {
  auto* log = static_cast<PreviewLog*>(user);
  // The result is stored before the count goes up, so a test that sees the new count also reads
  // the result belonging to it.
  log->last = result;
  ++log->calls;
}

void IgnoreRange(int, int) {}
void IgnoreText(const char*, const char*) {}
// Global, because the step function gets no user pointer through which to reach a test's own data.
std::atomic<int> stepsSeen{0};
// Answering 1 lets the work go on. The pause stretches a preview over many steps, so the test can
// act while it is running.
int SlowStep(int) {
  ++stepsSeen;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return 1;
}

// Starts a long preview, waits for its first step to prove that the worker is running, then starts
// a short one. The first must have reported -1 by the time the second start returns. The pictures
// and the log are locals of the test, so it also waits for the second report before it leaves.
TEST(WebPreviewTest, RestartStopsTheFirstWorkerBeforeTheSecondRuns) {
  CPicture first, second;
  FillTestPicture(&first, 800, 800);
  FillTestPicture(&second, 40, 40);
  WebExportOptions options;
  InitWebExportOptions(kWebFormatPng, &options);
  const ProgressOps slow{IgnoreRange, SlowStep, IgnoreText};
  PreviewLog log;
  StartWebPreview(&first, options, &slow, &log, RecordPreview);
  while (stepsSeen.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  StartWebPreview(&second, options, &slow, &log, RecordPreview);
  EXPECT_EQ(log.calls.load(), 1) << "the first worker ended before the second started";
  EXPECT_EQ(log.last.load(), -1);
  while (log.calls.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GT(log.last.load(), 0) << "the second preview completed last";
  CPicture direct;
  FillTestPicture(&direct, 40, 40);
  // An export run directly with the same progress table must still succeed after a preview was
  // stopped.
  EXPECT_GT(ExportWebPicture(&direct, &options, &slow, nullptr), 0);
  StopWebPreview();  // nothing runs: returns at once
  // Stopping with no worker running must not add a report.
  EXPECT_EQ(log.calls.load(), 2);
}

TEST(WebPreviewTest, StopMakesTheRunningPreviewFail) {
  CPicture picture;
  FillTestPicture(&picture, 1000, 1000);
  WebExportOptions options;
  InitWebExportOptions(kWebFormatPng, &options);
  // The test before may have left a count behind; without the reset the wait below would end
  // before this worker had taken a step.
  stepsSeen = 0;
  const ProgressOps slow{IgnoreRange, SlowStep, IgnoreText};
  PreviewLog log;
  StartWebPreview(&picture, options, &slow, &log, RecordPreview);
  while (stepsSeen.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Returns only after the worker has ended, so the log can be read at once and no late report can
  // reach it after the test is over.
  StopWebPreview();
  EXPECT_EQ(log.calls.load(), 1);
  EXPECT_EQ(log.last.load(), -1);
}

}  // namespace
