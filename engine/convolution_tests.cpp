/*
 * Checks the convolution on pictures small enough to work out by hand, then on a large one split
 * between threads, and last against ImageMagick. A typical test builds a source and a separate
 * destination, sets a kernel, filters, and compares pixels with calculated values. Three rules
 * recur: a divisor of 0 means the weights that fell on the picture, another divisor counts cells
 * outside as white, and results are truncated.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/convolution.h"
#include "engine/paint_test_support.h"
#include "testsupport/outside_tools.h"
#include "testsupport/row_bands_fixtures.h"
#include "testsupport/temp_folder.h"

using namespace painttest;

namespace {

// A 3 x 3 picture of greys 10, 20, ... 90 row by row.
std::unique_ptr<CPicture> NineGreys() {
  auto picture = MakePicture(3, 3);
  // Index i runs row by row, so i = 5 lands on column 2, row 1 with grey 60.
  for (int i = 0; i < 9; ++i) PutPixel(*picture, i % 3, i / 3, Grey(static_cast<uint8_t>(10 * (i + 1))));
  return picture;
}

// Runs a 1 x 1 kernel over a single pixel, so the result is value x weight / divide + offset
// before it is clamped or wrapped to a byte. The red channel is read back, so the flags must
// include kWriteRed.
int FilterOnePixel(uint8_t value, double weight, int offset, double divide, uint32_t flags) {
  auto source = MakePicture(1, 1, Grey(value));
  auto destination = MakePicture(1, 1);
  CConvolutionMatrix matrix;
  matrix.Set(1, 1, &weight, offset, divide);
  // This has to follow Set, which puts the flags back to 7 and would drop the wrap flag.
  matrix.SetFlags(flags);
  EXPECT_EQ(matrix.Apply(source.get(), destination.get(), nullptr), 1);
  return PixelAt(*destination, 0, 0)[2];
}

TEST(ConvolutionTest, OnesAverageTheNeighboursThatLieOnThePicture) {
  auto source = NineGreys();
  const double ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  CConvolutionMatrix matrix;
  matrix.Set(3, 3, ones, 0, 0.0);
  auto destination = MakePicture(3, 3);
  ASSERT_EQ(matrix.Apply(source.get(), destination.get(), nullptr), 1);
  EXPECT_EQ(PixelAt(*destination, 1, 1), Grey(50));  // 450 / 9
  EXPECT_EQ(PixelAt(*destination, 0, 0), Grey(30));  // (10 + 20 + 40 + 50) / 4
  EXPECT_EQ(PixelAt(*destination, 2, 2), Grey(70));  // (50 + 60 + 80 + 90) / 4
  EXPECT_EQ(PixelAt(*destination, 1, 0), Grey((10 + 20 + 30 + 40 + 50 + 60) / 6));

  // With a fixed divisor the outside counts as white.
  matrix.Set(3, 3, ones, 0, 9.0);
  ASSERT_EQ(matrix.Apply(source.get(), destination.get(), nullptr), 1);
  // Four cells lie on the picture and give 120, the five outside give 255 each: 1395 / 9 = 155.
  EXPECT_EQ(PixelAt(*destination, 0, 0), Grey((120 + 5 * 255) / 9));

  // One pixel at a time gives the same values and leaves the others alone.
  matrix.Set(3, 3, ones, 0, 0.0);
  auto single = MakePicture(3, 3);
  matrix.ApplyAt(source.get(), single.get(), 0, 0);
  // (5, 5) is off the 3 x 3 picture, so this call must write nothing.
  matrix.ApplyAt(source.get(), single.get(), 5, 5);
  EXPECT_EQ(PixelAt(*single, 0, 0), Grey(30));
  EXPECT_EQ(PixelAt(*single, 1, 1), PixelAt(*MakePicture(3, 3), 1, 1));
}

TEST(ConvolutionTest, WrappingAndClamping) {
  struct Case {
    uint8_t value;
    double weight;
    int offset;
    uint32_t flags;
    int expected;
  };
  // Flags 15 add wrapping to the three channels: -1 becomes 255 and 300 becomes 300 - 256 = 44.
  // The fraction is dropped before the wrap, so -0.5 gives 0 and not 255. Flags 7 clamp, and
  // 254.99 gives 254 where rounding would give 255.
  const Case cases[] = {
      {0, 1.0, -1, 15, 255}, {0, 1.0, 256, 15, 0},  {0, 1.0, 300, 15, 44}, {1, -0.5, 0, 15, 0},
      {0, 1.0, -5, 7, 0},    {1, 255.9, 0, 7, 255}, {1, 256.0, 0, 7, 255}, {1, 254.99, 0, 7, 254},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterOnePixel(c.value, c.weight, c.offset, 1.0, c.flags), c.expected)
        << c.value << " x " << c.weight << " + " << c.offset << " flags " << c.flags;
}

TEST(ConvolutionTest, ChannelsWithoutTheirFlagKeepTheDestination) {
  auto source = MakePicture(2, 2, {10, 20, 30});
  auto destination = MakePicture(2, 2, {1, 2, 3});
  const double one = 1.0;
  CConvolutionMatrix matrix;
  matrix.Set(1, 1, &one, 0, 0.0);
  matrix.SetFlags(CConvolutionMatrix::kWriteRed);
  ASSERT_EQ(matrix.Apply(source.get(), destination.get(), nullptr), 1);
  EXPECT_EQ(PixelAt(*destination, 1, 1), (Bgr{1, 2, 30}));
}

TEST(ConvolutionTest, KernelIsACorrelationNotMirrored) {
  auto source = MakePicture(5, 1);
  PutPixel(*source, 2, 0, Grey(200));
  const double kernel[3] = {0.25, 0.5, 0.0};
  CConvolutionMatrix matrix;
  matrix.Set(3, 1, kernel, 0, 1.0);
  auto destination = MakePicture(5, 1);
  // Columns 1 to 3 are filtered, and their windows stay on the picture. Column 3 has the bright
  // pixel under the left weight, 200 x 0.25 = 50, and column 1 has it under the right one, 0; a
  // mirrored kernel would exchange the two.
  ASSERT_EQ(matrix.ApplyRect(source.get(), destination.get(), 1, 0, 4, 1, nullptr), 1);
  EXPECT_EQ(PixelAt(*destination, 1, 0), Grey(0));
  EXPECT_EQ(PixelAt(*destination, 2, 0), Grey(100));
  EXPECT_EQ(PixelAt(*destination, 3, 0), Grey(50));
  EXPECT_EQ(PixelAt(*destination, 0, 0), Grey(0));  // outside the rectangle
}

TEST(ConvolutionTest, StopLeavesTheRowsAlreadyFiltered) {
  auto source = MakePicture(3, 25, Grey(100));
  auto destination = MakePicture(3, 25);
  const double one = 1.0;
  CConvolutionMatrix matrix;
  matrix.Set(1, 1, &one, 0, 0.0);
  // A static can be used by a lambda without a capture. It is zeroed in a separate statement
  // because its initialisation runs only once per process.
  static int steps;
  steps = 0;
  ProgressOps progress = {[](int, int) {}, [](int) { return ++steps < 2 ? 1 : 0; }, [](const char*, const char*) {}};
  EXPECT_EQ(matrix.Apply(source.get(), destination.get(), &progress), 0);
  EXPECT_EQ(PixelAt(*destination, 0, 9), Grey(100));
  EXPECT_EQ(PixelAt(*destination, 0, 10), Grey(0));
}

TEST(ConvolutionTest, SplitRowsFilterAsOneThreadAndStopTogether) {
  CPicture picture;
  ASSERT_TRUE(testsupport::FillSplitPicture(picture));
  const double sharpen[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
  CConvolutionMatrix matrix;
  matrix.Set(3, 3, sharpen, 7, 0.0);
  const auto filter = [&](CPicture& p, const ProgressOps* progress, int top) {
    CPicture source;
    // The window reads neighbours of the pixel being written, so the source must be a copy;
    // otherwise later pixels would see values already filtered.
    source.Copy(&p);
    return matrix.ApplyRect(&source, &p, 12, top, 1725, 1037, progress);
  };
  // From row 0 the window hangs over the top edge, where the weights left add up to 9 - 5 = 4;
  // from row 13 the row above exists.
  for (int top : {0, 13})
    EXPECT_TRUE(testsupport::SameOnEveryThreadCount(picture, [&](CPicture& p) { filter(p, nullptr, top); })) << top;
  EXPECT_TRUE(testsupport::StopsOnEveryThread(picture, [&](CPicture& p, const ProgressOps* progress) {
    return filter(p, progress, 0);
  }));
}

TEST(ConvolutionTest, ApplyConvolutionIdentityAndUnsetKernel) {
  auto picture = MakeNoisePicture(9, 7, 4);
  const auto before = AllPixels(*picture);
  const double identity[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  // The centre cell is on the picture for every pixel, so the divisor is 1 at the edges too.
  EXPECT_EQ(ApplyConvolution(picture.get(), 3, 3, identity), 1);
  EXPECT_EQ(AllPixels(*picture), before);

  // A kernel that cannot be set changes nothing and reports the failure.
  EXPECT_EQ(ApplyConvolution(picture.get(), 0, 3, identity), 0);
  EXPECT_EQ(ApplyConvolution(picture.get(), 3, 3, nullptr), 0);
  EXPECT_EQ(AllPixels(*picture), before);
  CConvolutionMatrix empty;
  auto destination = MakePicture(9, 7);
  EXPECT_EQ(empty.Apply(picture.get(), destination.get(), nullptr), 0);
}

// Reads a binary 8-bit PPM as ImageMagick writes it.
std::unique_ptr<CPicture> ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels; skipping more could swallow
  // pixel data.
  in.get();
  if (magic != "P6" || maxValue != 255) return nullptr;
  auto picture = MakePicture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      char rgb[3];
      in.read(rgb, 3);
      PutPixel(*picture, x, y,
               {static_cast<uint8_t>(rgb[2]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[0])});
    }
  // A file that ends early leaves the stream failed, and the half-read picture is dropped.
  return in ? std::move(picture) : nullptr;
}

// ImageMagick's correlation of the same kernel agrees on every pixel whose window lies on the picture,
// within its rounding (it rounds where this engine truncates).
TEST(ConvolutionTest, AgreesWithImageMagickInside) {
  testsupport::TempFolder folder;
  const std::string input = folder.File("in.ppm");
  const std::string output = folder.File("out.ppm");
  ASSERT_EQ(testsupport::RunTool("convert -seed 7 -size 48x32 plasma:red-blue -depth 8 " + input), 0);
  ASSERT_EQ(
      testsupport::RunTool("convert " + input +
                           " -morphology Correlate '3x3: 0.05,0.1,0.0 0.2,0.3,0.05 0.0,0.1,0.2' -depth 8 " + output),
      0);
  auto picture = ReadPpm(input);
  auto expected = ReadPpm(output);
  ASSERT_TRUE(picture && expected);
  // The weights add up to 1, matching the divisor below, and are not symmetric, so a mirrored
  // kernel would show.
  const double kernel[9] = {0.05, 0.1, 0.0, 0.2, 0.3, 0.05, 0.0, 0.1, 0.2};
  CConvolutionMatrix matrix;
  matrix.Set(3, 3, kernel, 0, 1.0);
  auto result = MakePicture(48, 32);
  ASSERT_EQ(matrix.Apply(picture.get(), result.get(), nullptr), 1);
  // The border is left out: with a divisor other than 0 this engine counts cells outside as white.
  for (int y = 1; y < 31; ++y)
    for (int x = 1; x < 47; ++x)
      for (int c = 0; c < 3; ++c) {
        const int ours = PixelAt(*result, x, y)[c];
        const int theirs = PixelAt(*expected, x, y)[c];
        ASSERT_LE(std::abs(theirs - ours), 1) << x << "," << y << " channel " << c;
      }
}

}  // namespace
