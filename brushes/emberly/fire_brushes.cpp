/*
 * Paints flames: twenty randomly sized and placed copies of one flame picture are prepared for a
 * brush box, and a dab adds the paint colour through one of them. BuildFireStamps must run before
 * StampFire, which takes the box size and the planes from a single static stamp; until then the
 * size is zero and dabs touch nothing. StrokeFire repeats StampFire along a segment and unites the
 * rectangles. The selection and channel switches come from CurrentBrushMessage, not from
 * arguments. FreeFireStamps drops the stamp and the decoded flames, which a later build loads
 * again.
 */
#include "brushes/emberly/fire_brushes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "brushes/emberly/flame_resources.h"
#include "brushes/frame/brush_dab.h"
#include "brushes/frame/brush_engine.h"
#include "picture/picture.h"
#include "picture/resample.h"

namespace {

constexpr int kPlaneCount = 20;
constexpr uint32_t kFirstBrush = 105;
// Indexed by brush id minus 105. The last two are not in numeric order: 108 uses picture 143 and
// 109 uses 142.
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

// Gives null for an id outside 105 to 109 or when decoding fails; a failed slot stays null, so the
// next call tries again. The cache owns the picture, and the pointer is good until FreeFireStamps.
const CPicture* Flame(uint32_t brushId) {
  if (brushId < kFirstBrush || brushId >= kFirstBrush + 5) return nullptr;
  std::unique_ptr<CPicture>& slot = FlameCache()[brushId - kFirstBrush];
  if (!slot) slot = LoadTgaResource(kFlameIds[brushId - kFirstBrush]);
  return slot.get();
}

// One of the twenty flame stamps of a brush box: the resized flame's bytes (its red channel scaled by the
// opacity) at their place in the box. The rest of the box is empty and is not stored, so a stamp holds no
// more than its flame.
struct FlamePlane {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

struct FireStamp {
  // Matches none of the ids 105 to 109, so the first build is not mistaken for a repeat.
  int kind = -1;
  int width = 0, height = 0, transparency = 0;
  int currentPlane = 0;
  bool drawn = false;  // false: the planes were refused and stay empty
  std::array<FlamePlane, kPlaneCount> planes;
};

FireStamp& Stamp() {
  static FireStamp stamp;
  return stamp;
}

// Resizes the flame into the plane's box; false when the memory for it cannot be had.
bool DrawPlane(FlamePlane* plane, const CPicture& flame, int transparency) {
  // The resize works in place, so it gets a copy and the cached flame keeps its full size for the
  // other planes.
  CPicture copy;
  if (!copy.Copy(&flame) || !ResizePicture(&copy, plane->width, plane->height, &kSilentProgress)) return false;
  try {
    plane->bytes.resize(static_cast<size_t>(plane->width) * plane->height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const double opacity = (100 - transparency) * 0.01;
  for (int r = 0; r < plane->height; ++r) {
    const uint8_t* row = copy.GetRow(r);
    uint8_t* out = plane->bytes.data() + static_cast<size_t>(r) * plane->width;
    // Byte 2 is red, the flame's intensity. The product is truncated: at transparency 80 a red of
    // 200 becomes 40, and a red of 4 becomes 0, which StampFire skips.
    for (int c = 0; c < plane->width; ++c) out[c] = static_cast<uint8_t>(row[3 * c + 2] * opacity);
  }
  return true;
}

}  // namespace

bool BuildFireStamps(int width, int height, int transparency, uint32_t brushId) {
  FireStamp& stamp = Stamp();
  // A repeated request returns the earlier answer, so a refused size is refused again without
  // another attempt.
  if (stamp.kind == static_cast<int>(brushId) && stamp.width == width && stamp.height == height &&
      stamp.transparency == transparency)
    return stamp.drawn;
  const CPicture* flame = Flame(brushId);
  stamp.kind = static_cast<int>(brushId);
  stamp.width = std::max(width, 0);
  stamp.height = std::max(height, 0);
  stamp.transparency = transparency;
  stamp.currentPlane = 0;
  // Sums are 64-bit because twenty planes of a large box exceed 32 bits.
  uint64_t bytes = 0, largest = 0;
  for (FlamePlane& plane : stamp.planes) {
    plane = FlamePlane();
    if (width < 1 || height < 1) continue;
    // The flame keeps the box's proportions and is narrower than the box. For a 40 x 80 box, w =
    // 25 gives h = 50, with left in 0..14 and top in 0..29, so it lies wholly inside.
    const int w = std::rand() % width;
    const int h = static_cast<int>(static_cast<int64_t>(height) * w / width);
    plane.left = width - w > 0 ? std::rand() % (width - w) : 0;
    plane.top = height - h > 0 ? std::rand() % (height - h) : 0;
    // A flame that would shrink to nothing leaves its plane empty.
    if (flame == nullptr || w < 1 || h < 1) continue;
    plane.width = w, plane.height = h;
    bytes += static_cast<uint64_t>(w) * h;
    largest = std::max(largest, static_cast<uint64_t>(w) * h);
  }
  // The planes, and the resized colour copy that the largest is drawn from.
  bool drawn = bytes + 3 * largest <= kMaxFireStampBytes;
  // Drawing waits until the total is known, so an oversized request allocates no planes. An
  // unknown brush has no plane with a width, so it draws nothing and still counts as built.
  for (FlamePlane& plane : stamp.planes)
    if (drawn && plane.width > 0) drawn = DrawPlane(&plane, *flame, transparency);
  // One failed plane empties all twenty, so a stamp is either complete or blank.
  if (!drawn)
    for (FlamePlane& plane : stamp.planes) plane = FlamePlane();
  stamp.drawn = drawn;
  return drawn;
}

void StampFire(CPicture* target, int x, int y, const uint8_t* paintColor, FireRect* touched) {
  FireStamp& stamp = Stamp();
  const int width = stamp.width, height = stamp.height;
  // At width 40 the shift is 0 to 19 columns, and dx makes it go left, right or nowhere.
  const int jx = width >= 2 ? std::rand() % (width / 2) : 0;
  const int dx = std::rand() % 3 - 1;
  const int jy = height >= 2 ? std::rand() % (height / 2) : 0;
  const int dy = std::rand() % 3 - 1;
  stamp.currentPlane = std::rand() % kPlaneCount;
  const FlamePlane& plane = stamp.planes[static_cast<size_t>(stamp.currentPlane)];
  *touched = {};
  if (target == nullptr || width < 1 || height < 1 || !target->HasPixels()) return;
  // The stamp is centred on the jittered point.
  const DabRect dab = PlaceDab(x + jx * dx, y + jy * dy, width, height, target->GetWidth(), target->GetHeight());
  if (dab.Empty()) return;
  *touched = {dab.left, dab.top, dab.right, dab.bottom};
  // The rectangle already holds the whole box here, so callers may get a larger area than the
  // pixels that changed.
  if (plane.bytes.empty()) return;

  const BrushMessage* message = CurrentBrushMessage;
  const ChannelSwitches channels = ChannelSwitches::From(message);
  const CSelection* selection = message != nullptr ? message->selection : nullptr;
  const int paint[3] = {paintColor[2], paintColor[1], paintColor[0]};  // red, green, blue
  // Only the flame's box within the dab can hold non-zero bytes.
  const int boxLeft = dab.maskLeft + plane.left, boxTop = dab.maskTop + plane.top;
  // The loops run over the overlap of cut dab and flame, which keeps the plane index in range.
  // With maskLeft 30, plane.left 5 and plane.width 25 they cover columns 35 to 59 at most.
  const int left = std::max(dab.left, boxLeft), right = std::min(dab.right, boxLeft + plane.width);
  const int top = std::max(dab.top, boxTop), bottom = std::min(dab.bottom, boxTop + plane.height);
  for (int py = top; py < bottom; ++py) {
    const uint8_t* maskRow = plane.bytes.data() + static_cast<size_t>(py - boxTop) * plane.width;
    const SelectionRow selected = SelectionRowOf(selection, py);
    uint8_t* row = target->GetRow(py);
    for (int px = left; px < right; ++px) {
      const int b = maskRow[px - boxLeft];
      if (b == 0 || !selected.Selected(px)) continue;
      uint8_t* pixel = row + 3 * static_cast<size_t>(px);
      const float scale = static_cast<float>(b) * kInverse255;
      const int red = pixel[2] + std::max(static_cast<int>(paint[0] * scale), 1);
      // Takes the red sum before it is cut to 255. With paint red 255, green 0, blue 0 and flame
      // byte 200, a pixel of red 250 and no green or blue sums to red 450, green 195, blue 1.
      const int green = pixel[1] + std::max(static_cast<int>(paint[1] * scale) + std::max(red - 255, 0), 1);
      const int blue = pixel[0] + std::max(static_cast<int>(paint[2] * scale) + std::max(green - 255, 0), 1);
      const uint8_t written[3] = {static_cast<uint8_t>(std::min(blue, 255)), static_cast<uint8_t>(std::min(green, 255)),
                                  static_cast<uint8_t>(std::min(red, 255))};
      // The alpha switch writes the mean to all three channels, whatever the colour switches say:
      // 255, 195 and 1 give 150.
      if (channels.alpha) {
        pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>((written[0] + written[1] + written[2]) / 3);
        continue;
      }
      // Switches act only on the write, after the spill is worked out, so a channel that is off
      // still feeds the next.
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
    // An untouched dab reports 0, 0, 0, 0; uniting that would drag the rectangle to the picture's
    // corner.
    if (dab.left >= dab.right || dab.top >= dab.bottom) return;
    touched->left = std::min(touched->left, dab.left);
    touched->top = std::min(touched->top, dab.top);
    touched->right = std::max(touched->right, dab.right);
    touched->bottom = std::max(touched->bottom, dab.bottom);
  });
}

void FreeFireStamps() {
  Stamp() = FireStamp();
  for (auto& flame : FlameCache()) flame.reset();
}
