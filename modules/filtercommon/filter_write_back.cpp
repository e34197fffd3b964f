/*
 * Picks the picture a filter works on and puts the finished result back through functions the host
 * hands out by service id. A caller asks for the target, filters a separate picture, then writes
 * it back. For a sprite the undo record comes first, then the resize, then the copy, and a refused
 * record stops the rest. The checker and pattern colour helpers share the module's options; the
 * last function turns alpha into a selection mask.
 */
#include "modules/filtercommon/filter_write_back.h"

#include <cstring>
#include <vector>

#include "include/host_service.h"
#include "modframe/module_frame.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "picture/sprite.h"
#include "vyx/color_well.h"

namespace {

template <typename Proc>
Proc ServiceFunction(HostCall* call, uint32_t id) {
  if (call == nullptr || call->services == nullptr) return nullptr;
  return reinterpret_cast<Proc>(call->services(id, 0));
}

// Copies the result's rows, and its alpha plane where the target has one, into a target of its size.
int CopyResult(CPicture* target, const CPicture* result) {
  const int width = result->GetWidth();
  const int height = result->GetHeight();
  // The size is checked before any byte is written, so a target the host failed to resize is left
  // alone.
  if (!target->HasPixels() || target->GetWidth() != width || target->GetHeight() != height) return 0;
  for (int y = 0; y < height; ++y) std::memcpy(target->GetRow(y), result->GetRow(y), 3 * static_cast<size_t>(width));
  // A target with alpha becomes fully opaque when the result has none; a target without alpha
  // drops the result's plane.
  if (target->HasAlpha()) {
    const size_t count = static_cast<size_t>(width) * height;
    if (result->HasAlpha())
      std::memcpy(target->GetAlphaPlane(), result->GetAlphaPlane(), count);
    else
      std::memset(target->GetAlphaPlane(), 255, count);
  }
  return 1;
}

}  // namespace

CSprite* CurrentSprite(HostCall* call) {
  if (call == nullptr || call->services == nullptr) return nullptr;
  return reinterpret_cast<CSprite*>(call->services(kServiceActiveSprite, 0));
}

CPicture* GetFilterTarget(HostCall* call, int* isSprite, int force) {
  if (isSprite != nullptr) *isSprite = 0;
  if (call == nullptr || call->services == nullptr) return nullptr;
  CSprite* sprite = CurrentSprite(call);
  // A sprite with children is passed over for the active picture unless forced.
  if (sprite != nullptr && (force != 0 || sprite->GetChildCount() == 0)) {
    if (isSprite != nullptr) *isSprite = 1;
    return sprite;
  }
  return reinterpret_cast<CPicture*>(call->services(kServiceActivePicture, 0));
}

int WriteResultToPicture(CPicture* target, const CPicture* result, HostCall* call) {
  auto resize = ServiceFunction<ServiceResizePictureProc>(call, kServiceResizePicture);
  if (resize == nullptr || target == nullptr || result == nullptr || !result->HasPixels()) return 0;
  if (resize(target, result->GetWidth(), result->GetHeight(), 2, 0) != 1) return 0;
  return CopyResult(target, result);
}

bool PushSpriteUndo(CSprite* sprite, HostCall* call) {
  auto undo = ServiceFunction<ServicePushSpriteUndoProc>(call, kServicePushSpriteUndo);
  // Only a negative answer refuses: 1 and 0 both let the write go on, as does a host without the
  // service.
  return undo == nullptr || undo(sprite) >= 0;
}

int WriteResultToSprite(CSprite* sprite, const CPicture* result, HostCall* call) {
  auto resize = ServiceFunction<ServiceResizeSpriteProc>(call, kServiceResizeSprite);
  if (resize == nullptr || sprite == nullptr || result == nullptr || !result->HasPixels()) return 0;
  // The record has to come before the resize, which changes the sprite it preserves.
  if (!PushSpriteUndo(sprite, call)) return 0;
  resize(sprite, result->GetWidth(), result->GetHeight(), 2);
  // The service answers 1 even when it could not size the sprite: the copy checks the size itself.
  return CopyResult(sprite, result);
}

void FillPreviewChecker(CPicture* picture, const CVyxColor* first, const CVyxColor* second) {
  if (picture == nullptr) return;
  FillCheckerPattern(picture, first, second, ModuleOptions());
}

void ShowPatternColors(CVyxColor* first, CVyxColor* second) {
  const OptionsRecord& options = ModuleOptions();
  const uint8_t* colours[2] = {options.PatternColor0.data(), options.PatternColor1.data()};
  CVyxColor* wells[2] = {first, second};
  // The stored colours are blue first: {10, 20, 30} becomes SetRGB(30, 20, 10).
  for (int i = 0; i < 2; ++i)
    if (wells[i] != nullptr) wells[i]->SetRGB(colours[i][2], colours[i][1], colours[i][0]);
}

int SelectionFromAlpha(CSelection* selection, const CPicture* picture, int threshold) {
  if (selection == nullptr || picture == nullptr || !picture->HasAlpha()) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
  const uint8_t* alpha = picture->GetAlphaPlane();
  // The comparison is strict: with threshold 0, alpha 1 is selected and alpha 0 is not; with 255
  // nothing is.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = alpha[i] > threshold ? 1 : 0;
  selection->AdoptMask(width, height, std::move(mask));
  return 1;
}
