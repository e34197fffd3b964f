// Fixed-point conversions between R, G, B and Y, Cb, Cr (factor 4096).
#pragma once

#include <cstdint>

inline uint8_t JpegClampSample(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The chroma terms that YCbCrToRed/Green/Blue add to (or take from) Y; the reader computes them once per
// chroma sample.
inline int JpegRedTerm(int cr) { return (5742 * (cr - 128) + 2048) >> 12; }
inline int JpegGreenTerm(int cb, int cr) { return (1409 * (cb - 128) + 2925 * (cr - 128) + 2048) >> 12; }
inline int JpegBlueTerm(int cb) { return (7258 * (cb - 128) + 2048) >> 12; }

inline uint8_t YCbCrToRed(int y, int /*cb*/, int cr) { return JpegClampSample(y + JpegRedTerm(cr)); }
inline uint8_t YCbCrToGreen(int y, int cb, int cr) { return JpegClampSample(y - JpegGreenTerm(cb, cr)); }
inline uint8_t YCbCrToBlue(int y, int cb, int /*cr*/) { return JpegClampSample(y + JpegBlueTerm(cb)); }

inline uint8_t RgbToY(int r, int g, int b) {
  return JpegClampSample((1224 * (r & 0xFF) + 2404 * (g & 0xFF) + 466 * (b & 0xFF) + 2048) >> 12);
}
inline uint8_t RgbToCb(int r, int g, int b) {
  return JpegClampSample((-690 * (r & 0xFF) - 1357 * (g & 0xFF) + 2048 * (b & 0xFF) + 2048 * 257) >> 12);
}
inline uint8_t RgbToCr(int r, int g, int b) {
  return JpegClampSample((2048 * (r & 0xFF) - 1714 * (g & 0xFF) - 333 * (b & 0xFF) + 2048 * 257) >> 12);
}

// Converts one line to blue, green, red pixels: `y` holds `width` samples, `cb` and `cr` one sample per
// `repeat` pixels (1..4). Uses vector instructions where the processor has them, with identical results.
void JpegConvertLine(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t width,
                     uint32_t repeat);
// The portable form of JpegConvertLine.
void JpegConvertLineScalar(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t width,
                           uint32_t repeat);

// Splits one line of blue, green, red pixels into its Y, Cb and Cr samples (RgbToY and its siblings). Uses
// vector instructions where the processor has them, with identical results.
void JpegSplitLine(const uint8_t* bgr, uint8_t* y, uint8_t* cb, uint8_t* cr, uint32_t width);
// The portable form of JpegSplitLine.
void JpegSplitLineScalar(const uint8_t* bgr, uint8_t* y, uint8_t* cb, uint8_t* cr, uint32_t width);
