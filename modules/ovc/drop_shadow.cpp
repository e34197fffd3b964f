// Drop Shadow: the sprite's shape in the shadow colour, blurred, made partly transparent, moved in the
// light's direction and composed under the sprite.
#include <cmath>
#include <memory>

#include "engine/pixel_ops.h"
#include "modules/ovc/ovc_filters.h"
#include "picture/picture_painters.h"
#include "picture/sprite.h"

namespace {

constexpr float kShadowRadians = 0.017452778f;  // 3.1415 / 180 in single precision

// The unit offset of the shadow for an angle; the quarter turns are exact, and the remainder keeps the
// angle's sign, so -90 goes through the sine like any other angle.
void ShadowDirection(int angle, float* ux, float* uy) {
  switch (angle % 360) {
    case 0: *ux = 1, *uy = 0; return;
    case 90: *ux = 0, *uy = -1; return;
    case 180: *ux = -1, *uy = 0; return;
    case 270: *ux = 0, *uy = 1; return;
    default:
      *ux = std::cos(static_cast<float>(angle) * kShadowRadians);
      *uy = -std::sin(static_cast<float>(angle) * kShadowRadians);
  }
}

}  // namespace

OvcResult DropShadowPicture(const CSprite* sprite, const DropShadowSettings& settings, CPicture* result,
                            const ProgressOps* progress) {
  if (sprite == nullptr || result == nullptr || !sprite->HasPixels()) return OvcResult::kNoMemory;
  // The shape in the shadow colour, blurred and made partly transparent.
  CPicture shape;
  if (!shape.Copy(sprite) || !shape.CreateAlpha()) return OvcResult::kNoMemory;
  FillPictureSolidRect(&shape, 0, 0, shape.GetWidth(), shape.GetHeight(), settings.color);
  CPicture blurred;
  const OvcResult blur = BlurPicture(&shape, &blurred, settings.shadow, settings.shadow, progress);
  if (blur != OvcResult::kDone) return blur;
  ScaleAlpha(&blurred, settings.transparency, progress);

  auto shadow = std::make_unique<CSprite>(0, 0);
  auto copy = std::make_unique<CSprite>(0, 0);
  if (!shadow->SetPicture(&blurred, &blurred) || !copy->CopyFrom(sprite)) return OvcResult::kNoMemory;
  copy->MoveTo(0, 0, false);
  float ux = 0, uy = 0;
  ShadowDirection(settings.angle, &ux, &uy);
  const float dx = ux * static_cast<float>(settings.distance);
  const float dy = uy * static_cast<float>(settings.distance);
  shadow->MoveTo(copy->GetWidth() / 2 + static_cast<int>(dx) - shadow->GetWidth() / 2,
                 copy->GetHeight() / 2 + static_cast<int>(dy) - shadow->GetHeight() / 2, false);

  // The group draws the shadow first, then the sprite; flattening renders them into one new leaf and
  // deletes the group with its children.
  auto group = std::make_unique<CSprite>(0, 0);
  group->AddChild(shadow.release(), false);
  group->AddChild(copy.release(), false);
  const SpriteRect box = group->GetBounds();
  if (box.right - box.left >= kMaxPictureSide || box.bottom - box.top >= kMaxPictureSide) return OvcResult::kTooLarge;
  CSprite* flat = FlattenSpriteGroup(group.get());
  if (flat == nullptr) return OvcResult::kNoMemory;
  group.release();
  const std::unique_ptr<CSprite> leaf(flat);
  return result->Copy(leaf.get()) ? OvcResult::kDone : OvcResult::kNoMemory;
}
