/*
 * Decompresses zlib streams for callers that pull bytes as they need them, and throws EPngError on
 * bad data. The bit reader takes compressed pieces from a source callback, Huffman tables turn
 * bits into symbols, and a block state machine writes literals, stored bytes and matches into one
 * buffer. That buffer holds the last 32768 output bytes followed by the new ones, and is refilled
 * once the caller has read it empty. ReadHeader comes first, then Read or ReadUpTo, and last
 * Finish, which checks the Adler-32 that the refills keep up.
 */
#include "formats/inflate.h"

#include <algorithm>
#include <cstring>

#include "formats/checksums.h"
#include "formats/graphics_exceptions.h"

namespace {

// No match can reach back past the buffer's start: the largest distance is 24577 + 8191 (13 extra
// bits) = 32768, and output begins at this offset.
constexpr size_t kHistory = 32768;
constexpr size_t kSpan = 128 * 1024;
constexpr size_t kMaxMatch = 258;
constexpr size_t kCopySlack = 8;  // wide copies may write this far past a match

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Huffman codes are sent from their top bit, but the reader takes bits from the low end, so the
// tables are indexed by the reversed code: 110 becomes 011.
uint32_t ReverseBits(uint32_t code, unsigned length) {
  uint32_t reversed = 0;
  for (unsigned i = 0; i < length; ++i, code >>= 1)
    reversed = reversed << 1 | (code & 1);
  return reversed;
}

}  // namespace

// Replaces the current piece, so the old one must be used up: bytes left in it would be lost.
// Empty pieces are skipped, and false means the source is missing or has ended.
bool InflateBitReader::NextPiece() {
  const uint8_t* data = nullptr;
  size_t size = 0;
  do {
    if (!source_ || !source_(data, size))
      return false;
  } while (size == 0);
  in_ = data;
  inEnd_ = data + size;
  return true;
}

// Empties the bit buffer first, then copies straight from the piece. The caller must be on a byte
// boundary and keep n within BytesAvailable(), because the memcpy checks nothing.
void InflateBitReader::CopyBytes(uint8_t* dest, size_t n) {
  while (n && count_ >= 8) {
    *dest++ = uint8_t(bits_);
    Drop(8);
    --n;
  }
  if (count_ == 0)
    bits_ = 0;  // bits read ahead from the bytes about to be copied
  std::memcpy(dest, in_, n);
  in_ += n;
}

void InflateBitReader::ThrowEnd() { throw EPngError(); }

void InflateHuffman::ThrowBadCode() { throw EPngError(); }

// Builds a two-level table: a code of up to primaryBits bits takes one lookup, a longer one
// follows a link to a subtable. Slots that no code fills keep length 0, which is an error only
// when decoding meets one.
void InflateHuffman::Build(unsigned count, const uint8_t* lengths, unsigned primaryBits) {
  unsigned perLength[16] = {};
  for (unsigned s = 0; s < count; ++s) {
    if (lengths[s] > 15)
      throw EPngError();
    ++perLength[lengths[s]];
  }
  perLength[0] = 0;
  int left = 1;
  for (unsigned len = 1; len <= 15; ++len) {
    left = 2 * left - int(perLength[len]);
    if (left < 0)
      throw EPngError();  // more codes than the lengths allow
  }
  // First code of each length. With lengths 2, 1, 3, 3 the one-bit codes start at 0, two-bit codes
  // at 10 and three-bit codes at 110, so the symbols get 10, 0, 110 and 111.
  uint32_t next[16] = {};
  for (unsigned len = 1; len < 15; ++len)
    next[len + 1] = (next[len] + perLength[len]) << 1;

  primaryBits_ = primaryBits;
  primaryMask_ = (1u << primaryBits) - 1;
  table_.assign(size_t(1) << primaryBits, Entry{0, 0, 0});

  // Codes in least-significant-bit-first order, and the widest code under each primary prefix.
  std::vector<uint32_t> reversed(count);
  std::vector<uint8_t> widest(size_t(1) << primaryBits, 0);
  for (unsigned s = 0; s < count; ++s) {
    const unsigned len = lengths[s];
    if (!len)
      continue;
    reversed[s] = ReverseBits(next[len]++, len);
    if (len > primaryBits) {
      uint8_t& w = widest[reversed[s] & primaryMask_];
      w = std::max<uint8_t>(w, uint8_t(len));
    }
  }
  for (size_t prefix = 0; prefix < widest.size(); ++prefix) {
    if (!widest[prefix])
      continue;
    // Sized for the longest code under the prefix: 10 primary bits and a 13-bit code leave 3 bits,
    // so 8 slots. A link entry has length 0 and subBits set, and its symbol is the subtable's
    // offset in table_.
    const unsigned subBits = widest[prefix] - primaryBits;
    table_[prefix] = Entry{uint16_t(table_.size()), 0, uint8_t(subBits)};
    table_.resize(table_.size() + (size_t(1) << subBits), Entry{0, 0, 0});
  }
  for (unsigned s = 0; s < count; ++s) {
    const unsigned len = lengths[s];
    if (!len)
      continue;
    // The length stored is the whole code's, even in a subtable, so a decoder drops the bits once.
    const Entry entry{uint16_t(s), uint8_t(len), 0};
    if (len <= primaryBits) {
      // The bits above a short code belong to whatever follows it, so each value of them needs a
      // copy: a 7-bit code in a 10-bit table fills 8 slots, 128 apart.
      for (uint32_t i = reversed[s]; i <= primaryMask_; i += 1u << len)
        table_[i] = entry;
    } else {
      const Entry sub = table_[reversed[s] & primaryMask_];
      const unsigned rest = len - primaryBits;
      for (uint32_t i = reversed[s] >> primaryBits; i < (1u << sub.subBits); i += 1u << rest)
        table_[sub.symbol + i] = entry;
    }
  }
}

// Decodes when the buffered bits may not hold a whole code. An entry counts only if its length
// fits in Count(): with 4 bits left, one of length 9 is not accepted until the next piece has
// supplied more.
unsigned InflateHuffman::DecodeNearPieceEnd(InflateBitReader& reader) const {
  for (;;) {
    const Entry e = Lookup(reader.Peek());
    if (e.length && e.length <= reader.Count()) {
      reader.Drop(e.length);
      return e.symbol;
    }
    if (reader.Count() >= 15)
      ThrowBadCode();
    if (!reader.NextPiece())
      InflateBitReader::ThrowEnd();
    reader.Fill();
  }
}

CInflater::CInflater(InflateBitReader::Source source)
    : reader_(std::move(source)), buffer_(kHistory + kSpan + kMaxMatch + kCopySlack, 0) {
  // The history starts as zeros: a distance reaching before the first byte reads them.
  readPos_ = writePos_ = kHistory;
  limit_ = kHistory + kSpan;
}

// Accepts compression method 8 with a window of at most 32 KB and no preset dictionary (0x20). The
// two bytes must form a multiple of 31: 0x78 0x9C is 30876 = 31 * 996.
void CInflater::ReadHeader() {
  const unsigned cmf = reader_.Byte();
  const unsigned flg = reader_.Byte();
  if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20))
    throw EPngError();
}

// To be called only with readPos_ equal to writePos_, since the move keeps just the last 32768
// bytes, as history for later matches, and drops the rest.
void CInflater::Refill() {
  if (failed_)
    throw EPngError();
  if (state_ == BlockState::kDone)
    return;
  if (writePos_ > kHistory) {
    std::memmove(buffer_.data(), buffer_.data() + writePos_ - kHistory, kHistory);
    readPos_ = writePos_ = kHistory;
  }
  const size_t start = writePos_;
  try {
    Decode();
  } catch (const EPngError&) {
    failed_ = true;  // reported once the bytes decoded before the fault have been delivered
  }
  adler_ = Adler32Update(adler_, buffer_.data() + start, writePos_ - start);
}

void CInflater::Decode() {
  while (writePos_ < limit_ && state_ != BlockState::kDone) {
    switch (state_) {
      case BlockState::kHeader:
        ReadBlockHeader();
        break;
      case BlockState::kStored: {
        // May run past limit_ by as much as a match may. In this state only BytesAvailable() can
        // be 0, so n == 0 means that more input has to be fetched.
        size_t n = std::min<size_t>({storedLeft_, limit_ + kMaxMatch - writePos_, reader_.BytesAvailable()});
        if (n == 0) {
          reader_.Need(8);
          break;
        }
        reader_.CopyBytes(buffer_.data() + writePos_, n);
        writePos_ += n;
        storedLeft_ -= uint32_t(n);
        if (storedLeft_ == 0)
          state_ = finalBlock_ ? BlockState::kDone : BlockState::kHeader;
        break;
      }
      case BlockState::kCodes:
        DecodeCodes();
        break;
      case BlockState::kDone:
        break;
    }
  }
}

void CInflater::ReadBlockHeader() {
  finalBlock_ = reader_.Bits(1) != 0;
  switch (reader_.Bits(2)) {
    case 0: {
      reader_.AlignToByte();
      const uint32_t len = reader_.Bits(16);
      const uint32_t nlen = reader_.Bits(16);
      if ((len ^ 0xFFFF) != nlen)
        throw EPngError();
      storedLeft_ = len;
      // An empty stored block must skip kStored: with nothing left to copy, n would stay 0 there
      // and the state would never change.
      state_ = len ? BlockState::kStored : finalBlock_ ? BlockState::kDone : BlockState::kHeader;
      return;
    }
    case 1: {
      uint8_t lengths[288 + 32];
      std::fill(lengths, lengths + 144, 8);
      std::fill(lengths + 144, lengths + 256, 9);
      std::fill(lengths + 256, lengths + 280, 7);
      std::fill(lengths + 280, lengths + 288, 8);
      std::fill(lengths + 288, lengths + 320, 5);
      literals_.Build(288, lengths, 10);
      distances_.Build(32, lengths + 288, 8);
      state_ = BlockState::kCodes;
      return;
    }
    case 2:
      ReadDynamicTables();
      state_ = BlockState::kCodes;
      return;
    default:
      throw EPngError();
  }
}

void CInflater::ReadDynamicTables() {
  const unsigned literalCount = reader_.Bits(5) + 257;
  const unsigned distanceCount = reader_.Bits(5) + 1;
  const unsigned codeLengthCount = reader_.Bits(4) + 4;
  uint8_t codeLengthLengths[19] = {};
  for (unsigned i = 0; i < codeLengthCount; ++i)
    codeLengthLengths[kCodeLengthOrder[i]] = uint8_t(reader_.Bits(3));
  InflateHuffman codeLengths;
  codeLengths.Build(19, codeLengthLengths, 7);

  // The literal/length and distance lengths form one sequence: a run may cross from one into the other.
  uint8_t lengths[288 + 32] = {};
  const unsigned total = literalCount + distanceCount;
  unsigned n = 0;
  while (n < total) {
    const unsigned symbol = codeLengths.Decode(reader_);
    if (symbol < 16) {
      lengths[n++] = uint8_t(symbol);
      continue;
    }
    unsigned repeat = 0;
    uint8_t value = 0;
    if (symbol == 16) {
      if (n == 0)
        throw EPngError();
      value = lengths[n - 1];
      repeat = 3 + reader_.Bits(2);
    } else if (symbol == 17) {
      repeat = 3 + reader_.Bits(3);
    } else if (symbol == 18) {
      repeat = 11 + reader_.Bits(7);
    } else {
      throw EPngError();
    }
    if (n + repeat > total)
      throw EPngError();
    std::fill(lengths + n, lengths + n + repeat, value);
    n += repeat;
  }
  if (lengths[256] == 0)
    throw EPngError();  // a block without an end code can never end
  literals_.Build(literalCount, lengths, 10);
  distances_.Build(distanceCount, lengths + literalCount, 8);
}

void CInflater::DecodeCodes() {
  uint8_t* const buf = buffer_.data();
  size_t out = writePos_;
  try {
    // The fast loop runs while the current piece has bytes to spare; near its end one symbol at a time is
    // decoded through the reader, which takes the next piece when it needs it.
    while (!FastDecode(out) && out < limit_) {
      const unsigned symbol = literals_.Decode(reader_);
      if (symbol < 256) {
        buf[out++] = uint8_t(symbol);
        continue;
      }
      if (symbol == 256) {
        state_ = finalBlock_ ? BlockState::kDone : BlockState::kHeader;
        break;
      }
      if (symbol > 285)
        throw EPngError();
      const unsigned length = kLengthBase[symbol - 257] + reader_.Bits(kLengthExtra[symbol - 257]);
      const unsigned code = distances_.Decode(reader_);
      if (code > 29)
        throw EPngError();
      const size_t distance = kDistanceBase[code] + reader_.Bits(kDistanceExtra[code]);
      CopyMatch(buf + out, distance, length);
      out += length;
    }
  } catch (...) {
    writePos_ = out;
    throw;
  }
  writePos_ = out;
}

// A match may overlap its own output and then repeats it: distance 3 and length 7 after abc give
// abcabca. From distance 8 up, eight-byte steps are free of overlap but may write up to 7 bytes
// past the match, which kCopySlack leaves room for.
void CInflater::CopyMatch(uint8_t* dest, size_t distance, unsigned length) {
  const uint8_t* src = dest - distance;
  if (distance >= 8) {
    for (unsigned i = 0; i < length; i += 8)
      std::memcpy(dest + i, src + i, 8);
  } else if (distance == 1) {
    std::memset(dest, *src, length);
  } else {
    for (unsigned i = 0; i < length; ++i)
      dest[i] = src[i];
  }
}

// Returns true only when the block has ended; false means that the span is full or fewer than
// eight bytes of the piece remain.
bool CInflater::FastDecode(size_t& outPos) {
  // While the current piece holds eight more bytes, one refill gives the 56 bits that a whole
  // length/distance pair can take, so the bit state lives in locals (stores into the output would
  // otherwise force it back to memory after every byte).
  using Entry = InflateHuffman::Entry;
  uint64_t bits = reader_.bits_;
  unsigned count = reader_.count_;
  const uint8_t* in = reader_.in_;
  const uint8_t* const inEnd = reader_.inEnd_;
  const Entry* const lit = literals_.table_.data();
  const Entry* const dist = distances_.table_.data();
  const uint32_t litMask = literals_.primaryMask_, distMask = distances_.primaryMask_;
  const unsigned litBits = literals_.primaryBits_, distBits = distances_.primaryBits_;
  uint8_t* const buf = buffer_.data();
  size_t out = outPos;
  bool blockEnded = false;
  while (out < limit_ && inEnd - in >= 8) {
    uint64_t word;
    std::memcpy(&word, in, 8);
    // Tops the buffer up to 56 to 63 bits without a branch: with count 13, 6 bytes are consumed
    // and 13 | 56 = 61 = 13 + 48. Bits of word above the new count stay in bits, and the next
    // refill ORs the same values over them.
    bits |= word << count;
    in += (63 - count) >> 3;
    count |= 56;
    Entry e = lit[bits & litMask];
    if (e.subBits)
      e = lit[e.symbol + ((bits >> litBits) & ((1u << e.subBits) - 1))];
    if (!e.length)
      throw EPngError();
    bits >>= e.length;
    count -= e.length;
    const unsigned symbol = e.symbol;
    if (symbol < 256) {
      buf[out++] = uint8_t(symbol);
      continue;
    }
    if (symbol == 256) {
      state_ = finalBlock_ ? BlockState::kDone : BlockState::kHeader;
      blockEnded = true;
      break;
    }
    if (symbol > 285)
      throw EPngError();
    const unsigned lengthExtra = kLengthExtra[symbol - 257];
    const unsigned length = kLengthBase[symbol - 257] + unsigned(bits & ((1u << lengthExtra) - 1));
    bits >>= lengthExtra;
    count -= lengthExtra;
    Entry d = dist[bits & distMask];
    if (d.subBits)
      d = dist[d.symbol + ((bits >> distBits) & ((1u << d.subBits) - 1))];
    if (!d.length || d.symbol > 29)
      throw EPngError();
    bits >>= d.length;
    count -= d.length;
    const unsigned distanceExtra = kDistanceExtra[d.symbol];
    const size_t distance = kDistanceBase[d.symbol] + size_t(bits & ((1u << distanceExtra) - 1));
    bits >>= distanceExtra;
    count -= distanceExtra;
    CopyMatch(buf + out, distance, length);
    out += length;
  }
  reader_.bits_ = bits;
  reader_.count_ = count;
  reader_.in_ = in;
  outPos = out;
  if (blockEnded)
    writePos_ = out;
  return blockEnded;
}

// Returns fewer than n only at the end of the stream. A fault kept back by Refill is thrown here
// once the buffer is empty.
size_t CInflater::ReadUpTo(uint8_t* dest, size_t n) {
  size_t got = 0;
  while (got < n) {
    if (readPos_ == writePos_) {
      if (state_ == BlockState::kDone && !failed_)
        break;
      Refill();
      if (readPos_ == writePos_)
        continue;
    }
    const size_t take = std::min(n - got, writePos_ - readPos_);
    std::memcpy(dest + got, buffer_.data() + readPos_, take);
    readPos_ += take;
    got += take;
  }
  return got;
}

void CInflater::Read(uint8_t* dest, size_t n) {
  if (ReadUpTo(dest, n) != n)
    throw EPngError();
}

// The output the caller wanted can end before the block's end code or before empty blocks, so the
// rest is decoded first; it must yield no bytes.
void CInflater::Finish() {
  while (readPos_ == writePos_ && state_ != BlockState::kDone)
    Refill();
  if (readPos_ != writePos_ || failed_)
    throw EPngError();  // more data than the caller needed, or a fault in the rest of the stream
  reader_.AlignToByte();
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i)
    stored = stored << 8 | reader_.Bits(8);
  if (stored != adler_)
    throw EPngError();
}

std::vector<uint8_t> CInflater::Uncompress(std::span<const uint8_t> data) {
  bool given = false;
  CInflater inflater([&](const uint8_t*& piece, size_t& size) {
    if (given)
      return false;
    given = true;
    piece = data.data();
    size = data.size();
    return true;
  });
  inflater.ReadHeader();
  std::vector<uint8_t> out;
  size_t got = 0;
  // Grows by 1 MiB a turn until one comes back short: 2.5 MiB takes three turns, and an exact 2
  // MiB also three, the last of them empty.
  do {
    out.resize(out.size() + (1 << 20));
    got = inflater.ReadUpTo(out.data() + out.size() - (1 << 20), 1 << 20);
  } while (got == (1 << 20));
  out.resize(out.size() - (1 << 20) + got);
  inflater.Finish();
  return out;
}
