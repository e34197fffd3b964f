// Encoder of JFIF files: baseline sequential or progressive Huffman-coded JPEG, grey or Y/Cb/Cr, with
// Huffman tables optimised per scan.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/graphics_exceptions.h"
#include "formats/image_coder.h"
#include "formats/jpeg_huffman_encoder.h"
#include "formats/jpeg_tables.h"
#include "formats/stream.h"

class JpegWriter;

// One scan of the writer's script.
struct JpegScanSpec {
  uint32_t componentSet = 0;  // 2 = Y, 4 = Cb, 8 = Cr; 0 = entry not in use
  uint32_t ss = 0;            // set by validation
  uint32_t se = 0;
  uint32_t pointTransform = 0;
  int32_t ah = 0, al = 0;  // working values of a progressive pass
};

class JpegEncoderComponent {
 public:
  virtual ~JpegEncoderComponent() = default;

  void SetHorizontalFrequency(uint32_t value);
  void SetVerticalFrequency(uint32_t value);

  JpegWriter* writer = nullptr;
  int32_t blockRows = 0, blockColumns = 0;
  // Blocks allocated: the MCU grid, which may reach past the block rows and columns.
  int32_t storedRows = 0, storedColumns = 0;
  std::unique_ptr<int16_t[]> coefficients;  // 64 a block, in zig-zag order
  uint32_t eobRun = 0;
  uint32_t v = 1, h = 1;
  uint32_t verticalFactor = 1, horizontalFactor = 1;
  JpegHuffmanEncoder* acEncoder = nullptr;
  JpegHuffmanEncoder* dcEncoder = nullptr;
  JpegEncoderQuantTable* quantTable = nullptr;
  int32_t dcPrediction = 0;

  int16_t* Block(int32_t row, int32_t column) const {
    return coefficients.get() + (static_cast<size_t>(row) * storedColumns + column) * 64;
  }
};

struct JpegWriterState {
  int32_t bitCount = 0;
  uint8_t pendingByte = 0;
  JpegEncoderQuantTable chrominanceTable;
  JpegEncoderQuantTable luminanceTable;
  JpegHuffmanEncoder acEncoders[2];  // 0 luminance, 1 chrominance
  JpegHuffmanEncoder dcEncoders[2];
  int32_t grey = 0;
  int32_t restartRows = 4;
  uint32_t restartInterval = 0;
  int32_t quality = 75;
  int32_t progressive = 0;
  int32_t progressUnits = 0;
  int32_t unitsDone = 0;
  int32_t width = 0, height = 0;
  int32_t maximumH = 1, maximumV = 1;
  int32_t mcuRows = 0, mcuColumns = 0;
  CodecBitmap* bitmap = nullptr;
  CStream* output = nullptr;
  int32_t scanCount = 0;
};

class JpegWriter : public ImageEncoder {
 public:
  static constexpr int kScriptSize = 256;

  JpegWriter();
  ~JpegWriter() override;
  JpegWriter(const JpegWriter&) = delete;
  JpegWriter& operator=(const JpegWriter&) = delete;

  void Reset();
  void SetQuality(int quality);
  void SetProgressive(int flag);
  // Writes one JFIF file or throws; bytes already written stay in the stream.
  virtual void WriteImage(CStream& output, CodecBitmap& bitmap);
  // The standard-stream entry of the base is not used for JPEG.
  void WriteImage(std::ostream& output, CodecBitmap& bitmap) override;

  JpegWriterState state;
  JpegScanSpec scanScript[kScriptSize];
  JpegEncoderComponent components[4];  // 1 = Y, 2 = Cb, 3 = Cr
  uint32_t scanComponentCount = 0;
  JpegEncoderComponent* scanComponents[4] = {};

 private:
  friend class JpegScanCoder;
  void ValidateScript();
  // The Y (and Cb and Cr) values of every pixel, made in one pass over the bitmap.
  void ConvertPlanes();
  // Makes the quantised blocks of one component from its plane. With a stop flag it reports no progress and
  // returns early once the flag is set (a helper thread).
  void ExtractSamples(int index, const std::atomic<bool>* stop);
  // The blocks of components 1..last, reporting one progress unit each.
  void ExtractComponents(int last);
  void WriteSequentialFrame();
  void WriteProgressiveFrame();
  void WriteSequentialScan(uint32_t set);
  void WriteProgressivePass(JpegScanSpec& scan);
  void SelectComponents(uint32_t set);
  void WriteFrameHeader(uint8_t code);
  void WriteQuantTables();
  void WriteHuffmanTables(bool dc, bool ac);
  void WriteScanHeader(uint32_t ss, uint32_t se, int32_t ah, int32_t al, bool chromaTables);
  bool SetHasY() const { return scanComponents[0] == &components[1]; }
  // The Huffman encoders of the current scan in the order its DHT segment lists them, with their class and
  // index bytes; answers how many.
  struct ScanEncoder {
    uint8_t id;
    JpegHuffmanEncoder* encoder;
  };
  int ScanEncoders(bool dc, bool ac, ScanEncoder out[4]);
  void ResetEncoders(bool dc, bool ac);
  void BuildEncoders(bool dc, bool ac);
  void ReportUnitProgress(int32_t a);

  // Byte output through a buffer that goes to the stream in large writes.
  void FlushBits();
  // Moves whole bytes from the bit buffer to the output until `keep` bits or fewer remain.
  void PutBufferedBytes(int keep);
  void PutByte(uint8_t b);
  void PutWord(uint16_t w);
  void PutMarker(uint8_t code);
  void FlushOutput();
  void WriteBits(uint32_t value, int n);

  std::vector<uint8_t> out_;
  uint64_t bitBuffer_ = 0;
  std::unique_ptr<uint8_t[]> planes_[4];  // 1 = Y, 2 = Cb, 3 = Cr
};
