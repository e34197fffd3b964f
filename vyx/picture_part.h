// CVyxPicturePart: shows one part of a picture stretched over the whole framed control, the part
// placed by one of nine anchors read like a keypad (0 1 2 top row, 3 4 5 middle, 6 7 8 bottom).
#pragma once

#include <QWidget>

#include "vyx/win_rect.h"

class CPicture;

// The w x h part of a pw x ph picture at an anchor, kept inside the picture (a part larger than the
// picture takes all of it in that direction).
WinRect PicturePartAt(int anchor, int pw, int ph, int w, int h);

class CVyxPicturePart : public QWidget {
 public:
  explicit CVyxPicturePart(QWidget* parent = nullptr);

  // Stores the value, places the part and shows it.
  void SetPart(int anchor, CPicture* picture, int width, int height, int value);
  const WinRect& Part() const { return part_; }
  int Value() const { return value_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPicture* picture_ = nullptr;
  int value_ = 0;
  WinRect part_;
};
