/*
 * Checks the record format from both sides: round trips through the writers and readers, and
 * records built byte by byte to reach cases the writers never produce. Small helpers turn a
 * picture into bytes and bytes back into a picture or sprite through a temporary stream, and
 * header builders supply valid fields that a test then spoils one at a time. The damaged cases are
 * chosen so that a particular check has to refuse them. File tests work in a temporary folder and
 * also confirm that a failed write leaves the earlier file untouched.
 */
#include "picture/native_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "picture/byte_order.h"
#include "picture/composition.h"
#include "picture/sprite_test_support.h"
#include "testsupport/temp_folder.h"

using testsupport::Bgr;
using testsupport::FillPicture;
using testsupport::MakePatternSprite;
using testsupport::MakeSprite;
using testsupport::SamePixels;

namespace {

using Bytes = std::vector<uint8_t>;

// A read-write stream in memory holding the given bytes, positioned at the start.
struct MemoryStream {
  explicit MemoryStream(const Bytes& bytes = {}) : file(std::tmpfile()) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Back to the start for the reader; stdio also requires a repositioning between writing and
    // reading the same stream.
    std::rewind(file);
  }
  ~MemoryStream() { std::fclose(file); }
  // Reads from the first byte whatever the position was, and leaves the stream at its end.
  Bytes Contents() {
    std::fflush(file);
    Bytes bytes;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
  }
  std::FILE* file;
};

Bytes WritePicture(const CPicture& picture) {
  MemoryStream stream;
  EXPECT_EQ(WritePictureRecord(&picture, stream.file, nullptr), 1);
  return stream.Contents();
}

int ReadPicture(const Bytes& bytes, CPicture* picture) {
  MemoryStream stream(bytes);
  return ReadPictureRecord(picture, stream.file, nullptr);
}

int ReadSprite(const Bytes& bytes, CSprite* sprite) {
  MemoryStream stream(bytes);
  return ReadSpriteRecord(sprite, stream.file, nullptr);
}

Bytes PictureHeader(int32_t width, int32_t height, int bits, int coding = 1, int version = 1) {
  Bytes header(48, 0);
  // 21 characters and the terminating null, which the reader compares too.
  std::memcpy(header.data(), kPictureRecordMagic, 22);
  WriteLe16(&header[26], static_cast<uint16_t>(version));
  WriteLe16(&header[28], static_cast<uint16_t>(coding));
  WriteLe32(&header[32], static_cast<uint32_t>(width));
  WriteLe32(&header[36], static_cast<uint32_t>(height));
  header[40] = static_cast<uint8_t>(bits);
  return header;
}

Bytes SpriteHeader(int32_t children, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Bytes header(56, 0);
  // This magic is one character shorter, so 21 bytes already include its null.
  std::memcpy(header.data(), kSpriteRecordMagic, 21);
  WriteLe16(&header[26], 1);
  WriteLe32(&header[32], static_cast<uint32_t>(children));
  WriteLe32(&header[36], static_cast<uint32_t>(left));
  WriteLe32(&header[40], static_cast<uint32_t>(top));
  WriteLe32(&header[44], static_cast<uint32_t>(right));
  WriteLe32(&header[48], static_cast<uint32_t>(bottom));
  return header;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The codes of one plane of a one-row grey picture: its three planes are equal, so the body is three copies.
Bytes PlaneCodes(const Bytes& values) {
  CPicture picture;
  picture.Create(static_cast<int>(values.size()), 1);
  // Sets blue, green and red of a pixel to the same value, which is what makes the three coded
  // planes equal.
  for (size_t i = 0; i < values.size(); ++i) std::memset(picture.GetRow(0) + 3 * i, values[i], 3);
  Bytes record = WritePicture(picture);
  // Without alpha the body after the 48-byte header is three equal parts, so a third of it is one
  // plane.
  const size_t third = (record.size() - 48) / 3;
  return Bytes(record.begin() + 48, record.begin() + 48 + static_cast<long>(third));
}

TEST(NativeRecordsTest, RunLengthCodes) {
  const Bytes hundred(100, 7);
  // 100 is 63 + 37, and 0xC0 + 63 = 0xFF while 0xC0 + 37 = 0xE5.
  EXPECT_EQ(PlaneCodes(hundred), (Bytes{0xFF, 7, 0xE5, 7}));
  EXPECT_EQ(PlaneCodes({0xC5}), (Bytes{0xC1, 0xC5}));
  // The highest value stored as itself. One step higher, at 0xC0, the byte would read as a run
  // lead and need the two-byte form shown above.
  EXPECT_EQ(PlaneCodes({0xBF}), (Bytes{0xBF}));
  EXPECT_EQ(PlaneCodes({10, 11, 10, 11}), (Bytes{10, 11, 10, 11}));
  EXPECT_EQ(PlaneCodes({200, 200, 5}), (Bytes{0xC2, 200, 5}));
}

TEST(NativeRecordsTest, PictureRoundTripWithAndWithoutAlpha) {
  // 70 values are more than one run can cover, so a row may need several codes per plane.
  std::unique_ptr<CSprite> pattern(MakePatternSprite(0, 0, 70, 13));
  for (bool alpha : {true, false}) {
    CPicture picture;
    picture.Copy(pattern.get());
    if (!alpha) picture.FreeAlpha();
    Bytes record = WritePicture(picture);
    EXPECT_EQ(record[40], alpha ? 32 : 24);
    EXPECT_EQ(ReadLe16(&record[28]), 1);
    CPicture back;
    ASSERT_EQ(ReadPicture(record, &back), 1);
    EXPECT_TRUE(SamePixels(back, picture));
  }
}

TEST(NativeRecordsTest, WidthOneCodesEveryPlaneAsOneValue) {
  CPicture picture;
  picture.Create(1, 2);
  picture.CreateAlpha();
  // The alpha value is below 0xC0, so each one takes a single byte.
  std::memset(picture.GetAlphaPlane(), 0x10, 2);
  Bytes record = WritePicture(picture);
  EXPECT_EQ(record.size(), 48u + 2 * 4);  // two rows of four one-byte planes
}

TEST(NativeRecordsTest, RawCodedRecordIsRead) {
  // The first 12 bytes are the colour of a 2 by 2 picture and the last 4 its alpha. Row 1 starts
  // at the seventh byte, so its index 3 is the tenth, and the last alpha byte is at row 1, column
  // 1.
  Bytes body = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xAA, 0xBB, 0xCC, 0xDD};
  CPicture picture;
  ASSERT_EQ(ReadPicture(PictureHeader(2, 2, 32, 0) + body, &picture), 1);
  EXPECT_EQ(picture.GetRow(1)[3], 10);
  EXPECT_EQ(picture.GetAlphaRow(1)[1], 0xDD);
}

TEST(NativeRecordsTest, ExtraHeaderBytesAreSkipped) {
  Bytes header = PictureHeader(1, 1, 24);
  WriteLe32(&header[44], 3);
  CPicture picture;
  // The three nines are skipped. The planes then come as red 1, green 2, blue 3, and blue is
  // stored first, so index 0 holds 3.
  ASSERT_EQ(ReadPicture(header + Bytes{9, 9, 9, 1, 2, 3}, &picture), 1);
  EXPECT_EQ(picture.GetRow(0)[0], 3);
  EXPECT_EQ(picture.GetRow(0)[2], 1);
}

TEST(NativeRecordsTest, DamagedAndHostilePictureRecordsAreRefused) {
  Bytes goodBody = {1, 2, 3};
  Bytes oneLetter = PictureHeader(1, 1, 24) + goodBody;
  oneLetter[0] = 'P';
  Bytes hugeExtra = PictureHeader(1, 1, 24) + goodBody;
  // Almost 4 GB of extra bytes; the reader has to refuse this by comparing with the data left.
  WriteLe32(&hugeExtra[44], 0xFFFFFFF0u);
  // Several cases carry enough data to pass the other checks. Width 32001 needs at least 3 * 508 =
  // 1524 bytes and gets 2000, so only the side limit refuses it. The crossing run has 6 bytes
  // where 3 are the minimum, so the decoder itself must stop it. The early end of the 4 by 4 body
  // is caught sooner, since 4 bytes are fewer than the minimum of 12.
  struct Case {
    const char* name;
    Bytes bytes;
    int expected;
  } cases[] = {
      {"version 2", PictureHeader(1, 1, 24, 1, 2) + goodBody, -2},
      {"coding 2", PictureHeader(1, 1, 24, 2) + goodBody, -2},
      {"one letter of the magic", oneLetter, -1},
      {"short header", Bytes(20, 0), -1},
      {"width 0", PictureHeader(0, 1, 24) + goodBody, -1},
      {"negative height", PictureHeader(1, -5, 24) + goodBody, -1},
      {"width 32001", PictureHeader(32001, 1, 24) + Bytes(2000, 0), -1},
      {"huge size, tiny file", PictureHeader(32000, 32000, 32) + goodBody, -1},
      {"body ends early", PictureHeader(4, 4, 24) + Bytes{0xC4, 1, 0xC4, 1}, -1},
      {"run crosses the row", PictureHeader(2, 1, 24) + Bytes{0xC3, 1, 0xC2, 1, 0xC2, 1}, -1},
      {"raw body ends early", PictureHeader(4, 4, 24, 0) + Bytes(10, 0), -1},
      {"extra bytes beyond the file", hugeExtra, -1},
  };
  for (const Case& c : cases) {
    CPicture picture;
    EXPECT_EQ(ReadPicture(c.bytes, &picture), c.expected) << c.name;
  }
}

TEST(NativeRecordsTest, CancelledReadReturnsZero) {
  // Static because a lambda used as a plain function pointer cannot capture; it is reset below so
  // that a repeated run of the test starts from 0.
  static int steps;
  steps = 0;
  ProgressOps stopAtSecondStep{nullptr, [](int) { return ++steps < 2 ? 1 : 0; }, nullptr};
  CPicture source;
  // 25 rows report progress at rows 0, 10 and 20. The second report answers 0, so reading stops at
  // row 10.
  source.Create(3, 25);
  MemoryStream stream(WritePicture(source));
  CPicture picture;
  EXPECT_EQ(ReadPictureRecord(&picture, stream.file, &stopAtSecondStep), 0);
}

TEST(NativeRecordsTest, SpriteTreeRoundTrip) {
  CSprite group(0, 0);
  group.AddChild(MakePatternSprite(-4, 6, 9, 5), false);
  // The group takes this sprite over further down; the pointer stays usable for the comparisons
  // while the group lives.
  auto* inner = new CSprite(0, 0);
  inner->AddChild(MakeSprite(20, 21, 3, 2, Bgr{1, 2, 3}, 77), false);
  inner->AddChild(MakePatternSprite(30, -2, 4, 4), false);
  group.AddChild(inner, false);
  MemoryStream stream;
  ASSERT_EQ(WriteSpriteRecord(&group, stream.file, nullptr), 1);
  Bytes bytes = stream.Contents();
  // Two direct children, although the tree has three leaves; the nested group keeps its own count.
  EXPECT_EQ(ReadLe32(&bytes[32]), 2u);
  // The group's left edge is the smallest of its leaves' -4, 20 and 30, stored as a signed value.
  EXPECT_EQ(static_cast<int32_t>(ReadLe32(&bytes[36])), -4);
  CSprite back(0, 0);
  ASSERT_EQ(ReadSprite(bytes, &back), 1);
  EXPECT_EQ(back.GetBounds(), group.GetBounds());
  ASSERT_EQ(back.GetChildCount(), 2);
  ASSERT_EQ(back.GetChildren()[1]->GetChildCount(), 2);
  const CSprite* leaf = back.GetChildren()[1]->GetChildren()[1];
  // Right and bottom lie one past the last pixel: 30 + 4 = 34 and -2 + 4 = 2.
  EXPECT_EQ(leaf->GetBounds(), (SpriteRect{30, -2, 34, 2}));
  EXPECT_TRUE(SamePixels(*leaf, *inner->GetChildren()[1]));
  EXPECT_EQ(back.GetChildren()[1]->GetChildren()[0]->GetAlphaRow(1)[2], 77);
}

TEST(NativeRecordsTest, GroupWiderThanAnyPictureReadsBack) {
  // A group's box is the union of its leaves, not a picture: two sprites far apart span more than 32000.
  CSprite group(0, 0);
  group.AddChild(MakePatternSprite(-30000, 0, 4, 3), false);
  group.AddChild(MakePatternSprite(30000, 40000, 5, 2), false);
  MemoryStream stream;
  ASSERT_EQ(WriteSpriteRecord(&group, stream.file, nullptr), 1);
  CSprite back(0, 0);
  ASSERT_EQ(ReadSprite(stream.Contents(), &back), 1);
  // The right edge is 30000 + 5 and the bottom 40000 + 2, which makes the box 60005 wide, a size
  // that a leaf would be refused for.
  EXPECT_EQ(back.GetBounds(), (SpriteRect{-30000, 0, 30005, 40002}));
  ASSERT_EQ(back.GetChildCount(), 2);
  EXPECT_TRUE(SamePixels(*back.GetChildren()[1], *group.GetChildren()[1]));
}

TEST(NativeRecordsTest, SpritesAtTheEdgesOfTheCoordinateRangeReadBack) {
  CSprite group(0, 0);
  group.AddChild(MakePatternSprite(-kMaxSpriteCoordinate, -kMaxSpriteCoordinate, 4, 3), false);
  // The right and bottom edges land exactly on kMaxSpriteCoordinate, so this fails if the limit is
  // ever made exclusive.
  group.AddChild(MakePatternSprite(kMaxSpriteCoordinate - 5, kMaxSpriteCoordinate - 2, 5, 2), false);
  MemoryStream stream;
  ASSERT_EQ(WriteSpriteRecord(&group, stream.file, nullptr), 1);
  CSprite back(0, 0);
  ASSERT_EQ(ReadSprite(stream.Contents(), &back), 1);
  EXPECT_EQ(back.GetBounds(), group.GetBounds());
}

TEST(NativeRecordsTest, DamagedAndHostileSpriteRecordsAreRefused) {
  CPicture one;
  one.Create(1, 1);
  const Bytes leafPicture = WritePicture(one);
  Bytes deep;
  // Makes 258 nested groups at depths 0 to 257. The last of them is one past the limit of 256, so
  // it is refused before its header is read.
  for (int i = 0; i <= kMaxSpriteNesting + 1; ++i) deep = deep + SpriteHeader(1, 0, 0, 1, 1);
  deep = deep + SpriteHeader(0, 0, 0, 1, 1) + leafPicture;
  Bytes wrongMagic = SpriteHeader(0, 0, 0, 1, 1) + leafPicture;
  wrongMagic[0] = 'P';  // the clipboard spelling is not the record's
  // The cases aim at separate checks. The 60 zero bytes after the first child satisfy the count
  // check, so the refusal has to come from the missing magic of the second child. The leaf at the
  // end of the integers is only 1 wide, so its position alone is wrong. In the last case every
  // record is in range by itself, and only moving the group carries its second child to about
  // twice the limit.
  struct Case {
    const char* name;
    Bytes bytes;
    int expected;
  } cases[] = {
      {"capitalised magic", wrongMagic, -1},
      {"child count beyond the data", SpriteHeader(1000000, 0, 0, 5, 5) + leafPicture, -1},
      {"negative child count", SpriteHeader(-1, 0, 0, 5, 5), -1},
      {"leaf box too wide", SpriteHeader(0, -20000, 0, 20000, 1) + leafPicture, -1},
      {"empty leaf box", SpriteHeader(0, 5, 5, 5, 9) + leafPicture, -1},
      {"empty group box", SpriteHeader(1, 5, 5, 9, 5) + SpriteHeader(0, 0, 0, 1, 1) + leafPicture, -1},
      {"nesting too deep", deep, -1},
      {"missing leaf picture", SpriteHeader(0, 0, 0, 1, 1), -1},
      {"second child missing", SpriteHeader(2, 0, 0, 1, 1) + SpriteHeader(0, 0, 0, 1, 1) + leafPicture + Bytes(60, 0),
       -1},
      // Positions whose moves and boxes would leave the range of int.
      {"leaf at the end of the integers", SpriteHeader(0, 0x7FFFFFFE, 0, 0x7FFFFFFF, 1) + leafPicture, -1},
      {"group moved past the start of the integers",
       SpriteHeader(1, -0x7FFFFFFF, 0, -0x7FFFFFFE, 1) + SpriteHeader(0, 2, 0, 3, 1) + leafPicture, -1},
      {"group whose move carries its children out of range",
       SpriteHeader(2, kMaxSpriteCoordinate - 1, 0, kMaxSpriteCoordinate, 1) + SpriteHeader(0, 0, 0, 1, 1) +
           leafPicture + SpriteHeader(0, kMaxSpriteCoordinate - 1, 0, kMaxSpriteCoordinate, 1) + leafPicture,
       -1},
  };
  for (const Case& c : cases) {
    CSprite sprite(0, 0);
    EXPECT_EQ(ReadSprite(c.bytes, &sprite), c.expected) << c.name;
  }
  CSprite sprite(0, 0);
  EXPECT_EQ(ReadSpriteRecord(&sprite, nullptr, nullptr), 0);
}

TEST(NativeRecordsTest, LeafBoxLargerThanItsRecordAllocatesOnlyTheRecord) {
  CPicture one;
  one.Create(1, 1);
  // ru_maxrss is a high-water mark, so memory that was allocated, filled and freed again would
  // still show in the difference.
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  CSprite sprite(0, 0);
  // The box is valid for a leaf but claims 32000 by 32000 pixels, about 4 GB with alpha, while the
  // record that follows holds one pixel.
  EXPECT_EQ(ReadSprite(SpriteHeader(0, 0, 0, 32000, 32000) + WritePicture(one), &sprite), 1);
  getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(sprite.GetWidth(), 1);
  // The record was written without alpha, so the plane was added by the sprite reader.
  EXPECT_TRUE(sprite.HasAlpha());
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024);  // kilobytes
}

TEST(NativeRecordsTest, SpriteFileRoundTripAndFailedWriteKeepsThePreviousFile) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("one.ovs");
  std::unique_ptr<CSprite> sprite(MakePatternSprite(3, -4, 6, 5));
  ASSERT_EQ(WriteSpriteFile(path, sprite.get(), nullptr), 1);
  CSprite back(0, 0);
  ASSERT_EQ(ReadSpriteFile(path, &back, nullptr), 1);
  EXPECT_EQ(back.GetBounds(), sprite->GetBounds());
  EXPECT_TRUE(SamePixels(back, *sprite));
  const std::string previous = testsupport::ReadFileBytes(path);
  CSprite empty(0, 0);  // no pixels: cannot be written
  EXPECT_EQ(WriteSpriteFile(path, &empty, nullptr), 0);
  // The sprite's header could be encoded before its missing pixels stopped the write, yet nothing
  // of it may reach the file.
  EXPECT_EQ(testsupport::ReadFileBytes(path), previous);
  EXPECT_EQ(ReadSpriteFile(folder.File("missing.ovs"), &empty, nullptr), 0);
}

// Supplies a composition with a 30 by 20 background, one single sprite and one group of two: two
// top-level sprites and three leaves. Some parts lie outside the background, such as the leaf
// starting at x = -3.
class CompositionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    background_ = std::make_unique<CPicture>();
    background_->Create(30, 20);
    FillPicture(background_.get(), Bgr{9, 8, 7});
    composition_.SetBackground(background_.get());
    composition_.AddSprite(MakePatternSprite(3, 4, 10, 6), false);
    auto* group = new CSprite(0, 0);
    group->AddChild(MakePatternSprite(12, 2, 5, 5), false);
    group->AddChild(MakeSprite(-3, 15, 6, 8, Bgr{1, 1, 1}, 128), false);
    composition_.AddSprite(group, false);
    // Builds the composite picture that the round trip later compares with one rendered from the
    // file.
    composition_.RenderAll();
  }
  testsupport::TempFolder folder_;
  std::unique_ptr<CPicture> background_;
  CComposition composition_;
};

TEST_F(CompositionFileTest, RoundTripKeepsBackgroundSpritesAndComposite) {
  const std::string path = folder_.File("scene.ovc");
  ASSERT_EQ(WriteCompositionFile(path, &composition_, nullptr), 1);
  const std::string text = testsupport::ReadFileBytes(path);
  // Copied into unsigned bytes because the little-endian readers take uint8_t.
  Bytes bytes(text.begin(), text.end());
  EXPECT_EQ(ReadLe16(&bytes[30]), 1);
  EXPECT_EQ(ReadLe16(&bytes[34]), 30);
  EXPECT_EQ(ReadLe32(&bytes[40]), 2u);
  CComposition back;
  ASSERT_EQ(ReadCompositionFile(path, &back, nullptr), 1);
  EXPECT_EQ(back.GetFilePath(), "Orvex Ky Composition");
  ASSERT_EQ(back.GetSpriteCount(false), 2);
  // With true the count takes the leaves inside groups: one single sprite plus two in the group.
  EXPECT_EQ(back.GetSpriteCount(true), 3);
  EXPECT_EQ(back.GetSprite(1)->GetBounds(), composition_.GetSprite(1)->GetBounds());
  // Reading does not draw the composite, so it is rendered here before the comparison.
  back.RenderAll();
  EXPECT_TRUE(SamePixels(back, composition_));
  EXPECT_EQ(back.GetFilePath(), "Orvex Ky Composition");
}

TEST_F(CompositionFileTest, VersionSitsAtOffsetThirtyAndDamageIsRefused) {
  const std::string path = folder_.File("scene.ovc");
  ASSERT_EQ(WriteCompositionFile(path, &composition_, nullptr), 1);
  const std::string good = testsupport::ReadFileBytes(path);
  // Each case keeps the first `keep` bytes of a good file and then sets one byte. The cut cases
  // write the 'p' that is already at offset 0, so only the length changes. Offset 43 is the top
  // byte of the sprite count, which turns 2 into 0x40000002. Keeping 120 bytes leaves 24 for the
  // background's body after two 48-byte headers, fewer than the 60 it needs at least.
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
    size_t keep;
    int expected;
  } cases[] = {
      {"version 2 at offset 30", 30, 2, good.size(), -2},
      {"a byte at offset 26 is not the version", 26, 2, good.size(), 1},
      {"magic", 3, 'X', good.size(), -1},
      {"sprite count beyond the data", 43, 0x40, good.size(), -1},
      {"cut inside the last sprite", 0, 'p', good.size() - 5, -1},
      {"cut inside the background", 0, 'p', 120, -1},
  };
  for (const Case& c : cases) {
    std::string bytes = good.substr(0, c.keep);
    bytes[c.offset] = static_cast<char>(c.value);
    testsupport::WriteFileBytes(path, bytes);
    CComposition back;
    EXPECT_EQ(ReadCompositionFile(path, &back, nullptr), c.expected) << c.name;
  }
  CComposition missing;
  // A file that cannot be opened answers 0, which tells it apart from a damaged one at -1.
  EXPECT_EQ(ReadCompositionFile(folder_.File("none.ovc"), &missing, nullptr), 0);
}

TEST_F(CompositionFileTest, FailedWriteKeepsThePreviousFile) {
  const std::string path = folder_.File("scene.ovc");
  testsupport::WriteFileBytes(path, "previous");
  composition_.AddSprite(new CSprite(0, 0), false);  // a leaf without pixels cannot be written
  // The background and the first two sprites encode well before the empty one fails, so this
  // checks that partial work is dropped.
  EXPECT_EQ(WriteCompositionFile(path, &composition_, nullptr), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "previous");
  EXPECT_EQ(WriteCompositionFile(folder_.File("no/such/folder.ovc"), &composition_, nullptr), 0);
  // Only "scene.ovc" is left, so neither failed write has left a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1);
}

}  // namespace
