#include "picture/composition_history.h"

#include <algorithm>

#include "picture/composition.h"
#include "picture/options.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"

CCompositionHistory::CCompositionHistory() : CCompositionHistory(AppliedOptions().UndoLevel) {}

CCompositionHistory::CCompositionHistory(int slotCount) : slots_(static_cast<size_t>(std::max(slotCount, 0))) {}

CCompositionHistory::~CCompositionHistory() = default;

void CCompositionHistory::Clear() {
  for (auto& slot : slots_) slot.reset();
  position_ = 0;
}

HistoryEntry* CCompositionHistory::TakeFreshSlot(int kind) {
  const int count = GetSlotCount();
  if (count == 0) return nullptr;
  if (position_ == count) {
    std::move(slots_.begin() + 1, slots_.end(), slots_.begin());
    slots_.back().reset();
    position_ = count - 1;
  } else {
    for (int i = position_; i < count; ++i) slots_[i].reset();
  }
  slots_[position_] = std::make_unique<HistoryEntry>();
  slots_[position_]->kind = kind;
  return slots_[position_].get();
}

void CCompositionHistory::StoreCopies(HistoryEntry* entry, CSprite* const* sprites, const int* indices, int count) {
  for (int i = 0; i < count; ++i) {
    auto copy = std::make_unique<CSprite>(0, 0);
    copy->CopyFrom(sprites[i]);
    entry->sprites.push_back(std::move(copy));
    entry->indices.push_back(indices[i]);
    entry->serials.push_back(sprites[i]->GetSerial());
  }
}

void CCompositionHistory::PushSpriteChange(const CSprite* sprite, int index) {
  if (sprite == nullptr) return;
  HistoryEntry* entry = TakeFreshSlot(kHistorySpriteChanged);
  if (entry == nullptr) return;
  CSprite* one = const_cast<CSprite*>(sprite);
  StoreCopies(entry, &one, &index, 1);
  ++position_;
}

void CCompositionHistory::PushDeletedSprites(CSprite* const* sprites, const int* indices, int count) {
  HistoryEntry* entry = TakeFreshSlot(kHistorySpritesDeleted);
  if (entry == nullptr) return;
  StoreCopies(entry, sprites, indices, count);
  ++position_;
}

void CCompositionHistory::BeginFlatten(CSprite* const* sprites, const int* indices, int count) {
  HistoryEntry* entry = TakeFreshSlot(kHistoryFlatten);
  if (entry != nullptr) StoreCopies(entry, sprites, indices, count);
}

void CCompositionHistory::EndFlatten(const CSprite* flattened) {
  if (position_ >= GetSlotCount() || !slots_[position_] || slots_[position_]->kind != kHistoryFlatten) return;
  if (flattened == nullptr) {
    slots_[position_].reset();
    return;
  }
  slots_[position_]->resultSerial = flattened->GetSerial();
  ++position_;
}

void CCompositionHistory::BeginOrderChange() {
  if (composition_ == nullptr) return;
  HistoryEntry* entry = TakeFreshSlot(kHistoryOrderChanged);
  if (entry != nullptr) entry->orderBefore = composition_->GetOrder();
}

void CCompositionHistory::EndOrderChange() {
  if (composition_ == nullptr || position_ >= GetSlotCount() || !slots_[position_] ||
      slots_[position_]->kind != kHistoryOrderChanged)
    return;
  HistoryEntry* entry = slots_[position_].get();
  entry->orderAfter = composition_->GetOrder();
  if (entry->orderAfter == entry->orderBefore) {
    slots_[position_].reset();  // nothing moved: nothing to undo
    return;
  }
  ++position_;
}

int CCompositionHistory::CanRedo() const {
  return position_ < GetSlotCount() && slots_[position_] ? 1 : 0;
}

int CCompositionHistory::Undo() {
  platform::WaitCursorScope wait;
  if (position_ <= 0) return 0;
  --position_;
  if (Apply(position_, false)) return 1;
  ++position_;
  return 0;
}

int CCompositionHistory::Redo() {
  platform::WaitCursorScope wait;
  if (!CanRedo() || !Apply(position_, true)) return 0;
  ++position_;
  return 1;
}

int CCompositionHistory::Apply(int index, bool forward) {
  if (composition_ == nullptr || index < 0 || index >= GetSlotCount() || !slots_[index]) return 0;
  HistoryEntry& entry = *slots_[index];
  CComposition& composition = *composition_;
  switch (entry.kind) {
    case kHistorySpriteChanged: {
      CSprite* sprite = composition.GetSprite(composition.IndexOfSerial(entry.serials[0]));
      if (sprite == nullptr) return 0;
      CSprite* stored = entry.sprites[0].get();
      const SpriteRect before = sprite->GetBounds(), after = stored->GetBounds();
      CSprite temporary(0, 0);
      if (!temporary.CopyFrom(sprite) || !sprite->CopyFrom(stored) || !stored->CopyFrom(&temporary)) return 0;
      sprite->SetOwner(&composition);
      composition.RenderRect(before);
      composition.RenderRect(after);
      return 1;
    }
    case kHistoryFlatten:
    case kHistorySpritesDeleted:
      if (!forward) {
        const int result = entry.kind == kHistoryFlatten ? composition.IndexOfSerial(entry.resultSerial) : -1;
        if (entry.kind == kHistoryFlatten && result < 0) return 0;
        for (uint64_t serial : entry.serials)
          if (composition.IndexOfSerial(serial) >= 0) return 0;  // still there: a copy would double it
        if (result >= 0) composition.RemoveAt(result, true, false);
        composition.DeselectAll();
        for (size_t k = 0; k < entry.sprites.size(); ++k) {
          auto copy = std::make_unique<CSprite>(0, 0);
          if (!copy->CopyFrom(entry.sprites[k].get())) return 0;
          copy->SetSerial(entry.serials[k]);
          copy->SetOwner(&composition);
          composition.InsertAt(entry.indices[k], copy.release(), 1);
        }
      } else if (entry.kind == kHistorySpritesDeleted) {
        for (uint64_t serial : entry.serials) composition.RemoveAt(composition.IndexOfSerial(serial), true, false);
      } else {
        composition.DeselectAll();
        bool any = false;
        for (uint64_t serial : entry.serials) {
          const int at = composition.IndexOfSerial(serial);
          if (at >= 0) {
            composition.SetSelectedFlag(at);
            any = true;
          }
        }
        if (!any) return 0;
        composition.FlattenSelected();
        CSprite* flattened = composition.GetCurrentSprite();
        if (flattened == nullptr) return 0;
        if (entry.resultSerial != 0) flattened->SetSerial(entry.resultSerial);
        entry.resultSerial = flattened->GetSerial();
      }
      composition.RenderAll();
      return 1;
    case kHistoryOrderChanged:
      if (!composition.SetOrder(forward ? entry.orderAfter : entry.orderBefore)) return 0;
      composition.RenderAll();
      return 1;
    default:
      return 1;
  }
}
