// CCompositionHistory: the undo and redo list of a composition document.
//
// Entries keep deep copies of sprites as they were before a step. They find the sprites of the composition by
// serial number, never by index or pointer, so a step recorded before the order changed still acts on the
// right sprite, and a sprite that undo puts back takes the serial number of the one it replaces.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CComposition;
class CSprite;

enum HistoryKind {
  kHistoryFlatten = 0,
  kHistorySpriteChanged = 1,
  kHistorySpritesDeleted = 2,
  kHistoryOrderChanged = 3,
};

struct HistoryEntry {
  std::vector<std::unique_ptr<CSprite>> sprites;  // copies of the sprites before the step
  std::vector<int> indices;                       // the index each had
  std::vector<uint64_t> serials;                  // the serial number each had in the composition
  int kind = kHistorySpriteChanged;
  uint64_t resultSerial = 0;          // flatten: the sprite the flatten produced
  std::vector<uint64_t> orderBefore;  // order change: serial numbers from the bottom up, before and after
  std::vector<uint64_t> orderAfter;
};

class CCompositionHistory {
 public:
  // The slot count is the applied Undo levels option; with 0 nothing is recorded.
  CCompositionHistory();
  explicit CCompositionHistory(int slotCount);
  ~CCompositionHistory();
  CCompositionHistory(const CCompositionHistory&) = delete;
  CCompositionHistory& operator=(const CCompositionHistory&) = delete;

  void SetComposition(CComposition* composition) { composition_ = composition; }
  CComposition* GetComposition() const { return composition_; }
  void Clear();

  // Before one sprite changes (moved with a resize, transformed, changed by a sprite service).
  void PushSpriteChange(const CSprite* sprite, int index);
  // Before the sprites are deleted; sprites and indices in index order.
  void PushDeletedSprites(CSprite* const* sprites, const int* indices, int count);
  // Around a flatten of the selected sprites: the sprites before it, then the sprite it produced.
  void BeginFlatten(CSprite* const* sprites, const int* indices, int count);
  void EndFlatten(const CSprite* flattened);
  // Around a change of the order of the sprites (front, forward, backward, back).
  void BeginOrderChange();
  void EndOrderChange();

  int Undo();
  int Redo();
  int CanUndo() const { return position_ > 0 ? 1 : 0; }
  int CanRedo() const;
  int GetPosition() const { return position_; }
  int GetSlotCount() const { return static_cast<int>(slots_.size()); }

 private:
  HistoryEntry* TakeFreshSlot(int kind);
  void StoreCopies(HistoryEntry* entry, CSprite* const* sprites, const int* indices, int count);
  int Apply(int index, bool forward);

  CComposition* composition_ = nullptr;
  std::vector<std::unique_ptr<HistoryEntry>> slots_;
  int position_ = 0;
};
