/*
 * Builds the splash image and paints it in a frameless window kept above the others.
 * LoadSplashPicture fills a global that SplashPicture lends out as a raw pointer, null before
 * loading and after FreeSplashPicture. Create grabs the screen where the window will stand,
 * ComposeSplash blends the picture over that grab, and paintEvent draws the stored result.
 */
#include "app/shell/splash_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/shell/program_resources.h"
#include "engine/pixel_ops.h"
#include "picture/picture_painters.h"
#include "vyx/picture_bitmap.h"

namespace {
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
    // With a 1920-wide screen and a 400-wide splash, left is 960 - 200 = 760 and the right corner
    // 760 + 399 = 1159, since the crop corners are inclusive.
    const int left = screen.GetWidth() / 2 - width / 2;
    const int top = screen.GetHeight() / 2 - height / 2;
    if (CropPicture(composed.get(), left, top, left + width - 1, top + height - 1) == 0 ||
        composed->GetWidth() != width || composed->GetHeight() != height)
      composed = std::make_unique<CPicture>();
  }
  // An empty base, from no capture or a failed crop, is created at the splash's size; null means
  // that this creation failed.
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
  const int width = picture->GetWidth(), height = picture->GetHeight();
  // Only the rectangle the splash will cover is taken from the screen, not the whole screen.
  CPicture behind;
  QScreen* desktop = QGuiApplication::primaryScreen();
  QPoint at;
  if (desktop != nullptr) {
    const QRect area = desktop->geometry();
    at = QPoint(area.left() + area.width() / 2 - width / 2, area.top() + area.height() / 2 - height / 2);
    // The grab takes offsets within the screen, so the screen's own origin is subtracted from the
    // global position.
    const QImage shot = desktop->grabWindow(0, at.x() - area.left(), at.y() - area.top(), width, height).toImage();
    // A scaled display can return a grab of another pixel size; behind then stays empty and the
    // splash is composed without a background.
    if (shot.width() == width && shot.height() == height) BitmapToPicture(&behind, &shot);
  }
  composed_ = ComposeSplash(*picture, behind);
  if (!composed_) return false;
  PictureToBitmap(composed_.get(), &shown_);
  setFixedSize(width, height);
  if (std::unique_ptr<QRegion> region = CreateRegionFromAlpha(picture)) setMask(*region);
  if (desktop != nullptr) move(at);
  return true;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  if (!composed_) return;
  QPainter painter(this);
  painter.drawImage(0, 0, shown_);
}
