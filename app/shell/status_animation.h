// The progress bar's animation: plays a strip of 28 x 28 frames from a resource over and over.
#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

class CStatusAnimation : public QWidget {
 public:
  explicit CStatusAnimation(QWidget* parent = nullptr);

  // Loads the strip of a resource; false when there is none (the control then shows nothing).
  bool Open(int resourceId);
  // Plays from the first frame to the last, repeating without end.
  void Play();
  // Stops and shows the first frame.
  void Stop();
  bool IsPlaying() const { return timer_.isActive(); }
  int OpenResource() const { return resource_; }
  int FrameCount() const { return frames_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QImage strip_;
  QBasicTimer timer_;
  int resource_ = 0;
  int frames_ = 0;
  int frame_ = 0;
};
