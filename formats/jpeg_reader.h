// Decoder of JFIF files: baseline, extended sequential and progressive Huffman-coded JPEG, 8-bit samples,
// grey or Y/Cb/Cr.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/graphics_exceptions.h"
#include "formats/image_coder.h"
#include "formats/jpeg_huffman_decoder.h"
#include "formats/jpeg_tables.h"
#include "formats/stream.h"

// One frame component: its sampling, tables and reconstructed samples.
struct JpegDecoderComponent {
  uint32_t h = 0, v = 0;
  uint32_t verticalFactor = 0, horizontalFactor = 0;  // maximum V / V, maximum H / H
  int32_t dcPrediction = 0;
  JpegHuffmanDecoder* acTable = nullptr;
  JpegHuffmanDecoder* dcTable = nullptr;
  JpegDecoderQuantTable* quantTable = nullptr;
  uint32_t eobRun = 0;
  uint32_t blockRows = 0, blockColumns = 0;    // blocks carrying picture data (non-interleaved scans)
  uint32_t storedRows = 0, storedColumns = 0;  // blocks of the MCU grid (interleaved scans)
  // Reconstructed samples: bufferRows block rows of storedColumns blocks, 8 lines each. They hold all
  // stored rows, or only the current MCU row while a scan of every component goes straight to the bitmap.
  std::unique_ptr<uint8_t[]> samples;
  uint32_t bufferRows = 0;
  // One flag per block of `samples`: set once a sequential scan has reconstructed it.
  std::unique_ptr<uint8_t[]> reached;
  // Progressive frames: 64 coefficients per stored block, natural order, in a zero-filled block whose pages
  // cost memory only once a scan writes them.
  struct FreeCoefficients {
    void operator()(int16_t* block) const { std::free(block); }
  };
  std::unique_ptr<int16_t[], FreeCoefficients> coefficients;
  // Lowest stored block row that a scan has decoded, plus one; 0 while none.
  uint32_t rowsDecoded = 0;

  size_t SampleStride() const { return size_t{storedColumns} * 8; }
  uint8_t* BlockSamples(uint32_t row, uint32_t column) const {
    const uint32_t bufferRow = row < bufferRows ? row : row % bufferRows;
    return samples.get() + size_t{bufferRow} * 8 * SampleStride() + size_t{column} * 8;
  }
  void Free();
};

class JpegReader : public ImageDecoder {
 public:
  static constexpr uint32_t kUnknown = 0xFFFFFFFFu;

  JpegReader();
  ~JpegReader() override;
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  // Decodes one image into the bitmap, or throws one of the EJpeg exceptions. After any failure other than
  // header-only mode, the bitmap holds what was decoded and RowsStored() says how many rows from the top
  // carry decoded data.
  virtual void ReadImage(CStream& input, CodecBitmap& bitmap);
  // The standard-stream entry of the base is not used for JPEG.
  void ReadImage(std::istream& input, CodecBitmap& bitmap) override;
  // Turns the decoded components into bitmap pixels.
  void UpdateImage() override;

  // Input primitives, also used by the table readers.
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadBits(int n);

  uint32_t width = kUnknown;
  uint32_t height = kUnknown;
  int32_t bitsPerPixel = -1;
  uint32_t verbose = 0;
  uint32_t strictIdentifiers = 0;

 private:
  bool Refill();
  bool AtEnd();
  void ResetBits();
  void FillBits();
  inline void EnsureBits();
  inline void SkipBits(int n);
  inline uint32_t GetBits(int n);
  int DecodeSlow(const JpegHuffmanDecoder& table);

  void CountScans();
  void ReadStartOfFile();
  // Reads the segment (or acts on the marker) of the marker code just read.
  void ReadMarker(uint8_t code);
  void ReadApplicationSegment(uint8_t code);
  void ReadHuffmanTables();
  void ReadQuantTables();
  void ReadRestartInterval();
  void ReadFrameHeader(uint8_t type);
  void ReadScanHeader();
  void PrepareComponent(JpegDecoderComponent& component, bool streaming);
  struct Plane {
    const uint8_t* samples;  // line `firstLine` of the component
    size_t stride;
    uint32_t hf, vf;
    uint32_t firstLine;
  };
  Plane PlaneOf(const JpegDecoderComponent& component, uint32_t firstLine) const;
  void FillUnreached(JpegDecoderComponent& component);
  void ConvertRows(uint32_t first, uint32_t end, const Plane* planes);
  void FillUndecodedRows(uint32_t first);
  struct RegisterBits;
  void DecodeScan(unsigned ss, unsigned se, unsigned ah, unsigned al);
  void DecodeSequentialBlock(JpegDecoderComponent& component, int16_t coefficients[64]);
  void DecodeDcFirst(JpegDecoderComponent& component, int16_t* block, unsigned al);
  void DecodeDcRefine(int16_t* block, unsigned al);
  void DecodeAcFirst(JpegDecoderComponent& component, int16_t* block, unsigned ss, unsigned se, unsigned al);
  void DecodeAcRefine(JpegDecoderComponent& component, int16_t* block, unsigned ss, unsigned se, unsigned al);
  void ReadRestartMarker();
  void Progress(int percent);
  void FreeComponents();
  void Dump(const char* text) const;

  std::array<JpegHuffmanDecoder, 4> acTables_;
  std::array<JpegHuffmanDecoder, 4> dcTables_;
  std::array<JpegDecoderQuantTable, 4> quantTables_;
  std::array<JpegDecoderComponent, 256> components_;
  std::array<int, 256> frameOrder_{};

  uint32_t endOfImage_ = 0;
  int32_t frameSeen_ = 0;
  CStream* input_ = nullptr;
  CodecBitmap* bitmap_ = nullptr;
  uint32_t restartInterval_ = 0;
  uint32_t frameWidth_ = 0, frameHeight_ = 0;
  uint32_t maximumH_ = 0, maximumV_ = 0;
  int32_t progressive_ = 0;
  uint32_t componentCount_ = 0;
  uint32_t scansDone_ = 0;
  uint32_t scanCount_ = 0;
  uint32_t mcuRows_ = 0, mcuColumns_ = 0;
  uint32_t scanComponentCount_ = 0;
  std::array<JpegDecoderComponent*, 4> scanComponents_{};
  int32_t nextRestart_ = 0;
  // A sequential scan of every component converts each MCU row to pixels as soon as it is decoded:
  // rows above `streamedRows_` are final, and the buffers hold MCU row `bufferRow_` when it is pending.
  bool streamed_ = false;
  bool bufferPending_ = false;
  uint32_t streamedRows_ = 0;
  uint32_t bufferRow_ = 0;
  uint32_t rowLines_ = 0;
  std::unique_ptr<uint8_t[]> flat_;

  // Input bytes buffered from the stream, and the entropy decoder's bit buffer: `bitCount_` bits in the
  // low end of `bits_`, of which the lowest `padBits_` are zeros stuffed in after a marker or the end of
  // the input (consuming one of them is an error).
  std::unique_ptr<uint8_t[]> buffer_;
  size_t bufferPos_ = 0, bufferEnd_ = 0;
  uint64_t bits_ = 0;
  int bitCount_ = 0;
  int padBits_ = 0;
  bool bitsStopped_ = false;
};

inline void JpegReader::SkipBits(int n) {
  bitCount_ -= n;
  if (bitCount_ < padBits_) throw EJpegBadData();
}

inline uint32_t JpegReader::GetBits(int n) {
  if (bitCount_ < n) EnsureBits();
  const uint32_t v = static_cast<uint32_t>(bits_ >> (bitCount_ - n)) & ((1u << n) - 1);
  SkipBits(n);
  return v;
}

inline void JpegReader::EnsureBits() {
  // Eight buffered bytes without a 0xFF among them: as many as fit go into the bit buffer at once.
  if (bufferEnd_ - bufferPos_ >= 8) {
    uint64_t word;
    std::memcpy(&word, buffer_.get() + bufferPos_, 8);
    word = __builtin_bswap64(word);
    const uint64_t inverted = ~word;  // a 0xFF byte becomes a zero byte
    if (((inverted - 0x0101010101010101u) & ~inverted & 0x8080808080808080u) == 0) {
      const int take = (64 - bitCount_) >> 3;
      bits_ = (bits_ << (8 * take - 1) << 1) | (word >> (64 - 8 * take));
      bitCount_ += 8 * take;
      bufferPos_ += static_cast<size_t>(take);
      return;
    }
  }
  // Whole bytes straight from the buffer while no 0xFF needs a closer look.
  while (bitCount_ <= 56 && bufferPos_ < bufferEnd_ && buffer_[bufferPos_] != 0xFF) {
    bits_ = bits_ << 8 | buffer_[bufferPos_++];
    bitCount_ += 8;
  }
  if (bitCount_ < 32) FillBits();
}
