// CCompositionHistory: the undo and redo list of a composition document.
//
// Entries keep deep copies of sprites. They find the sprites of the composition by serial number, never by
// index or pointer, so a step recorded before the order changed still acts on the right sprite, and a sprite
// that undo puts back takes the serial number of the one it replaces. Undo and Redo exchange an entry's state
// with the composition's, so that Redo gives back exactly what Undo took away, later moves included. Sprites
// added without a record (pastes, inserts) stay where they are.
//
// A step is taken in two halves. The first (PushSpriteChange, PushDeletedSprites, BeginFlatten,
// BeginOrderChange) keeps the state the step starts from aside and touches none of the steps held; the second
// (CommitStep, which EndFlatten and EndOrderChange end with) records the step only when the composition no
// longer shows that state. A step that changes nothing so leaves Undo, Redo and the oldest step as they were.
// A step begun and not yet committed is committed by the next first half, by Undo and by Redo.
#pragma once

#include <cstdint>
#include <exception>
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

// Sprites of one side of a step: deep copies, the index each had and its serial number in the composition.
struct HistorySprites {
  std::vector<std::unique_ptr<CSprite>> sprites;
  std::vector<int> indices;
  std::vector<uint64_t> serials;
};

struct HistoryEntry {
  int kind = kHistorySpriteChanged;
  // The side the composition does not show now: before the step while it is done, after it while undone.
  // A sprite change keeps the sprites it changed; a flatten and a deletion keep the sprites they took away.
  HistorySprites hidden;
  // Flatten and deletion: the serial numbers of the sprites that replaced the hidden ones (the flattened
  // sprite; none for a deletion).
  std::vector<uint64_t> shownSerials;
  // Order change: the serial numbers from the bottom up in the order the composition does not show now.
  std::vector<uint64_t> order;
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

  // The steps that keep copies of sprites answer false when the memory refused the copies: no step is
  // begun then, and the change must not be made.
  // Before one sprite changes (transformed, changed by a sprite service), or several at once (moved with a
  // resize), as one step.
  bool PushSpriteChange(const CSprite* sprite, int index);
  bool PushSpriteChange(const CSprite* const* sprites, const int* indices, int count);
  // Before the sprites are deleted; sprites and indices in index order.
  bool PushDeletedSprites(const CSprite* const* sprites, const int* indices, int count);
  // Around a flatten of the selected sprites: the sprites before it, then the sprite it produced.
  bool BeginFlatten(const CSprite* const* sprites, const int* indices, int count);
  void EndFlatten(const CSprite* flattened);
  // Around a change of the order of the sprites (front, forward, backward, back).
  void BeginOrderChange();
  void EndOrderChange();
  // Records the step begun when it changed the composition; a step that changed nothing is forgotten.
  void CommitStep();

  // Held by a command that begins a step and commits it. A refusal that escapes the command between the two
  // would leave the step begun, for the next step to record against whatever changed meanwhile (a move, an
  // alignment, which make no step): the scope commits it as the refusal leaves, so that it is recorded only
  // when the composition no longer shows the state it began from.
  class CommandScope {
   public:
    explicit CommandScope(CCompositionHistory& history)
        : history_(history), exceptions_(std::uncaught_exceptions()) {}
    ~CommandScope() {
      if (std::uncaught_exceptions() > exceptions_) history_.CommitStep();
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

   private:
    CCompositionHistory& history_;
    int exceptions_;
  };

  // Undo drops the steps above it that can no longer act (their sprites are gone) and undoes the first one
  // that can; 0 when none can.
  int Undo();
  int Redo();
  // Whether Undo and Redo would act on the composition as it is now.
  int CanUndo() const;
  int CanRedo() const;
  int GetPosition() const { return position_; }
  // Whether a step is begun and not yet committed.
  bool HasBegunStep() const { return pending_ != nullptr; }
  int GetSlotCount() const { return slotCount_; }
  // The steps recorded since the history was made, those it let go since included: a command that left a
  // step raised it.
  uint64_t GetRecordedCount() const { return recorded_; }

 private:
  // Commits the step begun before and begins one of the kind; null when nothing is recorded (no slots).
  HistoryEntry* BeginStep(int kind);
  // Begins a step of the kind that keeps copies of the sprites; false when the memory refused them.
  bool BeginCopiesStep(int kind, const CSprite* const* sprites, const int* indices, int count);
  // Whether the composition no longer shows the state the step began from. A sprite change keeps only the
  // sprites that changed.
  bool StepChangedComposition(HistoryEntry& entry) const;
  // The redo steps go; a full history lets its oldest step go too.
  void Record(std::unique_ptr<HistoryEntry> entry);
  void DropSlot(int index);
  // Undo and Redo both exchange the entry's hidden state with the composition's; an entry can do so while
  // the sprites it names are where it expects them.
  bool CanExchange(const HistoryEntry& entry) const;
  int Exchange(HistoryEntry& entry, bool forward);
  int ExchangeSprites(HistoryEntry& entry);
  int ExchangeReplacement(HistoryEntry& entry, bool forward);
  int ExchangeOrder(HistoryEntry& entry);

  CComposition* composition_ = nullptr;
  int slotCount_ = 0;
  // Only the steps held: a slot costs nothing until a step fills it.
  std::vector<std::unique_ptr<HistoryEntry>> slots_;
  int position_ = 0;
  // The step begun and not yet committed, or null.
  std::unique_ptr<HistoryEntry> pending_;
  uint64_t recorded_ = 0;
};
