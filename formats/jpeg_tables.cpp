/*
 * Builds the tables that combine quantisation steps with the scale factors of the fast transforms,
 * so that one factor per coefficient does both jobs. Steps are kept in zig-zag order as in the
 * file, while factors and weights are in natural order; the two order tables translate between
 * them. A decoder table is filled through Read or SetValues and an encoder table through
 * SetQuality, which ends by calling BuildDivisors.
 */
#include "formats/jpeg_tables.h"

#include <cmath>
#include <ostream>

#include "formats/jpeg_reader.h"

// Entry 2 is 8, for example: the third coefficient in the file belongs to row 1, column 0.
// kJpegZigzagOrder must remain the exact inverse, so its entry 8 is 2.
const int32_t kJpegNaturalOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

const int32_t kJpegZigzagOrder[64] = {
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42, 3,  8,  12, 17, 25, 30,
    41, 43, 9,  11, 18, 24, 31, 40, 44, 53, 10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38,
    46, 51, 55, 60, 21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63};

const int32_t kJpegLuminanceBase[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

const int32_t kJpegChrominanceBase[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

const std::array<double, 64>& JpegDctWeights() {
  // Computed on the first call and kept for the life of the program, so callers may hold on to the
  // reference.
  static const std::array<double, 64> weights = [] {
    const double pi = std::acos(-1.0);
    double s[8];
    s[0] = 1.0;
    for (int k = 1; k < 8; ++k) s[k] = std::sqrt(2.0) * std::cos(k * pi / 16.0);
    std::array<double, 64> w{};
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) w[8 * v + u] = 1.0 / (8.0 * s[u] * s[v]);
    return w;
  }();
  return weights;
}

JpegDecoderQuantTable::JpegDecoderQuantTable() {
  for (int i = 0; i < 64; ++i) {
    values[i] = 0;
    dequantise[i] = 0;
  }
}

void JpegDecoderQuantTable::Read(JpegReader& reader, unsigned precision) {
  if (precision != 0) throw EJpegBadData();
  // Collected in a local array first, so a zero step leaves the table's previous contents
  // untouched.
  uint16_t steps[64];
  for (int k = 0; k < 64; ++k) {
    steps[k] = reader.ReadByte();
    if (steps[k] == 0) throw EJpegBadData();
  }
  SetValues(steps);
}

void JpegDecoderQuantTable::SetValues(const uint16_t steps[64]) {
  const auto& w = JpegDctWeights();
  for (int k = 0; k < 64; ++k) {
    if (steps[k] == 0) throw EJpegBadData();
    values[k] = steps[k];
  }
  for (int i = 0; i < 64; ++i)
    dequantise[i] = static_cast<int32_t>(std::trunc(values[kJpegZigzagOrder[i]] * w[i] * 4096.0));
  // Set last, so a fresh table whose steps are rejected stays marked as undefined.
  defined = 1;
}

void JpegDecoderQuantTable::Print(std::ostream& out) const {
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) out << (column ? " " : "    ") << values[8 * row + column];
    out << '\n';
  }
}

JpegEncoderQuantTable::JpegEncoderQuantTable() {
  for (int i = 0; i < 64; ++i) {
    values[i] = 0;
    divisors[i] = 0.0;
  }
}

void JpegEncoderQuantTable::SetQuality(int quality, const int32_t base[64]) {
  if (quality < 1 || quality > 100) throw EJpegValueOutOfRange();
  // The exponent is 6 - 0.12 x quality: 50 gives a scale of 1, 75 gives 1/8 and 100 gives 1/64.
  const double scale = std::pow(2.0, 0.02 * (300 - 6 * quality));
  for (int k = 0; k < 64; ++k) {
    double v = std::trunc(base[kJpegNaturalOrder[k]] * scale);
    // The lower limit keeps BuildDivisors from dividing by zero, and the upper one keeps each step
    // within a byte.
    if (v < 1.0) v = 1.0;
    if (v > 255.0) v = 255.0;
    values[k] = static_cast<uint16_t>(v);
  }
  BuildDivisors();
}

void JpegEncoderQuantTable::BuildDivisors() {
  const auto& w = JpegDctWeights();
  // Needs nonzero steps. A step of 16 at position 0 gives 0.125 / 16 = 0.0078125.
  for (int i = 0; i < 64; ++i) divisors[i] = w[i] / values[kJpegZigzagOrder[i]];
}
