// The picture document's sprite commands: paste, the floating sprite of a picture and the sprites of a
// composition (delete, merge, copy, cut, edit, save, load and insert), clicks on sprites, and the
// transforms and alignment of the composition tools.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "docview/sprite_command_ids.h"
#include "picture/clipboard_transfer.h"
#include "picture/options.h"
#include "picture/picture_memory.h"
#include "picture/picture_painters.h"
#include "picture/sprite.h"
#include "picture/sprite_clipboard.h"
#include "platform/ui_hooks.h"

namespace {

// Fits a pasted sprite's pixels to what the picture shows: grey in the alpha view, switched-off
// channels 0 otherwise.
void FitSpriteToChannels(CSprite* sprite, const ChannelFlags& flags) {
  const bool alphaView = flags.alpha != 0;
  const uint8_t keep[3] = {static_cast<uint8_t>(flags.blue ? 0xff : 0), static_cast<uint8_t>(flags.green ? 0xff : 0),
                           static_cast<uint8_t>(flags.red ? 0xff : 0)};
  const int width = sprite->CPicture::GetWidth();
  for (int y = 0; y < sprite->CPicture::GetHeight(); ++y) {
    uint8_t* pixel = sprite->GetRow(y);
    for (int x = 0; x < width; ++x, pixel += 3) {
      if (alphaView) {
        pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>((pixel[0] + pixel[1] + pixel[2]) / 3);
      } else {
        pixel[0] &= keep[0];
        pixel[1] &= keep[1];
        pixel[2] &= keep[2];
      }
    }
  }
}

bool HasOpaquePixel(const CSprite& sprite) {
  if (!sprite.HasAlpha()) return true;
  const size_t count = static_cast<size_t>(sprite.CPicture::GetWidth()) * sprite.CPicture::GetHeight();
  const uint8_t* alpha = sprite.GetAlphaPlane();
  return std::any_of(alpha, alpha + count, [](uint8_t value) { return value != 0; });
}

}  // namespace

void COrvexKyPictureDoc::MakeCompositionCurrentSpriteCurrent() {
  SetCurrentSprite(composition_->GetCurrentSprite(), true, true);
  DocRefreshToolWindows();
}

CPictureDocumentView* COrvexKyPictureDoc::TargetPictureView() {
  CPictureDocumentView* target = nullptr;
  ForEachView([this, &target](CPictureDocumentView* view) {
    if (target == nullptr || view == activeView_) target = view;
  });
  return target;
}

void COrvexKyPictureDoc::RedrawFloatingSprite() {
  if (currentSprite_ != nullptr && !IsCompositionMode()) currentSprite_->Draw(nullptr, 0, 0);
}

void COrvexKyPictureDoc::CollectSelected(std::vector<CSprite*>* sprites, std::vector<int>* indices) const {
  for (int i = 0; i < composition_->GetSpriteCount(false); ++i) {
    if (!composition_->IsSelected(i)) continue;
    sprites->push_back(composition_->GetSprite(i));
    if (indices != nullptr) indices->push_back(i);
  }
}

void COrvexKyPictureDoc::OnPaste() {
  PictureRefusalWatch refusals;
  std::vector<std::unique_ptr<CSprite>> sprites = PasteSpritesFromClipboard();
  // Sprites read only in part for want of memory are not pasted.
  if (refusals.Refused()) {
    ReportRefusedPicture(refusals);
    return;
  }
  if (!sprites.empty()) {
    PasteSprites(std::move(sprites));
    return;
  }
  std::unique_ptr<CPicture> picture(GetClipboardPicture(false));
  auto sprite = std::make_unique<CSprite>(0, 0);
  if (!picture || sprite->SetPicture(picture.get(), nullptr) != 1) {
    if (refusals.Refused()) ReportRefusedPicture(refusals);
    return;
  }
  PasteSprite(sprite.release());
}

int COrvexKyPictureDoc::PasteSprites(std::vector<std::unique_ptr<CSprite>> sprites) {
  // Each floating sprite takes the place of the one before: in picture mode only the last one stays.
  if (!IsCompositionMode() && sprites.size() > 1) sprites.erase(sprites.begin(), sprites.end() - 1);
  // The composition has room for them all before the first goes in: the memory refusing it inserts none.
  if (IsCompositionMode()) composition_->ReserveSprites(sprites.size());
  int pasted = 0;
  for (auto& sprite : sprites) {
    if (!PasteSprite(sprite.release())) break;
    ++pasted;
  }
  return pasted;
}

bool COrvexKyPictureDoc::PasteSprite(CSprite* given) {
  // The sprite is freed by a refusal until the document holds it: floating, or in the composition.
  std::unique_ptr<CSprite> sprite(given);
  if (sprite == nullptr) return false;
  if (!IsCompositionMode()) {
    if (sprite->GetChildCount() > 0) {
      PictureRefusalWatch refusals;
      CSprite* flat = FlattenSpriteGroup(sprite.get());
      if (flat == nullptr) {
        ReportRefusedPicture(refusals);
        return false;
      }
      sprite.release();  // the group went with its flattening
      sprite.reset(flat);
    }
    if (flags_.alpha || !flags_.AllColours()) FitSpriteToChannels(sprite.get(), flags_);
    // A floating sprite keeps what lies under it; without the memory for that it is not pasted, and the
    // sprite floating before stays.
    PictureRefusalWatch refusals;
    if (!sprite->SetSaveBackground(true)) {
      ReportRefusedPicture(refusals);
      return false;
    }
    SetCurrentSprite(sprite.release(), false, false);
  }
  CPictureDocumentView* view = TargetPictureView();
  const PictureRect origin = view != nullptr ? view->ScrollOrigin() : PictureRect{};
  CSprite* pasted = IsCompositionMode() ? sprite.get() : currentSprite_;
  pasted->MoveTo(origin.left, origin.top, false);
  if (view != nullptr && AppliedOptions().EnableSpriteAnim != 0)
    view->AnimateSprite({origin.left, origin.top, origin.left + pasted->GetWidth(), origin.top + pasted->GetHeight()}, true);
  if (IsCompositionMode()) {
    // The composition has the room for the sprite before it takes it: made current only once it lies there.
    composition_->AddSprite(pasted, true);
    sprite.release();
    SetCurrentSprite(pasted, false, false);
    SetModifiedFlag(true);
  } else {
    pasted->SetOwner(&display_);
    pasted->SetMask(selection_.get(), false);
    pasted->Draw(nullptr, 0, 0);
  }
  DocRefreshToolWindows();
  const SpriteRect box = pasted->GetBounds();
  band_ = {box.left, box.top, box.right, box.bottom};
  UpdateViews(nullptr, nullptr);
  return true;
}

void COrvexKyPictureDoc::DeleteSprite(bool history) {
  if (IsCompositionMode()) {
    if (history) {
      const CCompositionHistory::CommandScope step(history_);
      std::vector<CSprite*> sprites;
      std::vector<int> indices;
      CollectSelected(&sprites, &indices);
      PictureRefusalWatch refusals;
      if (!sprites.empty() && !history_.PushDeletedSprites(sprites.data(), indices.data(), static_cast<int>(sprites.size()))) {
        ReportRefusedPicture(refusals);
        return;
      }
      currentSprite_ = nullptr;
      composition_->RemoveSelected(true);
      history_.CommitStep();
      MakeCompositionCurrentSpriteCurrent();
      SetModifiedFlag(true);
      return;
    }
    currentSprite_ = nullptr;
  } else {
    if (currentSprite_ == nullptr) return;
    currentSprite_->RestoreBackground();
    CPictureDocumentView* view = TargetPictureView();
    if (view != nullptr && AppliedOptions().EnableSpriteAnim != 0) view->AnimateSprite(band_, false);
    delete currentSprite_;
    currentSprite_ = nullptr;
  }
  band_ = {};
  DocRefreshToolWindows();
  UpdateViews(nullptr, nullptr);
}

void COrvexKyPictureDoc::OnMerge() {
  if (IsCompositionMode() || currentSprite_ == nullptr) return;
  const SpriteRect box = currentSprite_->GetBounds();
  PictureRefusalWatch refusals;
  // A sprite wholly off the picture takes no snapshot and goes all the same: only a refused one stays.
  if (!SaveStepUndo(box.left, box.top, box.right, box.bottom, 0) && refusals.Refused()) {
    ReportRefusedPicture(refusals);
    return;
  }
  // The sprite goes without restoring what lay under it: its pixels stay in the display copy, and the
  // commit takes them into the picture through the channel switches.
  delete currentSprite_;
  currentSprite_ = nullptr;
  band_ = {};
  CommitDisplay();
  OnChangedViewList();
  DocRefreshToolWindows();
}

void COrvexKyPictureDoc::OnSpriteCopy() {
  if (currentSprite_ == nullptr) return;
  std::vector<CSprite*> sprites;
  if (IsCompositionMode()) CollectSelected(&sprites, nullptr);
  else sprites.push_back(currentSprite_);
  if (sprites.empty()) return;
  const std::array<uint8_t, 3> background = DocBackgroundColor();
  PlaceOnClipboard([&] { CopySpritesToClipboard(sprites.data(), static_cast<int>(sprites.size()), background.data()); });
}

void COrvexKyPictureDoc::OnSpriteCut() {
  if (currentSprite_ == nullptr) return;
  CutToClipboard([this] { OnSpriteCopy(); }, [this] { DeleteSprite(true); });
}

void COrvexKyPictureDoc::CopySelectionAsSprite() {
  // A rectangle's stored box ends one past its last column and row: the selected pixels give the box.
  const PictureRect box = SelectedExtent();
  if (box.IsEmpty()) return;
  platform::WaitCursorScope wait;
  CommitDisplay();
  // A copy the memory refuses leaves the clipboard as it was, said once.
  PictureRefusalWatch refusals;
  std::unique_ptr<CPicture> part(display_.CopyRect(box.left, box.top, box.right - 1, box.bottom - 1));
  CSprite sprite(0, 0);
  if (!part || sprite.SetPicture(part.get(), nullptr) != 1) {
    if (refusals.Refused()) ReportRefusedPicture(refusals);
    return;
  }
  for (int y = box.top; y < box.bottom; ++y) {
    const uint8_t* mask = selection_->MaskRow(y).data();
    const uint8_t* stored = picture_.HasAlpha() ? picture_.GetAlphaRow(y) : nullptr;
    uint8_t* alpha = sprite.GetAlphaRow(y - box.top);
    for (int x = box.left; x < box.right; ++x)
      alpha[x - box.left] = mask[x] != 0 ? (stored != nullptr ? stored[x] : 255) : 0;
  }
  CSprite* one = &sprite;
  const std::array<uint8_t, 3> background = DocBackgroundColor();
  PlaceOnClipboard([&] { CopySpritesToClipboard(&one, 1, background.data()); });
}

void COrvexKyPictureDoc::OnCopyAsSprite() {
  if (currentSprite_ != nullptr) {
    OnSpriteCopy();
    return;
  }
  if (!SelectedExtent().IsEmpty()) {
    CopySelectionAsSprite();
    return;
  }
  if (IsCompositionMode() || picture_.GetWidth() == 0) return;
  platform::WaitCursorScope wait;
  CommitDisplay();
  PictureRefusalWatch refusals;
  CSprite sprite(0, 0);
  if (sprite.SetPicture(&display_, &picture_) != 1) {
    if (refusals.Refused()) ReportRefusedPicture(refusals);
    return;
  }
  CSprite* one = &sprite;
  const std::array<uint8_t, 3> background = DocBackgroundColor();
  PlaceOnClipboard([&] { CopySpritesToClipboard(&one, 1, background.data()); });
}

void COrvexKyPictureDoc::OnSpriteEdit() {
  if (currentSprite_ == nullptr) return;
  // The new document's picture the memory refuses is said once, and no document is made.
  PictureRefusalWatch refusals;
  CPicture picture;
  if (IsCompositionMode()) {
    std::vector<CSprite*> sprites;
    CollectSelected(&sprites, nullptr);
    if (sprites.empty()) return;
    CSprite joined(0, 0);
    if (RenderSpritesInto(&joined, sprites.data(), static_cast<int>(sprites.size())) != 1 || picture.Copy(&joined) != 1) {
      if (refusals.Refused()) ReportRefusedPicture(refusals);
      return;
    }
  } else if (picture.Copy(currentSprite_) != 1) {
    if (refusals.Refused()) ReportRefusedPicture(refusals);
    return;
  }
  picture.SetFilePath("");
  CreatePictureDocument(std::move(picture));
}

int COrvexKyPictureDoc::OnSpriteSave() {
  if (currentSprite_ != nullptr) return SaveSpriteAs(currentSprite_, true);
  if (IsCompositionMode() || picture_.GetWidth() == 0) return 0;
  CommitDisplay();
  PictureRefusalWatch refusals;
  CSprite sprite(0, 0);
  if (sprite.SetPicture(&picture_, &picture_) != 1) {
    if (refusals.Refused()) ReportRefusedPicture(refusals);
    return 0;
  }
  return SaveSpriteAs(&sprite, true);
}

int COrvexKyPictureDoc::OnSpriteSaveAsPicture() {
  std::vector<CSprite*> sprites;
  if (IsCompositionMode()) CollectSelected(&sprites, nullptr);
  else if (currentSprite_ != nullptr) sprites.push_back(currentSprite_);
  if (sprites.empty()) return 0;
  const std::array<uint8_t, 3> background = DocBackgroundColor();
  PictureRefusalWatch refusals;
  std::unique_ptr<CPicture> picture(
      RenderSpritesToPicture(sprites.data(), static_cast<int>(sprites.size()), background.data()));
  if (!picture) {
    if (refusals.Refused()) ReportRefusedPicture(refusals);
    return 0;
  }
  return SavePictureAs(picture.get(), true);
}

void COrvexKyPictureDoc::OnSpriteLoad() { LoadSpritesWithDialog(false, true, nullptr); }

void COrvexKyPictureDoc::OnInsertSprite() {
  std::vector<std::unique_ptr<CSprite>> sprites;
  if (LoadSpritesWithDialog(true, true, &sprites) != 1) return;
  if (PasteSprites(std::move(sprites)) > 0) SetModifiedFlag(true);
}

void COrvexKyPictureDoc::OnInsert() {
  const int result = LoadFilesForInsert(IsCompositionMode());
  InsertLists lists = std::move(FileLayer().insert);
  FileLayer().insert = InsertLists{};
  if (result == 0 || result == -1) return;
  // Every picture becomes a sprite before any is inserted: one the memory refuses is said once, and
  // nothing is inserted.
  std::vector<std::unique_ptr<CSprite>> sprites;
  PictureRefusalWatch refusals;
  for (auto& picture : lists.pictures) {
    auto sprite = std::make_unique<CSprite>(0, 0);
    if (sprite->SetPicture(picture.get(), picture->HasAlpha() ? picture.get() : nullptr) != 1) {
      ReportRefusedPicture(refusals);
      return;
    }
    sprites.push_back(std::move(sprite));
  }
  for (auto& sprite : lists.sprites) sprites.push_back(std::move(sprite));
  for (auto& composition : lists.compositions) {
    // The composition gives its top-level sprites up, bottom first, so they keep their order.
    while (composition->GetSpriteCount(false) > 0) {
      sprites.emplace_back(composition->GetSprite(0));
      composition->RemoveAt(0, false, false);
    }
  }
  if (PasteSprites(std::move(sprites)) > 0) SetModifiedFlag(true);
}

void COrvexKyPictureDoc::ClickSprite(int keys, int x, int y) {
  if (!IsCompositionMode()) return;
  const int hit = composition_->HitTest(x, y);
  if (hit < 0) {
    composition_->DeselectAll();
    SetCurrentSprite(nullptr, false, true);
    DocRefreshToolWindows();
    return;
  }
  const bool modifier = (keys & (kKeyShift | kKeyControl)) != 0;
  auto showSelection = [this] {
    SpriteRect bounds;
    if (composition_->GetSelectionBounds(&bounds)) band_ = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    UpdateViews(nullptr, nullptr);
    DocRefreshToolWindows();
  };
  if (!modifier) {
    if (composition_->IsSelected(hit)) {
      showSelection();
      return;
    }
    composition_->DeselectAll();
    composition_->SetCurrent(hit, true);
  } else if (composition_->GetSelectedCount() > 0) {
    if (composition_->IsSelected(hit)) composition_->Deselect(hit);
    else composition_->SetCurrent(hit, false);
    if (composition_->GetSelectedCount() > 0) {
      SetCurrentSprite(composition_->GetCurrentSprite(), false, false);
      showSelection();
      return;
    }
  } else {
    composition_->SetCurrent(hit, true);
  }
  DocRefreshToolWindows();
  SetCurrentSprite(composition_->GetCurrentSprite(), true, true);
}

void COrvexKyPictureDoc::SelectNextSprite() {
  if (!IsCompositionMode() || composition_->GetSpriteCount(false) < 2) return;
  const int current = composition_->GetCurrent();
  const int next = current + 1 >= composition_->GetSpriteCount(false) ? 0 : current + 1;
  if (current >= 0) composition_->Deselect(current);
  composition_->SetCurrent(next, false);
  SetCurrentSprite(composition_->GetCurrentSprite(), true, true);
}

void COrvexKyPictureDoc::TransformSprite(int type, int a, int b) {
  CSprite* sprite = currentSprite_;
  if (sprite == nullptr || type < 0 || type > 6) return;
  // Trimming a wholly transparent sprite has nothing to keep: nothing happens.
  if (type == 0 && !HasOpaquePixel(*sprite)) return;
  const SpriteRect before = sprite->GetBounds();
  const CCompositionHistory::CommandScope step(history_);
  PictureRefusalWatch refusals;
  if (IsCompositionMode() && !history_.PushSpriteChange(sprite, composition_->IndexOf(sprite))) {
    ReportRefusedPicture(refusals);
    return;
  }
  if (!IsCompositionMode()) sprite->RestoreBackground();
  switch (type) {
    case 0: sprite->FitToOpaque(false); break;
    case 1: sprite->RotateLeft(false); break;
    case 2: sprite->RotateRight(false); break;
    case 3: sprite->RotateByAngle(a, false); break;
    case 4: sprite->Resize(std::clamp(a, 1, kMaxPictureSide), std::clamp(b, 1, kMaxPictureSide), false); break;
    case 5: FlipPictureHorizontal(sprite); break;
    case 6: FlipPictureVertical(sprite); break;
  }
  // A transform refused for want of memory leaves the sprite as it was, and says so.
  const bool refused = refusals.Refused().has_value();
  if (refused) ReportRefusedPicture(refusals);
  if (IsCompositionMode()) {
    // A transform that leaves the sprite as it was (a mirror of a symmetric sprite, a turn by 0 degrees)
    // leaves no step to undo.
    history_.CommitStep();
    composition_->RenderRect(before);
    composition_->RenderRect(sprite->GetBounds());
  } else {
    sprite->Draw(nullptr, 0, 0);
    UpdateViews(nullptr, nullptr);
  }
  SetCurrentSprite(sprite, true, true);
  if (!refused) SetModifiedFlag(true);
  DocRefreshToolWindows();
}

void COrvexKyPictureDoc::AlignSprite(bool toPicture, int position) {
  if (currentSprite_ == nullptr || position < 0 || position > 8) return;
  if (IsCompositionMode()) {
    composition_->AlignSelected(position, toPicture, true);
    SetModifiedFlag(true);
  } else {
    currentSprite_->AlignInOwner(position, true);
  }
  const SpriteRect box = currentSprite_->GetBounds();
  band_ = {box.left, box.top, box.right, box.bottom};
  UpdateViews(nullptr, nullptr);
}
