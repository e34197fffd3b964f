// CPicturePreview: a picture shown 1:1 and centred on a solid background, or a brush's alpha shape in
// two colours.
#pragma once

#include <QColor>
#include <QWidget>

class CPicture;
class CPaintBrush;

class CPicturePreview : public QWidget {
 public:
  explicit CPicturePreview(QWidget* parent = nullptr);

  // Shows the brush's picture recoloured in place: the shape colour where its alpha is 255, the
  // background where it is 0, blended between; the background also surrounds it. Nothing for a null
  // brush.
  void SetAlphaPicture(CPaintBrush* brush, QColor shape, QColor background, bool redraw);

  // Set directly by the owner, who then repaints the control.
  int framed = 0;
  CPicture* picture = nullptr;  // not owned
  QColor surroundColor = Qt::black;
  QColor shapeColor = Qt::white;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
