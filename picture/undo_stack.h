// CUndoStack: the undo and redo levels of one picture document.
//
// Before an editing step changes a rectangle of the picture, the document keeps the rectangle's current
// channels aside (CaptureUndoEntry) and, once the step is done, pushes them only when the picture no longer
// holds them, so that a step that changes nothing leaves Undo, Redo and the oldest step as they were. Undo and
// Redo exchange a stored rectangle with the picture, so each is the inverse of the other.
// Every stack of the process is listed (in creation order) for the undo buffers information window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture.h"

// Channel flags of an entry; kUndoWholePicture stores all four planes and the picture size.
enum UndoFlags {
  kUndoWholePicture = 1,
  kUndoRed = 2,
  kUndoGreen = 4,
  kUndoBlue = 8,
  kUndoAlpha = 16,
};

struct UndoEntry {
  int flags = 0;  // 0: empty slot
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // Red, green, blue and alpha planes of width x height bytes, row-major; only the flagged ones exist.
  MallocBlock planes[4];
  // kUndoWholePicture: the picture's file facts, exchanged with the picture's as the planes are.
  PictureFacts facts;
};

// The rectangle [x0, x1) x [y0, y1) of the picture (clipped to it) in the channels the flags name; an entry
// with flags 0 when there is nothing to keep (no channel, an empty rectangle) or no memory for it.
UndoEntry CaptureUndoEntry(const CPicture* picture, int x0, int y0, int x1, int y1, int flags);
// Whether the picture still holds what the entry keeps: for a whole-picture entry its size and file facts too.
bool PictureHoldsEntry(const CPicture& picture, const UndoEntry& entry);

class CUndoStack {
 public:
  // The capacity is the applied Undo levels option.
  CUndoStack();
  explicit CUndoStack(int capacity);
  ~CUndoStack();
  CUndoStack(const CUndoStack&) = delete;
  CUndoStack& operator=(const CUndoStack&) = delete;

  void SetPicture(CPicture* picture) { picture_ = picture; }
  CPicture* GetPicture() const { return picture_; }

  // Stores the rectangle [x0, x1) x [y0, y1) (clipped to the picture); 1, or 0 when nothing was stored.
  int Push(const CPicture* picture, int x0, int y0, int x1, int y1, int flags);
  // Stores an entry kept aside as the newest step; 1, or 0 when it holds nothing or there are no levels.
  int Push(UndoEntry entry);
  // Takes the newest step back; 0 when there is none or no memory for the exchange, which then leaves the
  // picture and the history as they were (a refused picture or plane is noted for PictureRefusalWatch).
  int Undo(CPicture* picture);
  // Brings a stored step back when CanRedo; always 0. Like Undo, an exchange without its memory changes
  // nothing: the top stays where it was.
  int Redo(CPicture* picture);
  int CanUndo() const { return top_ > 0 ? 1 : 0; }
  int CanRedo() const;
  size_t GetEntrySize(int index) const;
  size_t GetTotalSize() const;
  // The steps held, undone ones included.
  int GetUsedCount() const { return static_cast<int>(slots_.size()); }
  int GetCapacity() const { return capacity_; }
  int GetTop() const { return top_; }
  // The steps stored since the stack was made, those it let go since included: a command that left a step
  // raised it.
  uint64_t GetRecordedCount() const { return recorded_; }
  // Null outside the capacity; an empty entry for a level not used yet.
  const UndoEntry* GetEntry(int index) const;
  // The document picture with the slots from the last down to index applied; null for an empty slot.
  CPicture* MakeStatePicture(int index) const;
  void Clear();

 private:
  static bool Exchange(UndoEntry& slot, CPicture* picture);
  static void Apply(const UndoEntry& slot, CPicture* picture);

  int capacity_ = 0;
  // Only the steps held, in room kept for every level: a level costs no planes until a step fills it.
  std::vector<UndoEntry> slots_;
  int top_ = 0;
  uint64_t recorded_ = 0;
  CPicture* picture_ = nullptr;
};

// Every undo stack that exists, in creation order.
std::vector<CUndoStack*> AllUndoStacks();
