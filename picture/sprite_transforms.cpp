// The sprite transforms that use the engine's resampling and rotation.
#include "engine/resample.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"

void CSprite::Resize(int width, int height, bool redraw) {
  if (!children_.empty() || !HasPixels()) return;
  if (width == CPicture::GetWidth() && height == CPicture::GetHeight()) return;
  platform::WaitCursorScope wait;
  RestoreBackground();
  platform::BeginBusy();
  ResizePictureWithAlpha(this, width, height, platform::Ui().MainWindowProgress());
  platform::EndBusy();
  if (!HasAlpha()) CreateAlpha();
  SizeSavePicture();
  if (redraw) Draw(nullptr, 0, 0);
}
