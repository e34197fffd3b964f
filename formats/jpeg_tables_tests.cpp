/*
 * Checks the quantisation tables, the forward and inverse transforms and the colour conversions
 * that the JPEG codec is built on. Results are held against three kinds of reference: values
 * worked out by hand, floating-point transforms written from their definitions, and the scalar
 * variants of the same routines. The exact transforms allow for rounding differences, whereas fast
 * and scalar routines must agree on every byte. Random inputs come from generators with fixed
 * seeds, so a failure can be repeated.
 */
#include "formats/jpeg_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "formats/graphics_exceptions.h"
#include "formats/jpeg_colour.h"
#include "formats/jpeg_dct.h"
#include "formats/jpeg_reader.h"

namespace {

// With the same step at all 64 positions the zig-zag order has no influence, and the dequantised
// value is simply coefficient x step.
JpegDecoderQuantTable FlatDecoderTable(uint16_t step) {
  uint16_t steps[64];
  for (auto& s : steps) s = step;
  JpegDecoderQuantTable table;
  table.SetValues(steps);
  return table;
}

// The T.81 A.3.3 transforms, straight from their definitions.
double C(int k) { return k == 0 ? 1.0 / std::sqrt(2.0) : 1.0; }
const double kPi = std::acos(-1.0);

// Takes dequantised coefficients in natural order, with x as the column and y as the row. The
// result has no level shift, so the caller adds 128. For a block with f[0] alone, the value is
// f[0] / 8 everywhere.
double ExactInverse(const double f[64], int x, int y) {
  double s = 0;
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u)
      s += C(u) * C(v) * f[8 * v + u] * std::cos((2 * x + 1) * u * kPi / 16) * std::cos((2 * y + 1) * v * kPi / 16);
  return s / 4;
}

// Subtracts 128 before transforming: a block filled with 255 gives 127 x 64 / 8 = 1016 at u = v =
// 0 and zero elsewhere, apart from floating-point error.
double ExactForward(const uint8_t samples[64], int u, int v) {
  double s = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      s += (samples[8 * y + x] - 128.0) * std::cos((2 * x + 1) * u * kPi / 16) * std::cos((2 * y + 1) * v * kPi / 16);
  return C(u) * C(v) * s / 4;
}

}  // namespace

TEST(JpegTablesTest, ZigzagTablesAreInversePermutations) {
  // One direction is enough: if the round trip returns all 64 values of k, no two of them can
  // share a natural index, so both tables are permutations.
  for (int k = 0; k < 64; ++k) EXPECT_EQ(kJpegZigzagOrder[kJpegNaturalOrder[k]], k);
  // These two positions are neighbours on the zig-zag path, 22 and 21, and a swap made in both
  // tables would still pass the loop above.
  EXPECT_EQ(kJpegZigzagOrder[8 * 5 + 1], 22);
  EXPECT_EQ(kJpegZigzagOrder[8 * 6 + 0], 21);
}

TEST(JpegTablesTest, WeightsAreTheFastTransformScaleFactors) {
  const auto& w = JpegDctWeights();
  EXPECT_DOUBLE_EQ(w[0], 0.125);
  EXPECT_NEAR(w[63], 1.6421338980680107, 1e-15);
}

TEST(JpegTablesTest, DequantisationLooksUpTheZigzagStepOfEachNaturalPosition) {
  uint16_t steps[64];
  // Step k + 1 makes each zig-zag position recognisable. Natural index 41 is position 22 and must
  // use step 23; natural index 48 is position 21 and must use step 22.
  for (int k = 0; k < 64; ++k) steps[k] = static_cast<uint16_t>(k + 1);
  JpegDecoderQuantTable table;
  table.SetValues(steps);
  const auto& w = JpegDctWeights();
  EXPECT_EQ(table.dequantise[8 * 5 + 1], static_cast<int32_t>(23 * w[41] * 4096));
  EXPECT_EQ(table.dequantise[8 * 6 + 0], static_cast<int32_t>(22 * w[48] * 4096));
  EXPECT_EQ(table.defined, 1);
}

TEST(JpegTablesTest, BadDecoderTablesAreRefused) {
  uint16_t steps[64];
  for (auto& s : steps) s = 1;
  steps[10] = 0;
  JpegDecoderQuantTable table;
  EXPECT_THROW(table.SetValues(steps), EJpegBadData);
  JpegReader reader;
  // The precision is tested before a byte is requested, so a reader without a stream will do.
  EXPECT_THROW(table.Read(reader, 1), EJpegBadData);  // 16-bit steps
  EXPECT_EQ(table.defined, 0);
}

TEST(JpegTablesTest, QualityScalesTheBaseTables) {
  JpegEncoderQuantTable table;
  table.SetQuality(50, kJpegLuminanceBase);
  // Quality 50 has a scale of exactly 1, so the base table comes back unchanged, only reordered.
  for (int k = 0; k < 64; ++k) EXPECT_EQ(table.values[k], kJpegLuminanceBase[kJpegNaturalOrder[k]]);
  table.SetQuality(75, kJpegLuminanceBase);
  // Quality 75 divides the base by 8 and truncates: 16, 11, 10, 16, 24, 40, 51, 61 become the
  // values listed.
  const int firstRow[8] = {2, 1, 1, 2, 3, 5, 6, 7};
  for (int u = 0; u < 8; ++u) EXPECT_EQ(table.values[kJpegZigzagOrder[u]], firstRow[u]) << u;
  table.SetQuality(100, kJpegChrominanceBase);
  for (uint16_t v : table.values) EXPECT_EQ(v, 1);
  table.SetQuality(1, kJpegLuminanceBase);
  // At quality 1 the scale is about 58.9, so even the smallest luminance base, 10, passes 255 and
  // is clamped.
  for (uint16_t v : table.values) EXPECT_EQ(v, 255);
  EXPECT_DOUBLE_EQ(table.divisors[0], 0.125 / 255);
  EXPECT_THROW(table.SetQuality(0, kJpegLuminanceBase), EJpegValueOutOfRange);
  EXPECT_THROW(table.SetQuality(101, kJpegLuminanceBase), EJpegValueOutOfRange);
}

TEST(JpegDctTest, DcOnlyBlockIsFlatAndRounded) {
  struct Case {
    int16_t c;
    uint16_t q;
  };
  // The pairs cover rounding and both clamps: 5 x 3 / 8 = 1.875 rounds to 2 and gives 130, 100 x
  // 16 / 8 = 200 is capped at 255, and -100 x 16 / 8 = -200 ends at 0.
  for (const Case& t : {Case{0, 1}, Case{5, 3}, Case{-7, 16}, Case{100, 16}, Case{-100, 16}, Case{3, 255}}) {
    int16_t coefficients[64] = {};
    coefficients[0] = t.c;
    uint8_t out[64];
    InverseDct(out, coefficients, FlatDecoderTable(t.q));
    // floor(x + 0.5) rounds halves upwards for negative values too, where std::round would go away
    // from zero.
    const int expected = std::clamp(static_cast<int>(std::floor(t.c * t.q / 8.0 + 0.5)) + 128, 0, 255);
    for (uint8_t v : out) ASSERT_EQ(v, expected) << t.c << " x " << t.q;
  }
}

TEST(JpegDctTest, OneHorizontalFrequencyGivesARowRamp) {
  int16_t coefficients[64] = {};
  coefficients[1] = 50;
  uint8_t out[64];
  InverseDct(out, coefficients, FlatDecoderTable(1));
  // The ramp is 128 + 50 / (4 sqrt(2)) x cos((2x + 1) pi / 16), rounded. At x = 0 that is 128 +
  // 8.67, hence 137. Index 1 is a horizontal frequency in row-major order, so all eight rows are
  // alike.
  const uint8_t ramp[8] = {137, 135, 133, 130, 126, 123, 121, 119};
  for (int row = 0; row < 8; ++row)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out[8 * row + x], ramp[x]);
}

TEST(JpegDctTest, InverseStaysWithinTwoOfTheExactTransform) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> dc(-60, 60), ac(-12, 12);
  const JpegDecoderQuantTable table = FlatDecoderTable(2);
  for (int n = 0; n < 200; ++n) {
    int16_t coefficients[64] = {};
    double f[64] = {};
    coefficients[0] = static_cast<int16_t>(dc(random));
    for (int i = 1; i < 64; ++i)
      if (random() % 3 == 0) coefficients[i] = static_cast<int16_t>(ac(random) / (1 + i / 8));
    // The factor 2.0 is the flat table's step, as the exact transform expects dequantised input.
    for (int i = 0; i < 64; ++i) f[i] = coefficients[i] * 2.0;
    uint8_t out[64];
    InverseDct(out, coefficients, table);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const double exact = std::clamp(std::round(ExactInverse(f, x, y) + 128), 0.0, 255.0);
        ASSERT_LE(std::abs(out[8 * y + x] - exact), 2) << n;
      }
  }
}

TEST(JpegDctTest, ForwardRoundsTheExactTransformOverTheStep) {
  std::mt19937 random(11);
  JpegEncoderQuantTable table;
  table.SetQuality(75, kJpegLuminanceBase);
  for (int n = 0; n < 50; ++n) {
    uint8_t samples[64];
    for (auto& s : samples) s = static_cast<uint8_t>(random());
    int16_t out[64];
    ForwardDct(samples, table, out);
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        const double q = ExactForward(samples, u, v) / table.values[kJpegZigzagOrder[8 * v + u]];
        // Close to a half, tiny floating-point differences decide the direction of rounding, so
        // such values are not compared.
        if (std::abs(std::abs(q - std::trunc(q)) - 0.5) < 1e-6) continue;  // a tie either way
        ASSERT_EQ(out[8 * v + u], static_cast<int>(std::lround(q))) << n << ' ' << u << ' ' << v;
      }
  }
}

TEST(JpegColourTest, GreyStaysGreyAndChannelsClamp) {
  for (int g = 0; g < 256; ++g) {
    ASSERT_EQ(RgbToY(g, g, g), g);
    ASSERT_EQ(RgbToCb(g, g, g), 128);
    ASSERT_EQ(RgbToCr(g, g, g), 128);
    ASSERT_EQ(YCbCrToRed(g, 128, 128), g);
    ASSERT_EQ(YCbCrToGreen(g, 128, 128), g);
    ASSERT_EQ(YCbCrToBlue(g, 128, 128), g);
  }
  EXPECT_EQ(YCbCrToRed(255, 128, 255), 255);
  EXPECT_EQ(YCbCrToBlue(0, 0, 128), 0);
  EXPECT_EQ(RgbToY(0x1FF, 0, 0), RgbToY(0xFF, 0, 0));  // only the low 8 bits count
  // Pure red survives the round trip within a step or two.
  const int y = RgbToY(255, 0, 0), cb = RgbToCb(255, 0, 0), cr = RgbToCr(255, 0, 0);
  EXPECT_GE(YCbCrToRed(y, cb, cr), 253);
  EXPECT_LE(YCbCrToGreen(y, cb, cr), 2);
  EXPECT_LE(YCbCrToBlue(y, cb, cr), 2);
}

TEST(JpegDctTest, FastPathGivesTheSamplesOfThePortableOne) {
  std::mt19937 random(3);
  JpegDecoderQuantTable table;
  uint16_t steps[64];
  for (int n = 0; n < 2000; ++n) {
    for (auto& s : steps) s = static_cast<uint16_t>(1 + random() % (n % 2 ? 255 : 8));
    table.SetValues(steps);
    int16_t coefficients[64] = {};
    // Every third block spans -32767 to 32767, where intermediate sums can exceed their range; the
    // other blocks stay within 300 either way.
    const int spread = n % 3 == 0 ? 32767 : 300;  // extreme values wrap the same way on both paths
    for (int i = 0; i < 64; ++i)
      if (random() % (1 + i / 4) == 0) coefficients[i] = static_cast<int16_t>(static_cast<int>(random() % (2 * spread + 1)) - spread);
    uint8_t fast[64], portable[64];
    InverseDct(fast, coefficients, table);
    InverseDctScalar(portable, 8, coefficients, table);
    ASSERT_TRUE(std::equal(fast, fast + 64, portable)) << n;
  }
}

TEST(JpegDctTest, FastForwardPathGivesTheCoefficientsOfThePortableOne) {
  std::mt19937 random(5);
  for (int quality : {1, 10, 50, 75, 90, 100}) {
    JpegEncoderQuantTable table;
    // Odd qualities, 1 and 75, take the chrominance base and the even ones the luminance base, so
    // both are covered without doubling the runs.
    table.SetQuality(quality, quality % 2 ? kJpegChrominanceBase : kJpegLuminanceBase);
    for (int n = 0; n < 500; ++n) {
      uint8_t samples[64];
      // Noise, flat blocks, extremes and hard edges, where rounding ties and large values show.
      for (int i = 0; i < 64; ++i) {
        switch (n % 4) {
          case 0: samples[i] = static_cast<uint8_t>(random()); break;
          case 1: samples[i] = static_cast<uint8_t>(n * 7); break;
          // A checkerboard of 0 and 255, with the strongest change between neighbours in both
          // directions.
          case 2: samples[i] = (i / 8 + i % 8) % 2 ? 255 : 0; break;
          // Only n with remainder 3 modulo 4 arrives here, so n % 8 is 3 or 7 and the vertical
          // edge falls after that many white columns.
          default: samples[i] = static_cast<uint8_t>(i % 8 < n % 8 ? 255 : 0);
        }
      }
      int16_t fast[64], portable[64];
      ForwardDct(samples, table, fast);
      ForwardDctScalar(samples, table, portable);
      ASSERT_TRUE(std::equal(fast, fast + 64, portable)) << quality << ' ' << n;
    }
  }
}

TEST(JpegColourTest, FastLineSplitMatchesThePortableOne) {
  std::mt19937 random(9);
  // The widths lie just below, at and above 16, plus longer lines with and without a remainder.
  for (uint32_t width : {1u, 15u, 16u, 17u, 48u, 131u}) {
    std::vector<uint8_t> bgr(3 * width);
    for (auto& byte : bgr) byte = static_cast<uint8_t>(random());
    if (width == 48) std::fill(bgr.begin(), bgr.begin() + 24, 255);  // extremes: white, then black
    if (width == 48) std::fill(bgr.begin() + 24, bgr.begin() + 48, 0);
    // One buffer holds the three output planes back to back, so a single comparison covers them
    // all.
    std::vector<uint8_t> fast(3 * width), portable(3 * width);
    JpegSplitLine(bgr.data(), fast.data(), fast.data() + width, fast.data() + 2 * width, width);
    JpegSplitLineScalar(bgr.data(), portable.data(), portable.data() + width, portable.data() + 2 * width, width);
    ASSERT_EQ(fast, portable) << width;
  }
  // Every value of each channel alone, the others at both ends.
  std::vector<uint8_t> bgr;
  // Gives 256 x 2 x 3 = 1536 pixels, converted below as one line.
  for (int v = 0; v < 256; ++v)
    for (int other : {0, 255})
      for (int channel = 0; channel < 3; ++channel)
        for (int c = 0; c < 3; ++c) bgr.push_back(static_cast<uint8_t>(c == channel ? v : other));
  const uint32_t width = static_cast<uint32_t>(bgr.size() / 3);
  std::vector<uint8_t> fast(3 * width), portable(3 * width);
  JpegSplitLine(bgr.data(), fast.data(), fast.data() + width, fast.data() + 2 * width, width);
  JpegSplitLineScalar(bgr.data(), portable.data(), portable.data() + width, portable.data() + 2 * width, width);
  EXPECT_EQ(fast, portable);
}

TEST(JpegColourTest, FastLineConversionMatchesThePortableOne) {
  std::mt19937 random(5);
  // The repeat count says how many neighbouring pixels share one chroma sample.
  for (uint32_t repeat : {1u, 2u, 3u}) {
    for (uint32_t width : {1u, 15u, 16u, 33u, 130u}) {
      std::vector<uint8_t> y(width), cb(width), cr(width);
      for (uint32_t i = 0; i < width; ++i) {
        y[i] = static_cast<uint8_t>(random());
        cb[i] = static_cast<uint8_t>(random());
        cr[i] = static_cast<uint8_t>(random());
      }
      std::vector<uint8_t> fast(3 * width), portable(3 * width);
      JpegConvertLine(fast.data(), y.data(), cb.data(), cr.data(), width, repeat);
      JpegConvertLineScalar(portable.data(), y.data(), cb.data(), cr.data(), width, repeat);
      ASSERT_EQ(fast, portable) << repeat << ' ' << width;
      // Checks the last pixel of the scalar line against the per-pixel functions, so that the two
      // line routines cannot agree on a wrong answer there. With width 130 and repeat 3, pixel 129
      // uses chroma sample 43.
      const uint32_t x = width - 1, j = x / repeat;
      EXPECT_EQ(portable[3 * x], YCbCrToBlue(y[x], cb[j], cr[j]));
      EXPECT_EQ(portable[3 * x + 1], YCbCrToGreen(y[x], cb[j], cr[j]));
      EXPECT_EQ(portable[3 * x + 2], YCbCrToRed(y[x], cb[j], cr[j]));
    }
  }
}
