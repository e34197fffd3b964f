#include "picture/composition_history.h"

#include <algorithm>
#include <utility>

#include "picture/composition.h"
#include "picture/options.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"

namespace {

// Appends a deep copy of the sprite with its index and serial number; false when out of memory.
bool AddCopy(HistorySprites* side, const CSprite* sprite, int index) {
  auto copy = std::make_unique<CSprite>(0, 0);
  if (!copy->CopyFrom(sprite)) return false;
  side->sprites.push_back(std::move(copy));
  side->indices.push_back(index);
  side->serials.push_back(sprite->GetSerial());
  return true;
}

bool StoreCopies(HistorySprites* side, CSprite* const* sprites, const int* indices, int count) {
  for (int i = 0; i < count; ++i)
    if (!AddCopy(side, sprites[i], indices[i])) return false;
  return true;
}

}  // namespace

CCompositionHistory::CCompositionHistory() : CCompositionHistory(AppliedOptions().UndoLevel) {}

CCompositionHistory::CCompositionHistory(int slotCount) : slotCount_(std::max(slotCount, 0)) {}

CCompositionHistory::~CCompositionHistory() = default;

void CCompositionHistory::Clear() {
  slots_.clear();
  position_ = 0;
}

HistoryEntry* CCompositionHistory::TakeFreshSlot(int kind) {
  if (slotCount_ == 0) return nullptr;
  // The redo steps go; a full history lets its oldest step go too.
  slots_.resize(static_cast<size_t>(position_));
  if (position_ == slotCount_) {
    slots_.erase(slots_.begin());
    --position_;
  }
  slots_.push_back(std::make_unique<HistoryEntry>());
  slots_.back()->kind = kind;
  return slots_.back().get();
}

HistoryEntry* CCompositionHistory::PendingSlot() const {
  return position_ < static_cast<int>(slots_.size()) ? slots_[position_].get() : nullptr;
}

void CCompositionHistory::DropSlot(int index) {
  slots_.erase(slots_.begin() + index);
  if (position_ > index) --position_;
}

void CCompositionHistory::PushSpriteChange(const CSprite* sprite, int index) {
  if (sprite == nullptr) return;
  HistoryEntry* entry = TakeFreshSlot(kHistorySpriteChanged);
  if (entry == nullptr) return;
  if (!AddCopy(&entry->hidden, sprite, index)) {
    slots_[position_].reset();
    return;
  }
  ++position_;
}

void CCompositionHistory::DropLatest() {
  if (position_ == 0) return;
  --position_;
  slots_[position_].reset();
}

void CCompositionHistory::PushDeletedSprites(CSprite* const* sprites, const int* indices, int count) {
  HistoryEntry* entry = TakeFreshSlot(kHistorySpritesDeleted);
  if (entry == nullptr) return;
  if (!StoreCopies(&entry->hidden, sprites, indices, count)) {
    slots_[position_].reset();
    return;
  }
  ++position_;
}

void CCompositionHistory::BeginFlatten(CSprite* const* sprites, const int* indices, int count) {
  HistoryEntry* entry = TakeFreshSlot(kHistoryFlatten);
  if (entry != nullptr && !StoreCopies(&entry->hidden, sprites, indices, count)) slots_[position_].reset();
}

void CCompositionHistory::EndFlatten(const CSprite* flattened) {
  if (PendingSlot() == nullptr || slots_[position_]->kind != kHistoryFlatten) return;
  if (flattened == nullptr) {
    slots_[position_].reset();
    return;
  }
  slots_[position_]->shownSerials = {flattened->GetSerial()};
  ++position_;
}

void CCompositionHistory::BeginOrderChange() {
  if (composition_ == nullptr) return;
  HistoryEntry* entry = TakeFreshSlot(kHistoryOrderChanged);
  if (entry != nullptr) entry->order = composition_->GetOrder();
}

void CCompositionHistory::EndOrderChange() {
  if (composition_ == nullptr || PendingSlot() == nullptr || slots_[position_]->kind != kHistoryOrderChanged) return;
  if (composition_->GetOrder() == slots_[position_]->order) {
    slots_[position_].reset();  // nothing moved: nothing to undo
    return;
  }
  ++position_;
}

int CCompositionHistory::CanUndo() const {
  for (int i = position_ - 1; i >= 0; --i)
    if (slots_[i] && CanExchange(*slots_[i])) return 1;
  return 0;
}

int CCompositionHistory::CanRedo() const {
  return PendingSlot() != nullptr && CanExchange(*slots_[position_]) ? 1 : 0;
}

int CCompositionHistory::Undo() {
  platform::WaitCursorScope wait;
  while (position_ > 0) {
    HistoryEntry* entry = slots_[position_ - 1].get();
    if (entry == nullptr || !CanExchange(*entry)) {
      // Its sprites are gone for good: dropped, so that it never stands between Undo and the steps below.
      DropSlot(position_ - 1);
      continue;
    }
    if (!Exchange(*entry, false)) return 0;
    --position_;
    return 1;
  }
  return 0;
}

int CCompositionHistory::Redo() {
  platform::WaitCursorScope wait;
  if (!CanRedo() || !Exchange(*slots_[position_], true)) return 0;
  ++position_;
  return 1;
}

bool CCompositionHistory::CanExchange(const HistoryEntry& entry) const {
  if (composition_ == nullptr) return false;
  const CComposition& composition = *composition_;
  auto here = [&composition](uint64_t serial) { return composition.IndexOfSerial(serial) >= 0; };
  switch (entry.kind) {
    case kHistorySpriteChanged:
      return !entry.hidden.serials.empty() && here(entry.hidden.serials[0]);
    case kHistoryFlatten:
    case kHistorySpritesDeleted:
      // The shown side is all there and the hidden side all gone, so neither is lost nor doubled.
      return std::all_of(entry.shownSerials.begin(), entry.shownSerials.end(), here) &&
             std::none_of(entry.hidden.serials.begin(), entry.hidden.serials.end(), here) &&
             !(entry.shownSerials.empty() && entry.hidden.serials.empty());
    case kHistoryOrderChanged:
      return composition.GetOrderAs(entry.order) != composition.GetOrder();
    default:
      return false;
  }
}

int CCompositionHistory::Exchange(HistoryEntry& entry, bool forward) {
  switch (entry.kind) {
    case kHistorySpriteChanged: return ExchangeSprite(entry);
    case kHistoryFlatten:
    case kHistorySpritesDeleted: return ExchangeReplacement(entry, forward);
    case kHistoryOrderChanged: return ExchangeOrder(entry);
    default: return 0;
  }
}

int CCompositionHistory::ExchangeSprite(HistoryEntry& entry) {
  CComposition& composition = *composition_;
  CSprite* sprite = composition.GetSprite(composition.IndexOfSerial(entry.hidden.serials[0]));
  CSprite* stored = entry.hidden.sprites[0].get();
  const SpriteRect before = sprite->GetBounds(), after = stored->GetBounds();
  CSprite temporary(0, 0);
  if (!temporary.CopyFrom(sprite) || !sprite->CopyFrom(stored) || !stored->CopyFrom(&temporary)) return 0;
  sprite->SetOwner(&composition);
  composition.RenderRect(before);
  composition.RenderRect(after);
  return 1;
}

int CCompositionHistory::ExchangeReplacement(HistoryEntry& entry, bool forward) {
  CComposition& composition = *composition_;
  // The shown sprites as they are now, in index order, become the hidden side.
  std::vector<std::pair<int, CSprite*>> shown;
  for (uint64_t serial : entry.shownSerials) {
    const int at = composition.IndexOfSerial(serial);
    shown.emplace_back(at, composition.GetSprite(at));
  }
  std::sort(shown.begin(), shown.end());
  HistorySprites nowShown;
  for (const auto& [at, sprite] : shown)
    if (!AddCopy(&nowShown, sprite, at)) return 0;
  // The hidden copies themselves go into the composition: the entry keeps the copies just made instead.
  for (uint64_t serial : entry.shownSerials) composition.RemoveAt(composition.IndexOfSerial(serial), true, false);
  if (!entry.hidden.sprites.empty()) composition.DeselectAll();
  for (size_t k = 0; k < entry.hidden.sprites.size(); ++k) {
    CSprite* sprite = entry.hidden.sprites[k].release();
    sprite->SetSerial(entry.hidden.serials[k]);
    sprite->SetOwner(&composition);
    composition.InsertAt(entry.hidden.indices[k], sprite, 1);
  }
  // A flatten done again leaves its sprite current, as the flatten did.
  if (forward && entry.kind == kHistoryFlatten && !entry.hidden.serials.empty())
    composition.SetCurrent(composition.IndexOfSerial(entry.hidden.serials.back()), false);
  entry.shownSerials = entry.hidden.serials;
  entry.hidden = std::move(nowShown);
  composition.RenderAll();
  return 1;
}

int CCompositionHistory::ExchangeOrder(HistoryEntry& entry) {
  CComposition& composition = *composition_;
  std::vector<uint64_t> shown = composition.GetOrder();
  composition.SetOrder(entry.order);
  entry.order = std::move(shown);
  composition.RenderAll();
  return 1;
}
