// The integer inverse DCT of the JPEG reader and the floating-point forward DCT of the writer.
#pragma once

#include <cstddef>
#include <cstdint>

class JpegDecoderQuantTable;
class JpegEncoderQuantTable;

// Rotation constants of the inverse transform: trunc(64 cos(pi/8)), trunc(64 cos(pi/4)), trunc(64 cos(3pi/8)).
inline constexpr int32_t kJpegIdctC1 = 59;
inline constexpr int32_t kJpegIdctC2 = 45;
inline constexpr int32_t kJpegIdctC3 = 24;

// Dequantises 64 coefficients (natural order) and writes the 8 x 8 samples (0..255) row by row, rows
// `stride` bytes apart.
void InverseDct(uint8_t* destination, ptrdiff_t stride, const int16_t coefficients[64],
                const JpegDecoderQuantTable& table);
// The portable form of InverseDct; InverseDct uses vector instructions where the processor has them, with
// identical results.
void InverseDctScalar(uint8_t* destination, ptrdiff_t stride, const int16_t coefficients[64],
                      const JpegDecoderQuantTable& table);
inline void InverseDct(uint8_t destination[64], const int16_t coefficients[64],
                       const JpegDecoderQuantTable& table) {
  InverseDct(destination, 8, coefficients, table);
}

// Level-shifts, transforms and quantises 64 samples (row-major) into 64 coefficients in natural order. Uses
// vector instructions where the processor has them, with results identical to ForwardDctScalar.
void ForwardDct(const uint8_t samples[64], const JpegEncoderQuantTable& table, int16_t destination[64]);
void ForwardDctScalar(const uint8_t samples[64], const JpegEncoderQuantTable& table, int16_t destination[64]);
