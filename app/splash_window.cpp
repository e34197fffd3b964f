/*
 * Prepares the start-up splash as one flat picture and paints it in a frameless window. The
 * picture is loaded into a file-wide holder, blended over a capture of the screen behind it, and
 * cut to shape by a mask made from its alpha. CSplashWnd::Create has to succeed before there is
 * anything to paint.
 */
#include "app/splash_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/program_resources.h"
#include "engine/pixel_ops.h"
#include "picture/picture_painters.h"
#include "vyx/picture_bitmap.h"

namespace {
// Null until LoadSplashPicture succeeds and again after FreeSplashPicture; pointers from
// SplashPicture end with it.
std::unique_ptr<CPicture> gSplash;
}  // namespace

const CPicture* SplashPicture() { return gSplash.get(); }

void LoadSplashPicture() { gSplash = LoadProgramTga(kSplashResource); }

void FreeSplashPicture() { gSplash.reset(); }

std::unique_ptr<CPicture> ComposeSplash(const CPicture& splash, const CPicture& screen) {
  auto composed = std::make_unique<CPicture>();
  const int width = splash.GetWidth();
  const int height = splash.GetHeight();
  if (screen.GetWidth() > 0) {
    composed->Copy(&screen);
    // With a 1920 wide screen and a 400 wide splash, left is 960 - 200 = 760 and the inclusive
    // right edge is 1159.
    const int left = screen.GetWidth() / 2 - width / 2;
    const int top = screen.GetHeight() / 2 - height / 2;
    // A crop that fails or comes out in another size, as with a screen smaller than the splash, is
    // replaced by an empty picture, which the next step creates at the splash's size.
    if (CropPicture(composed.get(), left, top, left + width - 1, top + height - 1) == 0 ||
        composed->GetWidth() != width || composed->GetHeight() != height)
      composed = std::make_unique<CPicture>();
  }
  if (composed->GetWidth() == 0 && composed->Create(width, height) == 0) return nullptr;
  BlendPictureOver(composed.get(), &splash);
  return composed;
}

CSplashWnd::CSplashWnd() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setCursor(Qt::WaitCursor);
}

bool CSplashWnd::Create(const CPicture* picture) {
  if (picture == nullptr || picture->GetWidth() == 0) return false;
  picture_ = picture;
  CPicture screen;
  // Captured before the window is shown, so the splash does not photograph itself.
  CaptureScreen(&screen);
  composed_ = ComposeSplash(*picture, screen);
  if (!composed_) return false;
  setFixedSize(picture->GetWidth(), picture->GetHeight());
  if (std::unique_ptr<QRegion> region = CreateRegionFromAlpha(picture)) setMask(*region);
  if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
    const QRect area = desktop->geometry();
    // Uses the size fixed above and the same halving as ComposeSplash, which keeps the window over
    // the area that was cropped.
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
  }
  return true;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  if (!composed_) return;
  QPainter painter(this);
  QImage image;
  PictureToBitmap(composed_.get(), &image);
  painter.drawImage(0, 0, image);
}
