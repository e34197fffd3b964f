#include "vyx/graph.h"
#include "vyx/progress.h"
#include "vyx/testdata/control_fixture.h"

namespace {

using namespace vyx_test;

TEST(ProgressSegments, SegmentsFitTheInnerAreaAndLightByTheirShareOfTheRange) {
  struct Case {
    int width, height, lower, upper, position;
    int count, lit;
  };
  const Case cases[] = {
      {220, 20, 0, 100, 35, 10, 3},  // each segment stands for 10
      {220, 20, 0, 100, 99, 10, 9},
      {21, 20, 0, 100, 50, 0, 0},    // narrower than one segment and its gap
      {220, 20, 0, 5, 4, 10, 0},     // a segment stands for less than one unit
      {220, 20, 0, 100, 0, 10, 0},
  };
  for (const Case& c : cases) {
    const ProgressSegments s = ComputeProgressSegments(c.width, c.height, c.lower, c.upper, c.position);
    EXPECT_EQ(s.count, c.count) << c.width << " " << c.position;
    EXPECT_EQ(s.lit, c.lit) << c.width << " " << c.position;
  }
}

using ProgressTest = ControlFixture;

// The number of lit segments along the middle row of the bar's inner area.
int LitSegments(CVyxProgress& bar) {
  const QImage image = bar.grab().toImage();
  const WinRect inner = bar.InnerRect();
  int lit = 0;
  bool inSegment = false;
  for (int x = inner.left; x < inner.right; ++x) {
    const bool black = QColor(image.pixel(x, inner.top + inner.Height() / 2)) == QColor(Qt::black);
    if (!black && !inSegment) ++lit;
    inSegment = !black;
  }
  return lit;
}

TEST_F(ProgressTest, TheBarLightsSegmentsAlongItsGradientAndFadesOut) {
  QWidget parent;
  CVyxProgress bar(&parent);
  bar.resize(228, 28);  // 220 x 20 inside its four frames
  EXPECT_EQ(bar.InnerRect(), (WinRect{4, 4, 224, 24}));
  bar.SetRange(0, 100);
  bar.SetPos(35);
  EXPECT_EQ(LitSegments(bar), 3);
  const QImage image = bar.grab().toImage();
  EXPECT_EQ(image.pixel(4, 10), qRgb(255, 0, 0));  // the first segment has the start colour
  EXPECT_EQ(image.pixel(24, 10), qRgb(0, 0, 0));   // the gap after it
  EXPECT_EQ(image.pixel(26, 10), qRgb(255, 25, 25));  // one tenth of the way to white
  EXPECT_EQ(image.pixel(0, 0), GetSysColor(SysColor::kButtonShadow).rgb());  // its own sunken frame

  bar.SetPos(-5);
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(LitSegments(bar), 0);
  bar.SetPos(500);
  EXPECT_EQ(bar.GetPos(), 99);
  EXPECT_EQ(LitSegments(bar), 9);

  bar.endColor[0] = bar.endColor[1] = bar.endColor[2] = 6;
  bar.StartFade();
  EXPECT_EQ(bar.IsFading(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&bar] { return bar.IsFading() == 0; }, 2000));
  EXPECT_EQ(bar.FadeStep(), 6);
  EXPECT_EQ(bar.GetPos(), 0);  // emptied
  EXPECT_EQ(LitSegments(bar), 0);
}

TEST_F(ProgressTest, AGraphRescalesWhenAMaximumFallsAndDrawsAShownSeriesOverWhatItShows) {
  CVyxGraph graph;
  graph.resize(120, 120);  // plot 100 x 100
  const int tall = graph.AddSeries(4, Qt::red, 1);
  const int low = graph.AddSeries(4, Qt::blue, 0);
  graph.SetValue(tall, 1, 80, false);
  graph.SetValue(tall, 2, 50, false);
  EXPECT_EQ(graph.GetSeries(tall).maximum, 80);
  graph.SetValue(tall, 1, 10, false);
  EXPECT_EQ(graph.GetSeries(tall).maximum, 50);
  graph.SetValue(low, 3, 20, false);
  graph.grab();
  const int draws = graph.FullDrawCount();

  graph.ShowSeries(low, 1, true);
  const QImage shown = graph.grab().toImage();
  EXPECT_EQ(graph.FullDrawCount(), draws);  // drawn over, not drawn afresh
  graph.update();
  graph.ShowSeries(tall, 0, true);
  graph.ShowSeries(tall, 1, false);
  const QImage fresh = graph.grab().toImage();
  EXPECT_GT(graph.FullDrawCount(), draws);
  // Above the axis the two agree; on it the shown series lies over the axis line.
  for (int y = 0; y < graph.PlotRect().bottom; ++y)
    for (int x = graph.PlotRect().left + 1; x < graph.width(); ++x) ASSERT_EQ(shown.pixel(x, y), fresh.pixel(x, y));

  // Bars: 256 of them, the largest reaching the top of the plot.
  CVyxGraph bars;
  bars.resize(276, 120);  // plot 256 x 100
  bars.SetLineMode(0, false);
  const int histogram = bars.AddSeries(256, Qt::black, 1);
  bars.SetValue(histogram, 100, 40, false);
  bars.SetValue(histogram, 101, 20, false);
  const QImage image = bars.grab().toImage();
  EXPECT_EQ(image.pixel(110, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(110, 9), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(111, 59), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(111, 60), qRgb(0, 0, 0));
}

}  // namespace
