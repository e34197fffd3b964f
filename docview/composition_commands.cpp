// The picture document's composition commands: saving the composition or its composite, grouping,
// flattening and the order of the sprites, and the record a sprite service makes before it changes a
// sprite.
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "docview/document_files.h"
#include "docview/picture_document.h"
#include "picture/picture_memory.h"
#include "picture/sprite.h"

int COrvexKyPictureDoc::OnCompositionSave() {
  if (!IsCompositionMode()) return 0;
  return Save();
}

int COrvexKyPictureDoc::OnCompositionSaveAsPicture() {
  if (!IsCompositionMode()) return Save();
  const int result = SavePictureAs(composition_.get(), true);
  if (result == 1) {
    // The document now stands for the saved picture's file.
    picture_.SetFilePath(composition_->GetFilePath().c_str());
    SetTitle(FileName());
    SetModifiedFlag(false);
  }
  return result;
}

void COrvexKyPictureDoc::AfterOrderChange(void (CComposition::*change)()) {
  if (!IsCompositionMode()) return;
  const CCompositionHistory::CommandScope step(history_);
  history_.BeginOrderChange();
  (composition_.get()->*change)();
  history_.EndOrderChange();
  composition_->RenderAll();
  UpdateViews(nullptr, nullptr);
  SetModifiedFlag(true);
}

void COrvexKyPictureDoc::AfterGrouping(void (CComposition::*change)()) {
  if (!IsCompositionMode()) return;
  const std::vector<uint64_t> order = composition_->GetOrder();
  (composition_.get()->*change)();
  // The history finds sprites by identity; grouping makes and unmakes sprites, so its entries go, unless
  // no sprite was made or unmade. Nothing is allocated once the sprites changed.
  if (!composition_->IsInOrder(order)) history_.Clear();
  MakeCompositionCurrentSpriteCurrent();
  SetModifiedFlag(true);
}

void COrvexKyPictureDoc::GroupSprites() { AfterGrouping(&CComposition::GroupSelected); }
void COrvexKyPictureDoc::UngroupSprites() { AfterGrouping(&CComposition::UngroupSelected); }
void COrvexKyPictureDoc::ExplodeSprites() { AfterGrouping(&CComposition::ExplodeSelected); }
void COrvexKyPictureDoc::BringSpritesToFront() { AfterOrderChange(&CComposition::BringSelectedToFront); }
void COrvexKyPictureDoc::SendSpritesToBack() { AfterOrderChange(&CComposition::SendSelectedToBack); }
void COrvexKyPictureDoc::MoveSpritesBackward() { AfterOrderChange(&CComposition::MoveSelectedBackward); }
void COrvexKyPictureDoc::MoveSpritesForward() { AfterOrderChange(&CComposition::MoveSelectedForward); }

void COrvexKyPictureDoc::FlattenSprites() {
  if (!IsCompositionMode() || !composition_->CanFlatten()) return;
  std::vector<CSprite*> sprites;
  std::vector<int> indices;
  CollectSelected(&sprites, &indices);
  PictureRefusalWatch refusals;
  if (!history_.BeginFlatten(sprites.data(), indices.data(), static_cast<int>(sprites.size()))) {
    ReportRefusedPicture(refusals);
    return;
  }
  CSprite* const current = std::exchange(currentSprite_, nullptr);
  // A flat sprite the memory refuses leaves the sprites as they were: the step begun for it goes.
  const auto giveUp = [&] {
    currentSprite_ = current;
    history_.EndFlatten(nullptr);
  };
  bool flattened = false;
  try {
    flattened = composition_->FlattenSelected();
  } catch (const std::bad_alloc&) {
    giveUp();
    throw;
  }
  if (!flattened) {
    giveUp();
    ReportRefusedPicture(refusals);
    return;
  }
  MakeCompositionCurrentSpriteCurrent();
  SetModifiedFlag(true);
  history_.EndFlatten(composition_->GetCurrentSprite());
}

int COrvexKyPictureDoc::PushSpriteUndo(CSprite* sprite) {
  if (!IsCompositionMode() || sprite == nullptr) return 0;
  const int index = composition_->IndexOf(sprite);
  if (index < 0) return 0;
  PictureRefusalWatch refusals;
  if (!history_.PushSpriteChange(sprite, index)) {
    ReportRefusedPicture(refusals);
    return 2;
  }
  SetModifiedFlag(true);
  return 1;
}
