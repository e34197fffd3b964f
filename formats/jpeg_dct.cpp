/*
 * Turns 8 x 8 blocks of quantised JPEG coefficients into samples and back. The inverse direction
 * fills blocks that have only a DC coefficient with one value and sends the others through an
 * integer flow graph, rows first and then columns; the forward direction runs a double-precision
 * graph over columns and then rows. Each direction has a scalar and an AVX2 form that must give
 * identical results, so a change to the arithmetic of one has to be made in the other. Scaling and
 * quantisation are merged into the table multipliers, which therefore have to match the graphs.
 * Working arrays live on the stack, and the only shared state is constants set during static
 * initialisation.
 */
#include "formats/jpeg_dct.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "formats/jpeg_tables.h"

namespace {

// The transforms run in signed 32-bit arithmetic that wraps on overflow (damaged files can carry any
// coefficient); unsigned operations give those results without undefined behaviour.
using U32 = uint32_t;
// The cast to signed makes the shift copy the sign bit: 0xFFFFFFC0 (-64) becomes -1, where an
// unsigned shift would give 0x03FFFFFF. Negative values round down, so -1 stays -1.
inline U32 Shift6(U32 v) { return static_cast<U32>(static_cast<int32_t>(v) >> 6); }

// One pass of the flow graph; `bias` is added to the even part's sum and difference (the level shift
// and rounding of the column pass).
inline void IdctGraph(const U32 x[8], U32 bias, U32 y[8]) {
  // As U32 the constants make every product and sum below wrap. A mixed expression with signed
  // operands left in it could overflow with undefined behaviour.
  const U32 c1 = kJpegIdctC1, c2 = kJpegIdctC2, c3 = kJpegIdctC3;
  const U32 d = x[5] - x[3];
  const U32 e = x[1] - x[7];
  const U32 s53 = x[5] + x[3];
  const U32 s17 = x[1] + x[7];
  // This shared product lets a rotation take three multiplications in place of four. Before the
  // shift, o1 is (c1 - c3) * d + (e + d) * c3 = c1 * d + c3 * e, and o3 is (c1 + c3) * e - (e + d)
  // * c3 = c1 * e - c3 * d.
  const U32 g = (e + d) * c3;
  const U32 o1 = Shift6((c1 - c3) * d + g);
  const U32 o2 = Shift6((s17 - s53) * c2);
  const U32 o3 = Shift6((c1 + c3) * e - g);
  const U32 a = o1 + o2;
  const U32 b = o3 + o2;
  const U32 s = s17 + o3 + s53;

  const U32 t = Shift6((x[2] - x[6]) * c2);
  // Each of e0 to e3 contains either p or m exactly once, so the bias reaches every output once
  // and undivided.
  const U32 p = x[0] + x[4] + bias;
  const U32 m = x[0] - x[4] + bias;
  const U32 q = x[2] + x[6] + t;
  const U32 e0 = p + q, e1 = m + t, e2 = m - t, e3 = p - q;

  // Outputs k and 7 - k share one even term and differ only in the sign of the odd term, so four
  // even and four odd values give all eight results.
  y[0] = e0 + s;
  y[1] = e1 + b;
  y[2] = e2 + a;
  y[3] = e3 + o1;
  y[4] = e3 - o1;
  y[5] = e2 - a;
  y[6] = e1 - b;
  y[7] = e0 - s;
}

// The range is tested before the shift, on the signed reading of the wrapped value. The limit 256
// * 4096 = 1048576 is the first value that would shift to 256; 1048575 still gives 255.
inline uint8_t DescaleSample(U32 v) {
  const int32_t s = static_cast<int32_t>(v);
  if (s < 0) return 0;
  if (s >= 256 * 4096) return 255;
  return static_cast<uint8_t>(s >> 12);
}

}  // namespace

#if defined(__x86_64__)
namespace {

// The same flow graph eight lanes at a time: lane r of x[k] is input k of row (or column) r. 32-bit lanes
// wrap like the scalar code, and the shifts are arithmetic, so the samples are identical.
__attribute__((target("avx2"))) inline void IdctGraphAvx2(const __m256i x[8], __m256i bias, __m256i y[8]) {
  // Each shift drops low bits, so it has to stay at the same place in the calculation as in
  // IdctGraph; shifting a sum in place of its terms could change a sample by one.
  const __m256i c2 = _mm256_set1_epi32(kJpegIdctC2), c3 = _mm256_set1_epi32(kJpegIdctC3);
  const __m256i c1m3 = _mm256_set1_epi32(kJpegIdctC1 - kJpegIdctC3);
  const __m256i c1p3 = _mm256_set1_epi32(kJpegIdctC1 + kJpegIdctC3);
  const __m256i d = _mm256_sub_epi32(x[5], x[3]);
  const __m256i e = _mm256_sub_epi32(x[1], x[7]);
  const __m256i s53 = _mm256_add_epi32(x[5], x[3]);
  const __m256i s17 = _mm256_add_epi32(x[1], x[7]);
  // mullo keeps the low 32 bits of each product, which is what the U32 multiplication in IdctGraph
  // keeps.
  const __m256i g = _mm256_mullo_epi32(_mm256_add_epi32(e, d), c3);
  const __m256i o1 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(c1m3, d), g), 6);
  const __m256i o2 = _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s17, s53), c2), 6);
  const __m256i o3 = _mm256_srai_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(c1p3, e), g), 6);
  const __m256i a = _mm256_add_epi32(o1, o2);
  const __m256i b = _mm256_add_epi32(o3, o2);
  const __m256i s = _mm256_add_epi32(_mm256_add_epi32(s17, o3), s53);
  const __m256i t = _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(x[2], x[6]), c2), 6);
  const __m256i p = _mm256_add_epi32(_mm256_add_epi32(x[0], x[4]), bias);
  const __m256i m = _mm256_add_epi32(_mm256_sub_epi32(x[0], x[4]), bias);
  const __m256i q = _mm256_add_epi32(_mm256_add_epi32(x[2], x[6]), t);
  const __m256i e0 = _mm256_add_epi32(p, q), e1 = _mm256_add_epi32(m, t);
  const __m256i e2 = _mm256_sub_epi32(m, t), e3 = _mm256_sub_epi32(p, q);
  y[0] = _mm256_add_epi32(e0, s);
  y[1] = _mm256_add_epi32(e1, b);
  y[2] = _mm256_add_epi32(e2, a);
  y[3] = _mm256_add_epi32(e3, o1);
  y[4] = _mm256_sub_epi32(e3, o1);
  y[5] = _mm256_sub_epi32(e2, a);
  y[6] = _mm256_sub_epi32(e1, b);
  y[7] = _mm256_sub_epi32(e0, s);
}

// Transposes in place in three steps: interleave 32-bit lanes, then 64-bit pairs, then join
// 128-bit halves. The unpack instructions work within each half, so u0 holds lane 0 of v[0..3] in
// its low half and lane 4 in its high half. Selector 0x20 then joins the low halves of u0 and u4
// into the new v[0], and 0x31 joins the high halves into v[4].
__attribute__((target("avx2"))) inline void Transpose8(__m256i v[8]) {
  const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
  const __m256i t4 = _mm256_unpacklo_epi32(v[4], v[5]), t5 = _mm256_unpackhi_epi32(v[4], v[5]);
  const __m256i t6 = _mm256_unpacklo_epi32(v[6], v[7]), t7 = _mm256_unpackhi_epi32(v[6], v[7]);
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
  v[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
  v[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
  v[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
  v[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
  v[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
  v[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
  v[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
  v[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// Exactly 8 bytes are written per row, so neighbouring blocks stay untouched. All loads and stores
// are unaligned forms, so the pointers need no special alignment. The processor must support AVX2,
// which the caller checks.
__attribute__((target("avx2"))) void InverseDctAvx2(uint8_t* destination, ptrdiff_t stride,
                                                     const int16_t coefficients[64], const int32_t* dq) {
  __m256i v[8];
  for (int r = 0; r < 8; ++r) {
    // Sign extension to 32 bits matches the scalar conversion from int16_t to U32, so negative
    // coefficients give the same wrapped products.
    const __m256i c = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * r)));
    v[r] = _mm256_mullo_epi32(c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dq + 8 * r)));
  }
  Transpose8(v);  // v[k]: input k of every row
  __m256i w[8];
  IdctGraphAvx2(v, _mm256_setzero_si256(), w);
  Transpose8(w);  // w[k]: row k of the intermediate results, lane c = column c
  __m256i y[8];
  // 0x80800 = 128 * 4096 + 2048: the level shift of 128 plus half a unit, so that the later shift
  // by 12 rounds to nearest.
  IdctGraphAvx2(w, _mm256_set1_epi32(0x80800), y);
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(256 * 4096 - 1);
  for (int k = 0; k < 8; ++k) {
    // Clamping comes before the shift and gives the results of DescaleSample: 1048576 is cut to
    // 1048575, and 1048575 >> 12 = 255.
    const __m256i clamped = _mm256_srai_epi32(_mm256_min_epi32(_mm256_max_epi32(y[k], zero), top), 12);
    // The two halves are packed as separate 128-bit operands to keep columns 0..7 in order; a
    // 256-bit pack would interleave them. The values are already 0..255, so saturation changes
    // nothing here.
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(clamped), _mm256_extracti128_si256(clamped, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + k * stride), _mm_packus_epi16(words, words));
  }
}

// One flag serves both directions. It must be tested before a call to the AVX2 functions, since a
// processor without these instructions can't execute them.
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

}  // namespace
#endif

namespace {

inline bool OnlyDc(const int16_t coefficients[64]) {
  static_assert(std::endian::native == std::endian::little, "coefficient 0 is the low half of words[0]");
  uint64_t words[16];
  std::memcpy(words, coefficients, sizeof words);
  // The mask removes coefficient 0, the low 16 bits, and leaves coefficients 1 to 3. A coefficient
  // 1 of 5 remains as 0x50000 and makes the result false. The 64 coefficients of 2 bytes fill
  // exactly 16 words.
  uint64_t ac = words[0] & ~uint64_t{0xFFFF};
  for (int i = 1; i < 16; ++i) ac |= words[i];
  return ac == 0;
}

// A block with only its DC coefficient gives x0 + bias on every sample (the graph adds nothing).
inline void FillDc(uint8_t* destination, ptrdiff_t stride, int16_t dc, const int32_t* dq) {
  // For a product of 40960 (10 * 4096) the sum is 40960 + 526336 = 567296, and shifting by 12
  // gives 138, which is 10 above the middle level 128.
  const uint8_t v = DescaleSample(static_cast<U32>(dc) * static_cast<U32>(dq[0]) + 0x80800);
  for (int k = 0; k < 8; ++k) std::memset(destination + k * stride, v, 8);
}

// The row pass fills `work` with unrounded 32-bit results and the column pass turns them into
// samples. Both passes have a shortcut for inputs where only the first value is non-zero; it is
// exact, because the graph would give the same numbers.
void InverseDctGraph(uint8_t* destination, ptrdiff_t stride, const int16_t coefficients[64], const int32_t* dq) {
  U32 work[64];
  for (int r = 0; r < 8; ++r) {
    const int16_t* c = coefficients + 8 * r;
    U32* out = work + 8 * r;
    const U32 x0 = static_cast<U32>(c[0]) * static_cast<U32>(dq[8 * r]);
    // Testing the raw coefficients also saves seven multiplications. No bias is added here, as
    // this is still the first pass.
    if ((c[1] | c[2] | c[3] | c[4] | c[5] | c[6] | c[7]) == 0) {
      for (int k = 0; k < 8; ++k) out[k] = x0;
      continue;
    }
    U32 x[8];
    x[0] = x0;
    for (int k = 1; k < 8; ++k) x[k] = static_cast<U32>(c[k]) * static_cast<U32>(dq[8 * r + k]);
    IdctGraph(x, 0, out);
  }
  // The bias belongs to the last pass alone. Added in the row pass as well, it would go through
  // the column graph as if it were part of the picture.
  const U32 bias = 0x80800;
  for (int col = 0; col < 8; ++col) {
    U32 x[8];
    for (int k = 0; k < 8; ++k) x[k] = work[8 * k + col];
    uint8_t* dst = destination + col;
    if ((x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0) {
      // With only x0 the graph gives x0 + bias on every output.
      const uint8_t v = DescaleSample(x[0] + bias);
      for (int k = 0; k < 8; ++k) dst[k * stride] = v;
      continue;
    }
    U32 y[8];
    IdctGraph(x, bias, y);
    for (int k = 0; k < 8; ++k) dst[k * stride] = DescaleSample(y[k]);
  }
}

}  // namespace

// Takes the same DC shortcut as InverseDct but never the AVX2 path, so its output can serve as the
// reference for the vector form.
void InverseDctScalar(uint8_t* destination, ptrdiff_t stride, const int16_t coefficients[64],
                      const JpegDecoderQuantTable& table) {
  if (OnlyDc(coefficients))
    FillDc(destination, stride, coefficients[0], table.dequantise);
  else
    InverseDctGraph(destination, stride, coefficients, table.dequantise);
}

void InverseDct(uint8_t* destination, ptrdiff_t stride, const int16_t coefficients[64],
                const JpegDecoderQuantTable& table) {
  // This test comes before the choice of processor path, so flat blocks cost neither graph. It
  // must not change the result, only the time taken.
  if (OnlyDc(coefficients)) {
    FillDc(destination, stride, coefficients[0], table.dequantise);
    return;
  }
#if defined(__x86_64__)
  if (kHaveAvx2) {
    InverseDctAvx2(destination, stride, coefficients, table.dequantise);
    return;
  }
#endif
  InverseDctGraph(destination, stride, coefficients, table.dequantise);
}

namespace {

// Variables in one file are initialised in the order of their definitions, so kPi has to stay
// above the cosines that use it.
const double kPi = std::acos(-1.0);
const double kCos1 = std::cos(kPi / 8.0);
const double kCos2 = std::cos(kPi / 4.0);
const double kCos3 = std::cos(3.0 * kPi / 8.0);

// The Arai-Agui-Nakajima forward flow graph on d[0], d[step], ... d[7 * step], in place.
inline void FdctGraph(double* d, int step) {
  // The outputs are not normalised, and the table's divisors have to make up for it. If all
  // samples are 138, each is 10 after the level shift; the column pass sums to 80 and the row pass
  // to 640, while the DC value JPEG defines is 80. So divisors[0] must include a factor of 1/8
  // besides the quantiser.
  const double c4 = kCos2;
  const double c6 = kCos3;
  const double c2m6 = kCos1 - kCos3;
  const double c2p6 = kCos1 + kCos3;
  // All eight inputs are read into t0 to t7 before the first output is stored, which is what makes
  // working in place possible.
  const double t0 = d[0] + d[7 * step], t7 = d[0] - d[7 * step];
  const double t1 = d[step] + d[6 * step], t6 = d[step] - d[6 * step];
  const double t2 = d[2 * step] + d[5 * step], t5 = d[2 * step] - d[5 * step];
  const double t3 = d[3 * step] + d[4 * step], t4 = d[3 * step] - d[4 * step];

  const double t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
  d[0] = t10 + t11;
  d[4 * step] = t10 - t11;
  const double z1 = (t12 + t13) * c4;
  d[2 * step] = t13 + z1;
  d[6 * step] = t13 - z1;

  const double o10 = t4 + t5, o11 = t5 + t6, o12 = t6 + t7;
  // z5 is the product shared by a rotation, as g is in IdctGraph: z2 becomes kCos1 * o10 - kCos3 *
  // o12, and z4 becomes kCos1 * o12 + kCos3 * o10.
  const double z5 = (o10 - o12) * c6;
  const double z2 = c2m6 * o10 + z5;
  const double z4 = c2p6 * o12 + z5;
  const double z3 = o11 * c4;
  const double z11 = t7 + z3, z13 = t7 - z3;
  d[5 * step] = z13 + z2;
  d[3 * step] = z13 - z2;
  d[step] = z11 + z4;
  d[7 * step] = z11 - z4;
}

}  // namespace

void ForwardDctScalar(const uint8_t samples[64], const JpegEncoderQuantTable& table, int16_t destination[64]) {
  double d[64];
  for (int i = 0; i < 64; ++i) d[i] = samples[i] - 128.0;
  // Columns go first, as in ForwardDctAvx2. Swapping the passes would round the doubles
  // differently and could move a value across a rounding boundary.
  for (int col = 0; col < 8; ++col) FdctGraph(d + col, 8);
  for (int row = 0; row < 8; ++row) FdctGraph(d + 8 * row, 1);
  for (int i = 0; i < 64; ++i) {
    // The divisors are multiplied in, so they hold reciprocals. Adding half a unit away from zero
    // and then truncating rounds to nearest: 2.5 becomes 3, -2.5 becomes -3, and -0.4 becomes -0.9
    // and then 0.
    const double v = d[i] * table.divisors[i];
    // Conversion to an integer truncates toward zero; the quantised values lie far inside its range.
    destination[i] = static_cast<int16_t>(static_cast<int32_t>(v < 0.0 ? v - 0.5 : v + 0.5));
  }
}

#if defined(__x86_64__)
namespace {

// The forward flow graph on four lanes at once: lane j of v[k] is input k of line j. Every lane sees the
// same double operations in the same order as FdctGraph, so the results are identical.
__attribute__((target("avx2"))) inline void FdctGraphAvx2(__m256d v[8]) {
  // The target is avx2 without fma. With fma enabled, a multiplication and an addition could be
  // fused into one operation that rounds once, and the results could then differ from FdctGraph.
  const __m256d c4 = _mm256_set1_pd(kCos2), c6 = _mm256_set1_pd(kCos3);
  const __m256d c2m6 = _mm256_set1_pd(kCos1 - kCos3), c2p6 = _mm256_set1_pd(kCos1 + kCos3);
  const __m256d t0 = _mm256_add_pd(v[0], v[7]), t7 = _mm256_sub_pd(v[0], v[7]);
  const __m256d t1 = _mm256_add_pd(v[1], v[6]), t6 = _mm256_sub_pd(v[1], v[6]);
  const __m256d t2 = _mm256_add_pd(v[2], v[5]), t5 = _mm256_sub_pd(v[2], v[5]);
  const __m256d t3 = _mm256_add_pd(v[3], v[4]), t4 = _mm256_sub_pd(v[3], v[4]);
  const __m256d t10 = _mm256_add_pd(t0, t3), t13 = _mm256_sub_pd(t0, t3);
  const __m256d t11 = _mm256_add_pd(t1, t2), t12 = _mm256_sub_pd(t1, t2);
  v[0] = _mm256_add_pd(t10, t11);
  v[4] = _mm256_sub_pd(t10, t11);
  const __m256d z1 = _mm256_mul_pd(_mm256_add_pd(t12, t13), c4);
  v[2] = _mm256_add_pd(t13, z1);
  v[6] = _mm256_sub_pd(t13, z1);
  const __m256d o10 = _mm256_add_pd(t4, t5), o11 = _mm256_add_pd(t5, t6), o12 = _mm256_add_pd(t6, t7);
  const __m256d z5 = _mm256_mul_pd(_mm256_sub_pd(o10, o12), c6);
  const __m256d z2 = _mm256_add_pd(_mm256_mul_pd(c2m6, o10), z5);
  const __m256d z4 = _mm256_add_pd(_mm256_mul_pd(c2p6, o12), z5);
  const __m256d z3 = _mm256_mul_pd(o11, c4);
  const __m256d z11 = _mm256_add_pd(t7, z3), z13 = _mm256_sub_pd(t7, z3);
  v[5] = _mm256_add_pd(z13, z2);
  v[3] = _mm256_sub_pd(z13, z2);
  v[1] = _mm256_add_pd(z11, z4);
  v[7] = _mm256_sub_pd(z11, z4);
}

// The unpacks pair lanes 0 and 2 (low) or 1 and 3 (high) of two rows. Selector 0x20 then completes
// output rows 0 and 1, and 0x31 completes rows 2 and 3.
__attribute__((target("avx2"))) inline void Transpose4(const __m256d in[4], __m256d out[4]) {
  const __m256d t0 = _mm256_unpacklo_pd(in[0], in[1]), t1 = _mm256_unpackhi_pd(in[0], in[1]);
  const __m256d t2 = _mm256_unpacklo_pd(in[2], in[3]), t3 = _mm256_unpackhi_pd(in[2], in[3]);
  out[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
  out[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
  out[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
  out[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// An 8 x 8 matrix as left halves (columns 0..3) and right halves (4..7) of its rows, transposed the same way.
__attribute__((target("avx2"))) inline void Transpose8(const __m256d left[8], const __m256d right[8], __m256d outLeft[8],
                                                     __m256d outRight[8]) {
  // The top right quarter moves to the bottom left and the reverse: element (2, 5), lane 1 of
  // right[2], ends up in lane 2 of outLeft[5]. The outputs must not be the input arrays, because
  // outLeft[4..7] is written before left[4..7] is read.
  Transpose4(left, outLeft);
  Transpose4(right, outLeft + 4);
  Transpose4(left + 4, outRight);
  Transpose4(right + 4, outRight + 4);
}

__attribute__((target("avx2"))) void ForwardDctAvx2(const uint8_t samples[64], const JpegEncoderQuantTable& table,
                                                    int16_t destination[64]) {
  const __m256d level = _mm256_set1_pd(128.0);
  __m256d left[8], right[8];
  for (int r = 0; r < 8; ++r) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + 8 * r));
    left[r] = _mm256_sub_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(bytes)), level);
    // Shifting by 4 bytes brings samples 4..7 to the bottom, where the widening reads its four
    // bytes. Widening is unsigned, so a sample of 200 becomes 72 after the level shift.
    right[r] = _mm256_sub_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(bytes, 4))), level);
  }
  // Columns: lane j of row vector k is input k of column j.
  FdctGraphAvx2(left);
  FdctGraphAvx2(right);
  // Rows: transposed, lane j of vector k is input k of row j.
  __m256d tLeft[8], tRight[8];
  Transpose8(left, right, tLeft, tRight);
  FdctGraphAvx2(tLeft);
  FdctGraphAvx2(tRight);
  // Transposing back puts the coefficients in the row order of the divisors; without it, each
  // would be scaled by the entry of its mirrored position.
  Transpose8(tLeft, tRight, left, right);
  const __m256d zero = _mm256_setzero_pd(), half = _mm256_set1_pd(0.5), minusHalf = _mm256_set1_pd(-0.5);
  for (int r = 0; r < 8; ++r) {
    const __m256d a = _mm256_mul_pd(left[r], _mm256_loadu_pd(table.divisors + 8 * r));
    const __m256d b = _mm256_mul_pd(right[r], _mm256_loadu_pd(table.divisors + 8 * r + 4));
    // The blend picks -0.5 for negative values and 0.5 otherwise, including zero, the same choice
    // as the scalar `v < 0.0`. The conversion below truncates, which completes the rounding.
    const __m256d ra = _mm256_add_pd(a, _mm256_blendv_pd(half, minusHalf, _mm256_cmp_pd(a, zero, _CMP_LT_OQ)));
    const __m256d rb = _mm256_add_pd(b, _mm256_blendv_pd(half, minusHalf, _mm256_cmp_pd(b, zero, _CMP_LT_OQ)));
    const __m128i words = _mm_packs_epi32(_mm256_cvttpd_epi32(ra), _mm256_cvttpd_epi32(rb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 8 * r), words);
  }
}

}  // namespace
#endif

// Coefficients come out row by row, not in zigzag order. Either path gives the same result, so the
// processor affects only the speed.
void ForwardDct(const uint8_t samples[64], const JpegEncoderQuantTable& table, int16_t destination[64]) {
#if defined(__x86_64__)
  if (kHaveAvx2) {
    ForwardDctAvx2(samples, table, destination);
    return;
  }
#endif
  ForwardDctScalar(samples, table, destination);
}
