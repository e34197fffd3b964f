// The splash shown while the program starts: the program's picture laid over what the screen showed
// behind it, the window cut to the picture's outline.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "picture/picture.h"

// The global splash picture (resource 237): decoded by LoadSplashPicture, freed by FreeSplashPicture.
const CPicture* SplashPicture();
void LoadSplashPicture();
void FreeSplashPicture();

// The picture blended over a screen capture of the rectangle it will stand on (centred on a screen of
// the capture's size); the splash alone when the capture is empty.
std::unique_ptr<CPicture> ComposeSplash(const CPicture& splash, const CPicture& screen);

class CSplashWnd : public QWidget {
 public:
  CSplashWnd();
  // Takes the screen behind the place it will stand on, composes the picture, sizes and centres the
  // window and cuts it to the picture's alpha. False without a picture.
  bool Create(const CPicture* picture);
  const CPicture* Composed() const { return composed_.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const CPicture* picture_ = nullptr;
  std::unique_ptr<CPicture> composed_;
  // The composed picture as painted, converted once for the window's several paints.
  QImage shown_;
};
