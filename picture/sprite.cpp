/*
 * Draws pictures with per-pixel alpha over an owner picture and can put back what they covered. A
 * sprite is either a leaf with pixels of its own or a group that owns child sprites, and the
 * drawing methods walk down a group to its leaves. When a leaf saves its background, drawing into
 * the owner first copies the covered pixels to save_, so they have to be restored before the
 * sprite moves or changes size. Operations that change the size build the new picture completely
 * and then hand it to ReplacePicture. The free functions at the end combine several sprites into
 * one sprite or picture.
 */
#include "picture/sprite.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "picture/picture_painters.h"
#include "picture/selection.h"
#include "picture/progress_report.h"
#include "platform/row_bands.h"
#include "platform/ui_hooks.h"

namespace {

// Atomic, so sprites constructed on different threads still get different serials.
std::atomic<uint64_t> g_nextSpriteSerial{1};

// The part of a w x h block placed at (x, y) that lies inside [0, limitW) x [0, limitH).
struct Clip {
  int left, top, right, bottom;  // destination coordinates, right and bottom exclusive
  bool Empty() const { return left >= right || top >= bottom; }
};

// A block 10 wide at x = -3 in a picture 5 wide gives left 0 and right 5. Callers subtract the
// placement again to find the source column, here 0 - (-3) = 3.
Clip ClipPlacement(int x, int y, int w, int h, int limitW, int limitH) {
  Clip c{std::max(x, 0), std::max(y, 0), std::min(x + w, limitW), std::min(y + h, limitH)};
  return c;
}

// Longest run of partly transparent pixels blended in one go.
constexpr int kBlendChunk = 256;

// The division is by 256, so a = 255 does not quite reach s: 255 over 0 gives 254. Callers
// therefore copy opaque pixels instead of blending them. With s = 200, d = 100 and a = 128 the
// result is 150.
inline uint8_t BlendChannel(int s, int d, int a) {
  return static_cast<uint8_t>(std::min(255, ((s - d) * a + d * 256) >> 8));
}

// Blends bytes by their own weights (1..254). ((s - d) * w + d * 256) >> 8 equals (s * w + d * (256 - w)) >> 8,
// whose terms are never negative and stay below 65536, so 16 bytes at a time go through 16-bit lanes.
void BlendBytes(uint8_t* d, const uint8_t* s, const uint8_t* w, int count) {
  typedef uint8_t Bytes16 __attribute__((vector_size(16)));
  typedef uint16_t Words16 __attribute__((vector_size(32)));
  int b = 0;
  for (; b + 16 <= count; b += 16) {
    Bytes16 dv, sv, wv;
    // The copies allow rows that start at any address, which loading through a vector pointer
    // would not.
    std::memcpy(&dv, d + b, 16);
    std::memcpy(&sv, s + b, 16);
    std::memcpy(&wv, w + b, 16);
    const Words16 dw = __builtin_convertvector(dv, Words16), sw = __builtin_convertvector(sv, Words16);
    const Words16 ww = __builtin_convertvector(wv, Words16);
    // The largest sum is 255 * 256 = 65280, so the 16-bit lanes cannot overflow.
    const Words16 blended = (sw * ww + dw * (256 - ww)) >> 8;
    const Bytes16 result = __builtin_convertvector(blended, Bytes16);
    std::memcpy(d + b, &result, 16);
  }
  // The last bytes, fewer than 16, use the scalar formula, which gives the same values as the
  // lanes.
  for (; b < count; ++b) d[b] = BlendChannel(s[b], d[b], w[b]);
}

}  // namespace

// count is in pixels of three bytes, and a null alpha means that all of them are opaque. Source
// and destination must not overlap, since whole runs are copied with memcpy.
void BlendSpriteSpan(uint8_t* destination, const uint8_t* source, const uint8_t* alpha, int count) {
  if (alpha == nullptr) {
    std::memcpy(destination, source, 3u * static_cast<size_t>(count));
    return;
  }
  // Runs of transparent pixels are skipped and runs of opaque ones copied whole; only the rest is blended.
  int i = 0;
  while (i < count) {
    const int start = i;
    const uint8_t a = alpha[i];
    if (a == 0) {
      while (i < count && alpha[i] == 0) ++i;
      continue;
    }
    if (a == 255) {
      while (i < count && alpha[i] == 255) ++i;
      std::memcpy(destination + 3 * start, source + 3 * start, 3u * static_cast<size_t>(i - start));
      continue;
    }
    while (i < count && alpha[i] != 0 && alpha[i] != 255 && i - start < kBlendChunk) ++i;
    // Each pixel's weight is repeated for its three bytes so that the blend runs byte by byte.
    uint8_t weights[3 * kBlendChunk];
    // The run above ends at kBlendChunk pixels, so the weights fit their buffer. A stretch of 600
    // partly transparent pixels is blended as 256, 256 and 88.
    const int bytes = 3 * (i - start);
    for (int k = 0; k < i - start; ++k) weights[3 * k] = weights[3 * k + 1] = weights[3 * k + 2] = alpha[start + k];
    uint8_t* d = destination + 3 * start;
    const uint8_t* s = source + 3 * start;
    BlendBytes(d, s, weights, bytes);
  }
}

CSprite::CSprite(int x, int y)
    : previousX_(x), previousY_(y), x_(x), y_(y), save_(std::make_unique<CPicture>()),
      serial_(g_nextSpriteSerial.fetch_add(1)) {}

// A group owns its children. A child that must outlive it has to be taken out with ReleaseChildren
// first.
CSprite::~CSprite() {
  for (CSprite* child : children_) delete child;
}

// Returns true when there is nothing to size, so false means only that memory for the saved pixels
// could not be made. The qualified CPicture::GetWidth asks for the sprite's own pixels, because
// CSprite::GetWidth measures the bounds.
bool CSprite::SizeSavePicture() {
  if (!save_) save_ = std::make_unique<CPicture>();
  if (!saveBackground_ || !HasPixels()) return true;
  return save_->Create(CPicture::GetWidth(), CPicture::GetHeight()) == 1;
}

// At an unchanged size the colour pixels stay and only the alpha plane is made anew. For another
// size the blank picture is finished before it replaces the old one, so a failure there leaves the
// sprite as it was.
int CSprite::Create(int width, int height) {
  if (HasPixels() && width == CPicture::GetWidth() && height == CPicture::GetHeight()) {
    FreeAlpha();
    return CreateAlpha() && SizeSavePicture() ? 1 : 0;
  }
  CPicture blank;
  if (!blank.Create(width, height) || !blank.CreateAlpha()) return 0;
  return ReplacePicture(blank) ? 1 : 0;
}

int CSprite::SetPicture(const CPicture* picture, const CPicture* alphaSource) {
  if (picture == nullptr) return 0;
  if (picture != this && !Copy(picture)) return 0;
  // The sizes are compared after Copy, so the alpha source has to match the new picture and not
  // the one the sprite had before. A source that does not match is ignored and a new alpha plane
  // is made.
  if (alphaSource != nullptr && alphaSource->HasAlpha() && alphaSource->GetWidth() == CPicture::GetWidth() &&
      alphaSource->GetHeight() == CPicture::GetHeight()) {
    if (alphaSource != this) {
      if (!CreateAlpha()) return 0;
      std::memcpy(GetAlphaPlane(), alphaSource->GetAlphaPlane(),
                  static_cast<size_t>(CPicture::GetWidth()) * CPicture::GetHeight());
    }
  } else {
    FreeAlpha();
    if (HasPixels() && !CreateAlpha()) return 0;
  }
  return SizeSavePicture() ? 1 : 0;
}

int CSprite::CopyFrom(const CSprite* source) {
  // Copying a sprite onto itself succeeds without work, and a null source gives 0.
  if (source == nullptr || source == this) return source != nullptr;
  if (source->HasPixels()) {
    if (!SetPicture(source, source)) return 0;
  } else {
    Clear();
  }
  SpriteRect box = source->GetBounds();
  previousX_ = x_ = box.left;
  previousY_ = y_ = box.top;
  owner_ = source->owner_;
  saveBackground_ = source->saveBackground_;
  for (CSprite* child : children_) delete child;
  children_.clear();
  for (const CSprite* sourceChild : source->children_) {
    // The unique_ptr frees the copy if its own CopyFrom fails. AddChild takes it over only once it
    // is complete.
    auto copy = std::make_unique<CSprite>(0, 0);
    if (!copy->CopyFrom(sourceChild)) return 0;
    copy->SetOwner(owner_);
    copy->SetSaveBackground(saveBackground_);
    AddChild(copy.release(), false);
  }
  if (!children_.empty()) {
    previousX_ = x_ = box.left;
    previousY_ = y_ = box.top;
  }
  return 1;
}

// Owner, mask and serial stay with their sprites; pixels, position, saved background and children
// change places.
void CSprite::ExchangeContents(CSprite& other) noexcept {
  Swap(other);
  std::swap(previousX_, other.previousX_);
  std::swap(previousY_, other.previousY_);
  std::swap(x_, other.x_);
  std::swap(y_, other.y_);
  std::swap(save_, other.save_);
  std::swap(children_, other.children_);
  std::swap(saveBackground_, other.saveBackground_);
}

// Right and bottom are exclusive. A group has the united box of its children, whatever pixels it
// holds itself.
SpriteRect CSprite::GetBounds() const {
  if (children_.empty()) return {x_, y_, x_ + CPicture::GetWidth(), y_ + CPicture::GetHeight()};
  return GetSpritesBounds(children_.data(), static_cast<int>(children_.size()));
}

int CSprite::GetWidth() const {
  SpriteRect box = GetBounds();
  return box.right - box.left;
}

int CSprite::GetHeight() const {
  SpriteRect box = GetBounds();
  return box.bottom - box.top;
}

// A sprite without children counts as one leaf even when it has no pixels.
int CSprite::CountLeaves() const {
  if (children_.empty()) return 1;
  int total = 0;
  for (const CSprite* child : children_) total += child->CountLeaves();
  return total;
}

// The caller now owns the returned sprites and must delete them. The sprite itself is left without
// children and acts as a leaf from here on.
std::vector<CSprite*> CSprite::ReleaseChildren() {
  std::vector<CSprite*> released;
  released.swap(children_);
  return released;
}

int CSprite::GetAlphaAt(int x, int y) const {
  if (!children_.empty()) {
    int sum = 0;
    // Overlapping children add up and stop at 255, so alphas 100 and 200 give 255.
    for (const CSprite* child : children_) sum = std::min(255, sum + child->GetAlphaAt(x, y));
    return sum;
  }
  if (!HasAlpha()) return 255;
  int column = x - x_, row = y - y_;
  if (column < 0 || row < 0 || column >= CPicture::GetWidth() || row >= CPicture::GetHeight()) return 0;
  return GetAlphaRow(row)[column];
}

void CSprite::SetOwner(CPicture* owner) {
  owner_ = owner;
  for (CSprite* child : children_) child->SetOwner(owner);
}

bool CSprite::SetSaveBackground(bool on) {
  bool sized = true;
  // The call stands before && so that each child is still set after an earlier one has failed.
  for (CSprite* child : children_) sized = child->SetSaveBackground(on) && sized;
  if (!children_.empty()) return sized;
  saveBackground_ = on;
  if (on) return SizeSavePicture();
  if (save_) save_->Clear();
  return true;
}

// The pointer is kept, not a copy, so the mask must live as long as it is set here. With redraw
// the background comes back first; otherwise pixels drawn under the old mask would remain where
// the new one excludes them.
void CSprite::SetMask(const CSelection* mask, bool redraw) {
  mask_ = mask;
  if (redraw) {
    RestoreBackground();
    Draw(nullptr, 0, 0);
  }
}

void CSprite::RestoreBackground() {
  if (saveBackground_ && owner_ && save_ && save_->HasPixels())
    CopyPictureBlock(owner_, x_, y_, save_->GetWidth(), save_->GetHeight(), save_.get(), 0, 0);
}

void CSprite::MoveTo(int x, int y, bool redraw) {
  if (x == x_ && y == y_) return;
  int dx = x - x_, dy = y - y_;
  previousX_ = x_;
  previousY_ = y_;
  x_ = x;
  y_ = y;
  // Children move by the same distance without drawing, so a group keeps its arrangement and is
  // drawn once at the end.
  for (CSprite* child : children_) child->MoveTo(child->x_ + dx, child->y_ + dy, false);
  if (!redraw) return;
  // The old place is restored before Draw saves the new one. In the other order, where the two
  // overlap, the saved background would contain the sprite's own pixels.
  if (children_.empty() && saveBackground_ && owner_ && save_ && save_->HasPixels())
    CopyPictureBlock(owner_, previousX_, previousY_, save_->GetWidth(), save_->GetHeight(), save_.get(), 0, 0);
  Draw(nullptr, 0, 0);
}

// The group takes ownership and deletes the child in its destructor, so a child may be added once
// and to one group only. The first child replaces the group's corner and later ones can only pull
// it up or left: children at (10, 5) and (4, 9) give (4, 5).
void CSprite::AddChild(CSprite* child, bool redraw) {
  if (child == nullptr || child == this) return;
  SpriteRect box = child->GetBounds();
  if (children_.empty()) {
    x_ = box.left;
    y_ = box.top;
  } else {
    x_ = std::min(x_, box.left);
    y_ = std::min(y_, box.top);
  }
  children_.push_back(child);
  saveBackground_ = false;
  save_.reset();
  if (redraw) Draw(nullptr, 0, 0);
}

// An edge mode changes one axis and leaves the other where it is; an unknown mode moves nothing.
// For the lower edge, b.top + (bottom - b.bottom) equals bottom - h.
void CSprite::AlignInRect(int left, int top, int right, int bottom, int mode, bool redraw) {
  SpriteRect b = GetBounds();
  int w = b.right - b.left, h = b.bottom - b.top;
  int nx = b.left, ny = b.top;
  switch (mode) {
    case kAlignUpperLeft: nx = left; ny = top; break;
    case kAlignTop: ny = top; break;
    case kAlignUpperRight: nx = right - w; ny = top; break;
    case kAlignLeft: nx = left; break;
    case kAlignCenter:
      // Both halves are rounded down on their own: a sprite 11 wide in 0..100 goes to 50 - 5 = 45.
      nx = left + (right - left) / 2 - w / 2;
      ny = top + (bottom - top) / 2 - h / 2;
      break;
    case kAlignRight: nx = right - w; break;
    case kAlignLowerLeft: nx = left; ny = b.top + (bottom - b.bottom); break;
    case kAlignBottom: ny = b.top + (bottom - b.bottom); break;
    case kAlignLowerRight: nx = right - w; ny = b.top + (bottom - b.bottom); break;
    default: break;
  }
  MoveTo(nx, ny, redraw);
}

void CSprite::AlignInOwner(int mode, bool redraw) {
  if (owner_ == nullptr) return;
  AlignInRect(0, 0, owner_->GetWidth(), owner_->GetHeight(), mode, redraw);
}

// Without a target the sprite goes into its owner at its own position, and a leaf then also uses
// its mask and saved background. With a target it goes to (x, y) and uses neither.
void CSprite::Draw(CPicture* target, int x, int y) {
  CPicture* destination = target ? target : owner_;
  if (destination == nullptr || !destination->HasPixels()) return;
  if (!children_.empty()) {
    for (CSprite* child : children_) {
      SpriteRect c = child->GetBounds();
      // The child's offset from the group corner is kept: a child at (14, 12) in a group at (10,
      // 10), drawn to (0, 0), lands at (4, 2).
      if (target)
        child->Draw(destination, x + c.left - x_, y + c.top - y_);
      else
        child->Draw(destination, c.left, c.top);
    }
    return;
  }
  if (target)
    DrawLeaf(destination, x, y, false);
  else
    DrawLeaf(destination, x_, y_, true);
}

void CSprite::DrawLeaf(CPicture* destination, int x, int y, bool intoOwner) {
  if (!HasPixels()) return;
  const int w = CPicture::GetWidth(), h = CPicture::GetHeight();
  Clip c = ClipPlacement(x, y, w, h, destination->GetWidth(), destination->GetHeight());
  if (c.Empty()) return;
  // A saved picture of another size is not used, because rows and columns below are addressed as
  // in the sprite.
  const bool saving = intoOwner && saveBackground_ && save_ && save_->GetWidth() == w && save_->GetHeight() == h;
  const bool masked = intoOwner && mask_ != nullptr;
  const int count = c.right - c.left;
  const uint8_t* alphaPlane = GetAlphaPlane();
  for (int row = c.top; row < c.bottom; ++row) {
    // r and c0 are the sprite's row and first column; when the sprite hangs over the left or top
    // edge they start above 0.
    const int r = row - y, c0 = c.left - x;
    uint8_t* d = destination->GetRow(row) + 3 * c.left;
    const uint8_t* s = GetRow(r) + 3 * c0;
    const uint8_t* a = alphaPlane ? alphaPlane + static_cast<size_t>(r) * w + c0 : nullptr;
    // Must come before the blend, which overwrites these pixels in the destination. The whole
    // visible row is saved, including pixels that the mask then leaves alone.
    if (saving) std::memcpy(save_->GetRow(r) + 3 * c0, d, 3u * static_cast<size_t>(count));
    if (!masked) {
      BlendSpriteSpan(d, s, a, count);
      continue;
    }
    // Masked: only pixels whose mask byte is set; rows and columns beyond the mask are unselected.
    std::span<const uint8_t> m = mask_->MaskRow(row);
    for (int i = 0; i < count; ++i) {
      // The mask is addressed in the owner's coordinates, so it stays in place when the sprite
      // moves.
      const size_t column = static_cast<size_t>(c.left + i);
      if (column >= m.size() || m[column] == 0) continue;
      BlendSpriteSpan(d + 3 * i, s + 3 * i, a ? a + i : nullptr, 1);
    }
  }
}

// Repaints the part of the sprite inside a rectangle of the owner, right and bottom exclusive. It
// neither saves the background nor looks at the mask.
void CSprite::DrawClipped(int left, int top, int right, int bottom) {
  if (!children_.empty()) {
    for (CSprite* child : children_) child->DrawClipped(left, top, right, bottom);
    return;
  }
  if (owner_ == nullptr || !owner_->HasPixels() || !HasPixels()) return;
  const int w = CPicture::GetWidth(), h = CPicture::GetHeight();
  int x0 = std::max({left, x_, 0});
  // std::min over a list needs one type throughout, hence the casts to int.
  int x1 = std::min({x_ + w, static_cast<int>(owner_->GetWidth()), right});
  int y0 = std::max({top, y_, 0});
  int y1 = std::min({y_ + h, static_cast<int>(owner_->GetHeight()), bottom});
  if (x0 >= x1 || y0 >= y1) return;
  const uint8_t* alphaPlane = GetAlphaPlane();
  for (int row = y0; row < y1; ++row) {
    const int r = row - y_;
    const uint8_t* a = alphaPlane ? alphaPlane + static_cast<size_t>(r) * w + (x0 - x_) : nullptr;
    BlendSpriteSpan(owner_->GetRow(row) + 3 * x0, GetRow(r) + 3 * (x0 - x_), a, x1 - x0);
  }
}

void CSprite::DrawIntoSprite(CSprite* target, int x, int y, int top, int bottom) {
  if (target == nullptr || !target->HasPixels()) return;
  if (!children_.empty()) {
    for (CSprite* child : children_) {
      SpriteRect c = child->GetBounds();
      child->DrawIntoSprite(target, x + c.left - x_, y + c.top - y_, top, bottom);
    }
    return;
  }
  if (!HasPixels()) return;
  const int w = CPicture::GetWidth(), h = CPicture::GetHeight();
  Clip c = ClipPlacement(x, y, w, h, target->CPicture::GetWidth(), target->CPicture::GetHeight());
  // The rows are also limited to the caller's band, so bands drawn at the same time never write to
  // the same row.
  c.top = std::max(c.top, top);
  c.bottom = std::min(c.bottom, bottom);
  if (c.Empty()) return;
  const float f = 1.0f / 255.0f;
  for (int row = c.top; row < c.bottom; ++row) {
    const int r = row - y;
    uint8_t* d = target->GetRow(row) + 3 * c.left;
    const uint8_t* s = GetRow(r) + 3 * (c.left - x);
    if (!HasAlpha()) {
      std::memcpy(d, s, 3u * static_cast<size_t>(c.right - c.left));
      continue;
    }
    const uint8_t* a = GetAlphaRow(r) + (c.left - x);
    uint8_t* targetAlpha = target->HasAlpha() ? target->GetAlphaRow(row) + c.left : nullptr;
    for (int i = 0; i < c.right - c.left; ++i, d += 3, s += 3) {
      const int t = a[i];
      const int wAlpha = targetAlpha ? targetAlpha[i] : -1;
      if (t == 255) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      } else if (t != 0) {
        // Over an opaque target pixel the weight is t itself, a plain blend. Where the target
        // alpha is no higher than t it becomes 255, so a soft edge over a still empty pixel keeps
        // its colour instead of being darkened by the black underneath.
        const int v = std::clamp(t - wAlpha + 255, 0, 255);
        d[0] = BlendChannel(s[0], d[0], v);
        d[1] = BlendChannel(s[1], d[1], v);
        d[2] = BlendChannel(s[2], d[2], v);
      }
      if (targetAlpha) {
        // The new sprite covers its share of what was still transparent: 100 over 100 gives 100 +
        // 100 * 155 / 255, cut to 160.
        float combined = static_cast<float>(wAlpha) + static_cast<float>(t) * (static_cast<float>(255 - wAlpha) * f);
        targetAlpha[i] = static_cast<uint8_t>(std::min(255, static_cast<int>(combined)));
      }
    }
  }
}

// Fills the sprite's shape with one colour, using the alpha as the weight. A sprite without alpha
// gives a full rectangle.
void CSprite::DrawSilhouette(CPicture* target, int x, int y, const uint8_t* bgr) {
  if (target == nullptr || !target->HasPixels() || bgr == nullptr) return;
  if (!children_.empty()) {
    for (CSprite* child : children_) {
      SpriteRect c = child->GetBounds();
      child->DrawSilhouette(target, x + c.left - x_, y + c.top - y_, bgr);
    }
    return;
  }
  if (!HasPixels()) return;
  const int w = CPicture::GetWidth(), h = CPicture::GetHeight();
  Clip c = ClipPlacement(x, y, w, h, target->GetWidth(), target->GetHeight());
  if (c.Empty()) return;
  for (int row = c.top; row < c.bottom; ++row) {
    const int r = row - y;
    uint8_t* d = target->GetRow(row) + 3 * c.left;
    const uint8_t* a = HasAlpha() ? GetAlphaRow(r) + (c.left - x) : nullptr;
    for (int i = 0; i < c.right - c.left; ++i, d += 3) {
      const int alpha = a ? a[i] : 255;
      if (alpha == 0) continue;
      for (int k = 0; k < 3; ++k) d[k] = alpha == 255 ? bgr[k] : BlendChannel(bgr[k], d[k], alpha);
    }
  }
}

void CSprite::QuarterTurn(bool clockwise, bool redraw) {
  if (!children_.empty() || !HasPixels()) return;
  // The old pixels go back now, because ReplacePicture exchanges save_ for a picture of the turned
  // size that holds none of them.
  RestoreBackground();
  const int w = CPicture::GetWidth(), h = CPicture::GetHeight();
  CPicture turned;
  if (!turned.Create(h, w) || !turned.CreateAlpha()) return;
  for (int ny = 0; ny < w; ++ny) {
    uint8_t* d = turned.GetRow(ny);
    uint8_t* da = turned.GetAlphaRow(ny);
    for (int nx = 0; nx < h; ++nx) {
      // Clockwise: new (x', y') = old (y', h - 1 - x'); counter-clockwise: old (w - 1 - y', x').
      const int ox = clockwise ? ny : w - 1 - ny;
      const int oy = clockwise ? h - 1 - nx : nx;
      std::memcpy(d + 3 * nx, GetRow(oy) + 3 * ox, 3);
      da[nx] = HasAlpha() ? GetAlphaRow(oy)[ox] : 255;
    }
  }
  if (ReplacePicture(turned)) {
    // The turn keeps the centre: a 6 x 2 sprite becomes 2 x 6 and moves 2 to the right and 2 up.
    x_ += w / 2 - h / 2;
    y_ += h / 2 - w / 2;
  }
  if (redraw) Draw(nullptr, 0, 0);
}

void CSprite::RotateLeft(bool redraw) { QuarterTurn(false, redraw); }

void CSprite::RotateRight(bool redraw) { QuarterTurn(true, redraw); }

void CSprite::FitToOpaque(bool redraw) {
  if (!children_.empty() || !HasPixels()) return;
  // Restoring comes before the crop, since the crop replaces save_.
  if (redraw && saveBackground_) RestoreBackground();
  TakeCroppedToOpaque(*this);
  if (redraw) Draw(nullptr, 0, 0);
}

// On false neither the sprite nor made has been changed. On success the saved background holds
// nothing of the owner until the next drawing.
bool CSprite::ReplacePicture(CPicture& made) {
  // The picture that keeps the owner's pixels under the sprite is made at the new size first; drawing the
  // sprite fills it.
  auto save = std::make_unique<CPicture>();
  if (saveBackground_ && !save->Create(made.GetWidth(), made.GetHeight())) return false;
  Take(made);
  save_ = std::move(save);
  return true;
}

bool CSprite::TakeCroppedToOpaque(CPicture& made) {
  const int w = made.GetWidth(), h = made.GetHeight();
  // The bounds are inclusive and start inside out, so the first visible pixel sets all four. If
  // none is found, right stays -1 and the test below recognises it.
  int left = w, top = h, right = -1, bottom = -1;
  if (made.HasAlpha()) {
    for (int row = 0; row < h; ++row) {
      const uint8_t* a = made.GetAlphaRow(row);
      for (int column = 0; column < w; ++column) {
        if (a[column] == 0) continue;
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
    }
  } else {
    left = top = 0;
    right = w - 1;
    bottom = h - 1;
  }
  // A wholly transparent picture has nothing to crop to and is kept whole.
  if (right < left || bottom < top || (left == 0 && top == 0 && right == w - 1 && bottom == h - 1))
    return &made == this || ReplacePicture(made);
  const int nw = right - left + 1, nh = bottom - top + 1;
  CPicture cropped;
  if (!cropped.Create(nw, nh) || !cropped.CreateAlpha()) return false;
  for (int row = 0; row < nh; ++row) {
    std::memcpy(cropped.GetRow(row), made.GetRow(top + row) + 3 * left, 3u * nw);
    if (made.HasAlpha()) std::memcpy(cropped.GetAlphaRow(row), made.GetAlphaRow(top + row) + left, nw);
  }
  if (!ReplacePicture(cropped)) return false;
  x_ += (w - nw) / 2;
  y_ += (h - nh) / 2;
  return true;
}

SpriteRect GetSpritesBounds(CSprite* const* sprites, int count) {
  if (sprites == nullptr || count < 1) return {};
  // The union starts from the first box, so no default rectangle at the origin can widen it.
  SpriteRect box = sprites[0]->GetBounds();
  for (int i = 1; i < count; ++i) box = UniteBounds(box, sprites[i]->GetBounds());
  return box;
}

int RenderSpritesInto(CSprite* target, CSprite* const* sprites, int count, const ProgressOps* progress) {
  if (target == nullptr || sprites == nullptr || count < 1) return 0;
  SpriteRect u = GetSpritesBounds(sprites, count);
  if (!target->CPicture::Create(u.right - u.left, u.bottom - u.top)) return 0;
  target->FreeAlpha();
  if (!target->CreateAlpha(0)) return 0;
  // Setting the flag to its present value looks idle, but it brings the saved background of a leaf
  // to the new size.
  target->SetSaveBackground(target->SavesBackground());
  // Rows are independent: each band is cleared to black and gets every sprite in order, on every processor.
  const int width = target->CPicture::GetWidth(), height = target->CPicture::GetHeight();
  const auto drawBand = [&](int top, int bottom) {
    for (int row = top; row < bottom; ++row) std::memset(target->GetRow(row), 0, 3u * static_cast<size_t>(width));
    for (int i = 0; i < count; ++i) {
      // Offsets are taken from the united corner, so the leftmost sprite starts in column 0 and
      // the topmost in row 0.
      SpriteRect b = sprites[i]->GetBounds();
      sprites[i]->DrawIntoSprite(target, b.left - u.left, b.top - u.top, top, bottom);
    }
  };
  constexpr int kBandRows = 64;
  ReportRange(progress, 0, height);
  // 0 is also the result when RunRowBands reports that it did not finish.
  return platform::RunRowBands(height, kBandRows, static_cast<size_t>(width), drawBand, ProgressStepper(progress)) ? 1 : 0;
}

// The background is filled with the three bytes of bgr and the sprites are drawn over it in order,
// so later ones lie on top. The caller owns the picture.
CPicture* RenderSpritesToPicture(CSprite* const* sprites, int count, const uint8_t* bgr) {
  if (sprites == nullptr || count < 1 || bgr == nullptr) return nullptr;
  SpriteRect u = GetSpritesBounds(sprites, count);
  auto picture = std::make_unique<CPicture>();
  if (!picture->Create(u.right - u.left, u.bottom - u.top)) return nullptr;
  for (int row = 0; row < picture->GetHeight(); ++row) {
    uint8_t* d = picture->GetRow(row);
    for (int column = 0; column < picture->GetWidth(); ++column) std::memcpy(d + 3 * column, bgr, 3);
  }
  for (int i = 0; i < count; ++i) {
    SpriteRect b = sprites[i]->GetBounds();
    sprites[i]->Draw(picture.get(), b.left - u.left, b.top - u.top);
  }
  return picture.release();
}

// On success the group is deleted and the caller owns the new leaf instead. A null or childless
// sprite comes back as it is. If rendering fails the result is null and the group still exists, so
// the caller must keep its pointer until the result is known.
CSprite* FlattenSpriteGroup(CSprite* sprite) {
  if (sprite == nullptr || sprite->GetChildCount() == 0) return sprite;
  auto leaf = std::make_unique<CSprite>(0, 0);
  const std::vector<CSprite*>& children = sprite->GetChildren();
  if (!RenderSpritesInto(leaf.get(), children.data(), static_cast<int>(children.size()))) return nullptr;
  // Only now, because rendering read the children that this deletes.
  delete sprite;
  return leaf.release();
}
