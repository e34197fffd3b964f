/*
 * Checks text labels, lines, group boxes and an edit field by the geometry and values they report
 * and, for the painted ones, by the pixels they draw. The tests share one dialog template: each
 * builds a window from it, shows it, fetches a control by id and compares its state or a grabbed
 * image with expected values. The disabled-label test instead builds its label directly on a plain
 * parent. The fixture loads the theme and initialises its colours before every test, and the line
 * and group box tests compare pixels with those colours.
 */
#include "vyx/static_controls.h"

#include <QFontMetrics>

#include "vyx/testdata/control_fixture.h"

namespace {

using namespace vyx_test;

enum { kLeftLabel = 400, kRightLabel, kCentreLabel, kGroup, kEmptyGroup, kAcross, kDown, kEdit };
// Each row gives the id, kind, text, position, size and, where present, a style. The three labels
// share one text and one size, so that differences between them come from their alignment. The
// second group box has no title, which leaves its gap free of text.
const DialogControl kStaticControls[] = {
    {kLeftLabel, ControlKind::kText, "Width", 10, 10, 60, 10},
    {kRightLabel, ControlKind::kText, "Width", 10, 22, 60, 10, kStyleRight},
    {kCentreLabel, ControlKind::kText, "Width", 10, 34, 60, 10, kStyleCenter},
    {kGroup, ControlKind::kGroupBox, "Size", 80, 10, 60, 40},
    {kEmptyGroup, ControlKind::kGroupBox, "", 80, 60, 60, 30},
    {kAcross, ControlKind::kLine, "", 10, 50, 50, 4},
    {kDown, ControlKind::kLine, "", 150, 10, 4, 50},
    {kEdit, ControlKind::kEdit, "12", 10, 70, 40, 12},
};
const DialogTemplate kStaticDialog{"Static", 160, 100, 0, "Ms Sans Serif", 8, kStaticControls};

using StaticTest = ControlFixture;

// The first and last columns holding a pixel darker than the label's background.
std::pair<int, int> InkColumns(const QImage& image, const QImage& background) {
  // Any difference in pixel value counts as ink. Both results stay -1 when the images match, and
  // the background must be at least as large as the image.
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != background.pixel(x, y)) {
        // The first column is recorded once, while the last is overwritten by each later inked
        // column. Ink in columns 3 to 7 gives {3, 7}. One differing pixel settles a column, hence
        // the break.
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST_F(StaticTest, TheTemplateAlignmentStyleOverridesTheLabelsField) {
  CRecordingWindow window(&kStaticDialog);
  window.show();
  auto* left = Control<CVyxText>(window, kLeftLabel);
  auto* right = Control<CVyxText>(window, kRightLabel);
  auto* centre = Control<CVyxText>(window, kCentreLabel);
  // The field is set against the template's style, so a right-aligned result can come only from
  // the style.
  right->alignment = CVyxText::kAlignLeft;
  EXPECT_EQ(right->EffectiveAlignment(), CVyxText::kAlignRight);
  EXPECT_EQ(centre->EffectiveAlignment(), CVyxText::kAlignCenter);
  left->alignment = CVyxText::kAlignCenter;
  EXPECT_EQ(left->EffectiveAlignment(), CVyxText::kAlignCenter);  // no style: the field holds
  // Puts the first label back to the left, since its image serves as the left-aligned half of the
  // comparison below.
  left->alignment = CVyxText::kAlignLeft;

  // Filled backgrounds, so that only the text differs from a blank label.
  for (CVyxText* label : {left, right}) label->SetBackColor(Qt::white, false);
  const QImage leftImage = left->grab().toImage();
  const QImage rightImage = right->grab().toImage();
  // One blank serves both labels because the template gives them the same size.
  QImage blank(leftImage.size(), leftImage.format());
  blank.fill(Qt::white);
  const auto [leftFirst, leftLast] = InkColumns(leftImage, blank);
  const auto [rightFirst, rightLast] = InkColumns(rightImage, blank);
  // Left-aligned ink must begin by column 1 and right-aligned ink must reach one of the last three
  // columns. The same word has to be about equally wide in both, with one pixel allowed for
  // rendering.
  EXPECT_LE(leftFirst, 1);
  EXPECT_GE(rightLast, right->width() - 3);
  EXPECT_NEAR(leftLast - leftFirst, rightLast - rightFirst, 1);
}

TEST_F(StaticTest, AnEmptyLabelPaintsOnlyItsBackground) {
  CRecordingWindow window(&kStaticDialog);
  window.show();
  auto* label = Control<CVyxText>(window, kLeftLabel);
  label->SetText("");
  label->SetBackColor(QColor(10, 20, 30), true);
  const QImage image = label->grab().toImage();
  // A single stray pixel fails the test, and ASSERT stops at the first one instead of reporting
  // every pixel of the label.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), qRgb(10, 20, 30));
}

TEST_F(StaticTest, ADisabledLabelDrawsItsShadowThenTheEmbossedPair) {
  QWidget parent;
  CVyxText label("Width", &parent);
  label.resize(80, 24);
  label.bold = 1;
  label.SetBackColor(Qt::white, false);
  label.shadowOffset = 2;
  // Three distinct pure colours let each layer be recognised in the image by exact pixel value.
  label.shadowColor = Qt::green;
  label.embossColor = Qt::red;
  label.disabledTextColor = Qt::blue;
  label.setEnabled(false);
  const QImage image = label.grab().toImage();
  // Counts the shadow, emboss and text pixels in that order. Blended edge pixels match none of the
  // three, so each layer must leave at least one pixel of its full colour that later drawing does
  // not cover.
  int counts[3] = {0, 0, 0};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      counts[0] += p == qRgb(0, 255, 0);
      counts[1] += p == qRgb(255, 0, 0);
      counts[2] += p == qRgb(0, 0, 255);
    }
  for (int count : counts) EXPECT_GT(count, 0);
}

TEST_F(StaticTest, LinesAreADarkAndALightStripAcrossOrDownTheirMiddle) {
  CRecordingWindow window(&kStaticDialog);
  window.show();
  auto* across = Control<CVyxLine>(window, kAcross);
  auto* down = Control<CVyxLine>(window, kDown);
  // Explicit sizes make the expected numbers independent of how the template's units scale to
  // pixels.
  across->resize(100, 10);
  down->resize(10, 100);
  // The strip is two pixels thick with four free on either side of the ten: it spans 4 to 6 with
  // the end excluded, so the dark line lies at 4 and the light one at 5.
  EXPECT_EQ(across->Strip(), (WinRect{0, 4, 100, 6}));
  EXPECT_EQ(down->Strip(), (WinRect{4, 0, 6, 100}));
  const QImage a = across->grab().toImage();
  EXPECT_EQ(QColor(a.pixel(50, 4)), ThemeDarkColor());
  EXPECT_EQ(QColor(a.pixel(50, 5)), ThemeLightColor());
  const QImage d = down->grab().toImage();
  EXPECT_EQ(QColor(d.pixel(4, 50)), ThemeDarkColor());
  EXPECT_EQ(QColor(d.pixel(5, 50)), ThemeLightColor());
}

TEST_F(StaticTest, GroupBoxesLeaveAGapForTheTitleAndShowAllFourEdges) {
  CRecordingWindow window(&kStaticDialog);
  window.show();
  auto* group = Control<CVyxGroupBox>(window, kGroup);
  auto* empty = Control<CVyxGroupBox>(window, kEmptyGroup);
  const QFontMetrics metrics(empty->font());
  // The gap for an empty title is as wide as three spaces in the control's own font.
  const int g = 3 * metrics.horizontalAdvance(QLatin1Char(' '));
  EXPECT_EQ(empty->GapExtent(), (WinRect{0, 0, g, metrics.height()}));
  EXPECT_EQ(group->TitlePainter().Text(), "Size");

  const QImage image = empty->grab().toImage();
  // The top edge runs at half the font height, level with the middle of the title.
  const int ym = metrics.height() / 2;
  const QColor dark = ThemeDarkColor();
  // With g = 12, column 10 is still dark, columns 11 to 13 are clear and the edge resumes at
  // column 14.
  EXPECT_EQ(QColor(image.pixel(g - 2, ym)), dark);
  for (int x = g - 1; x < g + 2; ++x) EXPECT_NE(QColor(image.pixel(x, ym)), dark) << x;  // the three-pixel gap
  EXPECT_EQ(QColor(image.pixel(g + 2, ym)), dark);
  // Left, right and bottom edges: dark, then light one pixel right and down.
  const int w = empty->width();
  const int h = empty->height();
  EXPECT_EQ(QColor(image.pixel(0, h / 2)), dark);
  EXPECT_EQ(QColor(image.pixel(1, h / 2)), ThemeLightColor());
  EXPECT_EQ(QColor(image.pixel(w - 2, h / 2)), dark);
  EXPECT_EQ(QColor(image.pixel(w - 1, h / 2)), ThemeLightColor());
  EXPECT_EQ(QColor(image.pixel(w / 2, h - 2)), dark);
  EXPECT_EQ(QColor(image.pixel(w / 2, h - 1)), ThemeLightColor());
}

TEST_F(StaticTest, EditsReadTypedNumbersWithoutRegardToTheLocale) {
  CRecordingWindow window(&kStaticDialog);
  window.show();
  auto* edit = Control<CVyxEdit>(window, kEdit);
  // German writes a decimal comma, so reading "2.75" correctly shows that the default locale is
  // not consulted. The default is process-wide and must be put back before the test ends; EXPECT
  // carries on after a failure and so still reaches that line, which ASSERT would not.
  QLocale::setDefault(QLocale(QLocale::German));
  // Clears the template's "12", which would otherwise mix with the typed characters.
  edit->setText("");
  QTest::keyClicks(edit, "2.75");
  EXPECT_DOUBLE_EQ(edit->GetFloat(), 2.75);
  edit->SetFloat(0.5, 2);
  EXPECT_EQ(edit->text(), "0.50");
  QLocale::setDefault(QLocale::c());
}

}  // namespace
