// The window that covers the desktop for the whole setup: a gradient revealed row by row over a capture of
// the screen, the product title, and at the end the captured desktop closing in from the four edges.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// A vertical gradient from top to bottom, each channel stepped in 16.16 fixed point one row at a time.
QImage MakeVerticalGradient(QSize size, QColor top, QColor bottom);
// The order in which the backdrop's rows appear: the even rows from the top down, then the odd rows from
// the bottom up.
std::vector<int> RevealOrder(int height);

class CSetupSplash : public QWidget {
 public:
  CSetupSplash();

  // Captures the screen, covers it and starts revealing the backdrop.
  void Open();
  // Starts the closing wipe; `closed` runs once the desktop is whole again.
  void Close(std::function<void()> closed);
  bool Busy() const { return phase_ != Phase::kShown; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  enum class Phase { kRevealing, kShown, kWiping };

  void Step();

  Phase phase_ = Phase::kShown;
  QImage screen_;
  QImage backdrop_;
  std::vector<int> revealOrder_;
  std::size_t revealed_ = 0;
  int wiped_ = 0;
  QTimer timer_;
  std::function<void()> closed_;
};
