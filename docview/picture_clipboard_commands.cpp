// The picture document's Edit menu clipboard commands: Delete, Copy and Cut. Pixels travel as a picture
// (no selection) or as a leaf sprite whose alpha is the selection; sprites travel as sprites.
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "picture/clipboard_transfer.h"
#include "picture/picture_memory.h"
#include "picture/sprite.h"
#include "picture/sprite_clipboard.h"
#include "platform/clipboard.h"
#include "platform/ui_hooks.h"

namespace {

// What the clipboard holds in the formats a cut places: the picture and the sprites.
using KeptClipboard = std::vector<std::pair<platform::ClipboardFormat, std::vector<uint8_t>>>;

KeptClipboard KeepClipboard() {
  KeptClipboard kept;
  for (platform::ClipboardFormat format : {platform::kClipboardDib, RegisterSpriteClipboardFormat()})
    if (std::optional<std::vector<uint8_t>> data = platform::Clipboard().Get(format)) kept.emplace_back(format, std::move(*data));
  return kept;
}

// Puts the kept blocks back, handing them over so that no copy is made: memory is short when it is called.
void RestoreClipboard(KeptClipboard&& kept) {
  platform::ClipboardSession session;
  if (!session.IsOpen()) return;
  platform::Clipboard().Empty();
  for (auto& [format, data] : kept) platform::Clipboard().Take(format, std::move(data));
}

}  // namespace

void COrvexKyPictureDoc::DropSelectionAfterCopy() {
  if (selection_ != nullptr) DropSelection();
}

void COrvexKyPictureDoc::OnEditCopy() {
  if (currentSprite_ != nullptr) {
    OnSpriteCopy();
    return;
  }
  if (IsCompositionMode()) return;
  CommitDisplay();
  if (selection_ != nullptr && selection_->HasMask()) {
    // A copy refused memory keeps the selection.
    PictureRefusalWatch refusals;
    CopySelectionAsSprite();
    if (!refusals.Refused()) DropSelectionAfterCopy();
    return;
  }
  PlaceOnClipboard([this] { SetClipboardPicture(&display_); });
}

void COrvexKyPictureDoc::OnEditDelete() {
  platform::WaitCursorScope wait;
  if (currentSprite_ != nullptr || IsCompositionMode()) {
    DeleteSprite(true);
    return;
  }
  if (picture_.GetWidth() == 0) return;
  const ColorBgr colour = DisplayedColor(DocBackgroundColor(), flags_);
  if (selection_ != nullptr && selection_->HasMask()) {
    // A selection that holds no pixel has nothing to clear.
    if (selection_->IsBoxEmpty()) return;
    // Switched-off channels are 0 in the displayed colour and in the display copy alike.
    RunPixelCommand([&colour](uint8_t* shown, const uint8_t*, const uint8_t* mask, int left, int right) {
      for (int x = left; x < right; ++x)
        if (mask[x] != 0) std::memcpy(shown + x * 3, colour.data(), 3);
    });
    return;
  }
  PictureRefusalWatch refusals;
  if (!SaveStepUndo(0, 0, picture_.GetWidth(), picture_.GetHeight(), 0)) {
    ReportRefusedPicture(refusals);
    return;
  }
  for (int y = 0; y < display_.GetHeight(); ++y) {
    uint8_t* row = display_.GetRow(y);
    for (int x = 0; x < display_.GetWidth(); ++x) std::memcpy(row + x * 3, colour.data(), 3);
  }
  CommitDisplay();
  UpdateViews(nullptr, nullptr);
}

void COrvexKyPictureDoc::OnEditCut() {
  const auto copy = [this] {
    if (currentSprite_ != nullptr) {
      OnSpriteCopy();
    } else if (!IsCompositionMode()) {
      CommitDisplay();
      if (selection_ != nullptr && selection_->HasMask()) CopySelectionAsSprite();
      else SetClipboardPicture(&display_);
    }
  };
  if (CutToClipboard(copy, [this] { OnEditDelete(); })) DropSelectionAfterCopy();
}

bool COrvexKyPictureDoc::CutToClipboard(const std::function<void()>& copy, const std::function<void()>& remove) {
  return PlaceOnClipboard([&] {
    PictureRefusalWatch refusals;
    copy();
    if (!refusals.Refused()) remove();
  });
}

bool COrvexKyPictureDoc::PlaceOnClipboard(const std::function<void()>& place) {
  KeptClipboard kept = KeepClipboard();
  PictureRefusalWatch refusals;
  try {
    place();
  } catch (const std::bad_alloc&) {
    RestoreClipboard(std::move(kept));
    throw;
  }
  if (!refusals.Refused()) return true;
  RestoreClipboard(std::move(kept));
  ReportRefusedPicture(refusals);
  return false;
}
