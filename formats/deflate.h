// Compressor of zlib streams: greedy LZ77 over a 32 KB window with 3-byte hash chains, and one dynamic
// Huffman block whose codes come from the symbol counts of the whole data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Huffman coder of one deflate alphabet (up to 286 symbols).
class DeflateHuffman {
 public:
  static constexpr unsigned kSymbols = 286;

  void ClearCounts();
  // Adds one to the symbol's count; a symbol above 285 is EPngError.
  void Count(unsigned symbol);
  void Add(unsigned symbol, uint64_t times) { frequency_[symbol] += times; }
  // Code lengths of at most maxLength bits and canonical codes from the counts. The code is always complete:
  // an alphabet with a single symbol in use gets a second code, so that every reader accepts it.
  void BuildCodes(unsigned maxLength);
  // The symbol's code, bit-reversed for least-significant-bit-first output; EPngError without a code.
  void GetCode(unsigned symbol, uint32_t& code, unsigned& length) const;

  uint8_t Length(unsigned symbol) const { return length_[symbol]; }
  uint16_t Code(unsigned symbol) const { return code_[symbol]; }

 private:
  uint64_t frequency_[kSymbols] = {};
  uint8_t length_[kSymbols] = {};
  uint16_t code_[kSymbols] = {};
};

// The data to compress, produced on demand and able to start again from its first byte.
class CDeflateInput {
 public:
  virtual ~CDeflateInput() = default;
  // Starts the data again: pass 1 counts the symbols, pass 2 writes them.
  virtual void Restart(int pass) = 0;
  // Gives up to `capacity` bytes; 0 at the end of the data.
  virtual size_t Produce(uint8_t* dest, size_t capacity) = 0;
  // While pass 2 writes symbols kept from pass 1, reports how many data bytes they have covered.
  virtual void Replayed(uint64_t /*bytes*/) {}
};

class CDeflateOutput {
 public:
  virtual ~CDeflateOutput() = default;
  virtual void Write(const uint8_t* data, size_t size) = 0;
};

class CDeflater {
 public:
  // Level 0..3: candidates examined per position 1, 64, 64, every one in the window.
  explicit CDeflater(int level);
  ~CDeflater();

  // Writes one zlib stream holding the whole input. The symbols of the counting pass are kept and written
  // from memory; only input too large for that is compressed a second time.
  void Compress(CDeflateInput& input, CDeflateOutput& output);

  // Symbol memory above which the input is compressed twice instead.
  static constexpr size_t kDefaultReplayLimit = size_t(256) << 20;
  void SetReplayLimit(size_t bytes) { replayLimit_ = bytes; }

  // Compresses a buffer in memory.
  static std::vector<uint8_t> CompressBuffer(const uint8_t* data, size_t size, int level,
                                             size_t replayLimit = kDefaultReplayLimit);

 private:
  class Matcher;
  template <class Sink>
  void RunMatcher(CDeflateInput& input, Sink& sink);
  void WriteHeaderAndTables();

  int level_;
  unsigned chainLimit_;
  size_t replayLimit_ = kDefaultReplayLimit;
  DeflateHuffman literals_;
  DeflateHuffman distances_;
  DeflateHuffman codeLengths_;
  uint32_t adler_ = 1;
  std::unique_ptr<Matcher> matcher_;
};
