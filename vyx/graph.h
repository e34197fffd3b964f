// CVyxGraph: series of integer values drawn as polylines or as 256 bars (a histogram), scaled so that
// the largest visible value reaches the top, over an L-shaped axis.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <vector>

#include "vyx/win_rect.h"

class CVyxGraph : public QWidget {
 public:
  struct Series {
    std::vector<int> values;
    QColor colour;
    int visible = 1;
    int maximum = 0;  // largest value, 0 when every value is 0 or below
  };

  explicit CVyxGraph(QWidget* parent = nullptr);

  int AddSeries(int count, const QColor& colour, int visible);
  void SetValue(int series, int index, int value, bool redraw);
  // Showing a series whose values stay below the current scale draws just that series over the graph.
  void ShowSeries(int series, int visible, bool redraw);
  void SetLineMode(int mode, bool redraw);

  const Series& GetSeries(int series) const { return series_[static_cast<size_t>(series)]; }
  // The largest maximum among the visible series.
  int VisibleScale() const;
  const WinRect& PlotRect() const { return plot_; }
  // How many times the whole graph was drawn afresh.
  int FullDrawCount() const { return fullDraws_; }

  // What the owner sets directly.
  QColor background = Qt::white;
  QColor axisColor = Qt::black;
  int margin = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DrawSeries(QPainter& painter, const Series& series) const;
  // Every change makes the next paint draw the graph afresh; `redraw` asks for that paint now.
  void Invalidate(bool redraw);

  std::vector<Series> series_;
  int scale_ = 0;
  int lineMode_ = 1;
  WinRect plot_;
  // The graph as last drawn; a shown series is drawn into it without drawing the rest again.
  QImage drawn_;
  bool drawnValid_ = false;
  int fullDraws_ = 0;
};
