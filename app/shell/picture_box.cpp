/*
 * Fills the pane with the button face and draws the borrowed picture over it; the picture must
 * outlive its stay here, as painting reads it again.
 */
#include "app/shell/picture_box.h"

#include <QPainter>

#include "picture/picture.h"
#include "vyx/picture_bitmap.h"

CPictureBox::CPictureBox(QWidget* parent) : QWidget(parent) {}

void CPictureBox::SetPicture(const CPicture* picture) {
  picture_ = picture;
  update();
}

void CPictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  if (picture_ == nullptr || picture_->GetWidth() <= 0) return;
  const QImage image = PictureToAlphaImage(picture_);
  // A picture 40 wide in a pane 100 wide starts at 30; a wider one starts below 0 and loses both
  // edges.
  painter.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
}
