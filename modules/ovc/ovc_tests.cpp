// The composition filters: each pixel rule against hand-worked values, the blur against a direct sum
// over every window, the refusals of results too large, and the dialogs driven by control id.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <random>

#include "engine/pixel_ops.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/filtercommon/filter_write_back.h"
#include "modules/ovc/ovc_dialogs.h"
#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/skew_dlg.h"
#include "modules/ovc/transparency_dlg.h"
#include "modules/ovc/wave_dlg.h"
#include "picture/picture.h"
#include "picture/picture_painters.h"
#include "picture/sprite.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/testdata/qt_application.h"

namespace {

// A picture of one colour and one alpha everywhere.
void FillSolid(CPicture& picture, int width, int height, std::array<uint8_t, 3> bgr, uint8_t alpha) {
  // The size comes first, then the alpha plane, since both fills below need their planes in place.
  picture.Create(width, height);
  picture.CreateAlpha();
  FillPictureSolidRect(&picture, 0, 0, width, height, bgr.data());
  FillAlphaRect(&picture, 0, 0, width, height, alpha);
}

// Returns the bytes in memory order, blue, green, red, then alpha, so index 2 in the tests is red
// and index 3 is alpha.
std::array<int, 4> Bgra(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return {p[0], p[1], p[2], picture.GetAlpha(x, y)};
}

// A step callback that returns 0 asks the filter to stop, so a run given kStop ends as cancelled
// at its first reported step.
int StopAtOnce(int) { return 0; }
const ProgressOps kStop = {nullptr, StopAtOnce, nullptr};

// ---- Blur ----

// The blur as a direct sum over every window cell.
void DirectBlur(const CPicture& s, int h, int v, CPicture& out) {
  const int w0 = s.GetWidth(), h0 = s.GetHeight();
  // The result gains h columns on both sides and v rows above and below, so result pixel (k, i)
  // lies over source pixel (k - h, i - v).
  out.Create(w0 + 2 * h, h0 + 2 * v);
  out.CreateAlpha();
  // Halving rounds down and the centre is added, so a window side is odd: 4 gives 5, 7 gives 7,
  // and 1 gives a single cell.
  const int cells = (2 * (h / 2) + 1) * (2 * (v / 2) + 1);
  for (int i = 0; i < h0 + 2 * v; ++i)
    for (int k = 0; k < w0 + 2 * h; ++k) {
      int alpha = 0, count = 0, sums[3] = {0, 0, 0};
      for (int y = i - v - v / 2; y <= i - v + v / 2; ++y)
        for (int x = k - h - h / 2; x <= k - h + h / 2; ++x) {
          // Cells outside the source add nothing, yet they stay in the fixed cell count that
          // divides the alpha. That is what fades the edges.
          if (x < 0 || y < 0 || x >= w0 || y >= h0) continue;
          const int a = s.GetAlpha(x, y);
          alpha += a;
          // A fully transparent cell lowers the mean alpha but is left out of the colour mean, so
          // its hidden colour cannot bleed into its neighbours.
          if (a == 0) continue;
          ++count;
          for (int c = 0; c < 3; ++c) sums[c] += s.GetRow(y)[3 * x + c];
        }
      uint8_t* p = out.GetRow(i) + 3 * k;
      const int mean = alpha / cells;
      out.SetAlpha(k, i, static_cast<uint8_t>(mean));
      // A mean above 0 needs at least one cell with alpha, so count is not 0 where the division
      // runs. A mean rounded down to 0 gives black.
      for (int c = 0; c < 3; ++c) p[c] = mean == 0 ? 0 : static_cast<uint8_t>(sums[c] / count);
    }
}

TEST(Blur, RunningSumsEqualTheDirectSumOverEveryWindow) {
  // The fixed seed gives the same pictures on every run, so a failure can be repeated.
  std::mt19937 random(3);
  // The pairs cover no blur, a margin with a one-cell window (1, 1), even and odd amounts, and a
  // strong blur along either axis. With (2, 9) the window is 9 rows high, as high as the source.
  for (auto [h, v] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{4, 3}, std::pair{7, 2}, std::pair{2, 9}}) {
    CPicture source;
    source.Create(13, 9);
    source.CreateAlpha();
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 39; ++x) source.GetRow(y)[x] = static_cast<uint8_t>(random());
      // About a third of the pixels get alpha 0, which exercises the rule that leaves their
      // colours out of the mean.
      for (int x = 0; x < 13; ++x) source.GetAlphaRow(y)[x] = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random());
    }
    CPicture ours, direct;
    ASSERT_EQ(BlurPicture(&source, &ours, h, v, nullptr), OvcResult::kDone);
    DirectBlur(source, h, v, direct);
    EXPECT_TRUE(testsupport::SamePixels(ours, direct)) << h << "x" << v;
  }
}

TEST(Blur, HandWorkedCases) {
  CPicture opaque;
  FillSolid(opaque, 10, 10, {40, 80, 120}, 255);
  CPicture grown;
  ASSERT_EQ(BlurPicture(&opaque, &grown, 4, 4, nullptr), OvcResult::kDone);
  // 10 + 2 * 4 = 18 on both axes.
  EXPECT_EQ(grown.GetWidth(), 18);
  EXPECT_EQ(grown.GetHeight(), 18);
  // Result (9, 9) lies over source (5, 5), whose window runs from 3 to 7 on both axes and stays
  // inside the source, so nothing fades.
  EXPECT_EQ(Bgra(grown, 9, 9), (std::array<int, 4>{40, 80, 120, 255}));
  // The corner (0, 0) lies over source (-4, -4). Its window reaches just to -2, so it holds no
  // source cell.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{17, 0}, std::pair{0, 17}, std::pair{17, 17}})
    EXPECT_EQ(Bgra(grown, x, y), (std::array<int, 4>{0, 0, 0, 0}));
  // At the top-left source corner a 5 x 5 window holds 3 x 3 cells of the source: 9 * 255 / 25.
  EXPECT_EQ(Bgra(grown, 4, 4), (std::array<int, 4>{40, 80, 120, 91}));

  // No blur keeps colours and alpha, transparent pixels included.
  CPicture pattern;
  testsupport::FillPattern(pattern, 6, 5, true);
  CPicture same;
  // Amounts of 0 give a window of one cell and no margin. Colours are compared just where alpha is
  // above 0, because the blur turns the others black.
  ASSERT_EQ(BlurPicture(&pattern, &same, 0, 0, nullptr), OvcResult::kDone);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      if (pattern.GetAlpha(x, y) > 0) EXPECT_EQ(Bgra(same, x, y), Bgra(pattern, x, y));
      else EXPECT_EQ(same.GetAlpha(x, y), 0);
}

TEST(Blur, ResultsOf32000OrMoreAndStoppedRunsAreRefused) {
  CPicture wide;
  FillSolid(wide, 31990, 2, {1, 2, 3}, 255);
  CPicture result;
  // 31990 + 2 * 5 = 32000, the first width that is refused.
  EXPECT_EQ(BlurPicture(&wide, &result, 5, 0, nullptr), OvcResult::kTooLarge);
  EXPECT_EQ(BlurPicture(&wide, &result, 4, 0, nullptr), OvcResult::kDone);  // 31998
  // The size passed in the line above, so the progress callback alone can end this run.
  EXPECT_EQ(BlurPicture(&wide, &result, 4, 0, &kStop), OvcResult::kCancelled);
}

// ---- Tint and Transparency ----

TEST(Tint, StrengthFromTheTransparencyOfTheTint) {
  struct Case {
    int transparency;
    std::array<uint8_t, 3> colour;
    std::array<int, 4> expected;  // from black with alpha 77
  };
  const Case cases[] = {
      {100, {255, 255, 255}, {0, 0, 0, 77}},    // no change
      {0, {10, 20, 30}, {10, 20, 30, 77}},      // exactly the colour
      {50, {255, 255, 255}, {126, 126, 126, 77}},  // t = 127
      {150, {255, 255, 255}, {0, 0, 0, 77}},    // negative strength: no change
      {-50, {200, 0, 0}, {200, 0, 0, 77}},      // strength above 255 held to 255
  };
  for (const Case& c : cases) {
    CPicture picture;
    // Starting from black, the expected bytes show the tint's share alone. The alpha of 77 must
    // come through unchanged.
    FillSolid(picture, 3, 2, {0, 0, 0}, 77);
    TintPicture(&picture, c.colour.data(), c.transparency, nullptr);
    // Pixel (2, 1) is the last one of the 3 x 2 picture, so a loop that ends a row or column early
    // shows up here.
    EXPECT_EQ(Bgra(picture, 2, 1), c.expected) << c.transparency;
  }
}

TEST(Transparency, AlphaScaledByWhatRemainsColoursKept) {
  struct Case {
    int amount;
    int alpha;
    int expected;
  };
  // Alpha is scaled by (100 - amount) / 100 and rounded down: 255 at 50 gives 127, and 1 at 50
  // gives 0. An amount of 32000 must end at 0 and not wrap through a negative factor.
  for (const Case& c : {Case{0, 200, 200}, Case{50, 255, 127}, Case{50, 1, 0}, Case{100, 255, 0}, Case{32000, 255, 0}}) {
    CPicture picture;
    FillSolid(picture, 2, 2, {9, 8, 7}, static_cast<uint8_t>(c.alpha));
    ASSERT_EQ(ApplyTransparency(&picture, c.amount, nullptr), 1);
    EXPECT_EQ(Bgra(picture, 1, 1), (std::array<int, 4>{9, 8, 7, c.expected})) << c.amount;
  }
  CPicture plain;
  // No alpha plane is created here. The filter has to supply one, starting from 255: 255 * 75 /
  // 100 = 191.25, kept as 191.
  plain.Create(2, 2);
  ASSERT_EQ(ApplyTransparency(&plain, 25, nullptr), 1);
  EXPECT_EQ(plain.GetAlpha(0, 0), 191) << "a picture without alpha counts as opaque";
}

// ---- Drop Shadow ----

std::unique_ptr<CSprite> OpaqueSprite(int width, int height, std::array<uint8_t, 3> bgr) {
  auto sprite = std::make_unique<CSprite>(5, 7);
  CPicture picture;
  FillSolid(picture, width, height, bgr, 255);
  sprite->SetPicture(&picture, &picture);
  return sprite;
}

TEST(DropShadow, SizesAndPlacesTheShadowByAngleAndDistance) {
  // A red sprite tells its own pixels from the black shadow. The same settings object is used
  // throughout, so a value set in one step carries over to the next ones.
  auto sprite = OpaqueSprite(20, 10, {0, 0, 250});
  DropShadowSettings s;
  s.distance = 0;
  s.shadow = 0;
  CPicture same;
  // Without distance or blur the shadow lies exactly beneath the sprite, so the size stays 20 x 10
  // and no shadow shows.
  ASSERT_EQ(DropShadowPicture(sprite.get(), s, &same, nullptr), OvcResult::kDone);
  EXPECT_EQ(same.GetWidth(), 20);
  EXPECT_EQ(same.GetHeight(), 10);
  EXPECT_EQ(Bgra(same, 3, 3), (std::array<int, 4>{0, 0, 250, 255}));

  s.angle = 0;
  s.distance = 10;
  CPicture right;
  ASSERT_EQ(DropShadowPicture(sprite.get(), s, &right, nullptr), OvcResult::kDone);
  // The width is 20 + 10 = 30. Columns 20 to 29 show the shadow alone, while column 19 is still
  // the sprite, which is drawn over it.
  EXPECT_EQ(right.GetWidth(), 30);
  EXPECT_EQ(Bgra(right, 29, 5), (std::array<int, 4>{0, 0, 0, 255})) << "the shadow's right edge";
  EXPECT_EQ(Bgra(right, 19, 5), (std::array<int, 4>{0, 0, 250, 255}));

  s.angle = 90;  // up: the sprite's content moves down inside the grown picture
  CPicture up;
  ASSERT_EQ(DropShadowPicture(sprite.get(), s, &up, nullptr), OvcResult::kDone);
  // The height is 10 + 10 = 20. The shadow's top row is row 0 and the sprite begins at row 10.
  EXPECT_EQ(up.GetHeight(), 20);
  EXPECT_EQ(Bgra(up, 5, 0), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(Bgra(up, 5, 10), (std::array<int, 4>{0, 0, 250, 255}));

  s.angle = -90;  // through the sine: down, up to rounding
  CPicture down;
  ASSERT_EQ(DropShadowPicture(sprite.get(), s, &down, nullptr), OvcResult::kDone);
  EXPECT_EQ(down.GetHeight(), 20);
  // With the shadow below, the sprite stays at the top and the growth is at the bottom, so row 19
  // holds shadow alone.
  EXPECT_EQ(Bgra(down, 5, 0), (std::array<int, 4>{0, 0, 250, 255}));
  EXPECT_EQ(Bgra(down, 5, 19).at(3), 255);

  s.angle = 0;
  s.transparency = 50;  // half as opaque, over transparent black
  CPicture faint;
  ASSERT_EQ(DropShadowPicture(sprite.get(), s, &faint, nullptr), OvcResult::kDone);
  // 255 * 50 / 100 = 127.5, kept as 127.
  EXPECT_EQ(faint.GetAlpha(29, 5), 127);
}

TEST(DropShadow, AShadowTooLargeIsRefused) {
  auto sprite = OpaqueSprite(31000, 1, {1, 1, 1});
  DropShadowSettings s;
  s.shadow = 0;
  s.angle = 0;
  // 31000 + 1500 = 32500 is past the limit through the offset alone.
  s.distance = 1500;
  CPicture result;
  EXPECT_EQ(DropShadowPicture(sprite.get(), s, &result, nullptr), OvcResult::kTooLarge);
  s.distance = 0;
  // Here the blur alone is too much: 31000 + 2 * 600 = 32200. Growth on one side would give 31600,
  // which would still fit.
  s.shadow = 600;
  EXPECT_EQ(DropShadowPicture(sprite.get(), s, &result, nullptr), OvcResult::kTooLarge);
}

// ---- Wave and Ripple ----

TEST(Displace, WaveWithoutAmplitudeKeepsEveryPixel) {
  CPicture source;
  testsupport::FillPattern(source, 9, 7, true);
  DisplaceSettings s;
  // Amplitude 0 adds no margin and no shift, so sampling at whole coordinates has to give back the
  // exact source pixel.
  s.xAmplitude = s.yAmplitude = 0;
  CPicture result;
  ASSERT_EQ(DisplacePicture(&source, &result, s, kWave, nullptr), OvcResult::kDone);
  EXPECT_TRUE(testsupport::SamePixels(result, source));
}

TEST(Displace, MarginsFollowTheAmplitudes) {
  CPicture source;
  testsupport::FillPattern(source, 20, 10, true);
  struct Case {
    DisplaceKind kind;
    int xAmplitude, yAmplitude;
    int width, height;
  };
  // A margin is the absolute amplitude on both sides. For the wave, 20 + 2 * 10 = 40, and an
  // amplitude of -3 gives 20 + 2 * 3 = 26 wide and 10 + 2 * 4 = 18 high. The ripple uses the X
  // amplitude for both axes, 20 + 12 and 10 + 12, and the 99 must have no effect.
  for (const Case& c : {Case{kWave, 10, 0, 40, 10}, Case{kWave, -3, 4, 26, 18}, Case{kRipple, 6, 99, 32, 22}}) {
    DisplaceSettings s;
    s.xAmplitude = c.xAmplitude;
    s.yAmplitude = c.yAmplitude;
    CPicture result;
    ASSERT_EQ(DisplacePicture(&source, &result, s, c.kind, nullptr), OvcResult::kDone);
    EXPECT_EQ(result.GetWidth(), c.width);
    EXPECT_EQ(result.GetHeight(), c.height);
    EXPECT_EQ(result.GetAlpha(0, 0), 0) << "the margin starts transparent";
  }
}

TEST(Displace, HandWorkedShifts) {
  // A wave of amplitude 2 and one wave over the height shifts row y by -2 sin(2 pi y / 8): row 2 by -2.
  CPicture source;
  testsupport::FillPattern(source, 8, 8, true);
  DisplaceSettings s;
  s.xAmplitude = 2;
  s.yAmplitude = 0;
  // Without resizing there is no margin, so result and source share the same coordinates in the
  // comparisons below.
  s.resize = 0;
  CPicture result;
  ASSERT_EQ(DisplacePicture(&source, &result, s, kWave, nullptr), OvcResult::kDone);
  // The source point of (3, 2) is x = 3 - 2 sin(90.0 degrees of 3.1415) = 1.0000..., (1, 2) itself within 1.
  const std::array<int, 4> shifted = Bgra(result, 3, 2), expected = Bgra(source, 1, 2);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(shifted[c], expected[c], 1) << c;
  EXPECT_EQ(Bgra(result, 3, 0), Bgra(source, 3, 0)) << "row 0 does not move";

  // Ripple moves a pixel along both axes by the same amount: with amplitude 1, frequency 0, offset 0 by
  // cos(0) = 1, so the result at (x, y) reads the source at (x + 1, y + 1).
  DisplaceSettings r;
  r.xAmplitude = 1;
  r.xFrequency = 0;
  r.resize = 0;
  ASSERT_EQ(DisplacePicture(&source, &result, r, kRipple, nullptr), OvcResult::kDone);
  EXPECT_EQ(Bgra(result, 2, 3), Bgra(source, 3, 4));
}

TEST(Displace, AlphaOnlyMovesTheOutlineAndKeepsTheColours) {
  CPicture source;
  testsupport::FillPattern(source, 12, 12, true);
  DisplaceSettings s;
  // With rgb off, the colours stay in place while the alpha is displaced. That is why the loop
  // compares a colour byte and leaves alpha out.
  s.rgb = 0;
  s.resize = 1;
  CPicture result;
  ASSERT_EQ(DisplacePicture(&source, &result, s, kWave, nullptr), OvcResult::kDone);
  // The struct's own amplitudes put a margin of 5 on each side, hence the offset of 5 between
  // result and source.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(Bgra(result, x + 5, y + 5).at(0), Bgra(source, x, y).at(0));
  EXPECT_EQ(Bgra(result, 0, 0).at(0), Bgra(source, 0, 0).at(0)) << "the margin repeats the edge colour";
}

TEST(Displace, TooLargeAndStopped) {
  CPicture wide;
  FillSolid(wide, 31990, 2, {1, 1, 1}, 255);
  DisplaceSettings s;
  // 31990 + 2 * 10 = 32010, past the limit.
  s.xAmplitude = 10;
  CPicture result;
  EXPECT_EQ(DisplacePicture(&wide, &result, s, kWave, nullptr), OvcResult::kTooLarge);
  CPicture small;
  FillSolid(small, 4, 4, {1, 1, 1}, 255);
  EXPECT_EQ(DisplacePicture(&small, &result, s, kRipple, &kStop), OvcResult::kCancelled);
}

// ---- Skew ----

TEST(Skew, SizesAndDirections) {
  CPicture source;
  FillSolid(source, 100, 50, {10, 20, 30}, 255);
  CPicture result;
  // An angle of 90 means no shear. The factor is about 0.00005, not exactly 0, so the width comes
  // to a little over 100 and is cut back to 100.
  ASSERT_EQ(SkewPicture(&source, &result, 90, 90, nullptr), OvcResult::kDone);
  EXPECT_EQ(result.GetWidth(), 100);
  EXPECT_EQ(result.GetHeight(), 50);

  ASSERT_EQ(SkewPicture(&source, &result, 0, 90, nullptr), OvcResult::kDone);
  // At angle 0 the factor is 1, so the far row shifts by the full height: 100 + 50 = 150.
  EXPECT_EQ(result.GetWidth(), 150);
  // Row y starts y pixels further right: row 40's first opaque pixel is at 40, row 0's at 0.
  EXPECT_EQ(result.GetAlpha(0, 0), 255);
  // Result (30, 40) reads source x = 30 - 40 = -10, outside the picture. At x = 45 the source x is
  // 5, inside it.
  EXPECT_EQ(result.GetAlpha(30, 40), 0);
  EXPECT_EQ(Bgra(result, 0, 40), (std::array<int, 4>{0, 0, 0, 0})) << "outside: black and transparent";
  EXPECT_EQ(Bgra(result, 45, 40), (std::array<int, 4>{10, 20, 30, 255}));

  ASSERT_EQ(SkewPicture(&source, &result, 135, 90, nullptr), OvcResult::kDone);
  // cos(135) is about -0.707, so the lowest shift is -35.4. Result x = 1 in row 49 reads source x
  // = 1 - 35.4 + 34.6, about 0.3, while in row 0 it reads about -34. The bound of 250 leaves room
  // for interpolation.
  EXPECT_GT(result.GetAlpha(1, 49), 250) << "the other way, the bottom row stays at the left edge";
  EXPECT_EQ(result.GetAlpha(1, 0), 0);
}

TEST(Skew, TooLargeAndStopped) {
  CPicture wide;
  FillSolid(wide, 31990, 20, {1, 1, 1}, 255);
  CPicture result;
  EXPECT_EQ(SkewPicture(&wide, &result, 90, 0, nullptr), OvcResult::kTooLarge) << "20 + 31990 rows";
  // Two angles of 90 keep the size within the limit, so the run reaches its first progress report
  // and is cancelled there.
  EXPECT_EQ(SkewPicture(&wide, &result, 90, 90, &kStop), OvcResult::kCancelled);
}

// ---- Dialogs ----

class OvcDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before a widget is made, so this comes first.
    TestApplication();
    SetModuleName("Orvex Ky Composer");
    // The 4 x 4 checker cells make pixel (0, 0) lie in the first cell, which the transparency test
    // relies on.
    ModuleOptions().PatternWidth = 4;
    ModuleOptions().PatternHeight = 4;
  }
  static void Click(QWidget* dialog, int id) { QTest::mouseClick(FindControl(dialog, id), Qt::LeftButton); }
  // The cast is not checked, so the id must belong to an edit control of that dialog.
  static CVyxEdit* Edit(QWidget* dialog, int id) { return static_cast<CVyxEdit*>(FindControl(dialog, id)); }
  // The fixture is built anew for each test and its members exist before SetUp runs, so settings
  // one test applies are not there for the next.
  testsupport::TempSettingsStore store_;
};

TEST_F(OvcDialogs, EveryNumberFieldShowsTheHeldNumberOfWhatReachesIt) {
  CPicture target;
  FillSolid(target, 8, 8, {1, 2, 3}, 255);
  BlurSettings blur{2, 3};
  TintSettings tint;
  DropShadowSettings shadow;
  SkewSettings skew;
  DisplaceSettings wave;
  // Factories rather than finished dialogs, so that one dialog is open at a time. They capture the
  // structs above by reference, and those must outlive the loop.
  const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> dialogs[] = {
      {"Blur", [&] { return std::make_unique<CBlurDlg>(&blur); }},
      {"Tint", [&] { return std::make_unique<CTintDlg>(&tint); }},
      {"Drop shadow", [&] { return std::make_unique<CDropShadowDlg>(&shadow); }},
      {"Transparency", [&] { return std::make_unique<CTransparencyDlg>(&target); }},
      {"Skew", [&] { return std::make_unique<CSkewDlg>(&target, &skew); }},
      {"Wave", [&] { return std::make_unique<CWaveDlg>(&target, &wave, kWave); }},
  };
  for (const auto& [name, open] : dialogs) {
    const std::unique_ptr<QWidget> dialog = open();
    dialog->show();
    vyx_test::ExpectNumbersHeld(*dialog, name);
  }
}

TEST_F(OvcDialogs, BlurResetsAndStoresItsAmounts) {
  BlurSettings s{2, 3};
  CBlurDlg dialog(&s);
  dialog.show();
  EXPECT_EQ(Edit(&dialog, kBlurHorizontal)->text(), "2");
  // Reset brings back the default 5, not the 3 the dialog was opened with.
  Click(&dialog, kBlurReset);
  EXPECT_EQ(Edit(&dialog, kBlurVertical)->text(), "5");
  Edit(&dialog, kBlurVertical)->SetInt(8);
  Click(&dialog, kBlurApply);
  EXPECT_EQ(dialog.result(), 1);
  // Apply has two effects, checked separately: the caller's struct is updated and the value is
  // saved in the settings store.
  EXPECT_EQ(s.vertical, 8);
  EXPECT_EQ(ReadBlurSettings().vertical, 8);
}

TEST_F(OvcDialogs, TintKeepsTheLowByteAndFollowsTheWell) {
  TintSettings s;
  CTintDlg dialog(&s);
  dialog.show();
  // 300 is past a byte, and its low byte is 300 - 256 = 44, which the well must show as red.
  Edit(&dialog, kTintRed)->SetInt(300);
  Edit(&dialog, kTintTransparency)->SetInt(40);
  auto* well = static_cast<CVyxColor*>(FindControl(&dialog, kTintWell));
  int red = 0, green = 0, blue = 0;
  well->GetRGB(&red, &green, &blue);
  EXPECT_EQ(red, 44);
  SetSuiteColorDialog([](ColorRef, const QString&) { return ColorRef{0x00302010}; });  // blue 0x30, green 0x20
  QTest::mouseClick(well, Qt::LeftButton);
  SetSuiteColorDialog(nullptr);
  EXPECT_EQ(Edit(&dialog, kTintGreen)->text(), "32");
  // Picking the colour has put the well's red, 0x10, in this edit, so 300 is entered again to
  // check the low byte on Apply. Blue stays at the picked 0x30.
  Edit(&dialog, kTintRed)->SetInt(300);
  Click(&dialog, kTintApply);
  EXPECT_EQ(s.color[2], 44);
  EXPECT_EQ(s.color[0], 0x30);
  EXPECT_EQ(s.transparency, 40);
  EXPECT_EQ(ReadTintSettings().color[2], 44);
}

TEST_F(OvcDialogs, DropShadowLightButtonsAndTheShownTransparency) {
  DropShadowSettings s;
  s.transparency = 70;
  CDropShadowDlg dialog(&s);
  dialog.show();
  // The edit shows 100 less the stored transparency: 70 shows as 30, and the 25 entered further
  // down is stored as 75.
  EXPECT_EQ(Edit(&dialog, kShadowTransparency)->text(), "30");
  // None of the eight light buttons is checked on opening, before an angle is clicked or typed.
  for (int id = 1067; id <= 1074; ++id) EXPECT_EQ(static_cast<CVyxCheckBox*>(FindControl(&dialog, id))->GetCheck(), 0);
  Click(&dialog, 1069);
  EXPECT_EQ(Edit(&dialog, kShadowAngle)->text(), "45");
  EXPECT_EQ(static_cast<CVyxCheckBox*>(FindControl(&dialog, 1069))->GetCheck(), 1);
  // The link works both ways: a button sets the angle, and a typed angle moves the check to the
  // button that stands for it, here 1073.
  Edit(&dialog, kShadowAngle)->SetInt(270);
  EXPECT_EQ(static_cast<CVyxCheckBox*>(FindControl(&dialog, 1069))->GetCheck(), 0);
  EXPECT_EQ(static_cast<CVyxCheckBox*>(FindControl(&dialog, 1073))->GetCheck(), 1);
  Click(&dialog, kShadowReset);
  EXPECT_EQ(Edit(&dialog, kShadowAngle)->text(), "315");
  Edit(&dialog, kShadowTransparency)->SetInt(25);
  Click(&dialog, kShadowApply);
  EXPECT_EQ(s.angle, 315);
  EXPECT_EQ(s.transparency, 75);
  EXPECT_EQ(ReadDropShadowSettings().transparency, 75);
}

TEST_F(OvcDialogs, TransparencyPreviewsOverTheCheckerOnlyWhenEnabled) {
  CPicture target;
  FillSolid(target, 8, 8, {0, 0, 200}, 255);
  CTransparencyDlg dialog(&target);
  dialog.show();
  // The amount changes while the preview is off, so the target's red of 200 must stay in the pane
  // until the box is clicked.
  Edit(&dialog, kTransparencyAmount)->SetInt(100);
  EXPECT_EQ(Bgra(dialog.Display(), 0, 0).at(2), 200) << "preview off: the pane keeps what it shows";
  Click(&dialog, kSmallEnable);
  const uint8_t* checker = ModuleOptions().PatternColor0.data();
  EXPECT_EQ(Bgra(dialog.Display(), 0, 0).at(0), checker[0]) << "fully transparent: the checker shows";
  Edit(&dialog, kTransparencyAmount)->SetInt(0);
  EXPECT_EQ(Bgra(dialog.Display(), 0, 0).at(2), 200);
  Edit(&dialog, kTransparencyAmount)->SetInt(30);
  Click(&dialog, kSmallApply);
  EXPECT_EQ(ReadTransparencyAmount(), 30);
  // The fallback passed here is 0, so reading 1 proves that Apply saved the state of the preview
  // box.
  EXPECT_EQ(ReadModuleSettingInt("Transparency", "EnablePreview", 0), 1);
}

TEST_F(OvcDialogs, SkewShowsStoredAnglesAndAppliesShownPlus90) {
  // The first three are the stored angle less 90. For 45 that gives -45, or 315 once wrapped,
  // which lies outside 0..180 and goes to 0.
  EXPECT_EQ(SkewShownValue(90), 0);
  EXPECT_EQ(SkewShownValue(180), 90);
  EXPECT_EQ(SkewShownValue(200), 110);
  EXPECT_EQ(SkewShownValue(-90), 180) << "180 + 90 gives the shear of -90";
  EXPECT_EQ(SkewShownValue(45), 0) << "a shear the spin cannot reach shows at the nearer end";
  CPicture target;
  FillSolid(target, 10, 6, {1, 2, 3}, 255);
  SkewSettings s;
  s.horizontalAngle = 180;
  s.verticalAngle = 90;
  CSkewDlg dialog(&target, &s);
  dialog.show();
  EXPECT_EQ(Edit(&dialog, kSkewHorizontal)->text(), "90");
  Click(&dialog, kSmallEnable);
  // 10 + 6 = 16: the height of 6 is added in full, and the vertical angle of 90 adds no shear.
  EXPECT_EQ(dialog.Display().GetWidth(), 16) << "cos(180) = -1 widens by the height";
  Edit(&dialog, kSkewVertical)->SetInt(30);
  Click(&dialog, kSmallApply);
  // The untouched edit must return its angle unchanged, 180 shown as 90 and stored as 180, while
  // the new 30 is stored as 30 + 90 = 120.
  EXPECT_EQ(s.horizontalAngle, 180);
  EXPECT_EQ(s.verticalAngle, 120);
}

TEST_F(OvcDialogs, RippleHidesTheYRowsAndThePreviewWorkerFillsTheOutput) {
  CPicture target;
  testsupport::FillPattern(target, 16, 12, true);
  DisplaceSettings s;
  s.xAmplitude = 3;
  CWaveDlg dialog(&target, &s, kRipple);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "OVC - Ripple Effect");
  // isHidden reports a control that was itself hidden, so the check does not depend on the state
  // of its parent window.
  EXPECT_TRUE(FindControl(&dialog, kWaveYAmplitude)->isHidden());
  // The worker does not exist until the preview button is clicked, so opening the dialog must not
  // start one.
  EXPECT_EQ(dialog.Worker(), nullptr);
  Click(&dialog, kWavePreviewButton);
  ASSERT_NE(dialog.Worker(), nullptr);
  CPicture expected;
  ASSERT_EQ(DisplacePicture(&target, &expected, s, kRipple, nullptr), OvcResult::kDone);
  bool same = false;
  // The result arrives from another thread at an unknown moment, so the test polls up to 500 times
  // with 10 ms waits, about 5 seconds. qWait keeps the event loop running meanwhile.
  for (int attempt = 0; attempt < 500 && !same; ++attempt) {
    QTest::qWait(10);
    // The worker is held while its output is compared, and resumed after every attempt, or it
    // could not finish the picture.
    dialog.Worker()->Suspend();
    same = testsupport::SamePixels(dialog.Output(), expected);
    dialog.Worker()->ResumeWorker();
  }
  EXPECT_TRUE(same);
  // The last pass reaches the pane composed over the checker on the dialog's thread.
  QTest::qWait(100);
  CPicture composed;
  composed.Create(expected.GetWidth(), expected.GetHeight());
  // The expected pane is built the way a user sees it: the checker first, then the result pasted
  // over it, so transparent parts show the checker.
  FillPreviewChecker(&composed, nullptr, nullptr);
  PastePictureAt(&composed, 0, 0, 0, 0, &expected, 0, 0);
  EXPECT_TRUE(testsupport::SamePixels(dialog.Display(), composed));
  Edit(&dialog, kWaveXAmplitude)->SetInt(5);
  Click(&dialog, kWaveApply);
  // The struct receives the new amplitude on Apply. Until then it holds the 3 that the expected
  // picture above was computed with.
  EXPECT_EQ(s.xAmplitude, 5);
}

}  // namespace
