/*
 * Checks nearest-neighbour scaling and the interpolating resize against small results worked out
 * by hand, against a plain reference version of the pass, and against each other by turning
 * pictures about the diagonal. Further tests cover the alpha plane, refused sizes, sizes where
 * float rounding drifts, cancelling through the step callback, and work split among threads. The
 * random tests use fixed seeds, so each run draws the same sizes. Tests that watch progress share
 * the static state of Recorder and must reset it before each recorded call.
 */
#include "picture/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "picture/picture.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/row_bands_fixtures.h"

namespace {

// A failed ASSERT returns only from the function it stands in, so after a failure here the calling
// test goes on.
void Fill(CPicture& picture, int width, int height, bool alpha) {
  ASSERT_TRUE(testsupport::FillPattern(picture, width, height, alpha));
}

// One row of grey values.
void FillRow(CPicture& picture, const std::vector<uint8_t>& values) {
  ASSERT_EQ(picture.Create(static_cast<int>(values.size()), 1), 1);
  // All three channels get the same value, so whichever channel Row reads gives back the list.
  for (size_t x = 0; x < values.size(); ++x) std::fill_n(picture.GetRow(0) + 3 * x, 3, values[x]);
}

// Reads row 0 only, one channel per pixel; further rows need their own check.
std::vector<int> Row(const CPicture& picture, int channel = 0) {
  std::vector<int> values;
  for (int x = 0; x < picture.GetWidth(); ++x) values.push_back(picture.GetRow(0)[3 * x + channel]);
  return values;
}

using testsupport::SamePixels;

// The picture turned about its main diagonal.
void Transpose(const CPicture& source, CPicture& target) {
  // Width and height change places, and pixel (x, y) goes to (y, x), so turning a picture twice
  // gives the original back.
  ASSERT_EQ(target.Create(source.GetHeight(), source.GetWidth()), 1);
  if (source.HasAlpha()) target.CreateAlpha();
  for (int y = 0; y < source.GetHeight(); ++y)
    for (int x = 0; x < source.GetWidth(); ++x) {
      std::copy_n(source.GetRow(y) + 3 * x, 3, target.GetRow(x) + 3 * y);
      if (source.HasAlpha()) target.GetAlphaRow(x)[y] = source.GetAlphaRow(y)[x];
    }
}

// Progress callbacks that note each text and step and can ask for a stop. They take no context
// argument, so what they record has to be static; without Reset, a call would add to the entries
// of the one before.
struct Recorder {
  static inline std::vector<std::string> texts;
  static inline std::vector<int> steps;
  static inline int stopAt = -1;
  static void Reset(int stop = -1) {
    texts.clear();
    steps.clear();
    stopAt = stop;
  }
  static constexpr ProgressOps kOps = {
      [](int, int) {},
      [](int position) {
        steps.push_back(position);
        // Returning 0 asks the pass to stop. The default stopAt of -1 matches no line, since lines
        // count from 0.
        return position == stopAt ? 0 : 1;
      },
      [](const char* text, const char*) { texts.push_back(text); }};
};

TEST(ResampleTest, ShrinkAveragesTruncatedWindows) {
  CPicture picture;
  // The step is 10 / 4 = 2.5, so windows start at 0, 2.5, 5 and 7.5 truncated and share source
  // pixels 2 and 7. The last one sums 70 + 80 + 91 = 241, and the integer quotient by 3 is 80.
  FillRow(picture, {0, 10, 20, 30, 40, 50, 60, 70, 80, 91});
  ASSERT_EQ(ResizePicture(&picture, 4, 1, nullptr), 1);
  // Windows {0,1,2}, {2,3,4}, {5,6,7}, {7,8,9}.
  EXPECT_EQ(Row(picture), (std::vector<int>{10, 30, 60, 80}));
}

TEST(ResampleTest, EnlargeBlendsSegments) {
  CPicture two;
  FillRow(two, {0, 255});
  ASSERT_EQ(ResizePicture(&two, 5, 1, nullptr), 1);
  // Two source pixels make one segment over 0..4 with a slope of 255 / 4 = 63.75, so the blends
  // 63.75, 127.5 and 191.25 are cut to 63, 127 and 191.
  EXPECT_EQ(Row(two), (std::vector<int>{0, 63, 127, 191, 255}));
  CPicture four;
  FillRow(four, {0, 30, 60, 90});
  ASSERT_EQ(ResizePicture(&four, 10, 1, nullptr), 1);
  // Source pixels land at 0, 3 and 6; the last segment covers 6..9 and ends on the last source pixel.
  EXPECT_EQ(Row(four), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  CPicture one;
  FillRow(one, {77});
  // A single pixel has no neighbour to blend with, so both passes take their repeating branch.
  // Byte 6 of row 1 is the first channel of the third pixel.
  ASSERT_EQ(ResizePicture(&one, 3, 2, nullptr), 1);
  EXPECT_EQ(Row(one), (std::vector<int>{77, 77, 77}));
  EXPECT_EQ(one.GetRow(1)[6], 77);
}

// The two passes run through different kernels but must follow the same rules. Narrowing or
// widening the turned picture and turning it back therefore has to equal the vertical pass on the
// original, alpha included.
TEST(ResampleTest, VerticalPassMatchesTheHorizontalPassTransposed) {
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    const int width = 1 + static_cast<int>(random() % 700);  // wider than one column block
    // At least two rows, so the branch that repeats a single line is not taken in this test.
    const int height = 2 + static_cast<int>(random() % 40);
    const int newHeight = 1 + static_cast<int>(random() % 90);
    CPicture picture, turned, expected;
    Fill(picture, width, height, true);
    Transpose(picture, turned);
    ASSERT_EQ(ResizeWidthWithAlpha(&turned, newHeight, nullptr), 1);
    Transpose(turned, expected);
    ASSERT_EQ(ResizeHeightWithAlpha(&picture, newHeight, nullptr), 1);
    EXPECT_TRUE(SamePixels(picture, expected)) << width << "x" << height << " -> " << newHeight;
  }
}

// The pass written plainly from its rules, one line of grey values, for comparing the table-driven passes.
std::vector<int> ReferenceLine(const std::vector<int>& line, int newSize) {
  const int oldSize = static_cast<int>(line.size());
  // No byte can equal -1, so a destination pixel the rules leave unwritten would show up in the
  // comparison.
  std::vector<int> out(static_cast<size_t>(newSize), -1);
  if (oldSize > newSize) {
    const float step = static_cast<float>(oldSize) / static_cast<float>(newSize);
    float pos = 0;
    for (int d = 0; d < newSize; ++d) {
      const int a = std::min(static_cast<int>(pos), oldSize - 1);
      const float e = static_cast<float>(a) + step;
      int sum = 0, count = 0;
      // The count == 0 test makes every window hold at least its first pixel, which also keeps the
      // division below from dividing by zero.
      for (int k = a; (count == 0 || static_cast<float>(k) < e) && k < oldSize; ++k, ++count) sum += line[k];
      out[d] = sum / count;
      pos = pos + step;
    }
  } else {
    const float step = static_cast<float>(newSize) / static_cast<float>(oldSize - 1);
    float pos = 0;
    for (int s = 0; s + 1 < oldSize; ++s) {
      const int a = static_cast<int>(pos);
      pos = pos + step;
      int b = static_cast<int>(pos);
      // There are oldSize - 1 segments, so s + 2 == oldSize marks the last one, which is stretched
      // to the final destination pixel.
      if (b >= newSize || s + 2 == oldSize) b = newSize - 1;
      const float slope = static_cast<float>(line[s + 1] - line[s]) / static_cast<float>(b - a);
      // The loop includes b, and the next segment starts again at that same pixel, so the later
      // segment's value stays. MakeEnlargeTable gets the same result by overwriting its entries.
      for (int d = a; d <= b; ++d) out[d] = static_cast<int>(static_cast<float>(line[s]) + static_cast<float>(d - a) * slope);
    }
  }
  return out;
}

TEST(ResampleTest, PassesFollowTheRunningPositionRules) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    // The reference divides by oldSize - 1 when it does not shrink, so lines start at two pixels.
    const int oldSize = 2 + static_cast<int>(random() % 300);
    const int newSize = 1 + static_cast<int>(random() % 600);
    std::vector<uint8_t> values(static_cast<size_t>(oldSize));
    for (auto& v : values) v = static_cast<uint8_t>(random());
    CPicture picture;
    FillRow(picture, values);
    // ResizeWidth runs its pass even when the size does not change, unlike ResizePicture, so a
    // draw of equal sizes is compared with the reference too.
    ASSERT_EQ(ResizeWidth(&picture, newSize, nullptr), 1);
    EXPECT_EQ(Row(picture), ReferenceLine(std::vector<int>(values.begin(), values.end()), newSize))
        << oldSize << " -> " << newSize;
  }
}

TEST(ResampleTest, DriftingSizesStayInsideAndWriteEveryPixel) {
  // Pairs whose single-precision running sums drift past the line's end.
  for (const auto& [from, to] : {std::pair{435, 434}, {2179, 31179}, {30518, 31534}, {30861, 30711}}) {
    CPicture row, column, scaled;
    // Averages and blends of 255 alone give 255 again, so any other value means a pixel was left
    // unwritten or read from outside the line.
    FillRow(row, std::vector<uint8_t>(static_cast<size_t>(from), 255));
    ASSERT_EQ(row.CreateAlpha(), 1);
    // This must come before the resize, which changes row itself.
    ASSERT_EQ(ScalePictureWithAlphaInto(&scaled, &row, to, 1, nullptr), 1);
    ASSERT_EQ(ResizePictureWithAlpha(&row, to, 1, nullptr), 1);
    for (const CPicture* p : {&row, &scaled})
      for (int x = 0; x < to; ++x) ASSERT_EQ(p->GetRow(0)[3 * x + 2], 255) << from << " -> " << to << " at " << x;
    ASSERT_EQ(column.Create(1, from), 1);
    std::fill_n(column.GetBits(), column.GetStride() * static_cast<size_t>(from), uint8_t{255});
    ASSERT_EQ(ResizePicture(&column, 1, to, nullptr), 1);
    // Scales the resized column back to its first height and to two pixels wide, so one check
    // covers both vertical routes; byte 4 is the middle channel of the second pixel.
    ASSERT_EQ(ScalePicture(&column, 2, from, nullptr), 1);
    for (int y = 0; y < from; ++y) ASSERT_EQ(column.GetRow(y)[4], 255) << from << " -> " << to << " at " << y;
  }
}

TEST(ResampleTest, NearestNeighbourTakesTruncatedRunningPositions) {
  CPicture picture, scaled;
  FillRow(picture, {0, 10, 20, 30, 40});
  ASSERT_EQ(ScalePictureInto(&scaled, &picture, 3, 1, nullptr), 1);
  EXPECT_EQ(Row(scaled), (std::vector<int>{0, 10, 30}));  // positions 0, 1.67, 3.33
  ASSERT_EQ(ScalePictureInto(&scaled, &picture, 8, 2, nullptr), 1);
  // The step is 5 / 8 = 0.625, so the positions 0, 0.625, 1.25, 1.875, 2.5, 3.125, 3.75 and 4.375
  // truncate to 0, 0, 1, 1, 2, 3, 3 and 4.
  EXPECT_EQ(Row(scaled), (std::vector<int>{0, 0, 10, 10, 20, 30, 30, 40}));
  EXPECT_FALSE(scaled.HasAlpha());
}

TEST(ResampleTest, AlphaFormsAndColourFormsKeepOrDropThePlane) {
  CPicture picture, scaled;
  Fill(picture, 6, 4, true);
  picture.SetFormatName("PNG");
  ASSERT_EQ(ScalePictureWithAlphaInto(&scaled, &picture, 3, 2, nullptr), 1);
  ASSERT_TRUE(scaled.HasAlpha());
  // Both steps are 2, so destination column 2 of row 1 comes from source column 4 of row 2.
  EXPECT_EQ(scaled.GetAlphaRow(1)[2], picture.GetAlphaRow(2)[4]);
  EXPECT_EQ(scaled.GetFormatName(), "PNG");
  CPicture colourOnly;
  colourOnly.Copy(&picture);
  ASSERT_EQ(ResizePicture(&colourOnly, 6, 3, nullptr), 1);
  EXPECT_FALSE(colourOnly.HasAlpha());
  CPicture same;
  same.Copy(&picture);
  ASSERT_EQ(ResizePicture(&same, 6, 4, nullptr), 1);  // nothing to do: the plane stays
  EXPECT_TRUE(SamePixels(same, picture));
  CPicture opaque;
  Fill(opaque, 5, 5, false);
  ASSERT_EQ(ResizePictureWithAlpha(&opaque, 9, 2, nullptr), 1);
  ASSERT_EQ(ScalePictureWithAlpha(&opaque, 3, 3, nullptr), 1);
  EXPECT_FALSE(opaque.HasAlpha());
  // The height step is 4 / 3, so the first window reaches to 1.33 and holds rows 0 and 1. Their
  // alpha values 5 and 4 average to 4 after truncation.
  ASSERT_EQ(ResizePictureWithAlpha(&picture, 12, 3, nullptr), 1);
  ASSERT_TRUE(picture.HasAlpha());
  EXPECT_EQ(picture.GetAlphaRow(0)[11], ((5 ^ 0) + (5 ^ 1)) / 2);  // rows 0 and 1 averaged, last column kept
}

TEST(ResampleTest, CancelRestoresThePictureExactly) {
  CPicture picture, original;
  Fill(picture, 40, 30, true);
  original.Copy(&picture);
  // Growing and shrinking take different routes; a stop in the first or the second pass restores all.
  for (const auto& [width, height, stop] : {std::tuple{25, 90, 20}, {20, 10, 20}, {80, 60, 35}, {5, 45, 40}}) {
    // The vertical pass comes first and asks at columns 0, 10, 20 and 30 of the 40, so a stop at
    // 20 falls there. Stops at 35 and 40 can only be met by the rows of the horizontal pass; 35 is
    // asked because enlarging steps by five.
    Recorder::Reset(stop);
    EXPECT_EQ(ResizePictureWithAlpha(&picture, width, height, &Recorder::kOps), 0);
    // The passes work on a separate picture that is taken over only on success, so the same
    // picture can serve every round.
    EXPECT_TRUE(SamePixels(picture, original)) << width << "x" << height;
    EXPECT_EQ(Recorder::texts.front(), "Computing extrapolations...");
  }
  Recorder::Reset(20);
  EXPECT_EQ(ResizePictureWithAlpha(&picture, 25, 90, &Recorder::kOps), 0);
  EXPECT_EQ(Recorder::steps, (std::vector<int>{0, 10, 20}));
  Recorder::Reset(10);
  CPicture scaled;
  EXPECT_EQ(ScalePicture(&picture, 10, 60, &Recorder::kOps), 0);
  EXPECT_TRUE(SamePixels(picture, original));
  EXPECT_EQ(Recorder::texts, (std::vector<std::string>{"Scaling picture"}));
}

TEST(ResampleTest, StoppedVerticalPassHasFinishedTheColumnsBeforeTheStop) {
  CPicture picture, whole;
  Fill(picture, 600, 8, false);
  whole.Copy(&picture);
  ASSERT_EQ(ResizeHeight(&whole, 3, nullptr), 1);
  // Column 500 lies in the second block of 480 columns. The first block is complete by then, and
  // the second is cut to columns 480..499 and still worked before the pass returns 0.
  Recorder::Reset(500);
  EXPECT_EQ(ResizeHeight(&picture, 3, &Recorder::kOps), 0);
  EXPECT_EQ(Recorder::steps.back(), 500);
  for (int y = 0; y < 3; ++y) {
    EXPECT_TRUE(std::equal(picture.GetRow(y), picture.GetRow(y) + 3 * 500, whole.GetRow(y)));
    // The in-place pass re-creates the picture at the new height, so columns from the stop onwards
    // hold cleared pixels and not the old ones.
    EXPECT_EQ(picture.GetRow(y)[3 * 500], 0);
  }
  Recorder::Reset();
  CPicture wide;
  Fill(wide, 4, 12, false);
  ASSERT_EQ(ResizeWidth(&wide, 9, &Recorder::kOps), 1);
  EXPECT_EQ(Recorder::steps, (std::vector<int>{0, 5, 10}));  // enlarging rows: every fifth line
}

TEST(ResampleTest, RefusedSizesChangeNothing) {
  CPicture picture, original, target;
  Fill(picture, 4, 4, false);
  original.Copy(&picture);
  EXPECT_EQ(ResizePicture(&picture, 0, 4, nullptr), 0);
  // The other side is valid here: one side out of range is enough for a refusal, and it comes
  // before any pixel is touched.
  EXPECT_EQ(ScalePicture(&picture, 4, 32001, nullptr), 0);
  EXPECT_TRUE(SamePixels(picture, original));
  CPicture empty;
  EXPECT_EQ(ScalePictureInto(&target, &empty, 2, 2, nullptr), 0);
  ASSERT_EQ(ScalePictureInto(&target, &picture, 4, 4, nullptr), 1);  // same size: a copy
  EXPECT_TRUE(SamePixels(target, picture));
}

// The routes divide their work differently: scaling and the horizontal pass share out rows, while
// the vertical pass shares out the windows or segments of each column block. Neither the pixels
// nor a stop may depend on that division.
TEST(ResampleTest, SplitRowsResampleAsOneThreadAndStopTogether) {
  CPicture picture;
  ASSERT_TRUE(testsupport::FillSplitPicture(picture, true));
  for (const auto& size : {std::pair{1900, 1150}, {300, 200}, {2000, 300}, {400, 1200}}) {
    const int width = size.first, height = size.second;
    EXPECT_TRUE(testsupport::SameOnEveryThreadCount(picture, [&](CPicture& p) {
      ResizePictureWithAlpha(&p, width, height, nullptr);
    })) << width << "x" << height;
    EXPECT_TRUE(testsupport::SameOnEveryThreadCount(picture, [&](CPicture& p) {
      ScalePictureWithAlpha(&p, width, height, nullptr);
    })) << width << "x" << height;
  }
  EXPECT_TRUE(testsupport::StopsOnEveryThread(picture, [](CPicture& p, const ProgressOps* progress) {
    return ScalePicture(&p, 1400, 840, progress);
  }));
  EXPECT_TRUE(testsupport::StopsOnEveryThread(picture, [](CPicture& p, const ProgressOps* progress) {
    return ResizePicture(&p, 1400, 420, progress);
  }));
}

// Enlarging, neighbouring segments meet on one destination row, which takes the later segment's first
// colour (its source row exactly). Rows 31, 0, 31, 0, ... seven rows apart: a segment from 0 to 31 would
// end on 30 (31 / 7 x 7 in floats falls short), so a thread that wrote its band's last row after the next
// band's thread had begun would leave 30 there.
TEST(ResampleTest, RowsWhereSplitSegmentsMeetTakeTheLaterSegment) {
  CPicture picture;
  // The width is exactly one column block, and 2001 rows give 2000 segments. Enlarged to 14000
  // rows the step is exactly 7, so segment s starts on row 7 * s.
  ASSERT_TRUE(picture.Create(480, 2001));
  for (int y = 0; y < 2001; ++y) std::fill_n(picture.GetRow(y), 3 * 480, static_cast<uint8_t>(y % 2 ? 0 : 31));
  platform::SetRowBandThreads(8);
  const int done = ResizeHeight(&picture, 7 * 2000, nullptr);
  // The thread count is set back before the result is asserted, because a failed ASSERT leaves the
  // test at once and would carry the eight threads into later tests.
  platform::SetRowBandThreads(0);
  ASSERT_EQ(done, 1);
  ASSERT_EQ(picture.GetHeight(), 7 * 2000);
  // The last source row, 2000, starts no segment and lands on row 13999, so the loop ends with
  // segment 1999.
  for (int s = 0; s < 2000; ++s) {
    const uint8_t* row = picture.GetRow(7 * s);
    ASSERT_TRUE(std::all_of(row, row + 3 * 480, [s](uint8_t v) { return v == (s % 2 ? 0 : 31); })) << "row " << 7 * s;
  }
}

}  // namespace
