/*
 * Checks the colour wells and the checker fill by calling them directly, by sending presses to a
 * well in a recording window, and by reading back painted pixels. Dialogs are replaced with
 * lambdas that answer at once, so nothing waits for a user. These replacements are shared by the
 * whole process and capture locals of the test, which is why the fixture removes them after each
 * test.
 */
#include "vyx/color_well.h"

#include "picture/picture.h"
#include "vyx/testdata/control_fixture.h"

namespace {

using namespace vyx_test;

enum { kWell = 500 };
const DialogControl kWellControls[] = {{kWell, ControlKind::kColorWell, "", 10, 10, 30, 14}};
const DialogTemplate kWellDialog{"Wells", 60, 40, 0, "Ms Sans Serif", 8, kWellControls};

class WellTest : public ControlFixture {
 protected:
  void TearDown() override {
    // Null brings back the desktop's dialog here and leaves the suite's dialog empty below, so no
    // later test calls a lambda whose captured locals are gone.
    SetSystemColorChooser(nullptr);
    SetSuiteColorDialog(nullptr);
    ControlFixture::TearDown();
  }
};

TEST_F(WellTest, ColoursConvertBetweenTheirThreeForms) {
  CVyxColor well;
  well.SetColorRGB(0x00FF0000);
  // Red moves from the high byte of 0x00RRGGBB to the low byte of the stored form.
  EXPECT_EQ(well.GetColor(), 0x000000FFu);
  uint8_t bgr[3];
  well.GetColorBytes(bgr);
  EXPECT_EQ(bgr[0], 0);
  EXPECT_EQ(bgr[1], 0);
  EXPECT_EQ(bgr[2], 255);
  well.SetRGB(0x112, 0x34, 0x56);  // low bytes only
  int r, g, b;
  well.GetRGB(&r, &g, &b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
}

TEST_F(WellTest, AClickTellsTheWindowOnlyWhenTheColourOrTheHatchChanged) {
  CRecordingWindow window(&kWellDialog);
  window.show();
  auto* well = Control<CColorWell>(window, kWell);
  well->SetColor(0x00123456);
  std::optional<QColor> answer;  // cancelled
  // The lambda holds the answer by reference, so assigning it later changes what the next press
  // receives.
  SetSystemColorChooser([&](QWidget*, const QColor&) { return answer; });

  Press(well, QPoint(5, 5));
  EXPECT_TRUE(window.changes.empty());
  EXPECT_TRUE(window.commands.empty());  // wells send no button click

  // The same cancelled answer now counts as a change, because taking it removes the hatch.
  well->SetNoColor(1);
  Press(well, QPoint(5, 5));
  EXPECT_EQ(well->GetNoColor(), 0);
  EXPECT_EQ(window.changes, std::vector<QWidget*>{well});

  answer = QColor(1, 2, 3);
  Press(well, QPoint(5, 5));
  EXPECT_EQ(well->GetColor(), 0x00030201u);
  // The new colour adds a second entry to the one left by the hatch.
  EXPECT_EQ(window.changes.size(), 2u);
}

TEST_F(WellTest, AWellsCallbackNeedsItsContextElseTheSuitesDialogAnswers) {
  CRecordingWindow window(&kWellDialog);
  window.show();
  auto* well = Control<CColorWell>(window, kWell);
  QString title;
  SetSuiteColorDialog([&](ColorRef, const QString& t) {
    title = t;
    return ColorRef{0x00FF00};
  });
  int called = 0;
  // A null context keeps the callback out of use. The 1 expected below comes from the suite's
  // green replacing the initial 0, not from the counter.
  well->SetPickCallback(nullptr, [&](ColorRef) { return ++called; });
  EXPECT_EQ(well->PickColor(), 1);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(title, "Orvex Ky - Select Color");
  EXPECT_EQ(well->GetColor(), 0x00FF00u);

  // The well is green by now, so the callback gives 7, a value TakePickedColor cannot return; it
  // shows that the result passes through unaltered.
  well->SetPickCallback(&window, [&](ColorRef current) { return current == 0x00FF00 ? 7 : ++called; });
  EXPECT_EQ(well->PickColor(), 7);
  EXPECT_EQ(window.changes.size(), 1u);  // only the dialog's pick was told
}

TEST_F(WellTest, TheHatchAndTheColourFillTheFramedSwatch) {
  CVyxColor well;
  // Three one-pixel frames leave a swatch from x 3 to 16 and y 3 to 8, so the points below hit the
  // outer frame, the black frame and the swatch.
  well.resize(20, 12);
  well.SetColor(0x000000FF);
  const QImage red = well.grab().toImage();
  EXPECT_EQ(QColor(red.pixel(0, 0)), ThemeDarkColor());
  EXPECT_EQ(QColor(red.pixel(2, 2)), QColor(Qt::black));
  EXPECT_EQ(QColor(red.pixel(10, 6)), QColor(Qt::red));
  well.SetNoColor(1);
  const QImage hatch = well.grab().toImage();
  int white = 0;
  for (int x = 3; x < 17; ++x) white += QColor(hatch.pixel(x, 6)) == QColor(Qt::white) ? 1 : 0;
  EXPECT_GT(white, 0);
  // The row crosses 14 swatch pixels; some but not all being white tells a hatch from a solid
  // fill.
  EXPECT_LT(white, 14);
}

// Colour 0 or 1 at a pixel of a checker.
int CheckerColour(const CPicture& picture, int x, int y) { return picture.GetRow(y)[3 * x] == 10 ? 0 : 1; }

TEST_F(WellTest, TheCheckerAlternatesByTileAndNeverLeavesThePicture) {
  struct Case {
    int stored;  // tile width and height in the options
    int width, height;
    int tile;  // expected tile after the fill
  };
  // Sizes 0 and -5 fall back to 16. The huge tile leaves one colour everywhere, 24 is wider than
  // the picture but starts a second band at row 24, and the last case is a single pixel.
  const Case cases[] = {
      {16, 40, 40, 16}, {0, 40, 40, 16}, {-5, 40, 40, 16}, {1 << 30, 40, 40, 1 << 30}, {24, 7, 30, 24}, {3, 1, 1, 3},
  };
  for (const Case& c : cases) {
    OptionsRecord options;
    options.PatternWidth = options.PatternHeight = c.stored;
    options.PatternColor1 = {200, 200, 200};
    CVyxColor first;
    // CheckerColour recognises colour 0 by this blue byte, so the second colour must not have 10
    // there.
    first.SetColor(0x0A0A0A);  // blue byte 10
    CPicture picture;
    ASSERT_EQ(picture.Create(c.width, c.height), 1);
    FillCheckerPattern(&picture, &first, nullptr, options);
    EXPECT_EQ(options.PatternWidth, c.tile);
    EXPECT_EQ(options.PatternHeight, c.tile);
    EXPECT_EQ(options.PatternColor1[0], 200);  // a well left out keeps the stored colour
    // Each pixel's colour follows from the parity of its tile numbers: with tile 16, pixel (20,
    // 35) lies in tile (1, 2), the sum is 3, so colour 1 is expected.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(CheckerColour(picture, x, y), ((x / c.tile) + (y / c.tile)) % 2) << c.stored << " " << x << "," << y;
  }
  OptionsRecord untouched;
  FillCheckerPattern(nullptr, nullptr, nullptr, untouched);
  EXPECT_EQ(untouched.PatternWidth, 0);  // no picture, no writes
}

}  // namespace
