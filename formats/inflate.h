// Decoder of zlib streams (deflate data behind a two-byte header and before an Adler-32 trailer).
// Compressed input arrives in pieces from a source callback (PNG feeds its IDAT chunks this way); a piece is
// asked for only when the bits already held cannot finish the symbol being decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Least-significant-bit-first reader over the pieces of compressed input.
class InflateBitReader {
 public:
  // Gives the next piece of input; false when there is no more.
  using Source = std::function<bool(const uint8_t*& data, size_t& size)>;

  explicit InflateBitReader(Source source) : source_(std::move(source)) {}

  // Tops the bit buffer up from the current piece only.
  void Fill() {
    if (inEnd_ - in_ >= 8) {
      uint64_t word;
      __builtin_memcpy(&word, in_, 8);
      bits_ |= word << count_;
      in_ += (63 - count_) >> 3;
      count_ |= 56;
    } else {
      while (count_ <= 56 && in_ < inEnd_) {
        bits_ |= uint64_t(*in_++) << count_;
        count_ += 8;
      }
    }
  }
  // Makes at least n (up to 32) bits available, taking further pieces as needed; EPngError when input ends.
  void Need(unsigned n) {
    if (count_ >= n)
      return;
    Fill();
    while (count_ < n) {
      if (!NextPiece())
        ThrowEnd();
      Fill();
    }
  }
  uint32_t Bits(unsigned n) {
    Need(n);
    const uint32_t value = uint32_t(bits_ & ((uint64_t(1) << n) - 1));
    Drop(n);
    return value;
  }
  uint64_t Peek() const { return bits_; }
  unsigned Count() const { return count_; }
  void Drop(unsigned n) {
    bits_ >>= n;
    count_ -= n;
  }
  // Drops the rest of the current byte.
  void AlignToByte() { Drop(count_ & 7); }
  uint8_t Byte() {
    AlignToByte();
    return uint8_t(Bits(8));
  }
  // Takes the next piece of input; false when there is none.
  bool NextPiece();
  // Copies n whole bytes (after AlignToByte) to dest.
  void CopyBytes(uint8_t* dest, size_t n);
  // Bytes that can be copied at once without asking for a new piece.
  size_t BytesAvailable() const { return count_ / 8 + size_t(inEnd_ - in_); }

  [[noreturn]] static void ThrowEnd();

 private:
  friend class CInflater;  // its inner loop keeps the bit state in registers

  Source source_;
  uint64_t bits_ = 0;
  unsigned count_ = 0;
  const uint8_t* in_ = nullptr;
  const uint8_t* inEnd_ = nullptr;
};

// Canonical Huffman decoder driven by a lookup table: one look-up decodes codes of up to the primary width,
// a second one the longer codes.
class InflateHuffman {
 public:
  // Builds the decoder for symbols 0..count-1 from their code lengths (0 = unused); lengths above 15 or
  // more codes than the lengths allow are EPngError. An incomplete code is accepted: its unused bit patterns
  // are refused when met.
  void Build(unsigned count, const uint8_t* lengths, unsigned primaryBits = 10);

  // Reads one code and answers its symbol.
  unsigned Decode(InflateBitReader& reader) const {
    if (reader.Count() < 15)
      reader.Fill();
    if (reader.Count() >= 15) {
      const Entry e = Lookup(reader.Peek());
      if (e.length == 0)
        ThrowBadCode();
      reader.Drop(e.length);
      return e.symbol;
    }
    return DecodeNearPieceEnd(reader);
  }

 private:
  friend class CInflater;

  struct Entry {
    uint16_t symbol;
    uint8_t length;   // code length; 0 marks a bit pattern no code uses
    uint8_t subBits;  // non-zero: the entry leads to a second-level table of this many bits at `symbol`
  };
  Entry Lookup(uint64_t bits) const {
    Entry e = table_[bits & primaryMask_];
    if (e.subBits)
      e = table_[e.symbol + ((bits >> primaryBits_) & ((1u << e.subBits) - 1))];
    return e;
  }
  unsigned DecodeNearPieceEnd(InflateBitReader& reader) const;
  [[noreturn]] static void ThrowBadCode();

  std::vector<Entry> table_;
  unsigned primaryBits_ = 0;
  uint32_t primaryMask_ = 0;
};

class CInflater {
 public:
  explicit CInflater(InflateBitReader::Source source);

  // Reads and checks the zlib header: method 8, any window size of the format (CINFO 0..7), a valid check
  // value, no preset dictionary.
  void ReadHeader();
  // Delivers exactly n bytes of decompressed data; EPngError when the data is damaged or ends first.
  // Bytes decoded before a fault are all delivered before the fault is reported.
  void Read(uint8_t* dest, size_t n);
  // Delivers up to n bytes; fewer only at the end of the compressed data.
  size_t ReadUpTo(uint8_t* dest, size_t n);
  // Ends the stream after the caller's last byte: no further data may follow in the blocks, and the
  // trailer must match the Adler-32 of everything delivered.
  void Finish();

  // Bytes of input taken from the source and not yet decoded: after the stream's end, those that follow it.
  size_t InputUnused() const { return reader_.BytesAvailable(); }

  // Decompresses a whole zlib stream held in memory.
  static std::vector<uint8_t> Uncompress(std::span<const uint8_t> data);

 private:
  enum class BlockState { kHeader, kStored, kCodes, kDone };

  void Refill();
  void Decode();
  void ReadBlockHeader();
  void ReadDynamicTables();
  void DecodeCodes();
  // Decodes while plenty of input is at hand; true when the block ended.
  bool FastDecode(size_t& out);
  static void CopyMatch(uint8_t* dest, size_t distance, unsigned length);

  InflateBitReader reader_;
  InflateHuffman literals_;
  InflateHuffman distances_;
  std::vector<uint8_t> buffer_;  // 32 KB of history, then the freshly decoded bytes
  size_t readPos_ = 0;           // next byte to deliver
  size_t writePos_ = 0;          // next byte to decode into
  size_t limit_ = 0;             // decoding pauses once writePos_ reaches this
  BlockState state_ = BlockState::kHeader;
  bool finalBlock_ = false;
  uint32_t storedLeft_ = 0;
  uint32_t adler_ = 1;
  bool failed_ = false;  // a fault was met after the bytes now waiting in the buffer
};
