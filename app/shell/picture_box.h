// A small pane that shows a picture it does not own, at its own size, centred on the button face.
#pragma once

#include <QWidget>

class CPicture;

class CPictureBox : public QWidget {
 public:
  explicit CPictureBox(QWidget* parent = nullptr);

  // Keeps the pointer (null shows nothing) and repaints later.
  void SetPicture(const CPicture* picture);
  const CPicture* Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const CPicture* picture_ = nullptr;
};
