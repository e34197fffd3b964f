#include "picture/composition_history.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "picture/composition.h"
#include "picture/history_room.h"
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

bool StoreCopies(HistorySprites* side, const CSprite* const* sprites, const int* indices, int count) {
  for (int i = 0; i < count; ++i)
    if (!AddCopy(side, sprites[i], indices[i])) return false;
  return true;
}

// Whether two sprites show the same: the same box and, leaf by leaf, the same pixels and alpha.
bool LookAlike(const CSprite& a, const CSprite& b) {
  if (!(a.GetBounds() == b.GetBounds()) || a.GetChildCount() != b.GetChildCount()) return false;
  if (a.GetChildCount() > 0) {
    return std::equal(a.GetChildren().begin(), a.GetChildren().end(), b.GetChildren().begin(),
                      [](const CSprite* x, const CSprite* y) { return LookAlike(*x, *y); });
  }
  const CPicture& pa = a;
  const CPicture& pb = b;
  if (pa.GetWidth() != pb.GetWidth() || pa.GetHeight() != pb.GetHeight() || pa.HasPixels() != pb.HasPixels() ||
      pa.HasAlpha() != pb.HasAlpha())
    return false;
  if (!pa.HasPixels()) return true;
  const size_t rowBytes = static_cast<size_t>(pa.GetWidth()) * 3;
  for (int y = 0; y < pa.GetHeight(); ++y) {
    if (std::memcmp(pa.GetRow(y), pb.GetRow(y), rowBytes) != 0) return false;
    if (pa.HasAlpha() && std::memcmp(pa.GetAlphaRow(y), pb.GetAlphaRow(y), static_cast<size_t>(pa.GetWidth())) != 0)
      return false;
  }
  return true;
}

}  // namespace

CCompositionHistory::CCompositionHistory() : CCompositionHistory(AppliedOptions().UndoLevel) {}

CCompositionHistory::CCompositionHistory(int slotCount) : slotCount_(std::max(slotCount, 0)) {}

CCompositionHistory::~CCompositionHistory() = default;

void CCompositionHistory::Clear() {
  slots_.clear();
  position_ = 0;
  pending_.reset();
}

HistoryEntry* CCompositionHistory::BeginStep(int kind) {
  CommitStep();
  if (slotCount_ == 0) return nullptr;
  // The slot the step takes is had before the composition changes, so that recording it cannot fail.
  ReserveNextStep(slots_, static_cast<size_t>(position_), static_cast<size_t>(slotCount_));
  pending_ = std::make_unique<HistoryEntry>();
  pending_->kind = kind;
  return pending_.get();
}

void CCompositionHistory::CommitStep() {
  std::unique_ptr<HistoryEntry> entry = std::move(pending_);
  if (!entry || composition_ == nullptr) return;
  // The change is made: a step the memory leaves no room to compare is kept, since an Undo that changes
  // nothing loses nothing, while a change without its step could not be undone.
  bool changed = true;
  try {
    changed = StepChangedComposition(*entry);
  } catch (const std::bad_alloc&) {
  }
  if (changed) Record(std::move(entry));
}

bool CCompositionHistory::StepChangedComposition(HistoryEntry& entry) const {
  // An order change that left every sprite in its place changed nothing, which is told without allocating.
  if (entry.kind == kHistoryOrderChanged && composition_->IsInOrder(entry.order)) return false;
  if (entry.kind != kHistorySpriteChanged) return CanExchange(entry);
  // The copies of sprites that did not change go; the others close up in place, so that nothing is allocated
  // once the composition has changed.
  HistorySprites& hidden = entry.hidden;
  size_t kept = 0;
  for (size_t k = 0; k < hidden.sprites.size(); ++k) {
    const CSprite* sprite = composition_->GetSprite(composition_->IndexOfSerial(hidden.serials[k]));
    if (sprite == nullptr || LookAlike(*sprite, *hidden.sprites[k])) continue;
    hidden.sprites[kept] = std::move(hidden.sprites[k]);
    hidden.indices[kept] = hidden.indices[k];
    hidden.serials[kept] = hidden.serials[k];
    ++kept;
  }
  hidden.sprites.resize(kept);
  hidden.indices.resize(kept);
  hidden.serials.resize(kept);
  return kept != 0;
}

void CCompositionHistory::Record(std::unique_ptr<HistoryEntry> entry) {
  slots_.resize(static_cast<size_t>(position_));
  if (position_ == slotCount_) {
    slots_.erase(slots_.begin());
    --position_;
  }
  slots_.push_back(std::move(entry));
  ++position_;
  ++recorded_;
}

void CCompositionHistory::DropSlot(int index) {
  slots_.erase(slots_.begin() + index);
  if (position_ > index) --position_;
}

bool CCompositionHistory::BeginCopiesStep(int kind, const CSprite* const* sprites, const int* indices, int count) {
  CommitStep();
  if (slotCount_ == 0) return true;
  // The copies are all had before the step is begun: a refused one, or a refused list, leaves no step pending.
  HistorySprites copies;
  if (!StoreCopies(&copies, sprites, indices, count)) return false;
  BeginStep(kind)->hidden = std::move(copies);
  return true;
}

bool CCompositionHistory::PushSpriteChange(const CSprite* sprite, int index) {
  return sprite == nullptr || PushSpriteChange(&sprite, &index, 1);
}

bool CCompositionHistory::PushSpriteChange(const CSprite* const* sprites, const int* indices, int count) {
  return BeginCopiesStep(kHistorySpriteChanged, sprites, indices, count);
}

bool CCompositionHistory::PushDeletedSprites(const CSprite* const* sprites, const int* indices, int count) {
  return BeginCopiesStep(kHistorySpritesDeleted, sprites, indices, count);
}

bool CCompositionHistory::BeginFlatten(const CSprite* const* sprites, const int* indices, int count) {
  return BeginCopiesStep(kHistoryFlatten, sprites, indices, count);
}

void CCompositionHistory::EndFlatten(const CSprite* flattened) {
  if (!pending_ || pending_->kind != kHistoryFlatten) return;
  if (flattened == nullptr) {
    pending_.reset();
    return;
  }
  pending_->shownSerials = {flattened->GetSerial()};
  CommitStep();
}

void CCompositionHistory::BeginOrderChange() {
  if (composition_ == nullptr) return;
  // The order is taken before the step is begun: a refused copy of it leaves no step pending, which the next
  // step would otherwise record as a change of order that never happened.
  std::vector<uint64_t> order = composition_->GetOrder();
  if (HistoryEntry* entry = BeginStep(kHistoryOrderChanged)) entry->order = std::move(order);
}

void CCompositionHistory::EndOrderChange() { CommitStep(); }

int CCompositionHistory::CanUndo() const {
  for (int i = position_ - 1; i >= 0; --i)
    if (slots_[i] && CanExchange(*slots_[i])) return 1;
  return 0;
}

int CCompositionHistory::CanRedo() const {
  return position_ < static_cast<int>(slots_.size()) && CanExchange(*slots_[position_]) ? 1 : 0;
}

int CCompositionHistory::Undo() {
  platform::WaitCursorScope wait;
  CommitStep();
  while (position_ > 0) {
    HistoryEntry* entry = slots_[position_ - 1].get();
    if (!CanExchange(*entry)) {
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
  CommitStep();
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
      return !entry.hidden.serials.empty() &&
             std::all_of(entry.hidden.serials.begin(), entry.hidden.serials.end(), here);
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
    case kHistorySpriteChanged: return ExchangeSprites(entry);
    case kHistoryFlatten:
    case kHistorySpritesDeleted: return ExchangeReplacement(entry, forward);
    case kHistoryOrderChanged: return ExchangeOrder(entry);
    default: return 0;
  }
}

int CCompositionHistory::ExchangeSprites(HistoryEntry& entry) {
  CComposition& composition = *composition_;
  for (size_t k = 0; k < entry.hidden.sprites.size(); ++k) {
    CSprite* sprite = composition.GetSprite(composition.IndexOfSerial(entry.hidden.serials[k]));
    CSprite* stored = entry.hidden.sprites[k].get();
    const SpriteRect before = sprite->GetBounds(), after = stored->GetBounds();
    // A trade of contents needs no memory: the exchange cannot stop half done.
    sprite->ExchangeContents(*stored);
    sprite->SetOwner(&composition);
    composition.RenderRect(before);
    composition.RenderRect(after);
  }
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
