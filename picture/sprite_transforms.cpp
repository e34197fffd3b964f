// The sprite transforms that resample: resizing and turning by any angle.
#include <algorithm>
#include <cstring>

#include "picture/picture_sampling.h"
#include "picture/progress_report.h"
#include "picture/resample.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"

void CSprite::Resize(int width, int height, bool redraw) {
  platform::WaitCursorScope wait;
  PreparedPicture prepared;
  if (PrepareResize(width, height, prepared)) TakePrepared(prepared, redraw);
}

bool CSprite::PrepareResize(int width, int height, PreparedPicture& prepared) const {
  if (!children_.empty() || !HasPixels()) return true;
  if (width == CPicture::GetWidth() && height == CPicture::GetHeight()) return true;
  bool done = false;
  {
    const platform::BusyScope busy;
    const ProgressOps* progress = platform::Ui().MainWindowProgress();
    done = ResizePictureWithAlphaInto(&prepared.picture, this, width, height, progress) == 1 &&
           (prepared.picture.HasAlpha() || prepared.picture.CreateAlpha());
  }
  prepared.save = std::make_unique<CPicture>();
  return done && (!saveBackground_ || prepared.save->Create(width, height));
}

void CSprite::TakePrepared(PreparedPicture& prepared, bool redraw) {
  if (!prepared.picture.HasPixels()) return;
  RestoreBackground();
  Take(prepared.picture);
  save_ = std::move(prepared.save);
  if (redraw) Draw(nullptr, 0, 0);
}

void CSprite::RotateByAngle(int angle, bool redraw) {
  if (!children_.empty() || !HasPixels()) return;
  if (!HasAlpha() && !CreateAlpha()) return;
  const int w = CPicture::GetWidth(), h = CPicture::GetHeight();
  const int hw = w / 2, hh = h / 2;
  const RotationCoefficients k = AngleCoefficients(angle);
  const float cosine = static_cast<float>(k.cosine), sine = static_cast<float>(k.sine);
  // Size of the turned picture from its four corners, with a pixel of margin on each side.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (int X : {-hw, w - 1 - hw})
    for (int Y : {-hh, h - 1 - hh}) {
      const float px = static_cast<float>(hw) + cosine * static_cast<float>(X) - sine * static_cast<float>(Y);
      const float py = static_cast<float>(hh) + sine * static_cast<float>(X) + cosine * static_cast<float>(Y);
      minX = first ? px : std::min(minX, px);
      maxX = first ? px : std::max(maxX, px);
      minY = first ? py : std::min(minY, py);
      maxY = first ? py : std::max(maxY, py);
      first = false;
    }
  const int left = static_cast<int>(minX) - 1, top = static_cast<int>(minY) - 1;
  const int W = static_cast<int>(maxX) + 2 - left, H = static_cast<int>(maxY) + 2 - top;
  CPicture turned;
  if (!turned.Create(W, H) || !turned.CreateAlpha()) return;
  const int dx = (W - w) / 2, dy = (H - h) / 2;
  const ProgressOps* progress = platform::Ui().MainWindowProgress();
  {
    const platform::BusyScope busy;
    ReportRange(progress, 0, H);
    ReportText(progress, "Processing rotation...");
    for (int y = 0; y < H; ++y) {
      if (y % 10 == 0) ReportStep(progress, y);
      uint8_t* row = turned.GetRow(y);
      uint8_t* alpha = turned.GetAlphaRow(y);
      for (int x = 0; x < W; ++x) {
        const float X = static_cast<float>(x - dx - hw), Y = static_cast<float>(y - dy - hh);
        const float sx = static_cast<float>(hw) + cosine * X - sine * Y;
        const float sy = static_cast<float>(hh) + sine * X + cosine * Y;
        const int fx = std::clamp(static_cast<int>(sx), 0, w - 1), fy = std::clamp(static_cast<int>(sy), 0, h - 1);
        SampleAlphaBilinear(this, sx, sy, 0, alpha + x);
        if (alpha[x] != 0)
          SampleBilinear(this, sx, sy, GetRow(fy) + 3 * fx, row + 3 * x);
        else
          std::memset(row + 3 * x, 0, 3);
      }
    }
  }
  // Its margin goes before it replaces the sprite's picture: the sprite ends as FitToOpaque leaves it. The
  // larger picture lies centred over the old one, so that the turned sprite keeps its centre and a turn by 0
  // or 360 degrees leaves it where it was; a sprite whose turn was refused stays where it was.
  if (!TakeCroppedToOpaque(turned)) return;
  x_ -= dx;
  y_ -= dy;
  if (redraw) Draw(nullptr, 0, 0);
}
