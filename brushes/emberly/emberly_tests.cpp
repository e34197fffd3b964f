// The fire brushes through their procedure, and the built library's record.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "brushes/emberly/emberly_procedures.h"
#include "brushes/emberly/fire_brushes.h"
#include "brushes/emberly/flame_resources.h"
#include "engine/brush_library_list.h"
#include "include/brush_header.h"
#include "picture/picture.h"
#include "platform/dynamic_library.h"
#include "testsupport/temp_folder.h"

namespace {

// Pixels are three bytes in the order blue, green, red, so the colour arguments follow that order
// too.
std::unique_ptr<CPicture> Flat(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture->GetRow(y) + 3 * x;
      p[0] = blue, p[1] = green, p[2] = red;
    }
  return picture;
}

class FireBrush : public ::testing::Test {
 protected:
  void SetUp() override {
    // Plane sizes, plane positions and dab jitter all come from std::rand, so a fixed seed makes
    // each test repeat the same sequence.
    std::srand(7);
    message_.channelRed = message_.channelGreen = message_.channelBlue = 1;
    message_.brushId = 105;
  }
  // The stamp and the flame cache are statics that outlive a fixture. Without this, a test asking
  // for the same brush, size and transparency would reuse the planes of the test before it.
  void TearDown() override { FreeFireStamps(); }
  int Send(int code) {
    message_.code = code;
    return FlameBrushProc(&message_);
  }
  void Shape(int width, int height, int transparency) {
    message_.width = width;
    message_.height = height;
    message_.transparency = transparency;
    // A fatal assertion in a helper leaves only the helper, so after a failure here the calling
    // test still carries on.
    ASSERT_EQ(Send(kBrushSettingsChanged), 1);
  }
  // Dabs at the point until the picture changes (a plane may hold a flame that shrank to nothing).
  void DabUntilChanged(CPicture* picture, int x, int y, int limit = 40) {
    // The comparison is with the picture as it was on entry, so earlier painting by the same test
    // does not end the loop at once.
    auto before = std::make_unique<CPicture>();
    before->Copy(picture);
    message_.target = picture;
    message_.x = x, message_.y = y;
    for (int i = 0; i < limit; ++i) {
      Send(kBrushPoint);
      if (CountChanged(*before, *picture) > 0) return;
    }
  }
  // Counts bytes, not pixels: a pixel that changes in all three channels adds 3. Both pictures
  // must have the same size, since b is read over the bounds of a.
  static int CountChanged(const CPicture& a, const CPicture& b) {
    int changed = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
      for (int x = 0; x < 3 * a.GetWidth(); ++x) changed += a.GetRow(y)[x] != b.GetRow(y)[x];
    return changed;
  }

  testsupport::TempSettingsStore store_;
  BrushMessage message_{};
};

TEST_F(FireBrush, FlamePicturesAreResourcesOfTheLibrary) {
  for (int id : {138, 140, 141, 142, 143}) {
    auto flame = LoadTgaResource(id);
    ASSERT_NE(flame, nullptr) << id;
    EXPECT_GT(flame->GetWidth(), 16);
  }
  // The numbers run on from 138 to 143 with a gap at 139, which must give null and not a
  // neighbouring flame.
  EXPECT_EQ(LoadTgaResource(139), nullptr);
}

TEST_F(FireBrush, BlackPaintStillBrightensEveryTouchedChannelByOne) {
  auto picture = Flat(120, 120, 0, 0, 0);
  Shape(40, 80, 0);
  // One dab only: a second over the same pixel would raise it to 2 and break the check below.
  DabUntilChanged(picture.get(), 60, 60, 1);
  ASSERT_GT(CountChanged(*Flat(120, 120, 0, 0, 0), *picture), 0);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint8_t* p = picture->GetRow(y) + 3 * x;
      // Black paint contributes 0 at any flame strength, so the least step of 1 is all a touched
      // channel gets. Over black nothing overflows, hence exactly 1, 1, 1 or an untouched 0, 0, 0.
      const std::array<int, 3> v{p[0], p[1], p[2]};
      EXPECT_TRUE(v == (std::array<int, 3>{0, 0, 0}) || v == (std::array<int, 3>{1, 1, 1})) << x << "," << y;
    }
}

TEST_F(FireBrush, SaturatedRedSpillsIntoGreenThenBlue) {
  auto picture = Flat(120, 120, 0, 0, 255);
  std::fill_n(message_.paintColor, 3, 0);
  // Index 2 is red. The picture's red is already 255, so what the paint adds overflows into green,
  // and into blue once green is full.
  message_.paintColor[2] = 255;
  Shape(40, 80, 0);
  message_.target = picture.get();
  message_.x = message_.y = 60;
  // Many dabs are needed because each takes a random plane and jitter, and a pixel must gather
  // enough overflow to fill green and then blue.
  for (int i = 0; i < 200; ++i) Send(kBrushPoint);
  int yellow = 0, white = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint8_t* p = picture->GetRow(y) + 3 * x;
      EXPECT_EQ(p[2], 255);
      // White pixels are counted as yellow too, since this looks at green alone.
      yellow += p[1] == 255;
      white += p[0] == 255 && p[1] == 255;
    }
  EXPECT_GT(yellow, 0);
  EXPECT_GT(white, 0);
}

TEST_F(FireBrush, ASwitchedOffRedStillFeedsGreen) {
  // Red starts at 250, so a flame byte of 200 with red paint 255 sums to 450 and passes 195 on to
  // green, although the switched-off red itself must stay at 250.
  auto picture = Flat(120, 120, 0, 0, 250);
  message_.channelRed = 0;
  message_.paintColor[2] = 255;
  Shape(40, 80, 0);
  DabUntilChanged(picture.get(), 60, 60);
  int green = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      EXPECT_EQ(picture->GetRow(y)[3 * x + 2], 250);
      green += picture->GetRow(y)[3 * x + 1] > 1;  // more than the least step: the overflow of red
    }
  EXPECT_GT(green, 0);
}

TEST_F(FireBrush, NarrowStampsHaveNoJitterAndEmptyOnesPaintNothing) {
  auto picture = Flat(50, 50, 10, 10, 10);
  const auto original = Flat(50, 50, 10, 10, 10);
  message_.target = picture.get();
  // One column wide: every flame shrinks to nothing, and the dab stays on its column.
  Shape(1, 40, 0);
  // With width 1 the flame width is rand() % 1, which is 0, so all twenty planes are empty
  // whichever one a dab picks.
  for (int i = 0; i < 20; ++i) {
    message_.x = 25, message_.y = 25;
    Send(kBrushPoint);
    // Width 1 also gives no horizontal jitter, so the box is column 25 alone. The rectangle is
    // reported even though an empty plane paints nothing.
    EXPECT_EQ(message_.left, 25);
    EXPECT_EQ(message_.right, 26);
  }
  EXPECT_EQ(CountChanged(*original, *picture), 0);
  Shape(0, 0, 0);  // no stamp at all
  // A box of size zero is not an error for a point message: it is answered with 1 and leaves the
  // picture alone.
  EXPECT_EQ(Send(kBrushPoint), 1);
  Shape(40, 80, 100);  // fully transparent flames
  // At transparency 100 the opacity is 0, so every stored flame byte is 0 and the dab skips it,
  // least step included.
  for (int i = 0; i < 20; ++i) Send(kBrushPoint);
  EXPECT_EQ(CountChanged(*original, *picture), 0);
}

TEST_F(FireBrush, AStampTooLargeForMemoryIsRefusedAndPaintsNothing) {
  auto picture = Flat(60, 60, 10, 10, 10);
  const auto original = Flat(60, 60, 10, 10, 10);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  // A square box gives square flames with sides from 0 to 15999, about 85 million bytes each on
  // average. Twenty of them come to some 1.7 billion, far above the limit of 268,435,456.
  message_.width = message_.height = 16000;
  EXPECT_EQ(Send(kBrushSettingsChanged), 0);
  message_.target = picture.get();
  message_.x = message_.y = 30;
  // After a refusal the planes are empty, so points still succeed but paint nothing.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Send(kBrushPoint), 1);
  EXPECT_EQ(CountChanged(*original, *picture), 0);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is a peak that does not fall again, in kilobytes on Linux. The difference therefore
  // shows memory taken even briefly, and the bound of 256 * 1024 is 256 MiB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes of peak memory the refusal took";
  // A size that fits paints again.
  Shape(40, 40, 0);
  DabUntilChanged(picture.get(), 30, 30);
  EXPECT_GT(CountChanged(*original, *picture), 0);
}

TEST_F(FireBrush, StrokeWidensTheMessageRectangle) {
  auto picture = Flat(200, 100, 0, 0, 0);
  Shape(40, 80, 0);
  message_.target = picture.get();
  message_.x0 = 50, message_.y0 = 50, message_.x1 = 150, message_.y1 = 52;
  EXPECT_EQ(Send(kBrushSegment), 1);
  // Unjittered, the first dab would start at column 30, but each dab may move up to 19 columns and
  // 39 rows either way. The four bounds therefore rely on the many dabs along the segment, not on
  // the first and last alone.
  EXPECT_LE(message_.left, 50 - 20);
  EXPECT_GE(message_.right, 150 + 20);
  EXPECT_LE(message_.top, 52 - 40 + 1);
  EXPECT_GE(message_.bottom, 50 + 40 - 1);
}

TEST_F(FireBrush, MessagesDefaultsAndPreview) {
  message_.brushId = 109;
  EXPECT_EQ(Send(kBrushAnnounced), 1);
  // Brush 109 has defaults of its own, different from the width of 40 that brush 106 gives below.
  EXPECT_EQ((std::array<int, 3>{message_.width, message_.height, message_.transparency}),
            (std::array<int, 3>{80, 80, 80}));
  EXPECT_EQ((std::array<int, 3>{message_.foreColor[0], message_.foreColor[1], message_.foreColor[2]}),
            (std::array<int, 3>{1, 7, 35}));
  EXPECT_EQ(message_.widthEnabled, 0);  // 53 writes only the defaults
  message_.brushId = 106;
  EXPECT_EQ(Send(kBrushSelected), 1);
  EXPECT_EQ(
      (std::array<int, 4>{message_.width, message_.widthEnabled, message_.heightEnabled, message_.transparencyEnabled}),
      (std::array<int, 4>{40, 1, 1, 1}));
  // The fire brushes answer these messages with 0, stroke begin and end among them.
  for (int code : {51, int{kBrushBeginStroke}, int{kBrushEndStroke}, int{kBrushAdvanced}})
    EXPECT_EQ(Send(code), 0) << code;

  auto preview = Flat(40, 40, 0, 0, 0);
  std::fill_n(message_.foreColor, 3, 200);
  std::fill_n(message_.backColor, 3, 50);
  message_.transparency = 100;  // the checkerboard alone
  // Rebuilding at transparency 100 makes the flame bytes 0, so the preview dab cannot disturb the
  // background pixels read below.
  Shape(40, 80, 100);
  message_.target = preview.get();
  message_.x = message_.y = 20;
  EXPECT_EQ(Send(kBrushPreview), 1);
  EXPECT_EQ(preview->GetRow(0)[0], 200);
  // The squares are 16 pixels wide: column 16 of row 0 shows the back colour, and row 16 swaps the
  // two.
  EXPECT_EQ(preview->GetRow(0)[3 * 16], 50);
  EXPECT_EQ(preview->GetRow(16)[0], 50);
  EXPECT_EQ(preview->GetRow(16)[3 * 16], 200);
}

TEST(EmberlyLibrary, RecordListsTheFireBrushes) {
  testsupport::TempSettingsStore store;
  platform::DynamicLibrary library;
  ASSERT_TRUE(library.Open(std::string(ORVEX_BINARY_DIR) + "/product/programs/emberly.brs")) << library.Error();
  const auto* header = static_cast<const BrushHeader*>(library.Symbol("ovxBrushHeaderBloc"));
  ASSERT_NE(header, nullptr);
  EXPECT_STREQ(header->name, "Brelix Fire Brushes");
  EXPECT_EQ(header->init(), 1);
  std::string names;
  // The entry table has no count; a null name ends it.
  for (const BrushEntry* entry = header->entries; entry->name != nullptr; ++entry)
    names += std::string(entry->name) + "=" + std::to_string(entry->brushId) + ";";
  EXPECT_EQ(names, "Fire 0=105;Fire 1=106;Fire 2=107;Fire 3=108;FireBall=109;");
  // The five brushes share one thumbnail: flames over the sample, brighter than it at the dab.
  const std::unique_ptr<CPicture> thumbnail = LoadTgaResource(&library, 136);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->GetWidth(), 16);
  EXPECT_EQ(LoadTgaResource(&library, 137), nullptr);
  header->exit();
}

}  // namespace
