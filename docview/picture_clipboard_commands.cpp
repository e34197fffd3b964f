// The picture document's clipboard commands: Delete, Copy, Cut and Copy as sprite. Pixels travel as a
// picture (no selection) or as a leaf sprite whose alpha is the selection; sprites travel as sprites.
#include <algorithm>
#include <cstring>
#include <vector>

#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "picture/clipboard_transfer.h"
#include "picture/sprite.h"
#include "picture/sprite_clipboard.h"
#include "platform/ui_hooks.h"

namespace {

ColorBgr BackgroundColor() {
  return DialogPorts().backgroundColor ? DialogPorts().backgroundColor() : ColorBgr{0, 0, 0};
}

// The whole picture, or the part of it a selection box covers, as a leaf sprite placed where it lies.
// The alpha is the picture's, cleared where the mask (when given) is not set.
std::unique_ptr<CSprite> LeafSprite(const CPicture& shown, const CPicture& stored, const CSelection* mask,
                                    const PictureRect& box) {
  std::unique_ptr<CPicture> part(shown.CopyRect(box.left, box.top, box.right - 1, box.bottom - 1));
  if (!part) return nullptr;
  auto sprite = std::make_unique<CSprite>(box.left, box.top);
  if (sprite->SetPicture(part.get(), nullptr) != 1) return nullptr;
  const int width = box.right - box.left;
  for (int y = box.top; y < box.bottom; ++y) {
    uint8_t* alpha = sprite->GetAlphaRow(y - box.top);
    if (stored.HasAlpha()) std::memcpy(alpha, stored.GetAlphaRow(y) + box.left, static_cast<size_t>(width));
    if (mask == nullptr) continue;
    const uint8_t* selected = mask->MaskRow(y).data();
    for (int x = 0; x < width; ++x)
      if (selected[box.left + x] == 0) alpha[x] = 0;
  }
  return sprite;
}

}  // namespace

void COrvexKyPictureDoc::CopyCurrentSprites() {
  std::vector<CSprite*> sprites;
  if (IsCompositionMode()) {
    for (int index = 0; index < static_cast<int>(composition_->GetSprites().size()); ++index)
      if (composition_->IsSelected(index)) sprites.push_back(composition_->GetSprite(index));
  } else if (currentSprite_ != nullptr) {
    sprites.push_back(currentSprite_);
  }
  if (sprites.empty()) return;
  const ColorBgr background = BackgroundColor();
  CopySpritesToClipboard(sprites.data(), static_cast<int>(sprites.size()), background.data());
}

void COrvexKyPictureDoc::CopySelectionAsSprite() {
  platform::WaitCursorScope wait;
  const PictureRect box = CommandBox();
  if (box.IsEmpty()) return;
  std::unique_ptr<CSprite> sprite = LeafSprite(display_, picture_, selection_.get(), box);
  if (!sprite) return;
  CSprite* list[] = {sprite.get()};
  const ColorBgr background = BackgroundColor();
  CopySpritesToClipboard(list, 1, background.data());
}

void COrvexKyPictureDoc::DropSelectionAfterCopy() {
  if (selection_ != nullptr) DropSelection();
}

void COrvexKyPictureDoc::OnEditCopy() {
  if (currentSprite_ != nullptr) {
    CopyCurrentSprites();
    return;
  }
  if (IsCompositionMode()) return;
  CommitDisplay();
  if (selection_ != nullptr && selection_->HasMask()) {
    CopySelectionAsSprite();
    DropSelectionAfterCopy();
    return;
  }
  SetClipboardPicture(&display_);
}

void COrvexKyPictureDoc::OnEditCopyAsSprite() {
  if (currentSprite_ != nullptr) {
    CopyCurrentSprites();
    return;
  }
  if (IsCompositionMode()) return;
  CommitDisplay();
  if (selection_ != nullptr && selection_->HasMask()) {
    CopySelectionAsSprite();
    return;
  }
  platform::WaitCursorScope wait;
  const PictureRect whole{0, 0, picture_.GetWidth(), picture_.GetHeight()};
  std::unique_ptr<CSprite> sprite = LeafSprite(display_, picture_, nullptr, whole);
  if (!sprite) return;
  CSprite* list[] = {sprite.get()};
  const ColorBgr background = BackgroundColor();
  CopySpritesToClipboard(list, 1, background.data());
}

void COrvexKyPictureDoc::OnEditDelete() {
  platform::WaitCursorScope wait;
  if (currentSprite_ != nullptr || IsCompositionMode()) {
    RunPictureCommand(kCmdSpriteDelete);
    return;
  }
  if (picture_.GetWidth() == 0) return;
  const ColorBgr colour = DisplayedColor(BackgroundColor(), flags_);
  if (selection_ != nullptr && selection_->HasMask() && !selection_->IsBoxEmpty()) {
    // Switched-off channels are 0 in the displayed colour and in the display copy alike.
    RunPixelCommand([&colour](uint8_t* shown, const uint8_t*, const uint8_t* mask, int left, int right) {
      for (int x = left; x < right; ++x)
        if (mask[x] != 0) std::memcpy(shown + x * 3, colour.data(), 3);
    });
    return;
  }
  SaveUndo(0, 0, picture_.GetWidth(), picture_.GetHeight(), 0);
  for (int y = 0; y < display_.GetHeight(); ++y) {
    uint8_t* row = display_.GetRow(y);
    for (int x = 0; x < display_.GetWidth(); ++x) std::memcpy(row + x * 3, colour.data(), 3);
  }
  CommitDisplay();
  UpdateViews(nullptr, nullptr);
}

void COrvexKyPictureDoc::OnEditCut() {
  if (currentSprite_ != nullptr) {
    CopyCurrentSprites();
  } else if (!IsCompositionMode()) {
    CommitDisplay();
    if (selection_ != nullptr && selection_->HasMask()) CopySelectionAsSprite();
    else SetClipboardPicture(&display_);
  }
  OnEditDelete();
  DropSelectionAfterCopy();
}
