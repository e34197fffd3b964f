// Coefficient orders, transform weights and quantisation tables shared by the JPEG reader and writer.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

class JpegReader;

// Zig-zag position to natural index (row-major, 8 * row + column).
extern const int32_t kJpegNaturalOrder[64];
// Natural index to zig-zag position.
extern const int32_t kJpegZigzagOrder[64];

// The luminance and chrominance base quantisation tables, natural order.
extern const int32_t kJpegLuminanceBase[64];
extern const int32_t kJpegChrominanceBase[64];

// Output scale factors of the fast transforms, natural order: w(u, v) = 1 / (8 s(u) s(v)) with s(0) = 1 and
// s(k) = sqrt(2) cos(k pi / 16).
const std::array<double, 64>& JpegDctWeights();

// A quantisation table as a DQT segment defines it, with its merged dequantisation factors.
class JpegDecoderQuantTable {
 public:
  JpegDecoderQuantTable();

  // Reads the 64 steps of a DQT entry of the given precision (only 8-bit steps are read).
  void Read(JpegReader& reader, unsigned precision);
  // Takes 64 steps in zig-zag order (none may be 0) and builds the dequantisation table.
  void SetValues(const uint16_t steps[64]);
  // Writes the steps as 8 lines of 8 values, in stored order.
  void Print(std::ostream& out) const;

  uint16_t values[64];     // zig-zag order, as stored in the file
  int32_t dequantise[64];  // natural order: step x weight x 4096
  int32_t defined = 0;
};

// A quantisation table of the writer: steps 1..255 and the divisors that fold the transform weights in.
class JpegEncoderQuantTable {
 public:
  JpegEncoderQuantTable();

  // Fills the steps from a base table (natural order) scaled for quality 1..100, then the divisors.
  void SetQuality(int quality, const int32_t base[64]);
  void BuildDivisors();

  uint16_t values[64];  // zig-zag order
  double divisors[64];  // natural order: weight / step
};
