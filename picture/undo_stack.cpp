#include "picture/undo_stack.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "picture/history_room.h"
#include "picture/options.h"
#include "picture/picture.h"
#include "picture/picture_memory.h"
#include "platform/large_blocks.h"
#include "platform/ui_hooks.h"

namespace {

std::mutex g_stacksLock;
std::vector<CUndoStack*> g_stacks;

constexpr int kPlaneFlags[4] = {kUndoRed, kUndoGreen, kUndoBlue, kUndoAlpha};
// Byte of each plane inside a blue, green, red pixel; the alpha plane has none.
constexpr int kPixelByte[3] = {2, 1, 0};

bool HasPlane(int flags, int plane) { return flags == kUndoWholePicture || (flags & kPlaneFlags[plane]) != 0; }

// A plane of width x height bytes; null, with the refusal noted for the picture's size, when out of memory.
MallocBlock NewPlane(int width, int height) {
  MallocBlock plane(static_cast<uint8_t*>(platform::AllocateZeroedBlock(static_cast<size_t>(width) * height)));
  if (!plane) NoteFailedPictureAllocation(width, height);
  return plane;
}

// Copies the picture's four planes (alpha 255 where it has none) into new planes; false when out of memory.
bool SavePicturePlanes(const CPicture* picture, MallocBlock* planes) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  for (int p = 0; p < 4; ++p)
    if (!(planes[p] = NewPlane(width, height))) return false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = picture->GetRow(y);
    const uint8_t* alpha = picture->HasAlpha() ? picture->GetAlphaRow(y) : nullptr;
    const size_t at = static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      for (int p = 0; p < 3; ++p) planes[p][at + x] = row[3 * x + kPixelByte[p]];
      planes[3][at + x] = alpha ? alpha[x] : 255;
    }
  }
  return true;
}

// Visits every pixel of the slot's rectangle that lies inside the picture with (plane index, picture byte).
template <typename Fn>
void ForEachSlotByte(const UndoEntry& slot, CPicture* picture, Fn fn) {
  const int x0 = std::max(slot.x, 0), y0 = std::max(slot.y, 0);
  const int x1 = std::min(slot.x + slot.width, static_cast<int>(picture->GetWidth()));
  const int y1 = std::min(slot.y + slot.height, static_cast<int>(picture->GetHeight()));
  for (int y = y0; y < y1; ++y) {
    uint8_t* row = picture->GetRow(y);
    uint8_t* alpha = picture->HasAlpha() ? picture->GetAlphaRow(y) : nullptr;
    for (int x = x0; x < x1; ++x) {
      const size_t at = static_cast<size_t>(y - slot.y) * slot.width + (x - slot.x);
      for (int p = 0; p < 3; ++p)
        if (slot.planes[p]) fn(slot.planes[p][at], row[3 * x + kPixelByte[p]]);
      if (slot.planes[3] && alpha) fn(slot.planes[3][at], alpha[x]);
    }
  }
}

// A picture of the slot's size with an alpha plane, the slot's file facts and the picture's file path (undo
// gives back what the picture was, not where it was last saved), made beside the picture; false when out of
// memory. Its pixels are black until the slot's are written in.
bool MakeSlotPicture(const UndoEntry& slot, const CPicture& picture, CPicture* made) {
  if (!made->Create(slot.width, slot.height) || !made->CreateAlpha()) return false;
  made->SetFilePath(picture.GetFilePath().c_str());
  made->SetFacts(slot.facts);
  return true;
}

}  // namespace

CUndoStack::CUndoStack() : CUndoStack(AppliedOptions().UndoLevel) {}

CUndoStack::CUndoStack(int capacity) : capacity_(std::max(capacity, 0)) {
  std::lock_guard<std::mutex> lock(g_stacksLock);
  g_stacks.push_back(this);
  if (g_stacks.size() == 1) platform::Ui().EnableUndoInfoButton(true);
}

CUndoStack::~CUndoStack() {
  std::lock_guard<std::mutex> lock(g_stacksLock);
  g_stacks.erase(std::remove(g_stacks.begin(), g_stacks.end(), this), g_stacks.end());
  if (g_stacks.empty()) platform::Ui().EnableUndoInfoButton(false);
}

std::vector<CUndoStack*> AllUndoStacks() {
  std::lock_guard<std::mutex> lock(g_stacksLock);
  return g_stacks;
}

UndoEntry CaptureUndoEntry(const CPicture* picture, int x0, int y0, int x1, int y1, int flags) {
  UndoEntry entry;
  if (picture == nullptr || !picture->HasPixels() || flags == 0) return entry;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, static_cast<int>(picture->GetWidth()));
  y1 = std::min(y1, static_cast<int>(picture->GetHeight()));
  if (x0 >= x1 || y0 >= y1) return entry;
  const int width = x1 - x0;
  for (int p = 0; p < 4; ++p)
    if (HasPlane(flags, p) && !(entry.planes[p] = NewPlane(width, y1 - y0))) return UndoEntry{};
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = picture->GetRow(y);
    const uint8_t* alpha = picture->HasAlpha() ? picture->GetAlphaRow(y) : nullptr;
    const size_t at = static_cast<size_t>(y - y0) * width;
    for (int x = x0; x < x1; ++x) {
      for (int p = 0; p < 3; ++p)
        if (entry.planes[p]) entry.planes[p][at + x - x0] = row[3 * x + kPixelByte[p]];
      if (entry.planes[3]) entry.planes[3][at + x - x0] = alpha ? alpha[x] : 255;
    }
  }
  entry.flags = flags;
  entry.x = x0;
  entry.y = y0;
  entry.width = width;
  entry.height = y1 - y0;
  if (flags == kUndoWholePicture) entry.facts = picture->GetFacts();
  return entry;
}

bool PictureHoldsEntry(const CPicture& picture, const UndoEntry& entry) {
  const bool sameSize = picture.GetWidth() == entry.width && picture.GetHeight() == entry.height;
  if (entry.flags == kUndoWholePicture && (!sameSize || !picture.HoldsFacts(entry.facts))) return false;
  if (entry.x < 0 || entry.y < 0 || entry.x + entry.width > picture.GetWidth() ||
      entry.y + entry.height > picture.GetHeight())
    return false;
  for (int y = 0; y < entry.height; ++y) {
    const uint8_t* row = picture.GetRow(entry.y + y) + 3 * entry.x;
    const uint8_t* alpha = picture.HasAlpha() ? picture.GetAlphaRow(entry.y + y) + entry.x : nullptr;
    const size_t at = static_cast<size_t>(y) * entry.width;
    for (int p = 0; p < 3; ++p) {
      const uint8_t* plane = entry.planes[p].get();
      if (plane == nullptr) continue;
      for (int x = 0; x < entry.width; ++x)
        if (plane[at + x] != row[3 * x + kPixelByte[p]]) return false;
    }
    if (const uint8_t* plane = entry.planes[3].get()) {
      for (int x = 0; x < entry.width; ++x)
        if (plane[at + x] != (alpha ? alpha[x] : 255)) return false;
    }
  }
  return true;
}

int CUndoStack::Push(const CPicture* picture, int x0, int y0, int x1, int y1, int flags) {
  return Push(CaptureUndoEntry(picture, x0, y0, x1, y1, flags));
}

void CUndoStack::ReserveStep() {
  ReserveNextStep(slots_, static_cast<size_t>(top_), static_cast<size_t>(capacity_));
}

int CUndoStack::Push(UndoEntry entry) {
  if (entry.flags == 0 || capacity_ == 0) return 0;
  ReserveStep();
  // The redo steps go; a full stack lets its oldest step go too.
  slots_.resize(static_cast<size_t>(top_));
  if (top_ == capacity_) {
    slots_.erase(slots_.begin());
    --top_;
  }
  slots_.push_back(std::move(entry));
  ++top_;
  ++recorded_;
  return 1;
}

bool CUndoStack::Exchange(UndoEntry& slot, CPicture* picture) {
  if (slot.flags == 0 || picture == nullptr) return false;
  const bool sameSize = slot.width == picture->GetWidth() && slot.height == picture->GetHeight();
  if (slot.flags != kUndoWholePicture || sameSize) {
    // The slot's bytes trade places with the picture's: only an alpha plane and a copy of the picture's file
    // facts may have to be made, both before anything changes.
    PictureFacts facts = slot.flags == kUndoWholePicture ? picture->GetFacts() : PictureFacts{};
    if ((slot.planes[3] || slot.flags == kUndoWholePicture) && !picture->CreateAlpha()) return false;
    ForEachSlotByte(slot, picture, [](uint8_t& stored, uint8_t& current) { std::swap(stored, current); });
    if (slot.flags == kUndoWholePicture) picture->SetFacts(std::exchange(slot.facts, std::move(facts)));
    return true;
  }
  // Every block the exchange needs is had before the picture changes: the picture's planes for the slot
  // and the picture of the slot's size.
  MallocBlock former[4];
  CPicture restored;
  if (!SavePicturePlanes(picture, former) || !MakeSlotPicture(slot, *picture, &restored)) return false;
  ForEachSlotByte(slot, &restored, [](uint8_t& stored, uint8_t& current) { current = stored; });
  PictureFacts facts = std::exchange(slot.facts, picture->GetFacts());
  slot.x = slot.y = 0;
  slot.width = picture->GetWidth();
  slot.height = picture->GetHeight();
  for (int p = 0; p < 4; ++p) slot.planes[p] = std::move(former[p]);
  picture->Take(restored);
  picture->SetFacts(std::move(facts));
  return true;
}

void CUndoStack::Apply(const UndoEntry& slot, CPicture* picture) {
  if (slot.flags == 0) return;
  if (slot.flags == kUndoWholePicture) {
    CPicture restored;
    if (!MakeSlotPicture(slot, *picture, &restored)) return;
    picture->Take(restored);
    picture->SetFacts(slot.facts);
  } else if (slot.planes[3] && !picture->CreateAlpha()) {
    return;
  }
  ForEachSlotByte(slot, picture, [](uint8_t& stored, uint8_t& current) { current = stored; });
}

int CUndoStack::Undo(CPicture* picture) {
  platform::WaitCursorScope wait;
  if (top_ <= 0 || !Exchange(slots_[top_ - 1], picture)) return 0;
  --top_;
  return 1;
}

int CUndoStack::Redo(CPicture* picture) {
  platform::WaitCursorScope wait;
  if (CanRedo() && Exchange(slots_[top_], picture)) ++top_;
  // The document asks CanRedo first and never looks at this answer.
  return 0;
}

int CUndoStack::CanRedo() const { return top_ < GetUsedCount() ? 1 : 0; }

const UndoEntry* CUndoStack::GetEntry(int index) const {
  static const UndoEntry kUnused;
  if (index < 0 || index >= capacity_) return nullptr;
  return index < GetUsedCount() ? &slots_[index] : &kUnused;
}

size_t CUndoStack::GetEntrySize(int index) const {
  const UndoEntry* slot = GetEntry(index);
  if (slot == nullptr || slot->flags == 0) return 0;
  const size_t plane = static_cast<size_t>(slot->width) * slot->height;
  if (slot->flags == kUndoWholePicture) return 4 * plane;
  size_t total = 0;
  for (int p = 0; p < 4; ++p)
    if (slot->flags & kPlaneFlags[p]) total += plane;
  return total;
}

size_t CUndoStack::GetTotalSize() const {
  size_t total = 0;
  for (int i = 0; i < GetUsedCount(); ++i) total += GetEntrySize(i);
  return total;
}

CPicture* CUndoStack::MakeStatePicture(int index) const {
  const UndoEntry* slot = GetEntry(index);
  if (slot == nullptr || slot->flags == 0 || picture_ == nullptr) return nullptr;
  platform::WaitCursorScope wait;
  auto state = std::make_unique<CPicture>();
  if (!state->Copy(picture_)) return nullptr;
  for (int i = GetUsedCount() - 1; i >= index; --i) Apply(slots_[i], state.get());
  return state.release();
}

void CUndoStack::Clear() {
  slots_.clear();
  top_ = 0;
}
