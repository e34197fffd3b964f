#include "picture/picture_memory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "picture/byte_order.h"
#include "picture/picture.h"
#include "picture/resample.h"
#include "picture/sprite.h"
#include "platform/available_memory.h"
#include "platform/large_blocks.h"
#include "testsupport/picture_fixtures.h"

namespace {

constexpr std::uint64_t kAvailable = std::uint64_t{100} << 20;

TEST(PictureMemory, APictureTakesItsRowsAndItsAlphaPlane) {
  EXPECT_EQ(PictureMemoryBytes(10, 5), 32u * 5 + 50);
  EXPECT_EQ(PictureMemoryBytes(32000, 32000), 96000ull * 32000 + 32000ull * 32000);
  EXPECT_EQ(PictureMemoryBytes(0, 5), 0u);
}

TEST(PictureMemory, EveryMakerRefusesAPictureBeyondTheAvailableMemoryBeforeAllocating) {
  // 6000 x 6000 pixels take 144 MB; the sources are made before the machine is made smaller.
  CPicture source;
  ASSERT_EQ(source.Create(6000, 6000), 1);
  std::vector<uint8_t> dib(kDibHeaderSize + 6000u * 6000u, 0);
  WriteLe32(dib.data(), kDibHeaderSize);
  WriteLe32(dib.data() + 4, 6000);
  WriteLe32(dib.data() + 8, 6000);
  WriteLe16(dib.data() + 12, 1);
  WriteLe16(dib.data() + 14, 8);
  WriteLe32(dib.data() + 32, 1);
  dib.insert(dib.begin() + kDibHeaderSize, 4, 0);  // the one colour of the table
  const struct {
    const char* maker;
    std::function<bool(CPicture& made)> make;
  } makers[] = {
      {"Create", [](CPicture& made) { return made.Create(6000, 6000) == 1; }},
      {"Copy", [&](CPicture& made) { return made.Copy(&source) == 1; }},
      {"CopyRect", [&](CPicture& made) {
         std::unique_ptr<CPicture> rect(source.CopyRect(0, 0, 5999, 5999));
         if (rect) made.Take(*rect);
         return rect != nullptr;
       }},
      {"LoadDib", [&](CPicture& made) { return made.LoadDib(dib.data(), dib.size()) == 1; }},
  };
  const RefusedPicture refused{6000, 6000, PictureMemoryBytes(6000, 6000), kAvailable};
  for (const auto& [maker, make] : makers) {
    platform::ScopedAvailableMemory machine(kAvailable);
    PictureRefusalWatch watch;
    CPicture made;
    EXPECT_FALSE(make(made)) << maker;
    EXPECT_EQ(made.HasPixels(), 0) << maker;
    EXPECT_EQ(watch.Refused(), refused) << maker;
  }
  // With the memory there, each makes its picture and nothing is noted.
  for (const auto& [maker, make] : makers) {
    PictureRefusalWatch watch;
    CPicture made;
    EXPECT_TRUE(make(made)) << maker;
    EXPECT_EQ(made.GetWidth(), 6000) << maker;
    EXPECT_FALSE(watch.Refused()) << maker;
  }
}

// Blocks from this size on are the pictures' pixels and alpha planes in the tests below.
constexpr size_t kPictureBlock = 16 << 10;

// The system refusing a picture's memory although the check let it through (an address-space limit, memory
// taken meanwhile), at each allocation of a maker in turn: the maker gives nothing, and the refusal is noted
// with the picture's size as the check's own would be.
TEST(PictureMemory, EveryMakerNotesAPictureWhoseMemoryTheSystemRefuses) {
  CPicture source;
  ASSERT_TRUE(testsupport::FillPattern(source, 300, 200, true));
  const std::vector<uint8_t> dib(source.GetDib(), source.GetDib() + source.GetInfo().dibSize);
  const struct {
    const char* maker;
    int width, height;
    std::function<bool(CPicture& made)> make;
  } makers[] = {
      {"Create and CreateAlpha", 300, 200, [](CPicture& made) { return made.Create(300, 200) && made.CreateAlpha(); }},
      {"Copy", 300, 200, [&](CPicture& made) { return made.Copy(&source) == 1; }},
      {"CopyRect", 250, 150, [&](CPicture& made) {
         std::unique_ptr<CPicture> rect(source.CopyRect(10, 20, 259, 169));
         if (rect) made.Take(*rect);
         return rect != nullptr;
       }},
      {"LoadDib", 300, 200, [&](CPicture& made) { return made.LoadDib(dib.data(), dib.size()) == 1; }},
  };
  for (const auto& [maker, width, height, make] : makers) {
    const RefusedPicture refused{width, height, PictureMemoryBytes(width, height), 0};
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 4) << maker;
      platform::ScopedFailingBlocks failing(kPictureBlock, allowed);
      PictureRefusalWatch watch;
      CPicture made;
      if (make(made)) {
        EXPECT_FALSE(watch.Refused()) << maker;
        EXPECT_EQ(made.GetWidth(), width) << maker;
        break;
      }
      EXPECT_EQ(watch.Refused(), refused) << maker << " with " << allowed << " blocks given";
    }
  }
}

// The operations that remake a picture or a sprite in place make the new pixels beside the old ones: at a
// refusal at any of their allocations the sprite is either as it was, the refusal noted, or wholly remade.
TEST(PictureMemory, ARefusedRemakingLeavesThePictureAsItWas) {
  const struct {
    const char* operation;
    std::function<void(CSprite& sprite)> run;
  } operations[] = {
      {"scale", [](CSprite& sprite) { ScalePictureWithAlpha(&sprite, 500, 300, nullptr); }},
      {"enlarge", [](CSprite& sprite) { ResizePictureWithAlpha(&sprite, 500, 300, nullptr); }},
      {"reduce", [](CSprite& sprite) { ResizePictureWithAlpha(&sprite, 150, 90, nullptr); }},
      {"sprite resize", [](CSprite& sprite) { sprite.Resize(400, 100, false); }},
      {"sprite quarter turn", [](CSprite& sprite) { sprite.RotateLeft(false); }},
      {"sprite turn by an angle", [](CSprite& sprite) { sprite.RotateByAngle(30, false); }},
  };
  for (const auto& [operation, run] : operations) {
    CSprite remade(0, 0);
    ASSERT_TRUE(testsupport::FillPattern(remade, 300, 200, true));
    CPicture before;
    ASSERT_TRUE(before.Copy(&remade));
    run(remade);
    ASSERT_FALSE(testsupport::SamePixels(remade, before)) << operation;
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 6) << operation;
      CSprite sprite(0, 0);
      ASSERT_TRUE(testsupport::FillPattern(sprite, 300, 200, true));
      platform::ScopedFailingBlocks failing(kPictureBlock, allowed);
      PictureRefusalWatch watch;
      run(sprite);
      if (testsupport::SamePixels(sprite, before)) {
        EXPECT_TRUE(watch.Refused()) << operation << " with " << allowed << " blocks given";
        EXPECT_EQ(sprite.GetBounds(), (SpriteRect{0, 0, 300, 200})) << operation;
        continue;
      }
      EXPECT_TRUE(testsupport::SamePixels(sprite, remade)) << operation << " with " << allowed << " blocks given";
      EXPECT_EQ(sprite.GetBounds(), remade.GetBounds()) << operation;
      if (!watch.Refused()) break;
    }
  }
}

TEST(PictureMemory, SmallPicturesAreMadeWithoutAskingAndWatchesNoteTheFirstRefusal) {
  platform::ScopedAvailableMemory machine(1);
  CPicture small;
  EXPECT_EQ(small.Create(1000, 1000), 1);  // 4 MB
  PictureRefusalWatch outer;
  {
    PictureRefusalWatch inner;
    EXPECT_FALSE(PictureFitsMemory(4000, 4000));
    EXPECT_FALSE(PictureFitsMemory(5000, 4000));
    ASSERT_TRUE(inner.Refused());
    EXPECT_EQ(inner.Refused()->width, 4000);
    EXPECT_EQ(inner.Refused()->available, 1u);
  }
  ASSERT_TRUE(outer.Refused());
  EXPECT_EQ(outer.Refused()->width, 4000);
  PictureRefusalWatch later;
  EXPECT_FALSE(later.Refused());
}

}  // namespace
