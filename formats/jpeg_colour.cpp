/*
 * Converts picture lines between separate Y, Cb and Cr samples and packed pixels stored blue,
 * green, red. JpegConvertLine makes pixels and JpegSplitLine takes them apart. On x86-64 with AVX2
 * each first handles whole groups of 16 pixels with vector code, then passes the rest of the line
 * to its scalar twin, which otherwise does the whole line. Both paths can meet within one line, so
 * their arithmetic has to agree to the last bit or a seam would show.
 */
#include "formats/jpeg_colour.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Clamped samples for values from -384 to 639, built on the first call. Luma plus or minus a
// chroma term stays within about -227..480, so look-ups need no range check.
const std::array<uint8_t, 1024>& ClampTable() {
  static const std::array<uint8_t, 1024> table = [] {
    std::array<uint8_t, 1024> t{};
    for (int i = 0; i < 1024; ++i) t[static_cast<size_t>(i)] = JpegClampSample(i - 384);
    return t;
  }();
  return table;
}

template <uint32_t kRepeat>
void ConvertLineScalar(uint8_t* dst, const uint8_t* yl, const uint8_t* cbl, const uint8_t* crl, uint32_t width,
                       uint32_t repeat) {
  // Moved to the entry for value 0, so negative sums are valid indexes: clamp[-5] reads entry 379.
  const uint8_t* clamp = ClampTable().data() + 384;
  // A non-zero kRepeat makes the inner loop's bound a compile-time constant; 0 keeps the caller's
  // value, which must be at least 1 or x would never advance.
  if (kRepeat != 0) repeat = kRepeat;
  uint32_t x = 0;
  for (uint32_t j = 0; x < width; ++j) {
    const int cb = cbl[j], cr = crl[j];
    const int rt = JpegRedTerm(cr), gt = JpegGreenTerm(cb, cr), bt = JpegBlueTerm(cb);
    // The last chroma sample may cover fewer pixels: width 5 with repeat 2 gives runs of 2, 2 and
    // 1.
    const uint32_t n = std::min(repeat, width - x);
    for (uint32_t k = 0; k < n; ++k, ++x) {
      const int luma = yl[x];
      dst[0] = clamp[luma + bt];
      dst[1] = clamp[luma - gt];
      dst[2] = clamp[luma + rt];
      dst += 3;
    }
  }
}

#if defined(__x86_64__)

// The functions marked with the avx2 target are compiled whatever the build flags, so they may be
// called only when this is true.
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

// Shuffle masks that spread 16 blue, 16 green and 16 red bytes over three 16-byte blocks of pixels.
struct InterleaveMasks {
  alignas(16) uint8_t m[3][3][16];
  InterleaveMasks() {
    for (int block = 0; block < 3; ++block)
      for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 16; ++i) {
          // Byte 17 of the 48 is the red (17 % 3 = 2) of pixel 5. An index of 0x80 makes the
          // shuffle write zero, which lets the three channels be joined by OR.
          const int byte = 16 * block + i;
          m[block][channel][i] = static_cast<uint8_t>(byte % 3 == channel ? byte / 3 : 0x80);
        }
  }
};
const InterleaveMasks kMasks;

// The chroma terms of 8 samples, in 16-bit lanes, by the same arithmetic as JpegRedTerm and its siblings.
__attribute__((target("avx2"))) inline void Terms8(const uint8_t* cb8, const uint8_t* cr8, __m128i& rt, __m128i& gt,
                                                   __m128i& bt) {
  // Factors are scaled by 4096 and 2048 rounds to nearest: cr 255 gives (127 * 5742 + 2048) >> 12
  // = 178. Such products need 32-bit lanes.
  const __m256i k128 = _mm256_set1_epi32(128), round = _mm256_set1_epi32(2048);
  const __m256i cb = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb8))), k128);
  const __m256i cr = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr8))), k128);
  const __m256i r = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cr, _mm256_set1_epi32(5742)), round), 12);
  const __m256i g = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cb, _mm256_set1_epi32(1409)),
                                        _mm256_mullo_epi32(cr, _mm256_set1_epi32(2925))),
                       round),
      12);
  const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cb, _mm256_set1_epi32(7258)), round), 12);
  // Packing the two 128-bit halves keeps samples 0..7 in order, which a 256-bit pack would not;
  // the terms are far too small to saturate.
  rt = _mm_packs_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
  gt = _mm_packs_epi32(_mm256_castsi256_si128(g), _mm256_extracti128_si256(g, 1));
  bt = _mm_packs_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
}

// Converts whole groups of 16 pixels for chroma repeats of 1 or 2; answers the pixels done.
__attribute__((target("avx2"))) uint32_t ConvertLineAvx2(uint8_t* dst, const uint8_t* yl, const uint8_t* cbl,
                                                         const uint8_t* crl, uint32_t width, uint32_t repeat) {
  uint32_t x = 0;
  // Only full groups are taken, so no load or store passes the line's end; width 40 stops at 32.
  for (; x + 16 <= width; x += 16) {
    __m256i rt, gt, bt;
    if (repeat == 2) {
      __m128i r8, g8, b8;
      Terms8(cbl + x / 2, crl + x / 2, r8, g8, b8);
      // Unpacking a register with itself doubles each term, a b c d becoming a a b b c c d d, so 8
      // chroma samples serve 16 pixels.
      rt = _mm256_set_m128i(_mm_unpackhi_epi16(r8, r8), _mm_unpacklo_epi16(r8, r8));
      gt = _mm256_set_m128i(_mm_unpackhi_epi16(g8, g8), _mm_unpacklo_epi16(g8, g8));
      bt = _mm256_set_m128i(_mm_unpackhi_epi16(b8, b8), _mm_unpacklo_epi16(b8, b8));
    } else {
      __m128i r0, g0, b0, r1, g1, b1;
      Terms8(cbl + x, crl + x, r0, g0, b0);
      Terms8(cbl + x + 8, crl + x + 8, r1, g1, b1);
      rt = _mm256_set_m128i(r1, r0);
      gt = _mm256_set_m128i(g1, g0);
      bt = _mm256_set_m128i(b1, b0);
    }
    const __m256i luma = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(yl + x)));
    const __m256i b16 = _mm256_add_epi16(luma, bt), g16 = _mm256_sub_epi16(luma, gt), r16 = _mm256_add_epi16(luma, rt);
    // Saturating packs clamp to 0..255.
    const __m128i b = _mm_packus_epi16(_mm256_castsi256_si128(b16), _mm256_extracti128_si256(b16, 1));
    const __m128i g = _mm_packus_epi16(_mm256_castsi256_si128(g16), _mm256_extracti128_si256(g16, 1));
    const __m128i r = _mm_packus_epi16(_mm256_castsi256_si128(r16), _mm256_extracti128_si256(r16, 1));
    for (int block = 0; block < 3; ++block) {
      const __m128i* m = reinterpret_cast<const __m128i*>(kMasks.m[block]);
      const __m128i out = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, _mm_load_si128(m)),
                                                    _mm_shuffle_epi8(g, _mm_load_si128(m + 1))),
                                       _mm_shuffle_epi8(r, _mm_load_si128(m + 2)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x + 16 * block), out);
    }
  }
  // A multiple of 16, hence even, so the caller can divide it by a repeat of 2 without splitting a
  // chroma pair.
  return x;
}

// Shuffle masks that gather the blue, green and red bytes of 16 pixels out of their three 16-byte blocks.
struct DeinterleaveMasks {
  alignas(16) uint8_t m[3][3][16];
  DeinterleaveMasks() {
    for (int channel = 0; channel < 3; ++channel)
      for (int block = 0; block < 3; ++block)
        for (int i = 0; i < 16; ++i) {
          // Channel comes first in this table and block second. Green of pixel 5 is byte 16 of the
          // 48, so block 1 supplies it from position 0 while the other two blocks give zero.
          const int byte = 3 * i + channel - 16 * block;
          m[channel][block][i] = static_cast<uint8_t>(byte >= 0 && byte < 16 ? byte : 0x80);
        }
  }
};
const DeinterleaveMasks kSplitMasks;

__attribute__((target("avx2"))) inline __m128i Gather(const __m128i blocks[3], int channel) {
  const __m128i* m = reinterpret_cast<const __m128i*>(kSplitMasks.m[channel]);
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blocks[0], _mm_load_si128(m)),
                                   _mm_shuffle_epi8(blocks[1], _mm_load_si128(m + 1))),
                      _mm_shuffle_epi8(blocks[2], _mm_load_si128(m + 2)));
}

// (a1 r + a2 g + a3 b + a4 + bias) >> 12 for 16 pixels, held to 0..255 by the saturating packs. `rg` and
// `b1` hold the pixels as 16-bit pairs (red, green) and (blue, 1), low and high halves apart.
__attribute__((target("avx2"))) inline __m128i Weigh(const __m256i rg[2], const __m256i b1[2], __m256i rgWeights,
                                                     __m256i bWeights, __m256i bias) {
  // Each madd multiplies 16-bit pairs and adds the two products into one 32-bit lane, so two of
  // them give the whole weighted sum of a pixel.
  __m256i sums[2];
  for (int h = 0; h < 2; ++h)
    sums[h] = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(rg[h], rgWeights), _mm256_madd_epi16(b1[h], bWeights)),
                         bias),
        12);
  // The packs undo the lane order of the unpacks that made the pairs.
  const __m256i words = _mm256_packs_epi32(sums[0], sums[1]);
  // The clamp is needed: pure blue gives a Cb of exactly 256, which becomes 255.
  return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
}

// Two 16-bit weights in one 32-bit lane, the first in the low half, as _mm256_madd_epi16 pairs them.
constexpr int32_t Pair(int16_t first, int16_t second) {
  // Without the cast to uint16_t a negative first weight, such as -690, would spread its sign bits
  // over the second.
  return static_cast<int32_t>(static_cast<uint16_t>(first) | static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16);
}

__attribute__((target("avx2"))) uint32_t SplitLineAvx2(const uint8_t* bgr, uint8_t* y, uint8_t* cb, uint8_t* cr,
                                                       uint32_t width) {
  // The 2048 paired with the constant 1 is the rounding half. The Cb and Cr colour weights each
  // add up to 1, so grey 200 gives (200 + 2048 + 524288) >> 12 = 128.
  const __m256i yRg = _mm256_set1_epi32(Pair(1224, 2404)), yB = _mm256_set1_epi32(Pair(466, 2048));
  const __m256i cbRg = _mm256_set1_epi32(Pair(-690, -1357)), cbB = _mm256_set1_epi32(Pair(2048, 2048));
  const __m256i crRg = _mm256_set1_epi32(Pair(2048, -1714)), crB = _mm256_set1_epi32(Pair(-333, 2048));
  const __m256i yBias = _mm256_setzero_si256();
  // 128 in the 4096 scale, moving chroma's zero to the middle of the byte; it is too large for a
  // 16-bit weight and so is added apart.
  const __m256i chromaBias = _mm256_set1_epi32(2048 * 256);
  const __m256i one = _mm256_set1_epi16(1);
  uint32_t x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i blocks[3];
    for (int b = 0; b < 3; ++b) blocks[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * x + 16 * b));
    const __m256i blue = _mm256_cvtepu8_epi16(Gather(blocks, 0));
    const __m256i green = _mm256_cvtepu8_epi16(Gather(blocks, 1));
    const __m256i red = _mm256_cvtepu8_epi16(Gather(blocks, 2));
    // Unpacks work within 128-bit lanes: the first result holds pixels 0..3 and 8..11, the second
    // 4..7 and 12..15.
    const __m256i rg[2] = {_mm256_unpacklo_epi16(red, green), _mm256_unpackhi_epi16(red, green)};
    const __m256i b1[2] = {_mm256_unpacklo_epi16(blue, one), _mm256_unpackhi_epi16(blue, one)};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), Weigh(rg, b1, yRg, yB, yBias));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x), Weigh(rg, b1, cbRg, cbB, chromaBias));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x), Weigh(rg, b1, crRg, crB, chromaBias));
  }
  return x;
}

#endif

}  // namespace

void JpegSplitLineScalar(const uint8_t* bgr, uint8_t* y, uint8_t* cb, uint8_t* cr, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x, bgr += 3) {
    const int r = bgr[2], g = bgr[1], b = bgr[0];
    y[x] = RgbToY(r, g, b);
    cb[x] = RgbToCb(r, g, b);
    cr[x] = RgbToCr(r, g, b);
  }
}

void JpegSplitLine(const uint8_t* bgr, uint8_t* y, uint8_t* cb, uint8_t* cr, uint32_t width) {
  uint32_t done = 0;
#if defined(__x86_64__)
  if (kHaveAvx2) done = SplitLineAvx2(bgr, y, cb, cr, width);
#endif
  // For width 37 the vector code does 32 pixels and this call the last 5; without AVX2 done is 0
  // and it does them all.
  if (done < width) JpegSplitLineScalar(bgr + 3 * done, y + done, cb + done, cr + done, width - done);
}

void JpegConvertLineScalar(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t width,
                           uint32_t repeat) {
  // The two common repeats get versions with a constant inner loop; all others share the run-time
  // one.
  if (repeat == 1)
    ConvertLineScalar<1>(bgr, y, cb, cr, width, 1);
  else if (repeat == 2)
    ConvertLineScalar<2>(bgr, y, cb, cr, width, 2);
  else
    ConvertLineScalar<0>(bgr, y, cb, cr, width, repeat);
}

void JpegConvertLine(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t width,
                     uint32_t repeat) {
  uint32_t done = 0;
#if defined(__x86_64__)
  if (kHaveAvx2 && (repeat == 1 || repeat == 2)) done = ConvertLineAvx2(bgr, y, cb, cr, width, repeat);
#endif
  // Chroma advances one sample per repeat pixels: after 32 pixels at repeat 2 it goes on from
  // sample 16.
  if (done < width) JpegConvertLineScalar(bgr + 3 * done, y + done, cb + done / repeat, cr + done / repeat, width - done, repeat);
}
