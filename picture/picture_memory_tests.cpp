#include "picture/picture_memory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "picture/byte_order.h"
#include "picture/picture.h"
#include "platform/available_memory.h"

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
