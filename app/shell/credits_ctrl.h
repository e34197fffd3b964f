// The About box's credits: lines of text in their own fonts scrolling upwards, each swaying sideways
// along a cosine, starting again from the bottom once the last line has left the top.
#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class CCreditsCtrl : public QWidget {
 public:
  explicit CCreditsCtrl(QWidget* parent = nullptr);

  // Appends a line; with a face, the line gets a font of that pixel height.
  void AddLine(const std::string& text, int format, const char* face, int height, bool bold, bool underline,
               bool italic);
  // Keeps the step, puts the text origin at the bottom left, builds the sway table (two entries per
  // pixel of height, 30 x cos(i x 6.28 / height)) and starts the timer (0 ms means about 10).
  void Start(int stepX, int stepY, int interval);
  // One tick: moves the origin by the step and draws.
  void Tick();
  // Draws the lines into the off-screen picture; wraps the origin when every line is above the top.
  void Draw();

  QPoint Origin() const { return origin_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const QImage& Surface() const { return surface_; }
  // The horizontal shift of a line whose top is at y; none outside the table.
  double SwayAt(int y) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Line {
    std::string text;
    std::optional<QFont> font;
    int format;
  };
  std::vector<Line> lines_;
  QPoint step_;
  QPoint origin_;
  std::vector<double> sway_;
  QImage surface_;
  QBasicTimer timer_;
  bool ticking_ = false;
  bool wobble_ = true;
  QColor textColor_ = Qt::white;
  QColor backColor_ = Qt::black;
};
