#include "formats/deflate.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/checksums.h"
#include "formats/graphics_exceptions.h"

namespace {

constexpr uint32_t kWindow = 32768;
constexpr uint32_t kWindowMask = kWindow - 1;
constexpr unsigned kMaxMatch = 258;
constexpr unsigned kMinMatch = 3;
constexpr size_t kLookAhead = 512;
// The input buffer holds the window behind the current position and the data ahead of it; it is several
// windows long so that sliding it back (a copy of one window) happens seldom.
constexpr size_t kBufferSize = 8 * kWindow + kLookAhead;
constexpr size_t kCompareSlack = 16;

constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct SymbolTables {
  uint16_t lengthSymbol[kMaxMatch + 1];
  uint8_t lengthExtra[kMaxMatch + 1];
  uint16_t lengthBase[29];
  uint8_t distanceSymbol[512];
  uint16_t distanceBase[30];
  uint8_t distanceExtraBits[30];
  uint8_t lengthExtraBits[29];
};

constexpr SymbolTables MakeSymbolTables() {
  SymbolTables t{};
  constexpr uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  constexpr uint16_t distanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  constexpr uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  for (int s = 0; s < 29; ++s) {
    t.lengthBase[s] = lengthBase[s];
    t.lengthExtraBits[s] = lengthExtra[s];
    const int last = s == 27 ? 257 : lengthBase[s] + (1 << lengthExtra[s]) - 1;
    for (int len = lengthBase[s]; len <= last && len <= 258; ++len) {
      t.lengthSymbol[len] = uint16_t(257 + s);
      t.lengthExtra[len] = lengthExtra[s];
    }
  }
  for (int s = 0; s < 30; ++s) {
    t.distanceBase[s] = distanceBase[s];
    t.distanceExtraBits[s] = distanceExtra[s];
    const int last = distanceBase[s] + (1 << distanceExtra[s]) - 1;
    for (int d = distanceBase[s]; d <= last; ++d) {
      if (d <= 256)
        t.distanceSymbol[d - 1] = uint8_t(s);
      else
        t.distanceSymbol[256 + ((d - 1) >> 7)] = uint8_t(s);
    }
  }
  return t;
}

constexpr SymbolTables kTables = MakeSymbolTables();

inline unsigned DistanceSymbol(unsigned distance) {
  return distance <= 256 ? kTables.distanceSymbol[distance - 1] : kTables.distanceSymbol[256 + ((distance - 1) >> 7)];
}

// Least-significant-bit-first bit output, collected in a block and handed on when it fills.
class BitSink {
 public:
  explicit BitSink(CDeflateOutput& output) : output_(output), block_(size_t(1) << 16) {}
  void Put(uint32_t value, unsigned length) {
    bits_ |= uint64_t(value) << count_;
    count_ += length;
    if (count_ >= 32) {
      if (used_ + 4 > block_.size())
        Flush();
      const uint32_t word = uint32_t(bits_);
      std::memcpy(block_.data() + used_, &word, 4);
      used_ += 4;
      bits_ >>= 32;
      count_ -= 32;
    }
  }
  void PutByte(uint8_t byte) {
    if (used_ == block_.size())
      Flush();
    block_[used_++] = byte;
  }
  // Pads the last byte with zero bits and hands everything on.
  void FinishBytes() {
    while (count_ > 0) {
      PutByte(uint8_t(bits_));
      bits_ >>= 8;
      count_ = count_ > 8 ? count_ - 8 : 0;
    }
    bits_ = 0;
    Flush();
  }
  void Flush() {
    if (used_)
      output_.Write(block_.data(), used_);
    used_ = 0;
  }

 private:
  CDeflateOutput& output_;
  std::vector<uint8_t> block_;
  size_t used_ = 0;
  uint64_t bits_ = 0;
  unsigned count_ = 0;
};

uint16_t ReverseBits(uint32_t code, unsigned length) {
  uint32_t reversed = 0;
  for (unsigned i = 0; i < length; ++i, code >>= 1)
    reversed = reversed << 1 | (code & 1);
  return uint16_t(reversed);
}

// The first pass's symbols, kept as bytes in blocks so that growing never copies what is already kept:
// a literal below 0xFE is its byte; 0xFF and a byte is that literal; 0xFE is a match followed by
// length - 3 and the distance (two bytes, low first).
class SymbolStore {
 public:
  explicit SymbolStore(size_t limit) : limit_(limit) {}
  bool Full() const { return full_; }
  void Literal(uint8_t byte) {
    if (room_ < 2 && !NewBlock())
      return;  // full: the symbols will be made again by a second pass
    if (byte >= 0xFE) {
      *at_++ = 0xFF;
      --room_;
    }
    *at_++ = byte;
    --room_;
  }
  void Match(unsigned length, unsigned distance) {
    if (room_ < 4 && !NewBlock())
      return;
    at_[0] = 0xFE;
    at_[1] = uint8_t(length - 3);
    at_[2] = uint8_t(distance);
    at_[3] = uint8_t(distance >> 8);
    at_ += 4;
    room_ -= 4;
  }
  template <class Sink>
  void Replay(Sink& sink, CDeflateInput& input) const {
    uint64_t covered = 0;
    for (size_t b = 0; b < blocks_.size(); ++b) {
      const uint8_t* p = blocks_[b].get();
      const uint8_t* const end = p + used_[b];
      while (p < end) {
        if (*p < 0xFE) {
          sink.Literal(*p++);
          ++covered;
        } else if (*p == 0xFF) {
          sink.Literal(p[1]);
          p += 2;
          ++covered;
        } else {
          sink.Match(p[1] + 3u, p[2] | unsigned(p[3]) << 8);
          covered += p[1] + 3u;
          p += 4;
        }
      }
      input.Replayed(covered);
    }
  }

 private:
  static constexpr size_t kBlock = size_t(1) << 20;
  bool NewBlock() {
    if (!blocks_.empty())
      used_.back() = kBlock - room_;
    if (full_ || (blocks_.size() + 1) * kBlock > limit_) {
      full_ = true;
      blocks_.clear();
      used_.clear();
      room_ = 0;
      return false;
    }
    blocks_.emplace_back(new uint8_t[kBlock]);
    used_.push_back(0);
    at_ = blocks_.back().get();
    room_ = kBlock;
    return true;
  }

 public:
  // Records how much of the last block is used; call once after the last symbol.
  void Close() {
    if (!full_ && !blocks_.empty())
      used_.back() = kBlock - room_;
  }

 private:
  size_t limit_;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  std::vector<size_t> used_;
  uint8_t* at_ = nullptr;
  size_t room_ = 0;
  bool full_ = false;
};

// Counts the symbols of the first pass and keeps them while they fit the replay limit.
struct CountingSink {
  DeflateHuffman& literals;
  DeflateHuffman& distances;
  SymbolStore& kept;
  void Literal(uint8_t byte) {
    literals.Add(byte, 1);
    kept.Literal(byte);
  }
  void Match(unsigned length, unsigned distance) {
    literals.Add(kTables.lengthSymbol[length], 1);
    distances.Add(DistanceSymbol(distance), 1);
    kept.Match(length, distance);
  }
};

struct WritingSink {
  BitSink& bits;
  const DeflateHuffman& literals;
  const DeflateHuffman& distances;
  void Literal(uint8_t byte) { bits.Put(literals.Code(byte), literals.Length(byte)); }
  void Match(unsigned length, unsigned distance) {
    const unsigned symbol = kTables.lengthSymbol[length];
    bits.Put(literals.Code(symbol), literals.Length(symbol));
    bits.Put(length - kTables.lengthBase[symbol - 257], kTables.lengthExtra[length]);
    const unsigned d = DistanceSymbol(distance);
    bits.Put(distances.Code(d), distances.Length(d));
    bits.Put(distance - kTables.distanceBase[d], kTables.distanceExtraBits[d]);
  }
};

}  // namespace

// ---- Huffman codes ----

void DeflateHuffman::ClearCounts() {
  std::fill(std::begin(frequency_), std::end(frequency_), 0);
  std::fill(std::begin(length_), std::end(length_), 0);
  std::fill(std::begin(code_), std::end(code_), 0);
}

void DeflateHuffman::Count(unsigned symbol) {
  if (symbol >= kSymbols)
    throw EPngError();
  ++frequency_[symbol];
}

void DeflateHuffman::BuildCodes(unsigned maxLength) {
  // Code sizes by repeated merging of the two least frequent entries; on equal counts the larger symbol
  // value counts as the lesser.
  uint64_t freq[kSymbols];
  int others[kSymbols];
  unsigned size[kSymbols] = {};
  unsigned used = 0;
  for (unsigned s = 0; s < kSymbols; ++s) {
    freq[s] = frequency_[s];
    others[s] = -1;
    used += frequency_[s] != 0;
  }
  for (;;) {
    int v1 = -1, v2 = -1;
    for (unsigned s = 0; s < kSymbols; ++s)
      if (freq[s] && (v1 < 0 || freq[s] <= freq[v1]))
        v1 = int(s);
    for (unsigned s = 0; s < kSymbols; ++s)
      if (freq[s] && int(s) != v1 && (v2 < 0 || freq[s] <= freq[v2]))
        v2 = int(s);
    if (v2 < 0)
      break;
    freq[v1] += freq[v2];
    freq[v2] = 0;
    ++size[v1];
    while (others[v1] >= 0) {
      v1 = others[v1];
      ++size[v1];
    }
    others[v1] = v2;
    ++size[v2];
    while (others[v2] >= 0) {
      v2 = others[v2];
      ++size[v2];
    }
  }

  std::fill(std::begin(length_), std::end(length_), 0);
  std::fill(std::begin(code_), std::end(code_), 0);
  if (used == 1) {
    // A single symbol still gets a complete code: it and a neighbour take one bit each.
    unsigned only = 0;
    while (!frequency_[only])
      ++only;
    length_[only] = 1;
    length_[only == 0 ? 1 : 0] = 1;
  } else if (used > 1) {
    // Count the sizes, then shorten the longest codes to maxLength, keeping the code complete.
    std::vector<unsigned> bits(kSymbols + 2, 0);
    unsigned longest = 0;
    for (unsigned s = 0; s < kSymbols; ++s)
      if (size[s]) {
        ++bits[size[s]];
        longest = std::max(longest, size[s]);
      }
    for (unsigned i = longest; i > maxLength; --i) {
      while (bits[i] > 0) {
        unsigned j = i - 2;
        while (bits[j] == 0)
          --j;
        bits[i] -= 2;
        bits[i - 1] += 1;
        bits[j + 1] += 2;
        bits[j] -= 1;
      }
    }
    // Symbols in order of their first sizes (then value) take the new lengths from the shortest up.
    std::vector<unsigned> order;
    for (unsigned s = 0; s < kSymbols; ++s)
      if (size[s])
        order.push_back(s);
    std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return size[a] < size[b]; });
    unsigned len = 1;
    for (unsigned s : order) {
      while (bits[len] == 0)
        ++len;
      length_[s] = uint8_t(len);
      --bits[len];
    }
  }

  // Canonical codes, consecutive within a length, and a consistency check.
  unsigned perLength[16] = {};
  for (unsigned s = 0; s < kSymbols; ++s) {
    if (frequency_[s] && !length_[s])
      throw EPngError();
    if (length_[s] > maxLength || length_[s] > 15)
      throw EPngError();
    ++perLength[length_[s]];
  }
  perLength[0] = 0;
  uint32_t next[16] = {};
  uint32_t code = 0;
  long room = 1;
  for (unsigned len = 1; len <= 15; ++len) {
    code = (code + perLength[len - 1]) << 1;
    next[len] = code;
    room = 2 * room - long(perLength[len]);
    if (room < 0)
      throw EPngError();
  }
  for (unsigned s = 0; s < kSymbols; ++s)
    if (length_[s])
      code_[s] = ReverseBits(next[length_[s]]++, length_[s]);
}

void DeflateHuffman::GetCode(unsigned symbol, uint32_t& code, unsigned& length) const {
  if (symbol >= kSymbols || !length_[symbol])
    throw EPngError();
  code = code_[symbol];
  length = length_[symbol];
}

// ---- LZ77 matcher ----

class CDeflater::Matcher {
 public:
  Matcher() : buffer_(kBufferSize + kCompareSlack), slots_(kWindow), heads_(kExactHeads), counts_(kWindow) {}

  // The tables are kept small (about 320 KB with the buffer) because every byte touches them at random.

  // Greedy LZ77. The positions of one 3-byte hash form a chain, newest first, of which the first `chainLimit`
  // are examined (0: all). Only positions whose first three bytes equal the current ones can give a match,
  // so those are walked on a second chain keyed by the exact bytes; a position's rank on its hash chain
  // (how many positions of that hash came after it) tells whether the hash chain's walk would reach it.
  template <class Sink>
  void Run(CDeflateInput& input, Sink& sink, unsigned chainLimit, uint32_t& adler) {
    std::fill(heads_.begin(), heads_.end(), 0);
    std::fill(counts_.begin(), counts_.end(), 0);
    base_ = 0;
    avail_ = 0;
    atEnd_ = false;
    adler = 1;
    uint8_t* const buf = buffer_.data();
    size_t p = 0;
    for (;;) {
      if (!atEnd_ && avail_ - p < kMaxMatch + 4)
        FillLookAhead(input, p, adler);
      if (p >= avail_)
        break;
      const uint64_t here = base_ + p;
      const unsigned maxLength = unsigned(std::min<size_t>(kMaxMatch, avail_ - p));
      const uint32_t key = Key(buf + p);
      const uint32_t hash = Hash(key);
      unsigned best = 0, bestDistance = 0;
      if (maxLength >= kMinMatch) {
        const uint32_t head = heads_[ExactHead(key)];
        uint64_t distance = head ? here - (head - 1) : kWindow;
        while (distance < kWindow) {
          const uint64_t at = here - distance;
          const Slot& slot = slots_[at & kWindowMask];
          const uint8_t* from = buf + (at - base_);
          if (Key(from) == key) {
            if (chainLimit && uint16_t(counts_[hash] - 1 - slot.rank) >= chainLimit)
              break;  // the hash chain's walk stops before this position, and before every older one
            const unsigned limit = unsigned(std::min<uint64_t>(maxLength, distance));
            if (limit > best && (best == 0 || from[best] == buf[p + best])) {
              const unsigned length = CompareBytes(from, buf + p, limit);
              if (length >= kMinMatch && length > best) {
                best = length;
                bestDistance = unsigned(distance);
                if (best == kMaxMatch)
                  break;
              }
            }
          }
          if (!slot.previous)
            break;
          distance += slot.previous;
        }
      }
      if (best) {
        Insert(here, key);
        for (unsigned i = 1; i < best; ++i)
          Insert(here + i, Key(buf + p + i));
        sink.Match(best, bestDistance);
        p += best;
      } else {
        Insert(here, key);
        sink.Literal(buf[p]);
        ++p;
      }
    }
  }

 private:
  static constexpr size_t kExactHeads = size_t(1) << 15;

  struct Slot {
    uint16_t previous;  // distance back to the next older position on the same exact chain; 0 at the end
    uint16_t rank;      // how many positions of the same hash came before it, modulo 65536 (ranks that
                        // matter differ by less than a window)
  };

  // The first three bytes at b (the buffer always has a byte to spare after them).
  static uint32_t Key(const uint8_t* b) {
    uint32_t word;
    std::memcpy(&word, b, 4);
    return word & 0xFFFFFF;
  }
  // The hash chains take the low five bits of each of the three bytes (15 bits, 32768 chains).
  static uint32_t Hash(uint32_t key) { return (key & 31) | (key >> 3 & (31 << 5)) | (key >> 6 & (31 << 10)); }
  static uint32_t ExactHead(uint32_t key) { return (key * 2654435761u) >> 17; }

  void Insert(uint64_t position, uint32_t key) {
    Slot& slot = slots_[position & kWindowMask];
    uint32_t& head = heads_[ExactHead(key)];
    const uint64_t back = head ? position - (head - 1) : kWindow;
    slot.previous = back < kWindow ? uint16_t(back) : 0;
    slot.rank = counts_[Hash(key)]++;
    head = uint32_t(position + 1);
  }

  static unsigned CompareBytes(const uint8_t* a, const uint8_t* b, unsigned limit) {
    unsigned n = 0;
    while (n + 8 <= limit) {
      uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y)
        return n + unsigned(__builtin_ctzll(x ^ y) >> 3);
      n += 8;
    }
    while (n < limit && a[n] == b[n])
      ++n;
    return n;
  }

  // Keeps at least a longest match of data ahead of p, sliding the buffer by one window when it is full.
  void FillLookAhead(CDeflateInput& input, size_t& p, uint32_t& adler) {
    uint8_t* const buf = buffer_.data();
    while (!atEnd_ && avail_ - p < kLookAhead) {
      if (avail_ == kBufferSize) {
        const size_t shift = p - kWindow;
        std::memmove(buf, buf + shift, avail_ - shift);
        avail_ -= shift;
        p -= shift;
        base_ += shift;
      }
      const size_t got = input.Produce(buf + avail_, kBufferSize - avail_);
      if (got == 0) {
        atEnd_ = true;
        break;
      }
      if (base_ + avail_ + got > 0xFFFF0000u)
        throw EPngError();  // chain positions are 32-bit
      adler = Adler32Update(adler, buf + avail_, got);
      avail_ += got;
    }
    if (atEnd_) {
      // Past the end the hash sees the end mark, whose low bits are all ones.
      std::memset(buf + avail_, 0xFF, kCompareSlack);
    }
  }

  std::vector<uint8_t> buffer_;
  std::vector<Slot> slots_;       // per window position
  std::vector<uint32_t> heads_;   // newest position + 1 of each exact chain, 0 when empty
  std::vector<uint16_t> counts_;  // positions inserted so far per hash chain, modulo 65536
  uint64_t base_ = 0;             // data position of buffer_[0]
  size_t avail_ = 0;
  bool atEnd_ = false;
};

// ---- zlib stream ----

CDeflater::CDeflater(int level) : level_(level), matcher_(std::make_unique<Matcher>()) {
  if (level < 0 || level > 3)
    throw EPngError();
  chainLimit_ = level == 0 ? 1 : level == 3 ? 0 : 64;
}

CDeflater::~CDeflater() = default;

template <class Sink>
void CDeflater::RunMatcher(CDeflateInput& input, Sink& sink) {
  matcher_->Run(input, sink, chainLimit_, adler_);
}

void CDeflater::Compress(CDeflateInput& input, CDeflateOutput& output) {
  literals_.ClearCounts();
  distances_.ClearCounts();
  codeLengths_.ClearCounts();

  // Pass 1: count (and keep) the symbols.
  SymbolStore kept(replayLimit_);
  CountingSink counting{literals_, distances_, kept};
  input.Restart(1);
  RunMatcher(input, counting);
  kept.Close();
  literals_.Count(256);
  const uint32_t adler = adler_;
  literals_.BuildCodes(15);
  distances_.BuildCodes(15);

  BitSink bits(output);
  const uint8_t header[2] = {0x78, uint8_t(level_ * 64 + 31 - (0x7800 + level_ * 64) % 31)};
  bits.PutByte(header[0]);
  bits.PutByte(header[1]);

  // Both length lists as code-length symbols: zero runs of 3..10 as 17, of 11..138 as 18.
  unsigned literalCount = 286;
  while (literalCount > 257 && literals_.Length(literalCount - 1) == 0)
    --literalCount;
  unsigned distanceCount = 30;
  while (distanceCount > 1 && distances_.Length(distanceCount - 1) == 0)
    --distanceCount;
  struct LengthSymbol {
    uint8_t symbol, extra;
  };
  std::vector<LengthSymbol> encoded;
  auto encodeList = [&](const DeflateHuffman& coder, unsigned count) {
    for (unsigned i = 0; i < count;) {
      if (coder.Length(i) != 0) {
        encoded.push_back({coder.Length(i), 0});
        ++i;
        continue;
      }
      unsigned run = 1;
      while (i + run < count && coder.Length(i + run) == 0 && run < 138)
        ++run;
      if (run < 3) {
        for (unsigned k = 0; k < run; ++k)
          encoded.push_back({0, 0});
      } else if (run <= 10) {
        encoded.push_back({17, uint8_t(run - 3)});
      } else {
        encoded.push_back({18, uint8_t(run - 11)});
      }
      i += run;
    }
  };
  encodeList(literals_, literalCount);
  encodeList(distances_, distanceCount);
  for (const LengthSymbol& e : encoded)
    codeLengths_.Count(e.symbol);
  codeLengths_.BuildCodes(7);
  unsigned codeLengthCount = 19;
  while (codeLengthCount > 4 && codeLengths_.Length(kCodeLengthOrder[codeLengthCount - 1]) == 0)
    --codeLengthCount;

  bits.Put(1, 1);  // final block
  bits.Put(2, 2);  // dynamic codes
  bits.Put(literalCount - 257, 5);
  bits.Put(distanceCount - 1, 5);
  bits.Put(codeLengthCount - 4, 4);
  for (unsigned i = 0; i < codeLengthCount; ++i)
    bits.Put(codeLengths_.Length(kCodeLengthOrder[i]), 3);
  for (const LengthSymbol& e : encoded) {
    bits.Put(codeLengths_.Code(e.symbol), codeLengths_.Length(e.symbol));
    if (e.symbol == 17)
      bits.Put(e.extra, 3);
    else if (e.symbol == 18)
      bits.Put(e.extra, 7);
  }

  // Pass 2: the symbols again, now as codes.
  WritingSink writing{bits, literals_, distances_};
  if (!kept.Full()) {
    kept.Replay(writing, input);
  } else {
    input.Restart(2);
    RunMatcher(input, writing);
  }
  bits.Put(literals_.Code(256), literals_.Length(256));
  bits.FinishBytes();
  bits.PutByte(uint8_t(adler >> 24));
  bits.PutByte(uint8_t(adler >> 16));
  bits.PutByte(uint8_t(adler >> 8));
  bits.PutByte(uint8_t(adler));
  bits.Flush();
}

std::vector<uint8_t> CDeflater::CompressBuffer(const uint8_t* data, size_t size, int level, size_t replayLimit) {
  class BufferInput : public CDeflateInput {
   public:
    BufferInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    void Restart(int) override { at_ = 0; }
    size_t Produce(uint8_t* dest, size_t capacity) override {
      const size_t n = std::min(capacity, size_ - at_);
      if (n)
        std::memcpy(dest, data_ + at_, n);
      at_ += n;
      return n;
    }

   private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
  };
  class VectorOutput : public CDeflateOutput {
   public:
    void Write(const uint8_t* data, size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    std::vector<uint8_t> bytes;
  };
  BufferInput input(data, size);
  VectorOutput output;
  output.bytes.reserve(size + size / 16 + 64);
  CDeflater deflater(level);
  deflater.SetReplayLimit(replayLimit);
  deflater.Compress(input, output);
  return std::move(output.bytes);
}
