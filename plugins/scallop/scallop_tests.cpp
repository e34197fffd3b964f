// Scallop's filters driven through the built plug-in, its files judged by ImageMagick, giftext and the
// suite's own readers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/bmp_file.h"
#include "formats/pcx_reader.h"
#include "formats/tga_reader.h"
#include "picture/picture.h"
#include "plugins/frame/filter_host_harness.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"

namespace {

using filterhost::CFilterHost;
using filterhost::HostState;
using filterhost::RunSettings;

// A picture of at most `colors` distinct colours, so that the 8-bit forms keep every pixel exactly.
void FillFewColors(CPicture& picture, int width, int height, int colors) {
  ASSERT_TRUE(picture.Create(width, height));
  uint32_t seed = 7;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A fixed seed and a simple generator give the same picture in each run, so a failure can be
      // repeated.
      seed = seed * 1103515245u + 12345u;
      const int c = ((x / 5 + y / 3) * 7 + static_cast<int>((seed >> 16) % 3)) % colors;
      uint8_t* p = picture.GetRow(y) + 3 * x;
      // Below 256, each c has its own value of 255 - c, so different c never share a colour. For c
      // = 2 the pixel is 74, 27, 253.
      p[0] = static_cast<uint8_t>(c * 37);
      p[1] = static_cast<uint8_t>(c * 11 + 5);
      p[2] = static_cast<uint8_t>(255 - c);
    }
}

// Compares every pixel with an independent decoder's result. The picture stores blue, green, red
// and the decoded image red, green, blue, hence the crossed indexes.
void ExpectSameAsImageMagick(const CPicture& picture, const std::string& path) {
  const testsupport::RgbImage image = testsupport::DecodeWithImageMagick(path);
  ASSERT_EQ(image.width, picture.GetWidth());
  ASSERT_EQ(image.height, picture.GetHeight());
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = picture.GetRow(y) + 3 * x;
      const uint8_t* q = image.Pixel(x, y);
      ASSERT_TRUE(p[2] == q[0] && p[1] == q[1] && p[0] == q[2]) << path << " at " << x << ", " << y;
    }
}

// Each test gets the opened plug-in and a temporary folder that also stands in for the user's
// configuration, so saves under a relative name stay out of the real pictures folder.
class Scallop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Open(SCALLOP_PLUGIN)) << host_.Error();
    // Relative names land in the pictures folder of the user-dirs file.
    saved_ = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", folder_.Path().c_str(), 1);
    std::filesystem::create_directory(folder_.File("pictures"));
    testsupport::WriteFileBytes(folder_.File("user-dirs.dirs"),
                                "XDG_PICTURES_DIR=\"" + folder_.File("pictures") + "\"\n");
  }
  // The environment belongs to the whole process, so the old value must come back for later tests.
  // An empty saved value stands for a variable that was not set.
  void TearDown() override {
    if (saved_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
  }

  // Save Picture with one format option (slots 1 to 5) and one pattern option (6 to 10).
  int Save(const std::string& name, int format, int pattern, const CPicture& picture) {
    RunSettings settings{{{2, name}}, {}};
    // All ten slots are cleared first because the defaults switch on format 1 and pattern 7. The
    // run takes the first option that is on, so a leftover format 1 would win over any other
    // format.
    for (int slot = 1; slot <= 10; ++slot) settings.options[slot] = 0;
    settings.options[format] = 1;
    if (pattern) settings.options[pattern] = 1;
    // Run takes a pointer to a non-const picture, so the const of the parameter has to be cast
    // away.
    return host_.Run("Save Picture", const_cast<CPicture*>(&picture), &result_, settings);
  }

  CFilterHost host_;
  testsupport::TempFolder folder_;
  std::string saved_;
  CPicture source_;
  CPicture result_;
};

TEST_F(Scallop, ListsItsFiveFilters) {
  const char* names[] = {"Save Picture", "Decrease Color Depth", "Orvex Dithering", "Linear Dithering",
                         "2x2 Matrix"};
  const FilterList& list = host_.List();
  ASSERT_EQ(list.count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(list.records[i].name, names[i]);
    EXPECT_STREQ(list.records[i].family, "Scallop");
  }
  const FilterRecord& save = list.records[0];
  // Slot 4 is not in the plug-in's table, so its record shows an empty name and the value -1.
  // Saving with it still works, as the GIF tests do by setting the option directly.
  EXPECT_STREQ(save.options[4].name, "");
  EXPECT_EQ(save.options[4].value, -1);
  EXPECT_EQ(save.options[7].value, 1);
  EXPECT_EQ(save.parameters[2].kind, 7);
  EXPECT_STREQ(save.helpPage, "plug-ins\\scallop\\savepicture.htm");
}

TEST_F(Scallop, DefaultsSaveANumberedBmpInThePicturesFolder) {
  FillFewColors(source_, 21, 9, 300);
  ASSERT_EQ(host_.Run("Save Picture", &source_, &result_), 1);
  EXPECT_TRUE(testsupport::SamePixels(source_, result_));
  // The default name "(none)", frame number 0 from pattern 7 and the extension of format 1 make
  // this file name.
  const std::string path = folder_.File("pictures/(none)0.Bmp");
  ASSERT_TRUE(std::filesystem::exists(path));
  ExpectSameAsImageMagick(source_, path);
}

TEST_F(Scallop, APreviewRunWritesNoFile) {
  FillFewColors(source_, 6, 4, 4);
  RunSettings preview;
  preview.runKind = kFilterRunPreview;
  // A preview answers success although it saves nothing, so the empty folder below is what proves
  // the point.
  ASSERT_EQ(host_.Run("Save Picture", &source_, &result_, preview), 1);
  EXPECT_TRUE(testsupport::SamePixels(source_, result_));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.File("pictures")));
}

TEST_F(Scallop, NamePatternsPlaceTheFrameNumber) {
  FillFewColors(source_, 8, 4, 4);
  const std::string base = folder_.File("pic");
  const std::vector<std::pair<int, std::string>> patterns = {
      {6, "pic.Tga"}, {7, "pic0.Tga"}, {8, "pic.0Tga"}, {9, "pic.Tga0"}, {10, "pic.Tga"}};
  for (const auto& [pattern, file] : patterns) {
    SCOPED_TRACE(file);
    // Patterns 6 and 10 give the same file name. Without removing the file first, the one left by
    // pattern 6 would let pattern 10 pass without writing.
    std::filesystem::remove(folder_.File(file));
    ASSERT_EQ(Save(base, 2, pattern, source_), 1);
    EXPECT_TRUE(std::filesystem::exists(folder_.File(file)));
  }
  // With no pattern chosen the plain form is used; with no format nothing is written.
  ASSERT_EQ(Save(base + "x", 2, 0, source_), 1);
  EXPECT_TRUE(std::filesystem::exists(folder_.File("picx.Tga")));
  // The pattern options are left at their defaults, so a save would have been numbered by pattern
  // 7; that is the name checked for below.
  RunSettings none{{{2, base + "y"}}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}};
  ASSERT_EQ(host_.Run("Save Picture", &source_, &result_, none), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("picy0.Bmp")));
  // A name of 255 characters plus the number and extension is built whole; the system refuses so long a
  // file name, and the run says so. One that fits with them is written in full.
  EXPECT_EQ(Save(std::string(255, 'n'), 1, 7, source_), 0);
  // With "0.Bmp" added the name has 254 characters, within the usual limit of 255; the name
  // refused above came to 260. Both are relative, so they go to the pictures folder.
  ASSERT_EQ(Save(std::string(249, 'm'), 1, 7, source_), 1);
  EXPECT_TRUE(std::filesystem::exists(folder_.File("pictures/" + std::string(249, 'm') + "0.Bmp")));
}

TEST_F(Scallop, EveryFormatOpensElsewhereWithTheSamePixels) {
  // At most 200 colours, so the reduction to 256 that the 8-bit formats go through has no reason
  // to change a pixel.
  FillFewColors(source_, 37, 23, 200);
  struct Case {
    int option;
    const char* file;
  };
  // Options 1 and 5 write the same file name, so the last case also replaces a file that already
  // exists.
  for (const Case& c : {Case{1, "f0.Bmp"}, Case{2, "f0.Tga"}, Case{3, "f0.Pcx"}, Case{4, "f0.Gif"}, Case{5, "f0.Bmp"}}) {
    SCOPED_TRACE(c.option);
    ASSERT_EQ(Save(folder_.File("f"), c.option, 7, source_), 1);
    ExpectSameAsImageMagick(source_, folder_.File(c.file));
    CPicture read;
    // Starts at 1 so that the formats without a reader of the suite's own here, options 1 and 4,
    // pass the check below on ImageMagick's word alone.
    int loaded = 1;
    if (c.option == 2) loaded = LoadTgaFile(folder_.File(c.file).c_str(), &read, nullptr);
    if (c.option == 3) loaded = LoadPcxFile(folder_.File(c.file).c_str(), &read, nullptr);
    if (c.option == 5) loaded = LoadBmpFile(folder_.File(c.file).c_str(), &read, nullptr);
    ASSERT_EQ(loaded, 1);
    if (c.option == 2 || c.option == 3 || c.option == 5) {
      EXPECT_TRUE(testsupport::SamePixels(source_, read));
    }
  }
  // The 8-bit BMP of a 5-pixel-wide picture pads its rows to 8 bytes.
  FillFewColors(source_, 5, 3, 3);
  ASSERT_EQ(Save(folder_.File("p"), 5, 7, source_), 1);
  // The 8-bit BMP has 1078 bytes of headers and palette, then 3 rows of 5 indexes and 3 padding
  // bytes: 1102 in all.
  EXPECT_EQ(std::filesystem::file_size(folder_.File("p0.Bmp")), 1078u + 8 * 3);
  ASSERT_EQ(Save(folder_.File("t"), 2, 7, source_), 1);
  const std::string tga = testsupport::ReadFileBytes(folder_.File("t0.Tga"));
  // The length is given explicitly because the expected bytes contain zeros, at which a plain
  // string literal would end.
  EXPECT_EQ(tga.substr(0, 12), std::string("\0\0\2\0\0\0\0\0\0\0\0\0", 12));
}

TEST_F(Scallop, GifAgreesWithGiftext) {
  FillFewColors(source_, 300, 200, 256);
  ASSERT_EQ(Save(folder_.File("g"), 4, 7, source_), 1);
  const std::string path = folder_.File("g0.Gif");
  ExpectSameAsImageMagick(source_, path);
  const std::string text = testsupport::ToolOutput("giftext -c " + testsupport::ShellQuote(path));
  EXPECT_NE(text.find("Screen Size - Width = 300, Height = 200"), std::string::npos) << text;
  EXPECT_NE(text.find("BitsPerPixel = 8"), std::string::npos) << text;
  EXPECT_NE(text.find("Image Size - Left = 0, Top = 0, Width = 300, Height = 200"), std::string::npos) << text;
  // The global colour map as giftext lists it ("  12: 25h 10h ffh") holds every colour of the picture, which
  // has no more than 256 and so keeps them all through the reduction.
  std::set<uint32_t> mapColors;
  int entries = 0;
  // Each ": " may introduce an entry. Text after it that isn't three hex numbers is skipped, and
  // the search ends at the graphics control section. If the heading is missing the loop does not
  // run, and the count of 256 below fails.
  for (size_t at = text.find("Global Color Map:"); at != std::string::npos;) {
    at = text.find(": ", at + 1);
    if (at == std::string::npos || at > text.find("GIF89 graphics control")) break;
    unsigned red = 0, green = 0, blue = 0;
    if (std::sscanf(text.c_str() + at + 2, "%xh %xh %xh", &red, &green, &blue) != 3) continue;
    mapColors.insert(red << 16 | green << 8 | blue);
    ++entries;
  }
  // Counts lines, not distinct colours: the table is written at its full size, and unused or
  // repeated entries count too.
  EXPECT_EQ(entries, 256);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const uint8_t* p = source_.GetRow(y) + 3 * x;
      // The key is built as red, green, blue from the picture's reversed bytes, to match the keys
      // collected from giftext.
      ASSERT_TRUE(mapColors.count(static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]))) << x << ", " << y;
    }
}

TEST_F(Scallop, GifOfOnePixelHoldsClearPixelAndEndCodes) {
  ASSERT_TRUE(source_.Create(1, 1));
  const uint8_t colour[3] = {10, 20, 30};
  source_.SetPixel(0, 0, colour);
  ASSERT_EQ(Save(folder_.File("one"), 4, 6, source_), 1);
  const std::string text = testsupport::ReadFileBytes(folder_.File("one.Gif"));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // Screen descriptor with signature 13, colour table 768, control extension 8, image descriptor
  // 10, minimum code size 1, sub-block length 1, its data 4, terminator 1 and trailer 1: 807
  // bytes.
  ASSERT_EQ(text.size(), 13u + 768 + 8 + 10 + 1 + 1 + 4 + 1 + 1);
  EXPECT_EQ(std::memcmp(bytes, "GIF89a\1\0\1\0\xF7\0\0", 13), 0);
  EXPECT_EQ(std::memcmp(bytes + 13, "\x1E\x14\x0A", 3), 0);  // entry 0: red, green, blue
  // Clear 256, the pixel's index 0 and end 257 in 9 bits each: 27 bits in one sub-block of 4 bytes.
  const size_t raster = 13 + 768 + 8 + 10;
  EXPECT_EQ(bytes[raster], 8);
  EXPECT_EQ(bytes[raster + 1], 4);
  EXPECT_EQ(bytes[raster + 2], 0x00);
  // The first code sits in the lowest bits, so the bytes are joined with the first one lowest. 00
  // 01 04 04 becomes 0x04040100, from which the three 9-bit codes are cut.
  const uint32_t codes = bytes[raster + 2] | bytes[raster + 3] << 8 | bytes[raster + 4] << 16 | bytes[raster + 5] << 24;
  EXPECT_EQ(codes & 0x1FF, 256u);
  EXPECT_EQ((codes >> 9) & 0x1FF, 0u);
  EXPECT_EQ((codes >> 18) & 0x1FF, 257u);
  EXPECT_EQ(bytes[raster + 6], 0);
  EXPECT_EQ(bytes[raster + 7], 0x3B);
}

// Noise fills the string table past 4096 codes, so the raster holds clear codes in the middle.
TEST_F(Scallop, GifOfNoiseRoundTripsThroughAFullTable) {
  ASSERT_TRUE(source_.Create(400, 300));
  uint32_t seed = 99;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      seed = seed * 1103515245u + 12345u;
      // The upper bits of the generator vary better than the lower ones. All three components
      // derive from this one byte, so there are at most 256 colours and the comparison can be
      // exact.
      const uint8_t c = static_cast<uint8_t>(seed >> 24);
      uint8_t* p = source_.GetRow(y) + 3 * x;
      p[0] = c;
      p[1] = static_cast<uint8_t>(c ^ 0x5A);
      p[2] = static_cast<uint8_t>(255 - c);
    }
  // An 8-bit raster has 3838 codes, 258 to 4095, to assign before a clear is due. Noise yields
  // short strings, so 120000 pixels use them up repeatedly.
  ASSERT_EQ(Save(folder_.File("n"), 4, 7, source_), 1);
  ExpectSameAsImageMagick(source_, folder_.File("n0.Gif"));
  EXPECT_EQ(testsupport::RunTool("giftext " + testsupport::ShellQuote(folder_.File("n0.Gif")) + " > /dev/null"), 0);
}

TEST_F(Scallop, FailedWritesAnswerFailureAndLeaveNoFile) {
  FillFewColors(source_, 16, 16, 16);
  const std::string missing = folder_.File("no/such/folder/x");
  for (int format = 1; format <= 5; ++format) EXPECT_EQ(Save(missing, format, 6, source_), 0) << format;
  const std::string locked = folder_.File("locked");
  std::filesystem::create_directory(locked);
  // Read and search permission without write: the folder exists, unlike the one above, but no file
  // can be created in it.
  chmod(locked.c_str(), 0500);
  if (access(locked.c_str(), W_OK) != 0) {  // a root run can write anywhere
    for (int format = 1; format <= 5; ++format) EXPECT_EQ(Save(locked + "/x", format, 6, source_), 0) << format;
    // Checks for leftovers of any name, so a temporary file would be noticed as well as a partial
    // target.
    EXPECT_TRUE(std::filesystem::is_empty(locked));
  }
  chmod(locked.c_str(), 0700);
  // A save that Step stops leaves no partial file.
  HostState::stopAt = 10;
  // With 40 rows the TGA writer reports progress at rows 0, 10, 20 and 30, so the stop comes after
  // rows have been collected but before the file is replaced.
  FillFewColors(source_, 16, 40, 16);
  EXPECT_EQ(Save(folder_.File("stopped"), 2, 6, source_), 0);
  // The stop setting is shared by all tests through HostState, so it has to be put back before the
  // next run.
  HostState::stopAt = -1;
  EXPECT_FALSE(std::filesystem::exists(folder_.File("stopped.Tga")));
}

TEST_F(Scallop, DitheringSwapsOnlyCloseNeighbours) {
  // Odd width, every colour close: even rows swap (0,1), (2,3); odd rows (1,2), (3,4).
  ASSERT_TRUE(source_.Create(5, 2));
  // Grey steps of 10 between neighbours, well under the default threshold of 64, so each pair
  // qualifies for a swap.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) std::fill(source_.GetRow(y) + 3 * x, source_.GetRow(y) + 3 * x + 3, static_cast<uint8_t>(10 * x));
  ASSERT_EQ(host_.Run("Linear Dithering", &source_, &result_), 1);
  // Five columns leave one pixel without a partner: the last one in the even row and the first one
  // in the odd row keep their values.
  const int even[5] = {10, 0, 30, 20, 40}, odd[5] = {0, 20, 10, 40, 30};
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(result_.GetRow(0)[3 * x], even[x]);
    EXPECT_EQ(result_.GetRow(1)[3 * x], odd[x]);
  }
  // Threshold 0 swaps only equal colours; factor 0 swaps a pixel with itself.
  FillFewColors(source_, 30, 20, 50);
  for (const char* filter : {"Linear Dithering", "2x2 Matrix", "Orvex Dithering"}) {
    SCOPED_TRACE(filter);
    // One set of values serves all three filters: parameter 2 is the threshold of Linear Dithering
    // and 2x2 Matrix but the factor of Orvex Dithering, whose threshold is parameter 3.
    ASSERT_EQ(host_.Run(filter, &source_, &result_, {{{2, "0"}, {3, "0"}}, {}}), 1);
    EXPECT_TRUE(testsupport::SamePixels(source_, result_));
  }
  // A threshold of 255 lets nearly any pair through, so the unchanged picture here is due to the
  // factor of 0.
  ASSERT_EQ(host_.Run("Orvex Dithering", &source_, &result_, {{{2, "0"}, {3, "255"}}, {}}), 1);
  EXPECT_TRUE(testsupport::SamePixels(source_, result_));
  // A stopped 2x2 Matrix answers 0; Linear Dithering still answers 1.
  HostState::stopAt = 10;
  EXPECT_EQ(host_.Run("2x2 Matrix", &source_, &result_), 0);
  EXPECT_EQ(host_.Run("Linear Dithering", &source_, &result_), 1);
  HostState::stopAt = -1;
}

TEST_F(Scallop, DecreaseColorDepthReducesToAtMostNColours) {
  FillFewColors(source_, 40, 30, 200);
  // Counts that are zero, negative or not a number leave the picture as it was, and the run still
  // answers success.
  for (const char* n : {"0", "-3", "nan"}) {
    ASSERT_EQ(host_.Run("Decrease Color Depth", &source_, &result_, {{{1, n}}, {}}), 1);
    EXPECT_TRUE(testsupport::SamePixels(source_, result_));
  }
  // Switches on all the dithering options together. Those passes swap existing pixels, so they
  // can't raise the number of colours above the 4 asked for.
  ASSERT_EQ(host_.Run("Decrease Color Depth", &source_, &result_, {{{1, "4"}}, {{3, 1}, {4, 1}, {5, 1}, {6, 1}}}), 1);
  std::set<uint32_t> colors;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t* p = result_.GetRow(y) + 3 * x;
      colors.insert(p[0] | p[1] << 8 | p[2] << 16);
    }
  EXPECT_LE(colors.size(), 4u);
  // The lower bound catches a result flattened to a single colour, which the upper bound alone
  // would accept.
  EXPECT_GE(colors.size(), 2u);
}

}  // namespace
