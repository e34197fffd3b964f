/*
 * Tests the checksums, the zlib decoder, and the compressor with its Huffman coder. Decoder tests
 * write deflate blocks bit by bit with BitWriter, let Zlib() add the header and checksum, and
 * compare the output of CInflater::Uncompress with the text the bits code. Damaged streams have to
 * raise EPngError, and a stream cut short must still hand out what came before the cut. The
 * compressor's output is fed back through the decoder, so the round trips rest on both sides.
 */
#include "formats/inflate.h"

#include <gtest/gtest.h>

#include <random>

#include "formats/checksums.h"
#include "formats/deflate.h"
#include "formats/graphics_exceptions.h"

namespace inflate_tests {

namespace {

// Builds deflate bit streams by hand: fields least significant bit first, Huffman codes most significant first.
class BitWriter {
 public:
  void Put(uint32_t value, unsigned bits) {
    for (unsigned i = 0; i < bits; ++i)
      PutBit(value >> i & 1);
  }
  // PutCode(0b10, 2) writes 1 and then 0, where Put(0b10, 2) writes 0 and then 1.
  void PutCode(uint32_t code, unsigned bits) {
    for (unsigned i = bits; i-- > 0;)
      PutBit(code >> i & 1);
  }
  void AlignAndPutBytes(const std::vector<uint8_t>& bytes) {
    // Leaves the unused bits of the last byte zero, and makes the next PutBit open a new byte
    // behind the copied ones.
    count_ = 0;
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  // Wraps the bits in a zlib header and the Adler-32 of `plain`.
  std::vector<uint8_t> Zlib(const std::vector<uint8_t>& plain) const {
    // Method 8 with a 32 KB window; read as one number, 0x789C is 30876 = 31 * 996, and the header
    // check needs that multiple of 31.
    std::vector<uint8_t> z = {0x78, 0x9C};
    z.insert(z.end(), out.begin(), out.end());
    const uint32_t adler = Adler32Update(1, plain.data(), plain.size());
    for (int s = 24; s >= 0; s -= 8)
      z.push_back(uint8_t(adler >> s));
    return z;
  }
  std::vector<uint8_t> out;

 private:
  void PutBit(unsigned bit) {
    if (count_ == 0)
      out.push_back(0);
    out.back() = uint8_t(out.back() | bit << count_);
    count_ = (count_ + 1) % 8;
  }
  unsigned count_ = 0;
};

// Fixed literal code of a byte value.
void PutFixedLiteral(BitWriter& w, unsigned literal) {
  // 8-bit codes start at 0x30, so '!' (33) becomes 0x51; the 7-bit branch gives end of block (256)
  // seven zero bits and holds only up to symbol 279.
  if (literal < 144)
    w.PutCode(0x30 + literal, 8);
  else if (literal < 256)
    w.PutCode(0x190 + literal - 144, 9);
  else
    w.PutCode(literal - 256, 7);
}

std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + strlen(text)); }

}  // namespace

TEST(ChecksumTest, KnownValues) {
  const auto check = Bytes("123456789");
  EXPECT_EQ(Crc32Update(0xFFFFFFFFu, check.data(), check.size()) ^ 0xFFFFFFFFu, 0xCBF43926u);
  const auto wiki = Bytes("Wikipedia");
  EXPECT_EQ(Adler32Update(1, wiki.data(), wiki.size()), 0x11E60398u);
  // Large bytes in a long run make the sums pass Adler-32's modulus many times; pieces of 7000
  // leave a last one of 2000.
  std::vector<uint8_t> ones(100000, 0xFF);
  uint32_t piecewise = 1;
  for (size_t i = 0; i < ones.size(); i += 7000)
    piecewise = Adler32Update(piecewise, ones.data() + i, std::min<size_t>(7000, ones.size() - i));
  EXPECT_EQ(piecewise, Adler32Update(1, ones.data(), ones.size()));
}

TEST(InflateTest, StoredBlockThenFixedBlockCopyingFromIt) {
  BitWriter w;
  w.Put(0, 1);  // not final
  w.Put(0, 2);  // stored
  // LEN is 5, low byte first, and 0xFFFA is its complement. After "hello!" a distance of 6 reaches
  // back to the 'h', so the match only works if history outlives the stored block.
  w.AlignAndPutBytes({0x05, 0x00, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o'});
  w.Put(1, 1);
  w.Put(1, 2);  // fixed codes
  PutFixedLiteral(w, '!');
  w.PutCode(0b0000011, 7);  // length 5 (symbol 259)
  w.PutCode(4, 5);          // distance 5..6 (symbol 4), one extra bit
  w.Put(1, 1);              // distance 6
  PutFixedLiteral(w, 256);
  const auto expected = Bytes("hello!hello");
  EXPECT_EQ(CInflater::Uncompress(w.Zlib(expected)), expected);
}

TEST(InflateTest, CodeLengthRunMayCrossIntoTheDistanceLengths) {
  // Literal/length code: 'a' and end of block, one bit each; 258 literal/length lengths and 2 distance
  // lengths, the last three zeros sent as one run of symbol 17 that crosses into the distance lengths.
  BitWriter w;
  w.Put(1, 1);
  w.Put(2, 2);
  w.Put(258 - 257, 5);
  w.Put(2 - 1, 5);
  // 18 of the 19 lengths are sent, because symbol 1 stands at index 17 of the order; only symbol
  // 15 is left out.
  w.Put(18 - 4, 4);
  const unsigned order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  unsigned lengths[19] = {};
  lengths[18] = 1, lengths[1] = 2, lengths[17] = 2;  // codes: 18 = 0, 1 = 10, 17 = 11
  for (int i = 0; i < 18; ++i)
    w.Put(lengths[order[i]], 3);
  auto zeros = [&](unsigned n) {  // runs of 11..138 zeros
    w.PutCode(0, 1);
    w.Put(n - 11, 7);
  };
  // Symbols 0..96, which puts the next length on 'a' (97).
  zeros(97);
  w.PutCode(0b10, 2);  // 'a' has length 1
  // 138 + 20 zeros cover symbols 98..255; one run can hold no more than 138.
  zeros(138);
  zeros(20);
  w.PutCode(0b10, 2);  // 256 has length 1
  w.PutCode(0b11, 2);  // three zeros: symbol 257 and both distance codes
  w.Put(0, 3);
  for (int i = 0; i < 3; ++i)
    w.PutCode(0, 1);
  w.PutCode(1, 1);
  const auto expected = Bytes("aaa");
  EXPECT_EQ(CInflater::Uncompress(w.Zlib(expected)), expected);
}

TEST(InflateTest, DamagedStreamsAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
  };
  std::vector<Case> cases;
  {
    BitWriter w;
    w.Put(1, 1);
    w.Put(0, 2);
    // NLEN reads 0xFEFA instead of 0xFFFA; the data and the trailer are right, so nothing but the
    // length check can refuse this stream.
    w.AlignAndPutBytes({0x05, 0x00, 0xFA, 0xFE, 1, 2, 3, 4, 5});
    cases.push_back({"NLEN not the complement of LEN", w.Zlib({1, 2, 3, 4, 5})});
  }
  {
    BitWriter w;
    w.Put(1, 1);
    w.Put(3, 2);
    cases.push_back({"block type 3", w.Zlib({})});
  }
  {
    BitWriter w;
    w.Put(1, 1);
    w.Put(1, 2);
    // Codes 0xC0..0xC7 belong to symbols 280..287, so 0xC6 is 286, which has a fixed code but
    // stands for no length.
    w.PutCode(0b11000110, 8);  // literal/length symbol 286
    cases.push_back({"literal/length symbol 286", w.Zlib({})});
  }
  {
    BitWriter w;
    w.Put(1, 1);
    w.Put(1, 2);
    PutFixedLiteral(w, 'x');
    PutFixedLiteral(w, 256);
    auto z = w.Zlib(Bytes("x"));
    z.back() ^= 1;
    cases.push_back({"wrong Adler-32", z});
    // Cutting four bytes also removes the one altered above, so this case fails for the missing
    // trailer alone.
    cases.push_back({"missing trailer", std::vector<uint8_t>(z.begin(), z.end() - 4)});
  }
  {
    BitWriter w;  // a dynamic block whose first code length is a repeat of nothing
    w.Put(1, 1);
    w.Put(2, 2);
    w.Put(0, 5);
    w.Put(0, 5);
    w.Put(0, 4);
    w.Put(1, 3);  // symbol 16 has length 1
    w.Put(1, 3);  // symbol 17 has length 1
    w.Put(0, 3);
    w.Put(0, 3);
    // Symbols 16 and 17 share length 1, so 16 gets code 0; it asks for three copies of a previous
    // length before there is one.
    w.PutCode(0, 1);  // 16
    w.Put(0, 2);
    cases.push_back({"repeat with no previous length", w.Zlib({})});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(CInflater::Uncompress(c.stream), EPngError);
  }
}

TEST(InflateTest, BytesBeforeAFaultAreDeliveredFirst) {
  std::vector<uint8_t> data(300000);
  std::mt19937 random(5);
  for (auto& b : data)
    b = uint8_t(random() % 16);
  // Sixteen equally likely values take about 4 bits each, so half the stream still codes roughly
  // half the data, well above the third asked for below.
  auto z = CDeflater::CompressBuffer(data.data(), data.size(), 1);
  z.resize(z.size() / 2);
  bool given = false;
  CInflater inflater([&](const uint8_t*& piece, size_t& size) {
    if (given)
      return false;
    given = true;
    piece = z.data();
    size = z.size();
    return true;
  });
  inflater.ReadHeader();
  std::vector<uint8_t> out(data.size());
  size_t got = 0;
  EXPECT_THROW(
      for (;;) {
        inflater.Read(out.data() + got, 1000);
        // Reached only when Read returns, so a last block that was filled in part is not counted.
        got += 1000;
      },
      EPngError);
  EXPECT_GT(got, data.size() / 3);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(got), data.begin()));
}

TEST(DeflateTest, RoundTripsAtEveryLevelAndCompressingTwiceGivesTheKeptSymbolsStream) {
  std::mt19937 random(7);
  std::vector<std::vector<uint8_t>> inputs = {{}, {42}, std::vector<uint8_t>(200000, 0)};
  std::vector<uint8_t> text(400000);
  // The phrase's phase shifts every 300 bytes and about one byte in 50 is raised by one, which
  // gives many matches of limited length.
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = uint8_t("the quick brown fox "[(i * 7 + i / 300) % 20] + (random() % 50 == 0));
  inputs.push_back(text);
  std::vector<uint8_t> noise(70000);
  for (auto& b : noise)
    b = uint8_t(random());
  inputs.push_back(noise);
  for (const auto& input : inputs) {
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE("size " + std::to_string(input.size()) + " level " + std::to_string(level));
      const auto z = CDeflater::CompressBuffer(input.data(), input.size(), level);
      EXPECT_EQ(z[1], std::vector<uint8_t>({0x01, 0x5E, 0x9C, 0xDA})[level]);
      EXPECT_EQ(CInflater::Uncompress(z), input);
    }
  }
  // Levels 1 and 2 differ only in the header; a second compression pass gives the same stream as replay.
  auto one = CDeflater::CompressBuffer(text.data(), text.size(), 1);
  auto two = CDeflater::CompressBuffer(text.data(), text.size(), 2);
  // Skips the two header bytes, where the level is recorded.
  EXPECT_TRUE(std::equal(one.begin() + 2, one.end(), two.begin() + 2, two.end()));
  EXPECT_EQ(CDeflater::CompressBuffer(text.data(), text.size(), 2, 1000), two);
}

TEST(DeflateHuffmanTest, CodesAreCompleteAndWithinTheLengthLimit) {
  DeflateHuffman single;
  single.Count(7);
  single.BuildCodes(15);
  EXPECT_EQ(single.Length(7), 1);
  // Symbol 0 was never counted; it gets the other one-bit code so that the code is complete.
  EXPECT_EQ(single.Length(0), 1);

  // Fibonacci counts would need codes of 25 bits; limited to 15 the code must stay complete.
  DeflateHuffman skewed;
  uint64_t a = 1, b = 1;
  for (unsigned s = 0; s < 26; ++s) {
    skewed.Add(s, a);
    const uint64_t next = a + b;
    a = b;
    b = next;
  }
  skewed.BuildCodes(15);
  double kraft = 0;
  for (unsigned s = 0; s < 26; ++s) {
    ASSERT_GE(skewed.Length(s), 1);
    ASSERT_LE(skewed.Length(s), 15);
    // Each term is a power of two, so the sum is exact and a complete code gives 1.0.
    kraft += 1.0 / double(1u << skewed.Length(s));
  }
  EXPECT_DOUBLE_EQ(kraft, 1.0);
  uint32_t code;
  unsigned length;
  // Symbol 100 was never added and so has no code; 286 is one past the last symbol that can be
  // counted.
  EXPECT_THROW(skewed.GetCode(100, code, length), EPngError);
  EXPECT_THROW(skewed.Count(286), EPngError);
}

}  // namespace inflate_tests
