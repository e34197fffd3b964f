/*
 * Checks the clipboard form of sprites by writing blocks, reading them back and damaging them on
 * purpose. The cases build small leaves and groups, send them through CopySpritesToClipboard, and
 * then either inspect the raw bytes or paste them again. The clipboard is state shared by all
 * cases, so the fixture empties it before each one. Expected sizes follow from the layout: 36
 * bytes of block head, 56 per record header, and four bytes per leaf pixel, three of colour and
 * one of alpha.
 */
#include "picture/sprite_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "picture/byte_order.h"
#include "picture/clipboard_transfer.h"
#include "picture/native_records.h"
#include "picture/picture.h"
#include "picture/sprite.h"

namespace {

std::unique_ptr<CSprite> Leaf(int x, int y, int width, int height, uint8_t shade) {
  auto sprite = std::make_unique<CSprite>(x, y);
  sprite->SetSaveBackground(false);
  sprite->Create(width, height);
  for (int row = 0; row < height; ++row) std::memset(sprite->GetRow(row), shade, 3u * width);
  // One alpha value that differs from its neighbours lets the round trip show that the alpha bytes
  // travel too.
  sprite->SetAlpha(0, 0, 100);
  return sprite;
}

class SpriteClipboardTest : public ::testing::Test {
 protected:
  // The session closes when the method returns, before the test body calls functions that open the
  // clipboard themselves.
  void SetUp() override {
    platform::ClipboardSession session;
    platform::Clipboard().Empty();
  }
  // Gives an empty vector when the clipboard holds no sprite block, so a failed copy shows up as a
  // size mismatch.
  std::vector<uint8_t> Block() {
    platform::ClipboardSession session;
    return platform::Clipboard().Get(RegisterSpriteClipboardFormat()).value_or(std::vector<uint8_t>());
  }
  void PlaceBlock(const std::vector<uint8_t>& block) {
    platform::ClipboardSession session;
    platform::Clipboard().Empty();
    platform::Clipboard().Set(RegisterSpriteClipboardFormat(), block);
  }
  const uint8_t background_[3] = {9, 8, 7};
};

TEST_F(SpriteClipboardTest, LeafBlockHasItsSizeAndAFlatPictureBeside) {
  auto leaf = Leaf(5, 6, 10, 10, 40);
  CSprite* sprites[] = {leaf.get()};
  ASSERT_EQ(CopySpritesToClipboard(sprites, 1, background_), 1);
  std::vector<uint8_t> block = Block();
  // 36 head + 56 header + 10 x 10 x 3 colour + 100 alpha = 492.
  EXPECT_EQ(block.size(), 492u);
  EXPECT_EQ(std::memcmp(block.data(), "PellaxSprite\xA7OrvexKy", 21), 0);
  EXPECT_EQ(ReadLe32(block.data() + 28), 1u);
  std::unique_ptr<CPicture> flat(GetClipboardPicture(false));
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->GetWidth(), 10);
}

TEST_F(SpriteClipboardTest, GroupRoundTripKeepsTreePositionsPixelsAndAlpha) {
  auto group = std::make_unique<CSprite>(0, 0);
  group->SetSaveBackground(false);
  // The group takes over the released leaf.
  group->AddChild(Leaf(3, 4, 2, 2, 50).release(), false);
  group->AddChild(Leaf(10, 1, 3, 1, 60).release(), false);
  // 56 for the group's own header, 56 + 12 + 4 = 72 for the 2 x 2 leaf and 56 + 9 + 3 = 68 for the
  // 3 x 1 leaf: 196 in all, and 232 with the block head.
  EXPECT_EQ(SpriteBlockSize(group.get()), 196u);
  CSprite* sprites[] = {group.get()};
  ASSERT_EQ(CopySpritesToClipboard(sprites, 1, background_), 1);
  EXPECT_EQ(Block().size(), 232u);

  auto pasted = PasteSpritesFromClipboard();
  ASSERT_EQ(pasted.size(), 1u);
  const auto& children = pasted[0]->GetChildren();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->GetBounds(), (SpriteRect{3, 4, 5, 6}));
  EXPECT_EQ(children[1]->GetBounds(), (SpriteRect{10, 1, 13, 2}));
  // Byte 8 is the last one of a row of three pixels, so a row cut short or shifted would fail
  // here.
  EXPECT_EQ(children[1]->GetRow(0)[8], 60);
  EXPECT_EQ(children[0]->GetAlpha(0, 0), 100);

  std::unique_ptr<CPicture> picture(PasteSpritesAsPicture());
  ASSERT_NE(picture, nullptr);
  // The joint box of the children runs from (3, 1) to (13, 6), hence 10 x 5.
  EXPECT_EQ(picture->GetWidth(), 10);
  EXPECT_EQ(picture->GetHeight(), 5);
  EXPECT_TRUE(picture->HasAlpha());
}

TEST_F(SpriteClipboardTest, DamagedBlocksNeverReadPastTheirEnd) {
  auto leaf = Leaf(0, 0, 8, 8, 1);
  CSprite* sprites[] = {leaf.get()};
  CopySpritesToClipboard(sprites, 1, background_);
  std::vector<uint8_t> good = Block();

  std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
  std::vector<uint8_t> hugeCount = good;
  // The count promises far more sprites than the data holds; the one real entry must still come
  // back, and reading stops after it.
  WriteLe32(hugeCount.data() + 28, 0x7FFFFFFF);
  std::vector<uint8_t> hugeExtra = good;
  // An extra-byte count near the 32-bit limit would wrap if it were added to the head size in 32
  // bits.
  WriteLe32(hugeExtra.data() + 32, 0xFFFFFFF0);
  std::vector<uint8_t> shortHead(good.begin(), good.begin() + 20);
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    size_t sprites;
  };
  for (const Case& c : {Case{"truncated", truncated, 0}, Case{"huge count", hugeCount, 1},
                        Case{"huge extra", hugeExtra, 0}, Case{"short head", shortHead, 0}}) {
    PlaceBlock(c.block);
    EXPECT_EQ(PasteSpritesFromClipboard().size(), c.sprites) << c.name;
  }
}

TEST_F(SpriteClipboardTest, EntryWithAnotherMagicANewerVersionOrPositionsOutOfRangeReadsNothing) {
  auto leaf = Leaf(0, 0, 2, 2, 1);
  std::vector<uint8_t> entry(SpriteBlockSize(leaf.get()));
  WriteSpriteToBlock(entry.data(), leaf.get());
  CSprite probe(0, 0);
  EXPECT_EQ(ReadSpriteFromBlock(entry, &probe), entry.size());
  std::vector<uint8_t> newer = entry;
  // Offset 26 holds the version of the record.
  WriteLe16(newer.data() + 26, 2);
  std::vector<uint8_t> otherMagic = entry;
  otherMagic[0] = 'X';
  // A group entry whose move to its place lies beyond the integers.
  std::vector<uint8_t> farGroup = entry;
  // A second copy of the header in front of the leaf's entry becomes the group; the fields below
  // then give it one child.
  farGroup.insert(farGroup.begin(), entry.begin(), entry.begin() + kSpriteRecordHeaderSize);
  WriteLe32(farGroup.data() + 32, 1);
  // The group's left edge is -2147483647 while its child's is 2, so the move would be -2147483649,
  // one below the smallest 32-bit integer.
  WriteLe32(farGroup.data() + 36, static_cast<uint32_t>(-0x7FFFFFFF));
  WriteLe32(farGroup.data() + 44, static_cast<uint32_t>(-0x7FFFFFFD));
  WriteLe32(farGroup.data() + kSpriteRecordHeaderSize + 36, 2);
  WriteLe32(farGroup.data() + kSpriteRecordHeaderSize + 44, 4);
  for (const auto& bad : {newer, otherMagic, farGroup}) {
    CSprite sprite(0, 0);
    EXPECT_EQ(ReadSpriteFromBlock(bad, &sprite), 0u);
  }
}

}  // namespace
