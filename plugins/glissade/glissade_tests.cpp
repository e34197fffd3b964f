// Glissade's filters driven through the built plug-in as the host runs them, with the blurs judged
// against ImageMagick's convolution with the same kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picture/bmp_writer.h"
#include "picture/picture.h"
#include "plugins/frame/filter_host_harness.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"

namespace {

using filterhost::CFilterHost;
using filterhost::HostState;
using filterhost::RunSettings;

// Smooth shapes with noise on top, so that blurs and edges have something to work on.
void FillPhoto(CPicture& picture, int width, int height) {
  ASSERT_TRUE(picture.Create(width, height));
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) % 41) - 20;
      uint8_t* p = picture.GetRow(y) + 3 * x;
      p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp((x / 8 + y / 8) % 2 * 180 + 30 + noise, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
    }
}

class Glissade : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host_.Open(GLISSADE_PLUGIN)) << host_.Error(); }

  // The largest difference of any channel between our result and a picture ImageMagick made, over the
  // pixels at least `margin` from every border.
  int InteriorDifference(const CPicture& ours, const testsupport::RgbImage& theirs, int margin) {
    EXPECT_EQ(theirs.width, ours.GetWidth());
    EXPECT_EQ(theirs.height, ours.GetHeight());
    if (theirs.width != ours.GetWidth() || theirs.height != ours.GetHeight()) return 256;
    int worst = 0;
    for (int y = margin; y < ours.GetHeight() - margin; ++y)
      for (int x = margin; x < ours.GetWidth() - margin; ++x) {
        const uint8_t* p = ours.GetRow(y) + 3 * x;
        const uint8_t* q = theirs.Pixel(x, y);
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[2 - c] - q[c]));
      }
    return worst;
  }

  // ImageMagick's convolution of the source with a kernel given as "WxH+X+Y:weights", normalised.
  testsupport::RgbImage ImageMagickConvolve(const CPicture& source, const std::string& kernel,
                                            const std::string& method = "Convolve") {
    const std::string in = folder_.File("in.bmp"), out = folder_.File("out.bmp");
    EXPECT_EQ(WriteBmpFile(in, &source, nullptr), 1);
    EXPECT_EQ(testsupport::RunTool("convert " + testsupport::ShellQuote(in) + " -define convolve:scale=! -morphology " +
                                   method + " " + testsupport::ShellQuote(kernel) + " -type TrueColor BMP3:" +
                                   testsupport::ShellQuote(out)),
              0);
    return testsupport::DecodeWithImageMagick(out);
  }

  static std::string Box(int size) {
    std::string text = std::to_string(size) + "x" + std::to_string(size) + ":";
    for (int i = 0; i < size * size; ++i) text += i ? ",1" : "1";
    return text;
  }

  CFilterHost host_;
  testsupport::TempFolder folder_;
  CPicture source_;
  CPicture result_;
};

TEST_F(Glissade, ListsItsTenFiltersInOrder) {
  const char* names[] = {"Antialiasing", "Over Sampling", "Adaptive Blur", "Speed Blur",  "Gaussian Blur",
                         "Scale Picture", "Trace Edges",  "Edge Enhance",  "Radial Blur", "Alpha Blur"};
  const FilterList& list = host_.List();
  ASSERT_EQ(list.count, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_STREQ(list.records[i].name, names[i]);
    EXPECT_STREQ(list.records[i].family, "Glissade");
    EXPECT_EQ(list.records[i].index, i);
  }
  EXPECT_STREQ(list.records[5].helpPage, "plug-ins\\glissade\\scalepicture.htm");
  EXPECT_EQ(list.records[5].helpTopic, 8);
  EXPECT_EQ(list.records[5].parameters[1].kind, 5);
  EXPECT_STREQ(list.records[5].parameters[6].value, "0 0 0");
  EXPECT_EQ(list.records[7].options[8].group, 5);
  EXPECT_STREQ(list.records[9].parameters[1].value, "(none)");
}

// Parameters that leave nothing to do, including ones that would divide by zero or reach no finite size.
TEST_F(Glissade, ParametersThatDoNothingAnswerSuccess) {
  struct Case {
    const char* filter;
    RunSettings settings;
  };
  const std::vector<Case> cases = {
      {"Speed Blur", {{{1, "0"}}, {}}},
      {"Speed Blur", {{{3, "nan"}}, {}}},
      {"Gaussian Blur", {{{3, "0"}}, {}}},
      {"Gaussian Blur", {{{1, "0"}}, {}}},
      {"Gaussian Blur", {{{3, "1"}}, {}}},
      {"Adaptive Blur", {{{1, "256"}}, {}}},
      {"Adaptive Blur", {{}, {{1, 0}, {2, 0}, {3, 0}}}},
      {"Trace Edges", {{{2, "0"}}, {}}},
      {"Trace Edges", {{{2, "inf"}}, {}}},
      {"Edge Enhance", {{}, {{1, 0}, {2, 0}, {3, 0}}}},
      {"Antialiasing", {{{3, "0"}}, {}}},
      {"Antialiasing", {{{1, "300"}}, {}}},
      {"Over Sampling", {{{1, "0"}}, {}}},
      {"Over Sampling", {{{1, "-2"}}, {}}},
      {"Over Sampling", {{{1, "nan"}}, {}}},
      {"Over Sampling", {{{1, "inf"}}, {}}},
      {"Over Sampling", {{{1, "1e30"}}, {}}},
      {"Over Sampling", {{{1, "0.001"}}, {}}},
      {"Scale Picture", {{{1, "0"}}, {}}},
      {"Scale Picture", {{{2, "0"}}, {}}},
      {"Scale Picture", {{{1, "nan"}}, {}}},
      {"Scale Picture", {{{3, "1e30"}}, {{1, 0}, {2, 1}}}},
      {"Scale Picture", {{{3, "700"}}, {{1, 0}, {2, 1}}}},
      {"Alpha Blur", {{{2, "-5"}}, {}}},
      {"Radial Blur", {{{5, "-5"}}, {}}},
      {"Radial Blur", {{{5, "0"}}, {}}},
  };
  FillPhoto(source_, 64, 48);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(host_.Run(c.filter, &source_, &result_, c.settings), 1);
    EXPECT_TRUE(testsupport::SamePixels(source_, result_));
  }
}

// The in-place box rule one pixel at a time, rows from the top, each from the left: a pixel becomes the
// mean of the box reaching `reach(x, y)` pixels on each side, over the picture as it holds at that moment.
template <typename Reach>
void BlurInPlace(CPicture& picture, Reach reach) {
  const int width = picture.GetWidth(), height = picture.GetHeight();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int r = reach(x, y);
      const int x0 = std::max(0, x - r), x1 = std::min(x + r, width - 1);
      const int y0 = std::max(0, y - r), y1 = std::min(y + r, height - 1);
      int sums[3] = {0, 0, 0};
      for (int v = y0; v <= y1; ++v)
        for (int u = x0; u <= x1; ++u)
          for (int c = 0; c < 3; ++c) sums[c] += picture.GetRow(v)[3 * u + c];
      const int count = (x1 - x0 + 1) * (y1 - y0 + 1);
      for (int c = 0; c < 3; ++c) picture.GetRow(y)[3 * x + c] = static_cast<uint8_t>(sums[c] / count);
    }
}

TEST_F(Glissade, GaussianBlurAveragesInPlace) {
  FillPhoto(source_, 80, 60);
  struct Case {
    const char* passes;
    int radius;
  } cases[] = {{"1", 3}, {"1", 5}, {"2", 3}, {"-2", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    ASSERT_EQ(host_.Run("Gaussian Blur", &source_, &result_, {{{1, c.passes}, {3, std::to_string(c.radius)}}, {}}), 1);
    CPicture expected;
    expected.Copy(&source_);
    for (int pass = 0; pass < std::abs(std::atoi(c.passes)); ++pass)
      BlurInPlace(expected, [&](int, int) { return c.radius / 2; });
    EXPECT_TRUE(testsupport::SamePixels(result_, expected));
  }
}

TEST_F(Glissade, SpeedBlurAlongTheRowMatchesImageMagick) {
  FillPhoto(source_, 60, 40);
  // Angle 0, Distance 3: the pixel twice and the five to its right, over seven.
  ASSERT_EQ(host_.Run("Speed Blur", &source_, &result_, {{{1, "3"}, {3, "0"}}, {}}), 1);
  EXPECT_LE(InteriorDifference(result_, ImageMagickConvolve(source_, "6x1+0+0:2,1,1,1,1,1", "Correlate"), 6), 1);
}

TEST_F(Glissade, AlphaAndRadialBlursUseBoxesOfMaxPassesInPlace) {
  FillPhoto(source_, 70, 50);
  CPicture white;
  ASSERT_TRUE(white.Create(7, 5));
  for (int y = 0; y < 5; ++y) std::fill(white.GetRow(y), white.GetRow(y) + 21, uint8_t{255});
  const std::string alphaPath = folder_.File("white.bmp");
  ASSERT_EQ(WriteBmpFile(alphaPath, &white, nullptr), 1);
  // A white alpha picture and Max Passes 5: boxes of 5 pixels (x - 2 .. x + 2).
  ASSERT_EQ(host_.Run("Alpha Blur", &source_, &result_, {{{1, alphaPath}, {2, "5"}}, {}}), 1);
  CPicture expected;
  expected.Copy(&source_);
  BlurInPlace(expected, [](int, int) { return 2; });
  EXPECT_TRUE(testsupport::SamePixels(result_, expected));

  // A black alpha picture leaves the picture as it is.
  for (int y = 0; y < 5; ++y) std::fill(white.GetRow(y), white.GetRow(y) + 21, uint8_t{0});
  ASSERT_EQ(WriteBmpFile(alphaPath, &white, nullptr), 1);
  ASSERT_EQ(host_.Run("Alpha Blur", &source_, &result_, {{{1, alphaPath}, {2, "5"}}, {}}), 1);
  EXPECT_TRUE(testsupport::SamePixels(source_, result_));

  // Radial Blur with equal radii has no ramp and no fault: unchanged within the radius around the centre,
  // boxes of Max Passes pixels beyond it.
  ASSERT_EQ(host_.Run("Radial Blur", &source_, &result_, {{{1, "0"}, {2, "0"}, {3, "4"}, {4, "4"}, {5, "5"}}, {}}), 1);
  expected.Copy(&source_);
  BlurInPlace(expected, [](int x, int y) { return x * x + y * y <= 16 ? 0 : 2; });
  EXPECT_TRUE(testsupport::SamePixels(result_, expected));
}

TEST_F(Glissade, EdgeFiltersHonourTheirOptions) {
  FillPhoto(source_, 40, 30);
  // Only red changes when only "Red" is on.
  ASSERT_EQ(host_.Run("Edge Enhance", &source_, &result_, {{}, {{2, 0}, {3, 0}}}), 1);
  bool redChanged = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t* p = result_.GetRow(y) + 3 * x;
      const uint8_t* q = source_.GetRow(y) + 3 * x;
      ASSERT_EQ(p[0], q[0]);
      ASSERT_EQ(p[1], q[1]);
      redChanged |= p[2] != q[2];
    }
  EXPECT_TRUE(redChanged);

  // A flat picture traces to black; with a bias of 128 and wrapping, the "Huge" enhance of 200 (sum
  // 33 - 16 - 16 = 1 times 200) gives 328, which wraps to 72.
  CPicture flat;
  ASSERT_TRUE(flat.Create(12, 12));
  for (int y = 0; y < 12; ++y) std::fill(flat.GetRow(y), flat.GetRow(y) + 36, uint8_t{200});
  ASSERT_EQ(host_.Run("Trace Edges", &flat, &result_), 1);
  EXPECT_EQ(result_.GetRow(6)[18], 0);
  ASSERT_EQ(host_.Run("Edge Enhance", &flat, &result_, {{{3, "128"}}, {{4, 1}, {6, 0}, {8, 1}}}), 1);
  EXPECT_EQ(result_.GetRow(6)[18], 72);
}

TEST_F(Glissade, AntialiasingKeepsTheRectangleBorder) {
  FillPhoto(source_, 30, 20);
  ASSERT_EQ(host_.Run("Antialiasing", &source_, &result_, {{{1, "0"}}, {{3, 0}, {4, 1}}}), 1);
  EXPECT_FALSE(testsupport::SamePixels(source_, result_));
  for (int x = 0; x < 30; ++x) {
    EXPECT_EQ(std::memcmp(result_.GetRow(0) + 3 * x, source_.GetRow(0) + 3 * x, 3), 0);
    EXPECT_EQ(std::memcmp(result_.GetRow(19) + 3 * x, source_.GetRow(19) + 3 * x, 3), 0);
  }
  for (int y = 0; y < 20; ++y) EXPECT_EQ(std::memcmp(result_.GetRow(y), source_.GetRow(y), 3), 0);
}

TEST_F(Glissade, ScalePictureDrawsAHalfSizeCopy) {
  FillPhoto(source_, 640, 480);
  ASSERT_EQ(host_.Run("Scale Picture", &source_, &result_, {{}, {{4, 0}}}), 1);
  const uint8_t black[3] = {0, 0, 0};
  EXPECT_EQ(std::memcmp(result_.GetRow(0), black, 3), 0);
  EXPECT_EQ(std::memcmp(result_.GetRow(479) + 3 * 639, black, 3), 0);
  EXPECT_EQ(std::memcmp(result_.GetRow(119) + 3 * 300, black, 3), 0);
  // Nearest neighbour at half size: pixel (160 + i, 120 + j) is source pixel (2i, 2j).
  EXPECT_EQ(std::memcmp(result_.GetRow(120 + 10) + 3 * (160 + 30), source_.GetRow(20) + 3 * 60, 3), 0);
  CPicture mirrored;
  ASSERT_EQ(host_.Run("Scale Picture", &source_, &mirrored, {{{1, "-320"}}, {{4, 0}}}), 1);
  for (int x = 0; x < 320; x += 37)
    EXPECT_EQ(std::memcmp(mirrored.GetRow(200) + 3 * (160 + x), result_.GetRow(200) + 3 * (160 + 319 - x), 3), 0);
}

TEST_F(Glissade, OverSamplingWithoutDirectionsOnlySmooths) {
  FillPhoto(source_, 30, 20);
  ASSERT_EQ(host_.Run("Over Sampling", &source_, &result_, {{{3, "1"}}, {{1, 0}, {2, 0}}}), 1);
  // One 3 x 3 box over nine, then a resize to the same size that changes nothing.
  const auto box = ImageMagickConvolve(source_, Box(3));
  EXPECT_LE(InteriorDifference(result_, box, 1), 1);
  ASSERT_EQ(host_.Run("Over Sampling", &source_, &result_), 1);
  EXPECT_EQ(result_.GetWidth(), 30);
}

TEST_F(Glissade, StepStopsALongBlur) {
  FillPhoto(source_, 30, 30);
  HostState::stopAt = 20;
  EXPECT_EQ(host_.Run("Gaussian Blur", &source_, &result_), 0);
  EXPECT_EQ(host_.Run("Speed Blur", &source_, &result_), 0);
  HostState::stopAt = -1;
}

}  // namespace
