#include "brushes/emberly/fire_brushes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "brushes/emberly/flame_resources.h"
#include "brushes/frame/brush_dab.h"
#include "brushes/frame/brush_engine.h"
#include "picture/picture.h"
#include "picture/resample.h"

namespace {

constexpr int kPlaneCount = 20;
constexpr uint32_t kFirstBrush = 105;
constexpr int kFlameIds[5] = {138, 140, 141, 143, 142};
constexpr float kInverse255 = 0.003921569f;

// The library's internal resizes report to no one.
void NoRange(int, int) {}
int NoStep(int) { return 1; }
void NoText(const char*, const char*) {}
const ProgressOps kSilentProgress = {NoRange, NoStep, NoText};

std::array<std::unique_ptr<CPicture>, 5>& FlameCache() {
  static std::array<std::unique_ptr<CPicture>, 5> cache;
  return cache;
}

const CPicture* Flame(uint32_t brushId) {
  if (brushId < kFirstBrush || brushId >= kFirstBrush + 5) return nullptr;
  std::unique_ptr<CPicture>& slot = FlameCache()[brushId - kFirstBrush];
  if (!slot) slot = LoadTgaResource(kFlameIds[brushId - kFirstBrush]);
  return slot.get();
}

// Draws one flame plane: the flame resized to w x h at (ox, oy), its red channel scaled by the opacity.
void DrawPlane(uint8_t* plane, int width, int height, const CPicture& flame, int w, int h, int ox, int oy,
               int transparency) {
  CPicture copy;
  if (!copy.Copy(&flame) || !ResizePicture(&copy, w, h, &kSilentProgress)) return;
  const double opacity = (100 - transparency) * 0.01;
  for (int r = 0; r < copy.GetHeight(); ++r) {
    const int py = oy + r;
    if (py < 0 || py >= height) continue;
    const uint8_t* row = copy.GetRow(r);
    for (int c = 0; c < copy.GetWidth(); ++c) {
      const int px = ox + c;
      if (px >= 0 && px < width)
        plane[static_cast<size_t>(py) * width + px] = static_cast<uint8_t>(row[3 * c + 2] * opacity);
    }
  }
}

}  // namespace

void BuildFireStamps(int width, int height, int transparency, uint32_t brushId) {
  BrushMask& mask = BrushEngine().mask;
  if (mask.kind == static_cast<int>(brushId) && mask.Width() == width && mask.Height() == height &&
      mask.transparency == transparency && mask.PlaneCount() == kPlaneCount)
    return;
  const CPicture* flame = Flame(brushId);
  mask.kind = static_cast<int>(brushId);
  mask.transparency = transparency;
  mask.currentPlane = 0;
  if (!mask.Alloc(width, height, kPlaneCount)) return;
  for (int i = 0; i < kPlaneCount; ++i) {
    uint8_t* plane = mask.Plane(i);
    const int w = width > 0 ? std::rand() % width : 0;
    const int h = static_cast<int>(static_cast<int64_t>(height) * w / width);
    const int ox = width - w > 0 ? std::rand() % (width - w) : 0;
    const int oy = height - h > 0 ? std::rand() % (height - h) : 0;
    std::fill(plane, plane + static_cast<size_t>(width) * height, 0);
    // A flame that would shrink to nothing leaves its plane empty.
    if (flame != nullptr && w >= 1 && h >= 1) DrawPlane(plane, width, height, *flame, w, h, ox, oy, transparency);
  }
}

void StampFire(CPicture* target, int x, int y, const uint8_t* paintColor, FireRect* touched) {
  BrushMask& mask = BrushEngine().mask;
  const int width = mask.Width(), height = mask.Height();
  const int jx = width >= 2 ? std::rand() % (width / 2) : 0;
  const int dx = std::rand() % 3 - 1;
  const int jy = height >= 2 ? std::rand() % (height / 2) : 0;
  const int dy = std::rand() % 3 - 1;
  mask.currentPlane = std::rand() % kPlaneCount;
  const uint8_t* plane = mask.CurrentPlane();
  *touched = {};
  if (target == nullptr || plane == nullptr || !target->HasPixels()) return;
  // The stamp is centred on the jittered point.
  const DabRect dab = PlaceDab(x + jx * dx, y + jy * dy, width, height, target->GetWidth(), target->GetHeight());
  if (dab.Empty()) return;
  *touched = {dab.left, dab.top, dab.right, dab.bottom};

  const BrushMessage* message = CurrentBrushMessage;
  const ChannelSwitches channels = ChannelSwitches::From(message);
  const CSelection* selection = message != nullptr ? message->selection : nullptr;
  const int paint[3] = {paintColor[2], paintColor[1], paintColor[0]};  // red, green, blue
  for (int py = dab.top; py < dab.bottom; ++py) {
    const uint8_t* maskRow = plane + static_cast<size_t>(py - dab.maskTop) * width;
    const SelectionRow selected = SelectionRowOf(selection, py);
    uint8_t* row = target->GetRow(py);
    for (int px = dab.left; px < dab.right; ++px) {
      const int b = maskRow[px - dab.maskLeft];
      if (b == 0 || !selected.Selected(px)) continue;
      uint8_t* pixel = row + 3 * static_cast<size_t>(px);
      const float scale = static_cast<float>(b) * kInverse255;
      const int red = pixel[2] + std::max(static_cast<int>(paint[0] * scale), 1);
      const int green = pixel[1] + std::max(static_cast<int>(paint[1] * scale) + std::max(red - 255, 0), 1);
      const int blue = pixel[0] + std::max(static_cast<int>(paint[2] * scale) + std::max(green - 255, 0), 1);
      const uint8_t written[3] = {static_cast<uint8_t>(std::min(blue, 255)), static_cast<uint8_t>(std::min(green, 255)),
                                  static_cast<uint8_t>(std::min(red, 255))};
      if (channels.alpha) {
        pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>((written[0] + written[1] + written[2]) / 3);
        continue;
      }
      if (channels.red) pixel[2] = written[2];
      if (channels.green) pixel[1] = written[1];
      if (channels.blue) pixel[0] = written[0];
    }
  }
}

void StrokeFire(CPicture* target, int x1, int y1, int x2, int y2, const uint8_t* paintColor, FireRect* touched) {
  *touched = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  WalkDabs(x1, y1, x2, y2, [&](int x, int y) {
    FireRect dab;
    StampFire(target, x, y, paintColor, &dab);
    if (dab.left >= dab.right || dab.top >= dab.bottom) return;
    touched->left = std::min(touched->left, dab.left);
    touched->top = std::min(touched->top, dab.top);
    touched->right = std::max(touched->right, dab.right);
    touched->bottom = std::max(touched->bottom, dab.bottom);
  });
}

void FreeFireStamps() {
  BrushEngine().mask.Free();
  BrushEngine().mask.kind = BrushMask::kNone;
  for (auto& flame : FlameCache()) flame.reset();
}
