// The recolouring and distortion brushes through their procedures on small pictures, and the built
// library's record loaded as the host loads it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "brushes/frame/brush_engine.h"
#include "brushes/frame/brush_procedure.h"
#include "brushes/sablet/distortion_brushes.h"
#include "brushes/sablet/preview_pattern.h"
#include "brushes/sablet/sablet_procedures.h"
#include "brushes/sablet/tonal_brushes.h"
#include "engine/brush_library_list.h"
#include "include/brush_header.h"
#include "picture/picture.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/dynamic_library.h"
#include "testsupport/child_cost.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

using Rgb = std::array<int, 3>;  // red, green, blue

// Pixels are three bytes in the order blue, green, red, so the Rgb indices run backwards here, as
// they do in At and Put. Going through GetRow for each line keeps the helper independent of how
// rows are laid out in memory.
std::unique_ptr<CPicture> Filled(int width, int height, Rgb colour) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture->GetRow(y) + 3 * x;
      p[0] = static_cast<uint8_t>(colour[2]), p[1] = static_cast<uint8_t>(colour[1]),
      p[2] = static_cast<uint8_t>(colour[0]);
    }
  return picture;
}

Rgb At(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

void Put(CPicture& picture, int x, int y, Rgb colour) {
  uint8_t* p = picture.GetRow(y) + 3 * x;
  p[0] = static_cast<uint8_t>(colour[2]), p[1] = static_cast<uint8_t>(colour[1]),
  p[2] = static_cast<uint8_t>(colour[0]);
}

class SabletBrushes : public ::testing::Test {
 protected:
  // Distortion() and Pattern() are shared by the whole process, so they are put back to their
  // defaults before each test; otherwise the values one test sets would reach the next. The
  // channel switches start at zero in message_ and have to be turned on for a brush to change that
  // channel.
  void SetUp() override {
    message_.channelRed = message_.channelGreen = message_.channelBlue = 1;
    Distortion() = DistortionParameters{};
    Pattern() = PreviewPattern{};
  }
  // Picks the procedure by the brush id, as the rows of the brush table do. The same message_ is
  // reused, so fields set for an earlier call stay in force until a test changes them.
  int Send(uint32_t brushId, int code) {
    message_.brushId = brushId;
    message_.code = code;
    return IsDistortionBrush(brushId) ? DistortionBrushProc(&message_) : TonalBrushProc(&message_);
  }
  // Has to run before a brush paints, since the settings message is what makes the mask for the
  // new size. A failed ASSERT here leaves this helper but not the test that called it.
  void Shape(uint32_t brushId, int size, int fuzziness) {
    message_.width = message_.height = size;
    message_.fuzziness = fuzziness;
    message_.transparency = 0;
    ASSERT_EQ(Send(brushId, kBrushSettingsChanged), 1);
  }
  // One stroke of single point dabs over the display copy of the document.
  std::unique_ptr<CPicture> Stroke(uint32_t brushId, const CPicture& document,
                                   std::initializer_list<std::array<int, 2>> points) {
    // The brush paints on a copy while the document stays unchanged beside it, as
    // NegativePaintedTwiceStaysNegative depends on. Afterwards message_ still points at both
    // pictures, so a test that sends a paint message without Stroke sets its own target first.
    auto display = std::make_unique<CPicture>();
    display->Copy(&document);
    message_.target = display.get();
    message_.documentPicture = const_cast<CPicture*>(&document);
    Send(brushId, kBrushBeginStroke);
    for (const auto& point : points) {
      // The start point is set along with the current one, so that each dab is a single point and
      // not a piece of a line.
      message_.x = message_.x0 = point[0];
      message_.y = message_.y0 = point[1];
      Send(brushId, kBrushPoint);
    }
    Send(brushId, kBrushEndStroke);
    return display;
  }

  testsupport::TempSettingsStore store_;
  BrushMessage message_{};
};

// A black 3 x 3 picture whose centre is (200, 100, 50), painted at the centre by a one-pixel brush.
TEST_F(SabletBrushes, EachRecolouringBrushOnTheCentrePixel) {
  struct Case {
    uint32_t id;
    Rgb expected;
  };
  // Several results can be worked by hand from the centre and its eight black neighbours. Blur is
  // the mean of nine pixels, 200 / 9 = 22, 100 / 9 = 11 and 50 / 9 = 5, cut to whole numbers. The
  // grey is (200 + 100 + 50) / 3 = 116. Brightness matches 1.4 times each channel, where 280 stops
  // at 255. Emboss Color matches half the channel plus 127, so 200 gives 227, and Emboss Gray does
  // the same with the mean: 58 + 127 = 185.
  const Case cases[] = {
      {kBlur, {22, 11, 5}},           {kNegative, {55, 155, 205}},
      {kGrayScale, {116, 116, 116}},  {kBlackWhite, {0, 0, 0}},
      {kBrightness, {255, 140, 70}},  {kOverexposure, {255, 158, 108}},
      {kContrast, {163, 82, 41}},     {kNegativeLight, {240, 120, 60}},
      {kAntique, {110, 83, 55}},      {kEmbossColor, {227, 177, 152}},
      {kEmbossGray, {185, 185, 185}}, {kSharpen, {255, 255, 250}},
      {kTraceEdges, {255, 255, 255}}, {kLineArt, {0, 0, 0}},
  };
  auto document = Filled(3, 3, {0, 0, 0});
  Put(*document, 1, 1, {200, 100, 50});
  for (const Case& c : cases) {
    Shape(c.id, 1, 0);
    const auto painted = Stroke(c.id, *document, {{1, 1}});
    EXPECT_EQ(At(*painted, 1, 1), c.expected) << SectionOf(c.id);
    // The corner lies outside a one-pixel dab and has to keep its black.
    EXPECT_EQ(At(*painted, 0, 0), (Rgb{0, 0, 0})) << SectionOf(c.id);
  }
}

TEST_F(SabletBrushes, RandomBrushesStayWithinTheirEffect) {
  auto document = Filled(3, 3, {0, 0, 0});
  const Rgb centre{200, 100, 50};
  Put(*document, 1, 1, centre);
  const uint32_t ids[4] = {kDisplace, kDustGray, kDustColor, kNoise};
  int changed[4] = {0, 0, 0, 0};
  // Fixed seeds make the random brushes repeatable. A single seed may leave the pixel as it was,
  // so sixty are tried and the last loop asks for at least one change from each brush.
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::srand(seed);
    for (int k = 0; k < 4; ++k) {
      Shape(ids[k], 1, 0);
      const Rgb e = At(*Stroke(ids[k], *document, {{1, 1}}), 1, 1);
      changed[k] += e != centre;
      // An unchanged pixel tells nothing about the effect and would fail the Displace check, which
      // expects the black of a neighbour.
      if (e == centre) continue;
      switch (ids[k]) {
        case kDisplace:  // a black neighbour moved in
          EXPECT_EQ(e, (Rgb{0, 0, 0}));
          break;
        case kDustGray:  // grey within the swing of the mean 116
          EXPECT_TRUE(e[0] == e[1] && e[1] == e[2] && std::abs(e[0] - 116) <= 127) << e[0];
          break;
        // The centre has red above green above blue; a common change of brightness keeps that
        // order even where a channel stops at 0 or 255.
        case kDustColor:  // the same hue, brighter or darker
          EXPECT_TRUE(e[0] >= e[1] && e[1] >= e[2]) << e[0] << "," << e[1] << "," << e[2];
          break;
        // Noise moves each channel by itself, so the order of the channels is not checked, only
        // the size of each change.
        default:
          for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(e[c] - centre[c]), 127);
      }
    }
  }
  for (int k = 0; k < 4; ++k) EXPECT_GT(changed[k], 0) << SectionOf(ids[k]);
}

TEST_F(SabletBrushes, SpecialCasesOfTheTonalEffects) {
  // Contrast drives a dark grey of 10 down to 0 and a light one of 200 up to 255, so both ends of
  // the range are reached.
  Shape(kContrast, 1, 0);
  EXPECT_EQ(At(*Stroke(kContrast, *Filled(1, 1, {10, 10, 10}), {{0, 0}}), 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(*Stroke(kContrast, *Filled(1, 1, {200, 200, 200}), {{0, 0}}), 0, 0), (Rgb{255, 255, 255}));
  Shape(kBlackWhite, 1, 0);
  // The mean is 383 / 3 = 127.67, cut to 127, which still counts as black: a case right at the
  // edge of the threshold.
  EXPECT_EQ(At(*Stroke(kBlackWhite, *Filled(1, 1, {128, 127, 128}), {{0, 0}}), 0, 0), (Rgb{0, 0, 0}));
  Shape(kEmbossGray, 1, 0);
  // In a flat picture there is no difference between neighbours, so emboss gives the middle grey
  // 127 and, below, edge tracing gives black.
  EXPECT_EQ(At(*Stroke(kEmbossGray, *Filled(3, 3, {90, 40, 10}), {{1, 1}}), 1, 1), (Rgb{127, 127, 127}));
  Shape(kTraceEdges, 1, 0);
  EXPECT_EQ(At(*Stroke(kTraceEdges, *Filled(3, 3, {90, 40, 10}), {{1, 1}}), 1, 1), (Rgb{0, 0, 0}));
}

TEST_F(SabletBrushes, NegativePaintedTwiceStaysNegative) {
  const auto document = Filled(9, 9, {200, 100, 50});
  Shape(kNegative, 5, 60);
  // Eight dabs on one spot, an even number: a brush that inverted what it had already painted
  // would end at the original (200, 100, 50) again. The expected negative shows that the effect is
  // taken from the untouched document.
  const auto painted = Stroke(kNegative, *document, {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}});
  EXPECT_EQ(At(*painted, 4, 4), (Rgb{55, 155, 205}));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const Rgb v = At(*painted, x, y);
      EXPECT_TRUE(v[0] <= 200 && v[0] >= 55) << x << "," << y;  // between the colour and its negative
    }
}

TEST_F(SabletBrushes, GrayScaleWithTheGreenSwitchOff) {
  message_.channelGreen = 0;
  Shape(kGrayScale, 1, 0);
  // The mean still includes green, (200 + 100 + 50) / 3 = 116; without it the grey would be 125.
  // The switch just keeps the green byte from being written.
  EXPECT_EQ(At(*Stroke(kGrayScale, *Filled(1, 1, {200, 100, 50}), {{0, 0}}), 0, 0), (Rgb{116, 100, 116}));
}

TEST_F(SabletBrushes, PreviewDabWorksOnACopyOfTheDab) {
  auto preview = Filled(32, 32, {0, 0, 0});
  message_.target = preview.get();
  // A preview has no document behind it, so the brush has to manage with the target alone.
  message_.documentPicture = nullptr;
  std::fill_n(message_.foreColor, 3, 0);
  std::fill_n(message_.backColor, 3, 255);
  Shape(kNegative, 8, 0);
  message_.x = message_.y = 16;
  EXPECT_EQ(Send(kNegative, kBrushPreview), 1);
  // The pattern: cells of 8, the first band starting with white.
  EXPECT_EQ(At(*preview, 1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(*preview, 9, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(*preview, 1, 9), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(*preview, 16, 16), (Rgb{0, 0, 0}));  // white cell under the dab, inverted
  // With cells of 8, x = 15 is in column 1 and y = 16 in row 2, a black cell. The dab of size 8
  // around (16, 16) covers it too, so it comes out white. The three pixels checked first lie
  // outside the dab and show the bare pattern.
  EXPECT_EQ(At(*preview, 15, 16), (Rgb{255, 255, 255}));
}

// A 16 x 16 ramp: red 10 x, green 10 y.
std::unique_ptr<CPicture> Ramp() {
  // The colour tells where a pixel came from: red / 10 is its x and green / 10 its y, fractions
  // included after blending. The largest value is 150, so nothing overflows a byte.
  auto picture = Filled(16, 16, {0, 0, 0});
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) Put(*picture, x, y, {10 * x, 10 * y, 0});
  return picture;
}

TEST_F(SabletBrushes, DistortionBrushesOnAPicture) {
  struct Case {
    const char* name;
    uint32_t id;
    DistortionParameters parameters;
    int button;
    int x, y;
    Rgb expected;  // of pixel (x, y) after a dab of size 8 at (8, 8)
  };
  // With angle and amplitude at zero the distortion has to be an identity, so the expected colours
  // are those of the ramp at the same spot.
  DistortionParameters still;
  still.twirlAngle = 0;
  still.rippleAmplitude = 0;
  // For the twirl t is 33.75 degrees and the source is (8.831, 8.556). The ramp reads 88.3 and
  // 85.6 there, cut to 88 and 85. The right button turns the other way, to y = 7.444, which gives
  // 74. An empty parameter set stands for the defaults, here an angle of 45.
  const Case cases[] = {
      {"twirl by 0", kTwirl, still, 0, 9, 8, {90, 80, 0}},
      {"ripple of amplitude 0", kRipple, still, 0, 10, 9, {100, 90, 0}},
      // d = 1: t = 3 x 45 / 4 degrees; the source (8 + cos t, 8 + sin t).
      {"twirl", kTwirl, {}, 0, 9, 8, {88, 85, 0}},
      {"twirl, right button", kTwirl, {}, 2, 9, 8, {88, 74, 0}},
      {"twirl leaves the centre", kTwirl, {}, 0, 8, 8, {80, 80, 0}},
      // d = 2: w = cos(20 degrees) = 0.9397; the source (10 + 18.79, 8 + 18.79) lies outside the dab.
      {"ripple out of the dab", kRipple, {}, 0, 10, 8, {100, 80, 0}},
  };
  for (const Case& c : cases) {
    Distortion() = c.parameters;
    message_.painting = c.button;
    Shape(c.id, 8, 0);
    const auto document = Ramp();
    // Distortion brushes are tested in place: the ramp is the target itself, so a new one is made
    // for each case and the result is read from it.
    message_.target = document.get();
    message_.x = message_.y = 8;
    Send(c.id, kBrushPoint);
    EXPECT_EQ(At(*document, c.x, c.y), c.expected) << c.name;
    EXPECT_EQ(At(*document, 3, 3), (Rgb{30, 30, 0})) << c.name;  // outside the dab
  }
}

TEST_F(SabletBrushes, BulgeAndPinchDifferOnlyByTheirRoundFactor) {
  // With equal factors the two brushes have to give the same pixels, which shows that nothing else
  // separates them.
  Distortion().pinchRoundFactor = Distortion().bulgeRoundFactor;
  auto bulge = Ramp(), pinch = Ramp(), pinchDefault = Ramp();
  for (auto [id, picture] : {std::pair{kBulge, bulge.get()}, std::pair{kPinch, pinch.get()}}) {
    Shape(id, 12, 25);
    message_.target = picture;
    message_.x = message_.y = 8;
    Send(id, kBrushPoint);
  }
  EXPECT_TRUE(testsupport::SamePixels(*bulge, *pinch));
  // Guards the comparison above: two brushes that did nothing would be equal as well.
  EXPECT_FALSE(testsupport::SamePixels(*bulge, *Ramp()));
  // Pinch was the last brush shaped in the loop and the position is still (8, 8), so a new factor
  // and a new target are enough for another dab.
  Distortion().pinchRoundFactor = 0.5f;
  message_.target = pinchDefault.get();
  Send(kPinch, kBrushPoint);
  EXPECT_FALSE(testsupport::SamePixels(*bulge, *pinchDefault));
}

TEST_F(SabletBrushes, DistortionNearTheCornerKeepsAFlatPictureFlat) {
  Distortion().rippleAmplitude = 7;
  for (uint32_t id : {kTwirl, kBulge, kPinch, kRipple}) {
    auto picture = Filled(20, 20, {120, 60, 30});
    // A dab of size 16 at (1, 2) hangs over the left and top edges. In a picture of one colour,
    // sources inside it can give back that colour alone, so a pixel fetched from beyond the edge
    // would show as a difference.
    Shape(id, 16, 10);
    message_.target = picture.get();
    message_.x = 1, message_.y = 2;
    Send(id, kBrushPoint);
    // The stroke then follows the top row from corner to corner, so a segment meets the edges as
    // well as a single point.
    message_.x0 = 0, message_.y0 = 0, message_.x1 = 19, message_.y1 = 0;
    Send(id, kBrushBeginStroke);
    Send(id, kBrushSegment);
    Send(id, kBrushEndStroke);
    EXPECT_TRUE(testsupport::SamePixels(*picture, *Filled(20, 20, {120, 60, 30}))) << SectionOf(id);
  }
}

TEST_F(SabletBrushes, SelectionDefaultsAndSettingsOfTheDistortionBrushes) {
  message_.brushId = kRipple;
  EXPECT_EQ(Send(kRipple, kBrushSelected), 1);
  EXPECT_EQ((std::array<int, 4>{message_.width, message_.height, message_.fuzziness, message_.transparency}),
            (std::array<int, 4>{96, 96, 16, 0}));
  EXPECT_EQ((std::array<int, 5>{message_.widthEnabled, message_.heightEnabled, message_.fuzzinessEnabled,
                                message_.transparencyEnabled, message_.advancedEnabled}),
            (std::array<int, 5>{1, 0, 1, 1, 1}));
  // The width by itself carries the size, the height being disabled for this brush; it is stored
  // under the key "Size".
  message_.width = 40;
  Send(kRipple, kBrushSettingsChanged);
  EXPECT_EQ(ReadSettingString("BrushLib\\Brelix SFX Brushes\\Ripple", "Size", ""), "40");
  // Nothing has stored an amplitude, so the announcement, which reads the settings again, replaces
  // the 3 in memory with the default 20.
  Distortion().rippleAmplitude = 3;
  EXPECT_EQ(Send(kRipple, kBrushAnnounced), 1);
  EXPECT_EQ(Distortion().rippleAmplitude, 20);
  // Stored values out of the dialogs' ranges are brought into them.
  WriteSettingString("BrushLib\\Brelix SFX Brushes\\Twirl", "Angle", "99999");
  WriteSettingString("BrushLib\\Brelix SFX Brushes\\Pinch", "RoundFactor", "inf");
  // The size is not part of Distortion(): it reaches the message when the brush is selected, where
  // -5 comes out as 1. The angle and the round factor are read by Distortion().Read().
  WriteSettingString("BrushLib\\Brelix SFX Brushes\\Bulge", "Size", "-5");
  Distortion().Read();
  EXPECT_EQ(Distortion().twirlAngle, 32000);
  EXPECT_FLOAT_EQ(Distortion().pinchRoundFactor, 0.5f);
  EXPECT_EQ(Send(kBulge, kBrushSelected), 1);
  EXPECT_EQ(message_.width, 1);
  EXPECT_EQ(Send(kBulge, 51), 0);
}

// At the largest size Brush Options allows, a recolouring and a distortion brush each keep one mask of that
// size, made in its place: 32000 x 32000 bytes, about 1,000,000 KB. Set and stroked in a child, the brushes
// hold little more than that mask at their peak.
TEST_F(SabletBrushes, BrushesAtTheLargestSizeHoldOneMask) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' unoptimised build takes half a minute over a mask this size, and its shadow "
                  "memory is not the brushes'";
#endif
  // The picture is tiny so that the mask makes up nearly the whole memory use.
  const auto document = Filled(3, 3, {200, 100, 50});
  const testsupport::ChildCost cost = testsupport::RunInChild([&] {
    // Both brushes run in the same child, so the second mask has to take the place of the first;
    // holding the two together would need about 2,000,000 KB and pass the limit.
    for (const auto& [id, fuzziness] : {std::pair{kBlur, 16}, std::pair{kBulge, 25}}) {
      message_.width = message_.height = kBrushSizeMax;
      message_.fuzziness = fuzziness;
      // A failure inside the child is handed back as result 1, which the parent then checks.
      if (Send(id, kBrushSettingsChanged) != 1 || BrushEngine().mask.CurrentPlane() == nullptr) return 1;
      Stroke(id, *document, {{1, 1}});
    }
    return 0;
  });
  constexpr long kMaskKilobytes = 1'000'000;
  EXPECT_EQ(cost.result, 0);
  EXPECT_LT(cost.peakKilobytes, kMaskKilobytes + 300'000) << cost.cpuSeconds << " s";
}

// The library as the host sees it: loaded by path, initialised, its record read and a brush called.
TEST(SabletLibrary, LoadsListsItsBrushesAndPaints) {
  TestApplication();
  testsupport::TempSettingsStore store;
  // The theme path is put into the registry before the library is opened and initialised, so it is
  // there by the time init runs.
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile",
                      std::string(ORVEX_BINARY_DIR) + "/product/programs/ovxtheme.xtm");
  // Kept loaded to the end of the program, as the host keeps its libraries.
  static platform::DynamicLibrary library;
  ASSERT_TRUE(library.Open(std::string(ORVEX_BINARY_DIR) + "/product/programs/sablet.brs")) << library.Error();
  const auto* header = static_cast<const BrushHeader*>(library.Symbol("ovxBrushHeaderBloc"));
  ASSERT_NE(header, nullptr);
  EXPECT_STREQ(header->name, "Brelix SFX Brushes");
  EXPECT_STREQ(header->kind, "Orvex Ky Brushed Library");
  ASSERT_EQ(header->init(), 1);
  int count = 0;
  const BrushEntry* negative = nullptr;
  // The walk ends at the null name and, on the way, keeps the Negative row for the painting part
  // below.
  for (const BrushEntry* entry = header->entries; entry->name != nullptr; ++entry, ++count)
    if (std::string(entry->name) == "Negative") negative = entry;
  EXPECT_EQ(count, 22);
  // Every brush has its thumbnail in the library's pictures; GrayScale's shows a grey dab in its middle.
  for (const BrushEntry* entry = header->entries; entry->name != nullptr; ++entry) {
    const std::unique_ptr<CPicture> thumbnail = LoadTgaResource(&library, static_cast<int>(entry->thumbnailId));
    ASSERT_NE(thumbnail, nullptr) << entry->name;
    EXPECT_EQ(thumbnail->GetWidth(), 16);
    if (std::string(entry->name) == "GrayScale") {
      // The pixel at (10, 8) is grey, with blue equal to red. The bottom left one differs in these
      // two, so a thumbnail that is grey throughout would not pass.
      const uint8_t* middle = thumbnail->GetRow(8) + 3 * 10;
      EXPECT_EQ(middle[0], middle[2]);
      EXPECT_NE(thumbnail->GetRow(15)[0], thumbnail->GetRow(15)[2]);
    }
  }
  // Fixes the order of the table as well as its length: a row moved or inserted before these
  // changes what stands at index 17 or 21.
  EXPECT_EQ(std::string(header->entries[17].name), "Pinch");
  EXPECT_EQ(header->entries[21].brushId, 1031u);
  ASSERT_NE(negative, nullptr);

  auto picture = Filled(20, 20, {200, 100, 50});
  BrushMessage message{};
  // This message starts at zero without the fixture's setup, so the channel switches have to be
  // turned on here too.
  message.channelRed = message.channelGreen = message.channelBlue = 1;
  message.brushId = negative->brushId;
  message.target = picture.get();
  message.width = message.height = 4;
  // The settings message comes before the first dab, since the brush needs the mask for size 4 by
  // then.
  message.code = kBrushSettingsChanged;
  EXPECT_EQ(negative->procedure(&message), 1);
  message.code = kBrushPoint;
  message.x = message.y = 10;
  EXPECT_EQ(negative->procedure(&message), 1);
  EXPECT_EQ(At(*picture, 10, 10), (Rgb{55, 155, 205}));
  // A dab of size 4 around (10, 10) does not reach (5, 5), which keeps its colour.
  EXPECT_EQ(At(*picture, 5, 5), (Rgb{200, 100, 50}));
  // Leaving the library writes its settings: the test never stored an angle, yet the default 45 is
  // found in the store afterwards. The check therefore has to follow the exit call.
  header->exit();
  EXPECT_EQ(ReadSettingString("BrushLib\\Brelix SFX Brushes\\Twirl", "Angle", ""), "45");
}

}  // namespace
