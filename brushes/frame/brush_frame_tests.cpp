// The frame's mask, dab and settings helpers in this program, and its message handling through the built
// test brush library, driven by a small host harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "brushes/frame/brush_dab.h"
#include "brushes/frame/brush_engine.h"
#include "brushes/frame/brush_mask.h"
#include "brushes/frame/brush_settings.h"
#include "include/brush_header.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "picture/settings.h"
#include "platform/dynamic_library.h"
#include "testsupport/temp_folder.h"

// The settings helpers file their values under this name; the settings test below reads them back
// from BrushLib\Frame Helpers\Blur.
const char* const kBrushLibraryName = "Frame Helpers";

namespace {

// A plane is stored row by row, Width() bytes to a row without padding.
int MaskAt(const BrushMask& mask, int x, int y) { return mask.Plane(0)[y * mask.Width() + x]; }

TEST(BrushMask, SoftRoundMaskHasAFullDiscAndARampToTheRim) {
  BrushMask mask;
  // The radius is 16 and fuzziness 8 leaves 92 percent of it full, which gives the 14.72 used
  // below.
  ASSERT_TRUE(mask.BuildRound(32, 32, 0, 8));
  EXPECT_EQ(MaskAt(mask, 16, 16), 255);
  // Column 2 lies 14 from the centre column 16, and column 1 lies 15 from it, just past the full
  // disc.
  EXPECT_EQ(MaskAt(mask, 16 - 14, 16), 255);  // inside the radius 14.72 disc
  EXPECT_EQ(MaskAt(mask, 16 - 15, 16), 199);  // 255 - (15 - 14.72) x 255 / 1.28, truncated
  EXPECT_EQ(MaskAt(mask, 16, 0), 0);          // d = 16 is the rim
  EXPECT_EQ(MaskAt(mask, 30, 16), 199);       // the quadrant mirrored about 15.5
  EXPECT_EQ(MaskAt(mask, 0, 0), 0);
  EXPECT_EQ(MaskAt(mask, 31, 31), 0);
  // Mirrored quadrants: column 15 matches column 17 about the centre 16 only through the mirror 31 - j.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(MaskAt(mask, x, y), MaskAt(mask, 31 - x, y)) << x << "," << y;
  // False means nothing was rebuilt. CBrushEngine::BuildMask relies on this to end the stroke only
  // when the mask really changed.
  EXPECT_FALSE(mask.BuildRound(32, 32, 0, 8));  // same parameters: kept
}

// The mask as its definition reads: each point of the upper left quarter, centre included, written in turn
// to its four mirrored places, later points over earlier ones.
std::vector<uint8_t> MirroredQuarters(int width, int height, int transparency, int fuzziness) {
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height, 0);
  const double radius = std::min(width, height) * 0.5;
  const double inner = (100 - fuzziness) * 0.01 * radius;
  // With fuzziness 0 the inner radius equals the radius and the slope is infinite. It is not used
  // then, since points at or beyond the radius are skipped and all others lie in the full disc.
  const double slope = 255.0 / (radius - inner);
  // The middle is included on purpose. With 32 rows, i = 16 writes rows 16 and 15 over what i = 15
  // left there, so both carry the values of the centre row.
  for (int i = 0; i <= height / 2; ++i)
    for (int j = 0; j <= width / 2; ++j) {
      const int dy = height / 2 - i, dx = width / 2 - j;
      const double d = std::sqrt(static_cast<double>(dy * dy + dx * dx));
      if (d >= radius) continue;
      const double v = (d <= inner ? 255.0 : 255.0 - (d - inner) * slope) * (100 - transparency) * 0.01;
      const auto byte = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
      // For an odd size the middle index mirrors onto itself: with 33 rows, row 16 gives 32 - 16 =
      // 16.
      for (const int y : {i, height - 1 - i})
        for (const int x : {j, width - 1 - j}) mask[static_cast<size_t>(y) * width + x] = byte;
    }
  return mask;
}

TEST(BrushMask, EverySizeIsItsQuarterMirroredAboutBothMiddles) {
  // Two shapes of one size in a row: the second is built over the first's plane.
  const int shapes[][4] = {{32, 32, 0, 8},  {32, 32, 60, 0}, {33, 33, 0, 8},  {31, 20, 30, 50}, {20, 31, 0, 100},
                           {2, 2, 0, 0},    {1, 5, 0, 40},   {64, 63, 10, 16}, {17, 40, 50, 25}};
  BrushMask mask;
  // The shapes mix even and odd sides, wide and tall boxes, a single column, and fuzziness from 0
  // to 100. One mask object serves them all, so bytes left by an earlier shape would show up as a
  // mismatch.
  for (const auto& [width, height, transparency, fuzziness] : shapes) {
    ASSERT_TRUE(mask.BuildRound(width, height, transparency, fuzziness));
    const std::vector<uint8_t> built(mask.Plane(0), mask.Plane(0) + static_cast<size_t>(width) * height);
    EXPECT_EQ(built, MirroredQuarters(width, height, transparency, fuzziness)) << width << " x " << height;
  }
}

TEST(BrushMask, TransparencyAndTinySizes) {
  BrushMask mask;
  // Transparency 100 scales every value to 0, the full disc included.
  mask.BuildRound(16, 16, 100, 50);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(mask.Plane(0)[i], 0);
  // At fuzziness 100 the inner radius is 0, but the only pixel is at distance 0 and still counts
  // as inside the full disc.
  mask.BuildRound(1, 1, 0, 100);
  EXPECT_EQ(MaskAt(mask, 0, 0), 255);
  // 60 percent of 255 is 153.
  mask.BuildRound(1, 1, 40, 0);
  EXPECT_EQ(MaskAt(mask, 0, 0), 153);
  mask.BuildRound(0, 0, 0, 0);  // no planes: dabs touch nothing
  EXPECT_EQ(mask.CurrentPlane(), nullptr);
}

TEST(BrushDab, WriteFollowsTheChannelSwitches) {
  struct Case {
    const char* name;
    ChannelSwitches channels;
    int m;
    std::array<uint8_t, 3> expected;
  };
  // Blue, green, red. Over a grey of 50 the full effect has the mean (200 + 100 + 0) / 3 = 100,
  // and the half-blended 125, 75, 25 have the mean 75.
  const uint8_t effect[3] = {200, 100, 0};
  // The switches are listed red, green, blue, alpha, while the expected bytes are blue, green,
  // red; green is the middle one in both.
  const Case cases[] = {
      {"full mask", {}, 255, {200, 100, 0}},
      {"full mask, green off", {true, false, true, false}, 255, {200, 50, 0}},
      {"full mask, alpha", {true, true, true, true}, 255, {100, 100, 100}},
      {"half mask", {}, 128, {125, 75, 25}},  // C + (E - C) x 128 / 256
      {"half mask, alpha", {true, true, true, true}, 128, {75, 75, 75}},
  };
  for (const Case& c : cases) {
    uint8_t pixel[3] = {50, 50, 50};
    WriteMasked(pixel, effect, c.m, c.channels);
    EXPECT_EQ((std::array<uint8_t, 3>{pixel[0], pixel[1], pixel[2]}), c.expected) << c.name;
  }
}

TEST(BrushDab, DabIsCentredAndCutToThePicture) {
  // The box starts at 1 - 4 = -3 and 2 - 3 = -1. Its right edge, 5, fits within 20 columns, while
  // its bottom edge, 5, is cut to the 4 rows there are.
  const DabRect dab = PlaceDab(1, 2, 8, 6, 20, 4);
  EXPECT_EQ(dab.maskLeft, -3);
  EXPECT_EQ(dab.maskTop, -1);
  EXPECT_EQ((std::array<int, 4>{dab.left, dab.top, dab.right, dab.bottom}), (std::array<int, 4>{0, 0, 5, 4}));
  // This box spans columns -14 to -7. Cutting gives left 0 and right -6, which counts as empty.
  EXPECT_TRUE(PlaceDab(-10, 2, 8, 6, 20, 4).Empty());
}

TEST(BrushWalk, SpacedDabsKeepAQuarterOfTheWidthApart) {
  BrushMask mask;
  mask.BuildRound(32, 32, 0, 0);
  std::vector<std::array<int, 2>> dabs;
  auto record = [&](int x, int y) { dabs.push_back({x, y}); };
  // The spacing is 32 / 4 = 8. A fresh mask has no last point, so the first end becomes one
  // without being stamped; the first dab falls at 8, and the end at 20 is only 4 past the dab at
  // 16.
  WalkSpacedDabs(mask, 0, 0, 20, 0, record);
  EXPECT_EQ(dabs, (std::vector<std::array<int, 2>>{{8, 0}, {16, 0}}));
  dabs.clear();
  // The last point, 16, carries over from the previous segment, so the distance runs on across the
  // join.
  WalkSpacedDabs(mask, 20, 0, 23, 0, record);  // 7 from the last dab: none
  EXPECT_TRUE(dabs.empty());
  std::vector<std::array<int, 2>> all;
  // x is the longer axis and y grows by 2/3 a step: 0, 0.67 and 1.33 truncate to 0, 0 and 1. The
  // end point is then stamped as given.
  WalkDabs(0, 0, 3, 2, [&](int x, int y) { all.push_back({x, y}); });
  EXPECT_EQ(all, (std::vector<std::array<int, 2>>{{0, 0}, {1, 0}, {2, 1}, {3, 2}}));
}

TEST(BrushSettings, StoredValuesAreClampedToTheirRange) {
  testsupport::TempSettingsStore store;
  WriteBrushSettingString("Blur", "Width", "900000");
  WriteBrushSettingString("Blur", "Factor", "nan");
  // The store keeps the text as written; the range is applied only when the value is read.
  EXPECT_EQ(ReadSettingString("BrushLib\\Frame Helpers\\Blur", "Width", ""), "900000");
  EXPECT_EQ(ReadBrushSettingIntInRange("Blur", "Width", 32, 1, 32000), 32000);
  // Not-a-number cannot be clamped to a range, so the default is returned.
  EXPECT_EQ(ReadBrushSettingFloatInRange("Blur", "Factor", 0.5, 0.0, 10.0), 0.5);
  EXPECT_EQ(ReadBrushSettingIntInRange("Blur", "Missing", 8, 0, 100), 8);
}

// The host side: loads the test library and sends it brush messages as the host's record carries them.
class TestLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Open(std::string(ORVEX_TEST_ADDON_DIR) + "/frame_test_brushes.brs")) << library_.Error();
    header_ = static_cast<const BrushHeader*>(library_.Symbol("ovxBrushHeaderBloc"));
    ASSERT_NE(header_, nullptr);
    ASSERT_EQ(header_->init(), 1);
    message_.versionMajor = 1;
    message_.versionMinor = 2;
    message_.channelRed = message_.channelGreen = message_.channelBlue = 1;
  }
  // GoogleTest runs TearDown even when SetUp failed, so the header may still be null here.
  void TearDown() override {
    if (header_ != nullptr) header_->exit();
  }
  // The index is the place in the library's entry table: 0 is Paint, 1 is Negative, 2 is Grey.
  int Send(int index, int code) {
    message_.code = code;
    message_.brushId = header_->entries[index].brushId;
    return header_->entries[index].procedure(&message_);
  }
  static std::unique_ptr<CPicture> Flat(int width, int height, uint8_t value) {
    const uint8_t bgr[3] = {value, value, value};
    return Flat(width, height, bgr);
  }
  static std::unique_ptr<CPicture> Flat(int width, int height, const uint8_t* bgr) {
    auto picture = std::make_unique<CPicture>();
    picture->Create(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) std::copy_n(bgr, 3, picture->GetRow(y) + 3 * x);
    return picture;
  }

  testsupport::TempSettingsStore store_;
  platform::DynamicLibrary library_;
  const BrushHeader* header_ = nullptr;
  BrushMessage message_{};
};

TEST_F(TestLibrary, HeaderListsTheBrushes) {
  EXPECT_STREQ(header_->name, "Frame Test Brushes");
  EXPECT_STREQ(header_->kind, "Orvex Ky Brushed Library");
  std::vector<std::string> names;
  for (const BrushEntry* entry = header_->entries; entry->name != nullptr; ++entry) names.push_back(entry->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Paint", "Negative", "Grey"}));
  EXPECT_EQ(library_.Symbol("kBrushLibraryName"), nullptr);  // only the header is exported
  // The mangled name of BrushEngine(). Hiding it keeps the engine private to its library.
  EXPECT_EQ(library_.Symbol("_Z12BrushEnginev"), nullptr);
}

TEST_F(TestLibrary, SelectionGivesDefaultsThenStoredSettings) {
  // Nothing has been stored yet, so selecting the brush gives its defaults.
  EXPECT_EQ(Send(0, kBrushSelected), 1);
  EXPECT_EQ((std::array<int, 4>{message_.width, message_.height, message_.fuzziness, message_.transparency}),
            (std::array<int, 4>{32, 32, 8, 0}));
  // The width is open to change and the height is not, since these brushes use a round mask with a
  // single size.
  EXPECT_EQ((std::array<int, 5>{message_.widthEnabled, message_.heightEnabled, message_.fuzzinessEnabled,
                                message_.transparencyEnabled, message_.advancedEnabled}),
            (std::array<int, 5>{1, 0, 1, 1, 0}));
  message_.width = 12;
  message_.fuzziness = 40;
  message_.transparency = 250;  // out of range: stored, but read back clamped
  // This message writes the values to the store; the next selection reads them back.
  EXPECT_EQ(Send(0, kBrushSettingsChanged), 1);
  EXPECT_EQ(ReadSettingString("BrushLib\\Frame Test Brushes\\Paint", "Width", ""), "12");
  EXPECT_EQ(Send(0, kBrushSelected), 1);
  EXPECT_EQ((std::array<int, 3>{message_.width, message_.fuzziness, message_.transparency}),
            (std::array<int, 3>{12, 40, 100}));
  message_.width = 77;
  EXPECT_EQ(Send(0, kBrushAnnounced), 1);  // 53 writes only the defaults
  EXPECT_EQ(message_.width, 32);
  EXPECT_EQ(Send(0, 51), 0);
  EXPECT_EQ(Send(0, 60), 0);
}

TEST_F(TestLibrary, PointDabPaintsTheMaskedDisc) {
  // A plain 0 would fit both overloads, as a byte and as a null pointer, and the call would be
  // ambiguous.
  auto picture = Flat(40, 30, uint8_t{0});
  message_.target = picture.get();
  // With size 8 centred on (20, 10) the mask covers columns 16 to 23 and rows 6 to 13, with a
  // radius of 4.
  message_.width = message_.height = 8;
  message_.fuzziness = 0;
  message_.transparency = 0;
  std::fill_n(message_.paintColor, 3, 200);
  Send(0, kBrushSettingsChanged);
  message_.x = 20;
  message_.y = 10;
  EXPECT_EQ(Send(0, kBrushPoint), 1);
  EXPECT_EQ(picture->GetRow(10)[3 * 20], 200);  // the centre
  // The corner lies about 5.7 from the centre, inside the box but outside the disc.
  EXPECT_EQ(picture->GetRow(6)[3 * 16], 0);     // the mask's corner
  // Column 17 is 3 from the centre, within the full disc; this reads its red byte.
  EXPECT_EQ(picture->GetRow(10)[3 * 17 + 2], 200);
  EXPECT_EQ(picture->GetRow(10)[3 * 15], 0);    // outside the dab
  // Column 24 is the box's exclusive right edge.
  EXPECT_EQ(picture->GetRow(10)[3 * 24], 0);
}

TEST_F(TestLibrary, StrokeConvergesOnTheEffectOfTheUnpaintedDocument) {
  // The document stays unpainted while the display takes the dabs. The negative is taken from the
  // document, 255 - 40 = 215, so repeated dabs approach one fixed value; taken from the display,
  // the target would move with each dab.
  auto document = Flat(30, 20, 40);
  auto display = Flat(30, 20, 40);
  message_.target = display.get();
  message_.documentPicture = document.get();
  message_.width = 6;
  // Fuzziness 100 makes the whole disc a ramp, so most dabs move a pixel only part of the way and
  // many passes are needed.
  message_.fuzziness = 100;
  message_.transparency = 0;
  Send(1, kBrushSettingsChanged);
  EXPECT_EQ(Send(1, kBrushBeginStroke), 1);
  // Overlapping segments back and forth: the soft dabs accumulate towards 215, never past it.
  for (int pass = 0; pass < 40; ++pass) {
    message_.x0 = 5, message_.y0 = 10, message_.x1 = 25, message_.y1 = 10;
    // Odd passes run right to left, so the result must not depend on the direction.
    if (pass % 2) std::swap(message_.x0, message_.x1);
    EXPECT_EQ(Send(1, kBrushSegment), 1);
  }
  EXPECT_EQ(Send(1, kBrushEndStroke), 1);
  EXPECT_EQ(display->GetRow(10)[3 * 15], 215);
  // Row 0 is far above the 6-row dabs around row 10 and must keep its value.
  EXPECT_EQ(display->GetRow(0)[3 * 15], 40);
  for (int x = 0; x < 30; ++x) EXPECT_LE(display->GetRow(10)[3 * x], 215);
}

TEST_F(TestLibrary, SelectionAndSwitchesLimitTheStroke) {
  const uint8_t colour[3] = {30, 60, 180};  // grey 90
  auto document = Flat(20, 20, colour);
  auto display = Flat(20, 20, colour);
  CSelection selection;
  ASSERT_EQ(selection.Create(document.get()), 1);
  // Columns 0 to 9 are selected, and the segment below crosses that edge from column 2 to 18.
  ASSERT_EQ(selection.AddRectangle(0, 0, 10, 20), 1);  // the left half
  message_.target = display.get();
  message_.documentPicture = document.get();
  message_.selection = &selection;
  message_.channelGreen = 0;
  message_.width = 9;
  message_.fuzziness = 0;
  Send(2, kBrushSettingsChanged);
  Send(2, kBrushBeginStroke);
  message_.x0 = 2, message_.y0 = 5, message_.x1 = 18, message_.y1 = 5;
  Send(2, kBrushSegment);
  Send(2, kBrushEndStroke);
  const uint8_t* left = display->GetRow(5) + 3 * 5;
  // Blue and red take the grey (30 + 60 + 180) / 3 = 90, while green is switched off and keeps its
  // 60.
  EXPECT_EQ((std::array<int, 3>{left[0], left[1], left[2]}), (std::array<int, 3>{90, 60, 90}));
  const uint8_t* right = display->GetRow(5) + 3 * 15;
  // Column 15 is on the stroke but outside the selection, so nothing changes there.
  EXPECT_EQ((std::array<int, 3>{right[0], right[1], right[2]}), (std::array<int, 3>{30, 60, 180}));
}

TEST_F(TestLibrary, PreviewDabLeavesNoStrokeState) {
  auto preview = Flat(16, 16, uint8_t{0});
  message_.target = preview.get();
  message_.width = 4;
  message_.fuzziness = 0;
  std::fill_n(message_.backColor, 3, 60);
  Send(1, kBrushSettingsChanged);
  message_.x = message_.y = 8;
  EXPECT_EQ(Send(1, kBrushPreview), 1);
  // The corner lies outside the 4-pixel dab at (8, 8) and shows the plain background fill.
  EXPECT_EQ(preview->GetRow(0)[0], 60);
  EXPECT_EQ(preview->GetRow(8)[3 * 8], 195);  // the negative of the background
  // Without a new fill, the negative of 195 would bring the centre back to 60.
  EXPECT_EQ(Send(1, kBrushPreview), 1);       // a second preview starts from the fill again
  EXPECT_EQ(preview->GetRow(8)[3 * 8], 195);
}

}  // namespace
