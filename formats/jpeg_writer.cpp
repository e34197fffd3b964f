/*
 * Turns a bitmap into a Huffman-coded JPEG stream. WriteImage checks the settings and scan script,
 * splits the pixels into component planes, transforms those into quantised blocks held in memory,
 * then codes the blocks scan by scan. Scans that need Huffman tables run twice over the same
 * blocks, first to count symbols, then to write, so the block walk must behave identically in both
 * passes. Scan selection, bit buffer and progress counters live in the writer, so one writer
 * handles one image at a time. Failures and cancellation reach WriteImage as exceptions.
 */
#include "formats/jpeg_writer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <thread>

#include "formats/jpeg_colour.h"
#include "formats/jpeg_dct.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr char kComment[] = "Created using Brelix Portolan";
constexpr size_t kOutputChunk = 1 << 16;

// Gives the JPEG size category of a magnitude: 0 gives 0, 1 gives 1, 5 gives 3.
inline int BitLength(uint32_t v) { return static_cast<int>(std::bit_width(v)); }

// Maps component 1, 2 or 3 to 2, 4 or 8, the bit it has in a script entry's componentSet.
inline uint32_t SetBit(int component) { return 1u << component; }

#if defined(__x86_64__)
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

// Compares 32 coefficients per round with zero and squeezes the results to one byte each, so that
// a byte mask yields one bit per coefficient. Must run only where kHaveAvx2 is true; the block
// needs no alignment.
__attribute__((target("avx2"))) uint64_t NonZeroMaskAvx2(const int16_t* block) {
  const __m256i zero = _mm256_setzero_si256();
  uint64_t mask = 0;
  for (int half = 0; half < 2; ++half) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half + 16));
    // Packing interleaves the 128-bit lanes; the permutation puts the 32 results back in order.
    const __m256i zeros = _mm256_permute4x64_epi64(
        _mm256_packs_epi16(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero)), 0xD8);
    // The compare marks zeros, hence the inversion. The cast to 32 unsigned bits keeps the sign of
    // the int from spreading into the upper half of the mask when it is widened.
    mask |= static_cast<uint64_t>(static_cast<uint32_t>(~_mm256_movemask_epi8(zeros))) << (32 * half);
  }
  return mask;
}
#endif

// Bit k set when coefficient k (1..63) of a block stored in zig-zag order is not zero.
inline uint64_t NonZeroAcMask(const int16_t* block) {
#if defined(__x86_64__)
  // Bit 0 is the DC coefficient, which is coded separately and must not show up as an AC value.
  if (kHaveAvx2) return NonZeroMaskAvx2(block) & ~uint64_t{1};
#endif
  uint64_t mask = 0;
  for (int k = 1; k < 64; ++k) mask |= static_cast<uint64_t>(block[k] != 0) << k;
  return mask;
}

}  // namespace

// Only the range is checked here; whether the factors of the components fit together is decided by
// ValidateScript when an image is written.
void JpegEncoderComponent::SetHorizontalFrequency(uint32_t value) {
  if (value < 1 || value > 4) throw EJpegValueOutOfRange();
  h = value;
}

void JpegEncoderComponent::SetVerticalFrequency(uint32_t value) {
  if (value < 1 || value > 4) throw EJpegValueOutOfRange();
  v = value;
}

// Codes the blocks of one pass: the counting pass only gathers symbol statistics, the output pass writes
// codes and raw bits. Both walk the same path, so the statistics match what is written.
class JpegScanCoder {
 public:
  JpegScanCoder(JpegWriter& writer, bool output) : w_(writer), output_(output) {}

  // Counts the symbol in the counting pass and writes its code in the output pass. A symbol
  // without a code in the output pass means the two passes took different paths, and the image is
  // abandoned.
  void Emit(JpegHuffmanEncoder& encoder, int symbol) {
    if (!output_) {
      // The coder forms only symbols 0..255, and the encoders are reset before every counting pass.
      ++encoder.frequencies[symbol];
      return;
    }
    if (symbol < 0 || symbol > 255) throw EJpegIndexOutOfRange();
    if (encoder.codeSizes[symbol] == 0) throw EJpegFatal();
    w_.WriteBits(encoder.codes[symbol], encoder.codeSizes[symbol]);
  }
  void Bits(uint32_t value, int n) {
    if (output_) w_.WriteBits(value, n);
  }

  // Codes the difference to the component's previous DC value as a size category followed by that
  // many raw bits. A negative difference is sent as diff - 1 cut to n bits: prediction 10 and
  // value 5 give diff -5, n = 3, and -6 leaves the bits 010.
  void CodeDc(JpegEncoderComponent& c, int32_t value) {
    const int32_t diff = value - c.dcPrediction;
    c.dcPrediction = value;
    const uint32_t magnitude = static_cast<uint32_t>(diff < 0 ? -diff : diff);
    const int n = BitLength(magnitude);
    Emit(*c.dcEncoder, n);
    if (n != 0) Bits(static_cast<uint32_t>(diff < 0 ? diff - 1 : diff), n);
  }

  void SequentialBlock(JpegEncoderComponent& c, const int16_t* block) {
    CodeDc(c, block[0]);
    JpegHuffmanEncoder& ac = *c.acEncoder;
    // Only the non-zero coefficients are visited; the zeros between them are the runs.
    uint64_t mask = NonZeroAcMask(block);
    // Starts at the DC position, so a non-zero coefficient at k = 1 gives a run of 0.
    int last = 0;
    while (mask != 0) {
      const int k = std::countr_zero(mask);
      // Clears the lowest set bit, which moves the loop on to the next non-zero coefficient.
      mask &= mask - 1;
      int run = k - last - 1;
      // A symbol has four bits for the run, so longer runs are split with 0xF0, which stands for
      // 16 zeros. With non-zero values at 2 and 20 the run is 17: one 0xF0, then a run of 1. If
      // the value at 20 is -3, its size is 2 and the symbol is 0x12.
      while (run > 15) {
        Emit(ac, 0xF0);
        run -= 16;
      }
      const int value = block[k];
      const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -value : value);
      const int n = BitLength(magnitude);
      Emit(ac, run * 16 + n);
      Bits(static_cast<uint32_t>(value < 0 ? value - 1 : value), n);
      last = k;
    }
    // End of block replaces the trailing zeros; it is left out when coefficient 63 was coded, as
    // the block is then already full.
    if (last < 63) Emit(ac, 0x00);
  }

  // The arithmetic shift rounds negative values down, unlike the AC passes, which shift the
  // magnitude. DcRefine relies on this, since it sends the next lower bit of the same two's
  // complement value.
  void DcFirst(JpegEncoderComponent& c, const int16_t* block, int al) { CodeDc(c, block[0] >> al); }

  // A raw bit with no Huffman symbol, which is why WriteProgressivePass needs neither tables nor a
  // counting pass for DC refinement.
  void DcRefine(const int16_t* block, int al) { Bits(static_cast<uint32_t>(block[0] >> al) & 1, 1); }

  // Writes the pending run of blocks that have nothing more to code in this band, then the
  // correction bits those blocks owe. The symbol holds the run's top bit position and the lower
  // bits follow raw: a run of 5 gives n = 2, symbol 0x20 and bits 01. It must come before any
  // symbol of a later block.
  void FlushEobRun(JpegEncoderComponent& c) {
    if (c.eobRun > 0) {
      const int n = BitLength(c.eobRun) - 1;
      Emit(*c.acEncoder, n << 4);
      if (n != 0) Bits(c.eobRun, n);
      c.eobRun = 0;
    }
    for (uint8_t bit : correction_) Bits(bit, 1);
    correction_.clear();
  }

  // First pass over an AC band. Zeros are only counted until a non-zero value turns up, so zeros
  // that reach the end of the band cost no 0xF0 and extend the end-of-band run shared across
  // blocks.
  void AcFirst(JpegEncoderComponent& c, const int16_t* block, int ss, int se, int al) {
    JpegHuffmanEncoder& ac = *c.acEncoder;
    int run = 0;
    for (int k = ss; k <= se; ++k) {
      int value = block[k];
      // Shifting the magnitude rounds towards zero, so with al = 1 a value of -5 becomes magnitude
      // 2, and line by line later passes can add its lower bits without touching the sign.
      uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -value : value) >> al;
      if (magnitude == 0) {
        ++run;
        continue;
      }
      // The complement gives the negative bit pattern directly: magnitude 2 has n = 2 and is sent
      // as 01 when negative.
      const uint32_t bits = value < 0 ? ~magnitude : magnitude;
      FlushEobRun(c);
      while (run > 15) {
        Emit(ac, 0xF0);
        run -= 16;
      }
      const int n = BitLength(magnitude);
      Emit(ac, run * 16 + n);
      Bits(bits, n);
      run = 0;
    }
    if (run > 0) {
      ++c.eobRun;
      // 0x7FFF is the longest run the symbols can express (n = 14, symbol 0xE0), so it has to go
      // out before another block is added.
      if (c.eobRun == 0x7FFF) FlushEobRun(c);
    }
  }

  // Adds bit al to a band already sent down to bit al + 1. After the shift, 0 is still zero, 1
  // becomes non-zero in this pass, and anything larger was sent before and owes one correction
  // bit. Only newly non-zero values get a symbol; correction bits wait until the symbol that
  // covers their position is written.
  void AcRefine(JpegEncoderComponent& c, const int16_t* block, int ss, int se, int al) {
    JpegHuffmanEncoder& ac = *c.acEncoder;
    int magnitudes[64];
    int lastNew = -1;  // position of the last coefficient that becomes non-zero in this pass
    for (int k = ss; k <= se; ++k) {
      const int value = block[k];
      magnitudes[k] = (value < 0 ? -value : value) >> al;
      if (magnitudes[k] == 1) lastNew = k;
    }
    int run = 0;
    std::vector<uint8_t>& pending = blockCorrection_;
    pending.clear();
    for (int k = ss; k <= se; ++k) {
      const int magnitude = magnitudes[k];
      if (magnitude == 0) {
        ++run;
        continue;
      }
      // Beyond lastNew no further symbol is needed, so the zeros there are left to the end-of-band
      // run. The correction bits passed so far follow the 0xF0 that spans them.
      while (run > 15 && k <= lastNew) {
        FlushEobRun(c);
        Emit(ac, 0xF0);
        run -= 16;
        for (uint8_t bit : pending) Bits(bit, 1);
        pending.clear();
      }
      if (magnitude > 1) {
        if (pending.size() >= 64) throw EJpegFatal();
        pending.push_back(static_cast<uint8_t>(magnitude & 1));
        continue;
      }
      // Order matters to the decoder: older blocks' run, symbol, sign, then correction bits. With
      // al = 0 and values 0, 5, -1 this writes symbol 0x11, sign bit 0 and correction bit 1 for
      // the 5.
      FlushEobRun(c);
      Emit(ac, run * 16 + 1);
      Bits(block[k] < 0 ? 0 : 1, 1);
      for (uint8_t bit : pending) Bits(bit, 1);
      pending.clear();
      run = 0;
    }
    // A block ending in correction bits joins the run even with no zeros left, because the bits
    // have to follow an end-of-band symbol. They move to correction_ and are written by
    // FlushEobRun.
    if (run > 0 || !pending.empty()) {
      ++c.eobRun;
      correction_.insert(correction_.end(), pending.begin(), pending.end());
      if (c.eobRun == 0x7FFF) FlushEobRun(c);
    }
  }

  // Walks a pass like the reader: one component over its block rows and columns, several over the MCU
  // grid. Restarts reset the predictions and, in the output pass, write RSTn.
  template <typename BlockFn>
  void Visit(uint32_t interval, bool oneComponent, BlockFn&& fn) {
    // Both passes must start from the same state, or the counted symbols would differ from the
    // written ones.
    for (uint32_t i = 0; i < w_.scanComponentCount; ++i) {
      w_.scanComponents[i]->dcPrediction = 0;
      w_.scanComponents[i]->eobRun = 0;
    }
    JpegEncoderComponent& first = *w_.scanComponents[0];
    // A single-component scan covers only the blocks that hold picture data, in raster order. An
    // interleaved scan covers whole MCUs and therefore also codes the padding blocks at the right
    // and bottom.
    const int32_t rows = oneComponent ? first.blockRows : w_.state.mcuRows;
    const int32_t columns = oneComponent ? first.blockColumns : w_.state.mcuColumns;
    uint32_t count = 0;
    int restart = 0;
    // A pass is worth half a progress unit, and the output pass takes the second half; 25600 is
    // 100 percent in 1/256 steps.
    int32_t a = output_ ? 12800 : 0;
    for (int32_t row = 0; row < rows; ++row) {
      for (int32_t column = 0; column < columns; ++column) {
        if (interval != 0) {
          // Tested before a block or MCU is coded, so no restart marker follows the last one.
          if (count == interval) {
            // The run cannot reach across a restart, so it is closed before the marker, in the
            // counting pass too.
            if (oneComponent) FlushEobRun(first);
            if (output_) {
              w_.PutMarker(static_cast<uint8_t>(0xD0 + restart));
              restart = (restart + 1) & 7;
            }
            for (uint32_t i = 0; i < w_.scanComponentCount; ++i) w_.scanComponents[i]->dcPrediction = 0;
            count = 0;
          }
          ++count;
        }
        if (oneComponent) {
          fn(first, first.Block(row, column));
          continue;
        }
        for (uint32_t i = 0; i < w_.scanComponentCount; ++i) {
          JpegEncoderComponent& c = *w_.scanComponents[i];
          const int32_t v = static_cast<int32_t>(c.v), h = static_cast<int32_t>(c.h);
          // Inside an MCU a component contributes v rows of h blocks, left to right and top to
          // bottom.
          for (int32_t y = 0; y < v; ++y)
            for (int32_t x = 0; x < h; ++x) fn(c, c.Block(row * v + y, column * h + x));
        }
      }
      a += 25600 / (2 * rows);
      w_.ReportUnitProgress(a);
    }
    if (oneComponent) FlushEobRun(first);
  }

 private:
  JpegWriter& w_;
  bool output_;
  std::vector<uint8_t> correction_;       // correction bits owed by the pending EOB run
  std::vector<uint8_t> blockCorrection_;  // correction bits of the current block
};

JpegWriter::JpegWriter() {
  for (auto& c : components) c.writer = this;
  Reset();
}

JpegWriter::~JpegWriter() = default;

// Restores the default settings and points the components at their tables: Y uses set 0, Cb and Cr
// share set 1. The pointers lead into this object's own state, so they hold only as long as the
// writer stays in place.
void JpegWriter::Reset() {
  for (auto& entry : scanScript) entry = JpegScanSpec{};
  // 14 is 2 + 4 + 8: one scan with all three components.
  scanScript[0].componentSet = 14;
  state.progressive = 0;
  state.quality = 75;
  progress = nullptr;
  callerWord = 0;
  state.restartInterval = 0;
  state.restartRows = 4;
  state.grey = 0;
  for (auto& c : components) c.h = c.v = 1;
  for (int i = 0; i < 2; ++i) {
    state.acEncoders[i].Reset();
    state.dcEncoders[i].Reset();
  }
  state.luminanceTable = JpegEncoderQuantTable{};
  state.chrominanceTable = JpegEncoderQuantTable{};
  for (int i = 1; i <= 3; ++i) {
    const int t = i == 1 ? 0 : 1;
    components[i].acEncoder = &state.acEncoders[t];
    components[i].dcEncoder = &state.dcEncoders[t];
    components[i].quantTable = t == 0 ? &state.luminanceTable : &state.chrominanceTable;
  }
}

void JpegWriter::SetQuality(int quality) {
  if (quality < 1 || quality > 100) throw EJpegValueOutOfRange();
  state.quality = quality;
}

void JpegWriter::SetProgressive(int flag) {
  const int32_t value = flag != 0;
  // Setting the mode already in force keeps a script the caller has filled in; a real change
  // replaces it with the default for the new mode.
  if (value == state.progressive) return;
  state.progressive = value;
  for (auto& entry : scanScript) entry = JpegScanSpec{};
  scanScript[0].componentSet = 14;
  if (value) {
    // The default progressive script sends the DC values of all components first, then
    // coefficients 1 to 63 of one component per scan. The start index is filled in by
    // ValidateScript.
    scanScript[1].componentSet = 2;
    scanScript[2].componentSet = 4;
    scanScript[3].componentSet = 8;
    scanScript[1].se = scanScript[2].se = scanScript[3].se = 63;
  }
}

// ---- Output ----

void JpegWriter::FlushOutput() {
  if (!out_.empty() && state.output != nullptr)
    state.output->Write(out_.data(), 1, static_cast<uint32_t>(out_.size()));
  out_.clear();
}

void JpegWriter::PutBufferedBytes(int keep) {
  while (state.bitCount >= 8 + keep) {
    state.bitCount -= 8;
    const uint8_t b = static_cast<uint8_t>(bitBuffer_ >> state.bitCount);
    out_.push_back(b);
    // A 0xFF inside coded data would read as the start of a marker, so a zero byte is stuffed
    // after it.
    if (b == 0xFF) out_.push_back(0x00);
  }
}

void JpegWriter::WriteBits(uint32_t value, int n) {
  // The upper limit of 16 bits is what keeps the buffer within the 47 bits stated below.
  if (n == 0 || n > 16) throw EJpegFatal();
  // Bits gather in the buffer and leave it four bytes at a time; at most 31 + 16 bits are held.
  bitBuffer_ = bitBuffer_ << n | (value & ((1u << n) - 1));
  state.bitCount += n;
  if (state.bitCount < 32) return;
  // Keeps what exceeds 32 bits: with 36 bits held, four bytes leave and 4 bits stay.
  PutBufferedBytes(state.bitCount - 32);
  if (out_.size() >= kOutputChunk) FlushOutput();
}

// Drains the bit buffer so that the next byte starts on a byte boundary, as markers and headers
// require.
void JpegWriter::FlushBits() {
  PutBufferedBytes(0);
  if (state.bitCount > 0) {
    state.pendingByte = static_cast<uint8_t>(bitBuffer_ << (8 - state.bitCount));
    out_.push_back(state.pendingByte);  // completed with 0-bits
  }
  state.bitCount = 0;
  state.pendingByte = 0;
  bitBuffer_ = 0;
}

// Bytes written here skip the 0xFF stuffing, so this is for markers and header fields only; coded
// data goes through WriteBits.
void JpegWriter::PutByte(uint8_t b) {
  FlushBits();
  out_.push_back(b);
}

void JpegWriter::PutWord(uint16_t w) {
  PutByte(static_cast<uint8_t>(w >> 8));
  PutByte(static_cast<uint8_t>(w));
}

void JpegWriter::PutMarker(uint8_t code) {
  PutByte(0xFF);
  PutByte(code);
}

// Turns progress within a unit (a, up to 25600) into an overall percentage. unitsDone is raised
// before a unit starts, hence the + 1: with 4 units, half of unit 2 gives (50 + 200) / 5 = 50, and
// the end of unit 4 gives (100 + 400) / 5 = 100. A true answer from ReportProgress cancels the
// image.
void JpegWriter::ReportUnitProgress(int32_t a) {
  if (ReportProgress(((a >> 8) + 100 * state.unitsDone) / (state.progressUnits + 1))) throw EJpegAbort();
}

// ---- Image ----

void JpegWriter::WriteImage(std::ostream& /*output*/, CodecBitmap& /*bitmap*/) {}

void JpegWriter::WriteImage(CStream& output, CodecBitmap& bitmap) {
  // An earlier image that failed midway may have left bits behind, and they must not leak into
  // this one.
  state.bitCount = 0;
  state.pendingByte = 0;
  bitBuffer_ = 0;
  out_.clear();
  state.bitmap = &bitmap;
  state.output = &output;
  // Every file states its own restart interval, also when the writer wrote one before.
  state.restartInterval = 0;
  try {
    // Checked again because state is public and can be changed without SetQuality.
    if (state.quality < 1 || state.quality > 100) throw EJpegValueOutOfRange();
    state.luminanceTable.SetQuality(state.quality, kJpegLuminanceBase);
    state.chrominanceTable.SetQuality(state.quality, kJpegChrominanceBase);

    state.width = static_cast<int32_t>(bitmap.Width());
    state.height = static_cast<int32_t>(bitmap.Height());
    const int last = state.grey ? 1 : 3;
    state.maximumH = state.maximumV = 1;
    for (int i = 1; i <= last; ++i) {
      state.maximumH = std::max(state.maximumH, static_cast<int32_t>(components[i].h));
      state.maximumV = std::max(state.maximumV, static_cast<int32_t>(components[i].v));
    }
    // Rounded up, so a partly filled MCU at the edge counts: width 100 with maximumH 2 gives (100
    // + 15) / 16 = 7 columns.
    state.mcuRows = (state.height + 8 * state.maximumV - 1) / (8 * state.maximumV);
    state.mcuColumns = (state.width + 8 * state.maximumH - 1) / (8 * state.maximumH);

    ValidateScript();

    if (!state.progressive) {
      // One unit per component to transform plus one per scan; a progressive scan counts once for
      // each of its pointTransform + 1 passes.
      state.progressUnits = state.grey ? 2 : state.scanCount + 3;
    } else {
      state.progressUnits = state.grey ? 1 : 3;
      for (int i = 0; i < state.scanCount; ++i)
        if (!state.grey || (scanScript[i].componentSet & 2))
          state.progressUnits += static_cast<int32_t>(scanScript[i].pointTransform) + 1;
    }
    state.unitsDone = 0;

    PutMarker(0xD8);
    static const uint8_t kJfif[16] = {0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01,
                                      0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    PutMarker(0xE0);
    for (uint8_t b : kJfif) PutByte(b);
    PutMarker(0xFE);
    // The text plus its closing zero byte plus the two length bytes themselves.
    PutWord(static_cast<uint16_t>(std::strlen(kComment) + 3));
    for (const char* p = kComment; *p; ++p) PutByte(static_cast<uint8_t>(*p));
    PutByte(0);

    if (state.progressive)
      WriteProgressiveFrame();
    else
      WriteSequentialFrame();

    PutMarker(0xD9);
    FlushOutput();
  } catch (...) {
    FlushOutput();
    for (auto& c : components) c.coefficients.reset();
    // Planes not yet turned into blocks are still held here after a failure; on success
    // ExtractSamples has already taken them.
    for (auto& plane : planes_) plane.reset();
    state.bitmap = nullptr;
    state.output = nullptr;
    throw;
  }
  for (auto& c : components) c.coefficients.reset();
  state.bitmap = nullptr;
  state.output = nullptr;
}

// Rejects settings that cannot be coded and derives scanCount. For progressive files it also sets
// ss, ah and al in the script, which the passes then change, so it has to run before each image.
void JpegWriter::ValidateScript() {
  if (!state.grey) {
    for (int axis = 0; axis < 2; ++axis) {
      bool three = false, twoOrFour = false;
      for (int i = 1; i <= 3; ++i) {
        const uint32_t f = axis == 0 ? components[i].h : components[i].v;
        three = three || f == 3;
        twoOrFour = twoOrFour || f == 2 || f == 4;
      }
      // Mixing 3 with 2 or 4 would make maximum / factor a fraction, while ExtractSamples divides
      // in whole numbers.
      if (three && twoOrFour) throw EJpegError();
    }
  }
  if (state.progressive) {
    // Holds the last coefficient scheduled per component: -1 for none, 0 once DC is sent, 63 when
    // complete. In grey mode the chroma entries start as complete, so only Y has to be covered.
    int lastSent[4] = {0, -1, state.grey ? 63 : -1, state.grey ? 63 : -1};
    const uint32_t written = state.grey ? 2u : 14u;
    int n = 0;
    while (n < kScriptSize && !(lastSent[1] == 63 && lastSent[2] == 63 && lastSent[3] == 63)) {
      JpegScanSpec& e = scanScript[n];
      if (e.componentSet == 0 || e.pointTransform > 13) throw EJpegError();
      e.ah = 0;
      e.al = static_cast<int32_t>(e.pointTransform);
      const uint32_t set = e.componentSet & written;
      for (int c = 1; c <= 3; ++c) {
        if (!(set & SetBit(c))) continue;
        if (e.se != 0) {
          // An AC scan carries one component, comes after that component's DC scan and must move
          // its band forward. Scans ending at 5 and then 63 get the bands 1..5 and 6..63.
          if (set != SetBit(c) || lastSent[c] == -1 || static_cast<int>(e.se) <= lastSent[c]) throw EJpegError();
          e.ss = static_cast<uint32_t>(lastSent[c] + 1);
          lastSent[c] = static_cast<int>(e.se);
        } else {
          if (lastSent[c] != -1) throw EJpegError();
          e.ss = 0;
          lastSent[c] = 0;
        }
      }
      ++n;
    }
    state.scanCount = n;
    for (int c = 1; c <= 3; ++c)
      if (lastSent[c] != 63) throw EJpegError();
  } else if (state.grey) {
    state.scanCount = 1;
  } else {
    const uint32_t a = scanScript[0].componentSet, b = scanScript[1].componentSet, c = scanScript[2].componentSet;
    // Union and sum are both 14 only if the sets cover all three components without overlap: 6 and
    // 8 pass, while 6 and 12 share Cb, sum to 18 and throw.
    if ((a | b | c) != 14 || a + b + c != 14) throw EJpegError();
    state.scanCount = c ? 3 : b ? 2 : 1;
  }
  if (!state.grey) {
    for (int i = 0; i < state.scanCount; ++i) {
      const uint32_t set = scanScript[i].componentSet & 14;
      int count = 0;
      uint32_t blocks = 0;
      for (int c = 1; c <= 3; ++c)
        if (set & SetBit(c)) {
          ++count;
          blocks += components[c].h * components[c].v;
        }
      // JPEG limits an interleaved MCU to 10 blocks. Y at 4x2 with chroma at 1x1 gives 8 + 1 + 1 =
      // 10 and passes; Y at 3x3 gives 11 and throws.
      if (count > 1 && blocks > 10) throw EJpegBadOutputParameter();
    }
  }
}

void JpegWriter::ExtractSamples(int index, const std::atomic<bool>* stop) {
  JpegEncoderComponent& c = components[index];
  const int32_t w = state.width, h = state.height;
  c.verticalFactor = static_cast<uint32_t>(state.maximumV) / c.v;
  c.horizontalFactor = static_cast<uint32_t>(state.maximumH) / c.h;
  c.blockRows = static_cast<int32_t>((int64_t{h} * c.v + 8 * state.maximumV - 1) / (8 * state.maximumV));
  c.blockColumns = static_cast<int32_t>((int64_t{w} * c.h + 8 * state.maximumH - 1) / (8 * state.maximumH));
  // Interleaved scans read whole MCUs, so their padding blocks must exist. At width 100, with Y at
  // h = 2 and maximumH = 2, the data needs 13 block columns but 7 MCUs need 14.
  c.storedRows = std::max(c.blockRows, state.mcuRows * static_cast<int32_t>(c.v));
  c.storedColumns = std::max(c.blockColumns, state.mcuColumns * static_cast<int32_t>(c.h));
  c.coefficients.reset(new int16_t[static_cast<size_t>(c.storedRows) * c.storedColumns * 64]);

  // The component's value for every pixel, row 0 at the top; the plane is freed once its blocks are made.
  const std::unique_ptr<uint8_t[]> plane = std::move(planes_[index]);
  if (!plane) throw EJpegFatal();

  const int32_t vf = static_cast<int32_t>(c.verticalFactor), hf = static_cast<int32_t>(c.horizontalFactor);
  const bool full = vf == 1 && hf == 1;
  uint8_t samples[64];
  int32_t a = 0;
  for (int32_t i = 0; i < c.storedRows; ++i) {
    for (int32_t j = 0; j < c.storedColumns; ++j) {
      // Blocks wholly inside a plane at full resolution can be copied row by row; the others need
      // the edge handling below.
      const bool inside = full && 8 * i + 8 <= h && 8 * j + 8 <= w;
      for (int32_t y = 0; y < 8; ++y) {
        uint8_t* s = samples + 8 * y;
        if (inside) {
          std::memcpy(s, plane.get() + static_cast<size_t>(8 * i + y) * w + 8 * j, 8);
          continue;
        }
        for (int32_t x = 0; x < 8; ++x) {
          if (full) {
            const int32_t r = 8 * i + y, col = 8 * j + x;
            // Past the edge the last row or column is repeated, which avoids a sharp step inside
            // the block. A block with no picture pixels becomes a flat 128, whose AC coefficients
            // are all zero.
            if (r >= h)
              s[x] = y > 0 ? s[x - 8] : 128;
            else if (col >= w)
              s[x] = x > 0 ? s[x - 1] : 128;
            else
              s[x] = plane[static_cast<size_t>(r) * w + col];
            continue;
          }
          // Average the source pixels the sample covers, over those inside the picture, rounded up.
          const int64_t r0 = int64_t{8 * i + y} * vf, c0 = int64_t{8 * j + x} * hf;
          uint32_t sum = 0, n = 0;
          for (int64_t r = r0; r < r0 + vf && r < h; ++r)
            for (int64_t col = c0; col < c0 + hf && col < w; ++col) {
              sum += plane[static_cast<size_t>(r) * w + static_cast<size_t>(col)];
              ++n;
            }
          // Values 10, 11, 11, 11 give (43 + 3) / 4 = 11. A sample with no source pixel repeats
          // its left neighbour, or the one above it in the first column.
          if (n != 0)
            s[x] = static_cast<uint8_t>((sum + n - 1) / n);
          else
            s[x] = x > 0 ? s[x - 1] : y > 0 ? s[x - 8] : 0;
        }
      }
      // Blocks are kept in zig-zag order, the order every scan codes them in.
      int16_t natural[64];
      ForwardDct(samples, *c.quantTable, natural);
      int16_t* block = c.Block(i, j);
      for (int k = 0; k < 64; ++k) block[k] = natural[kJpegNaturalOrder[k]];
    }
    // Progress is reported from the calling thread only, so helpers look at the flag after each
    // block row instead. Returning early leaves blocks unfilled, which is acceptable because the
    // flag is raised while they run only if the image is being abandoned.
    if (stop != nullptr) {
      if (stop->load(std::memory_order_relaxed)) return;
      continue;
    }
    a += 25600 / c.storedRows;
    ReportUnitProgress(a);
  }
}

void JpegWriter::ExtractComponents(int last) {
  // On large pictures the chroma blocks are made on helper threads while this thread makes the luma blocks
  // and reports progress; the blocks are the same either way.
  constexpr int64_t kThreadedPixels = 1 << 18;
  if (last == 1 || int64_t{state.width} * state.height < kThreadedPixels) {
    for (int i = 1; i <= last; ++i) {
      ++state.unitsDone;
      ExtractSamples(i, nullptr);
    }
    return;
  }
  std::atomic<bool> stop{false};
  std::exception_ptr failures[4];
  std::vector<std::thread> helpers;
  // Whatever happens on this thread, the helpers stop and are joined before the writer's state goes.
  struct Join {
    std::vector<std::thread>& threads;
    std::atomic<bool>& stop;
    ~Join() {
      // Also reached when starting a thread or making the luma blocks throws. Destroying a thread
      // that is still joinable would end the program.
      stop = true;
      for (std::thread& thread : threads) thread.join();
    }
  };
  {
    Join join{helpers, stop};
    for (int i = 2; i <= last; ++i)
      helpers.emplace_back([this, i, &stop, &failures] {
        try {
          // A helper writes only its own component, its own plane slot and its own failures entry,
          // so no lock is needed.
          ExtractSamples(i, &stop);
        } catch (...) {
          failures[i] = std::current_exception();
        }
      });
    ++state.unitsDone;
    ExtractSamples(1, nullptr);
    // Joined without raising stop, so the chroma blocks are completed. The list is then emptied,
    // or Join would join the same threads a second time.
    for (std::thread& thread : helpers) thread.join();
    helpers.clear();
  }
  for (int i = 2; i <= last; ++i) {
    // An exception cannot leave a thread by itself, so it is rethrown here once no helper is
    // running.
    if (failures[i]) std::rethrow_exception(failures[i]);
    ++state.unitsDone;
    ReportUnitProgress(25600);
  }
}

void JpegWriter::ConvertPlanes() {
  const int32_t w = state.width, h = state.height;
  const int last = state.grey ? 1 : 3;
  for (int i = 1; i <= 3; ++i) planes_[i].reset(i <= last ? new uint8_t[static_cast<size_t>(w) * h] : nullptr);
  CodecBitmap& bitmap = *state.bitmap;
  std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3);
  // One pass over the pixels gives every component its plane.
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row;
    if (bitmap.BitCount() == 24) {
      // Rows of 24-bit bitmaps are read in place as blue, green, red; other depths are first
      // unpacked into the same order through GetPixel, which takes the row before the column.
      row = bitmap.Row(static_cast<uint32_t>(y));
    } else {
      for (int32_t x = 0; x < w; ++x) {
        uint8_t r, g, b;
        bitmap.GetPixel(static_cast<uint32_t>(y), static_cast<uint32_t>(x), r, g, b);
        bgr[3 * x] = b;
        bgr[3 * x + 1] = g;
        bgr[3 * x + 2] = r;
      }
      row = bgr.data();
    }
    const size_t at = static_cast<size_t>(y) * w;
    uint8_t* luma = planes_[1].get() + at;
    if (last == 1) {
      for (int32_t x = 0; x < w; ++x) luma[x] = RgbToY(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      continue;
    }
    JpegSplitLine(row, luma, planes_[2].get() + at, planes_[3].get() + at, static_cast<uint32_t>(w));
  }
}

// Gathers the scan's components in rising index order, so Y comes first when present. SetHasY
// depends on that. In grey mode the chroma bits are ignored.
void JpegWriter::SelectComponents(uint32_t set) {
  scanComponentCount = 0;
  const int last = state.grey ? 1 : 3;
  for (int i = 1; i <= last; ++i)
    if (set & SetBit(i)) scanComponents[scanComponentCount++] = &components[i];
}

void JpegWriter::WriteFrameHeader(uint8_t code) {
  const int count = state.grey ? 1 : 3;
  PutMarker(code);
  PutWord(static_cast<uint16_t>(8 + 3 * count));
  PutByte(8);
  PutWord(static_cast<uint16_t>(state.height));
  PutWord(static_cast<uint16_t>(state.width));
  PutByte(static_cast<uint8_t>(count));
  for (int i = 1; i <= count; ++i) {
    PutByte(static_cast<uint8_t>(i));
    PutByte(static_cast<uint8_t>(components[i].h * 16 + components[i].v));
    PutByte(i == 1 ? 0 : 1);
  }
}

void JpegWriter::WriteQuantTables() {
  PutMarker(0xDB);
  // Two length bytes plus 65 bytes per table: an id byte and 64 values.
  PutWord(state.grey ? 67 : 132);
  PutByte(0x00);
  for (uint16_t v : state.luminanceTable.values) PutByte(static_cast<uint8_t>(v));
  if (state.grey) return;
  PutByte(0x01);
  for (uint16_t v : state.chrominanceTable.values) PutByte(static_cast<uint8_t>(v));
}

int JpegWriter::ScanEncoders(bool dc, bool ac, ScanEncoder out[4]) {
  const bool luminance = SetHasY();
  // A scan without Y is all chroma, and one with Y and a second component includes chroma, so no
  // unused table is listed.
  const bool chrominance = !luminance || scanComponentCount > 1;
  int count = 0;
  if (luminance) {
    if (dc) out[count++] = {0x00, &state.dcEncoders[0]};
    if (ac) out[count++] = {0x10, &state.acEncoders[0]};
  }
  if (chrominance) {
    if (dc) out[count++] = {0x01, &state.dcEncoders[1]};
    if (ac) out[count++] = {0x11, &state.acEncoders[1]};
  }
  return count;
}

void JpegWriter::ResetEncoders(bool dc, bool ac) {
  ScanEncoder tables[4];
  const int count = ScanEncoders(dc, ac, tables);
  for (int i = 0; i < count; ++i) tables[i].encoder->Reset();
}

void JpegWriter::BuildEncoders(bool dc, bool ac) {
  ScanEncoder tables[4];
  const int count = ScanEncoders(dc, ac, tables);
  for (int i = 0; i < count; ++i) tables[i].encoder->Build();
}

void JpegWriter::WriteHuffmanTables(bool dc, bool ac) {
  ScanEncoder tables[4];
  const int count = ScanEncoders(dc, ac, tables);
  uint32_t length = 2;
  // Each table takes its id byte, 16 code-length counts and one byte per symbol.
  for (int i = 0; i < count; ++i) length += 17 + static_cast<uint32_t>(tables[i].encoder->SymbolCount());
  PutMarker(0xC4);
  PutWord(static_cast<uint16_t>(length));
  for (int i = 0; i < count; ++i) {
    const JpegHuffmanEncoder& e = *tables[i].encoder;
    PutByte(tables[i].id);
    for (int l = 1; l <= 16; ++l) PutByte(e.bits[l]);
    const int n = e.SymbolCount();
    for (int k = 0; k < n; ++k) PutByte(e.huffval[k]);
  }
}

// The component id is its index in components, matching the frame header. chromaTables is false
// for DC refinement, which uses no Huffman table, so the selectors are then 0.
void JpegWriter::WriteScanHeader(uint32_t ss, uint32_t se, int32_t ah, int32_t al, bool chromaTables) {
  PutMarker(0xDA);
  PutWord(static_cast<uint16_t>(6 + 2 * scanComponentCount));
  PutByte(static_cast<uint8_t>(scanComponentCount));
  for (uint32_t i = 0; i < scanComponentCount; ++i) {
    const bool y = scanComponents[i] == &components[1];
    PutByte(static_cast<uint8_t>(scanComponents[i] - components));
    PutByte(y || !chromaTables ? 0x00 : 0x11);
  }
  PutByte(static_cast<uint8_t>(ss));
  PutByte(static_cast<uint8_t>(se));
  PutByte(static_cast<uint8_t>(ah * 16 + al));
}

void JpegWriter::WriteSequentialFrame() {
  const int last = state.grey ? 1 : 3;
  ConvertPlanes();
  ExtractComponents(last);
  WriteFrameHeader(0xC0);
  WriteQuantTables();
  for (int i = 0; i < state.scanCount; ++i) {
    ++state.unitsDone;
    SelectComponents(state.grey ? 2 : scanScript[i].componentSet);
    WriteSequentialScan(scanScript[i].componentSet);
  }
}

void JpegWriter::WriteSequentialScan(uint32_t /*set*/) {
  if (scanComponentCount == 0) throw EJpegFatal();
  const bool one = scanComponentCount == 1;
  // A restart falls after restartRows rows of blocks or MCUs. The unit differs between single and
  // interleaved scans, so the interval may change from scan to scan and is announced only when it
  // does. With restartRows 0 there are no restarts.
  const uint32_t interval =
      static_cast<uint32_t>(one ? scanComponents[0]->blockColumns : state.mcuColumns) *
      static_cast<uint32_t>(state.restartRows);
  if (interval != state.restartInterval) {
    state.restartInterval = interval;
    PutMarker(0xDD);
    PutWord(4);
    PutWord(static_cast<uint16_t>(interval));
  }
  ResetEncoders(true, true);
  // Pass 0 gathers the frequencies, and the tables built from them must be in the file before pass
  // 1 writes the coded data.
  for (int pass = 0; pass < 2; ++pass) {
    const bool output = pass == 1;
    if (output) {
      BuildEncoders(true, true);
      WriteHuffmanTables(true, true);
      WriteScanHeader(0, 63, 0, 0, true);
    }
    JpegScanCoder coder(*this, output);
    coder.Visit(interval, one, [&](JpegEncoderComponent& c, const int16_t* block) { coder.SequentialBlock(c, block); });
  }
}

void JpegWriter::WriteProgressiveFrame() {
  const int last = state.grey ? 1 : 3;
  ConvertPlanes();
  ExtractComponents(last);
  WriteFrameHeader(0xC2);
  WriteQuantTables();
  // Each round runs every scan that still has bits to send, so all bands get their coarse version
  // before any is refined. A pointTransform of 2 gives the ah/al pairs 0/2, 2/1 and 1/0; al then
  // falls to -1 and the scan is finished.
  for (bool wrote = true; wrote;) {
    wrote = false;
    for (int i = 0; i < state.scanCount; ++i) {
      JpegScanSpec& scan = scanScript[i];
      if (state.grey && !(scan.componentSet & 2)) continue;
      if (scan.al < 0) continue;
      ++state.unitsDone;
      SelectComponents(scan.componentSet);
      WriteProgressivePass(scan);
      scan.ah = scan.al;
      scan.al -= 1;
      wrote = true;
    }
  }
}

void JpegWriter::WriteProgressivePass(JpegScanSpec& scan) {
  if (scanComponentCount == 0) throw EJpegFatal();
  const bool dcPass = scan.ss == 0;
  // Only DC scans may be interleaved in a progressive file.
  if (!dcPass && scanComponentCount > 1) throw EJpegFatal();
  const bool one = scanComponentCount == 1;
  const int ss = static_cast<int>(scan.ss), se = static_cast<int>(scan.se);
  const int ah = scan.ah, al = scan.al;
  const bool tables = !(dcPass && ah > 0);
  if (tables) ResetEncoders(dcPass, !dcPass);
  for (int pass = tables ? 0 : 1; pass < 2; ++pass) {
    const bool output = pass == 1;
    if (output) {
      if (tables) {
        BuildEncoders(dcPass, !dcPass);
        WriteHuffmanTables(dcPass, !dcPass);
      }
      WriteScanHeader(scan.ss, dcPass ? 0 : scan.se, ah, al, tables);
    }
    JpegScanCoder coder(*this, output);
    coder.Visit(0, one, [&](JpegEncoderComponent& c, const int16_t* block) {
                // ah is 0 only in a scan's first pass, so it tells first passes from refinements.
                if (dcPass && ah == 0)
                  coder.DcFirst(c, block, al);
                else if (dcPass)
                  coder.DcRefine(block, al);
                else if (ah == 0)
                  coder.AcFirst(c, block, ss, se, al);
                else
                  coder.AcRefine(c, block, ss, se, al);
              });
  }
}
