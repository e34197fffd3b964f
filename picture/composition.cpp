/*
 * Keeps a stack of sprites over a background and draws both into its own pixels. `sprites_` and
 * `selected_` are parallel lists, so an insertion, removal or move must change both at the same
 * index; index 0 is the bottom. `current_` is an index into them or -1, and `selectedCount_` is
 * recounted after the flags change. Drawing goes through Render, which restores the background in
 * a rectangle and then draws the sprites over it. Grouping, flattening and ungrouping secure their
 * memory before they alter the lists.
 */
#include "picture/composition.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "picture/progress_report.h"
#include "platform/ui_hooks.h"

using platform::WaitCursorScope;

CComposition::CComposition() = default;

CComposition::~CComposition() {
  if (ownsSprites_)
    for (CSprite* sprite : sprites_) delete sprite;
}

// A background passed in here stays the caller's, unless it is the one already owned, which is
// kept. Any other owned background is deleted before the pointer is replaced.
void CComposition::SetBackground(CPicture* picture) {
  if (ownedBackground_ && ownedBackground_.get() != picture) ownedBackground_.reset();
  background_ = picture;
  for (CSprite* sprite : sprites_) sprite->SetOwner(this);
}

void CComposition::AdoptBackground(std::unique_ptr<CPicture> picture) {
  CPicture* raw = picture.get();
  // This frees the previously owned background; ownership of the new one is taken only afterwards,
  // so it is not mistaken for the old.
  SetBackground(raw);
  ownedBackground_ = std::move(picture);
}

void CComposition::CountSelected() {
  // Counts flags equal to exactly 1, so other nonzero values must not be stored; InsertAt reduces
  // its flag to 0 or 1 for this.
  selectedCount_ = static_cast<int>(std::count(selected_.begin(), selected_.end(), 1));
}

// Makes room in both lists at once. The next `count` insertions then cannot run out of memory
// between one list and the other and leave them of different lengths.
void CComposition::ReserveSprites(size_t count) {
  sprites_.reserve(sprites_.size() + count);
  selected_.reserve(selected_.size() + count);
}

int CComposition::AddSprite(CSprite* sprite, bool render) {
  if (sprite == nullptr) return -1;
  ReserveSprites(1);
  sprite->SetOwner(this);
  sprite->SetSaveBackground(false);
  // Only the former current sprite loses its flag; other selected sprites stay selected beside the
  // new one.
  if (current_ >= 0) selected_[current_] = 0;
  sprites_.push_back(sprite);
  selected_.push_back(1);
  current_ = static_cast<int>(sprites_.size()) - 1;
  CountSelected();
  if (render) RenderRect(sprite->GetBounds());
  return current_;
}

void CComposition::InsertAt(int index, CSprite* sprite, int flag) {
  if (sprite == nullptr) return;
  // An index past the end appends. Nothing is drawn here and the sprite's owner is not set.
  index = std::clamp(index, 0, static_cast<int>(sprites_.size()));
  sprites_.insert(sprites_.begin() + index, sprite);
  selected_.insert(selected_.begin() + index, flag ? 1 : 0);
  if (current_ >= index) ++current_;  // the current sprite stays current
  CountSelected();
}

// Without `destroy` the sprite stays alive and belongs to whoever took it over, such as a group.
void CComposition::RemoveAt(int index, bool destroy, bool render) {
  if (index < 0 || index >= static_cast<int>(sprites_.size())) return;
  WaitCursorScope wait;
  CSprite* sprite = sprites_[index];
  // Read while the sprite still exists, since the area is redrawn after it may have been deleted.
  SpriteRect box = sprite->GetBounds();
  if (destroy) delete sprite;
  sprites_.erase(sprites_.begin() + index);
  selected_.erase(selected_.begin() + index);
  const int count = static_cast<int>(sprites_.size());
  if (count == 0) {
    current_ = -1;
  } else if (index == current_) {
    // The sprite that slid into the gap becomes current and selected, or the new last one:
    // removing 3 of four gives min(3, 2) = 2. Loops that remove several set `current_` to -1 first
    // to avoid this.
    current_ = std::min(index, count - 1);
    selected_[current_] = 1;
  } else if (current_ > index) {
    --current_;  // the current sprite stays current, and the index never passes the end
  }
  CountSelected();
  if (render) RenderRect(box);
}

void CComposition::RemoveSelected(bool render) {
  WaitCursorScope wait;
  // With a current sprite left in place, RemoveAt would select the neighbour that takes its place,
  // and the loop would delete that one too.
  current_ = -1;
  int lastRemoved = -1;
  for (int i = 0; i < static_cast<int>(sprites_.size());) {
    if (selected_[i]) {
      // `i` stays put, because the next sprite has moved into this index.
      RemoveAt(i, true, false);
      lastRemoved = i;
    } else {
      ++i;
    }
  }
  // The sprite just below the last removal becomes current. With 1 and 3 of five selected, the
  // removals happen at 1 and then 2, so old sprite 2, now at index 1, is chosen. If the last
  // removal was at 0, nothing is current.
  if (lastRemoved > 0) {
    current_ = lastRemoved - 1;
    selected_[current_] = 1;
  }
  CountSelected();
  if (render) RenderAll();
}

int CComposition::IndexOf(const CSprite* sprite) const {
  auto it = std::find(sprites_.begin(), sprites_.end(), sprite);
  return it == sprites_.end() ? -1 : static_cast<int>(it - sprites_.begin());
}

int CComposition::IndexOfSerial(uint64_t serial) const {
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (sprites_[i]->GetSerial() == serial) return static_cast<int>(i);
  return -1;
}

int CComposition::GetSpriteCount(bool deep) const {
  if (!deep) return static_cast<int>(sprites_.size());
  int total = 0;
  for (const CSprite* sprite : sprites_) total += sprite->CountLeaves();
  return total;
}

CSprite* CComposition::GetSprite(int index) const {
  return index >= 0 && index < static_cast<int>(sprites_.size()) ? sprites_[index] : nullptr;
}

// Searches from the top down. The first sprite with nonzero alpha at the point wins, even over a
// higher one that is transparent there; failing that, the topmost sprite whose box holds the point
// is returned, else -1. Right and bottom edges lie outside the box.
int CComposition::HitTest(int x, int y) const {
  int firstBox = -1;
  for (int i = static_cast<int>(sprites_.size()) - 1; i >= 0; --i) {
    SpriteRect b = sprites_[i]->GetBounds();
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) continue;
    if (sprites_[i]->GetAlphaAt(x, y) != 0) return i;
    if (firstBox < 0) firstBox = i;
  }
  return firstBox;
}

void CComposition::Render(int left, int top, int right, int bottom) {
  if (background_ == nullptr || !background_->HasPixels()) return;
  WaitCursorScope wait;
  const int bw = background_->GetWidth(), bh = background_->GetHeight();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, bw);
  bottom = std::min(bottom, bh);
  if (!HasPixels() || CPicture::GetWidth() != bw || CPicture::GetHeight() != bh) {
    // First render, or a background of another size: the composite starts again from the whole background,
    // keeping its own name and path.
    const std::string path = GetFilePath(), name = GetFormatName();
    if (!Copy(background_)) return;
    SetFilePath(path.c_str());
    SetFormatName(name.c_str());
    // The whole composite was replaced, so the sprites must be drawn over all of it, not just the
    // requested part.
    left = top = 0;
    right = bw;
    bottom = bh;
  } else if (left < right && top < bottom) {
    // Three bytes a pixel: columns 10 to 20 copy 30 bytes from offset 30. Putting the background
    // back first removes what the sprites drew there before.
    const size_t bytes = 3u * static_cast<size_t>(right - left);
    for (int row = top; row < bottom; ++row)
      std::memcpy(GetRow(row) + 3 * left, background_->GetRow(row) + 3 * left, bytes);
  }
  // Drawn in list order, so later sprites cover earlier ones.
  if (left < right && top < bottom)
    for (CSprite* sprite : sprites_) sprite->DrawClipped(left, top, right, bottom);
  CountSelected();
}

void CComposition::RenderAll() {
  if (background_ != nullptr) Render(0, 0, background_->GetWidth(), background_->GetHeight());
}

// Makes a composite of the background's size and fills it band by band, so that progress can be
// shown and the work stopped in between. False means that Create failed for a real size or that a
// step was refused.
bool CComposition::Rebuild(const ProgressOps* progress) {
  const std::string path = GetFilePath(), name = GetFormatName();
  const int width = background_ != nullptr ? background_->GetWidth() : 0;
  const int height = background_ != nullptr ? background_->GetHeight() : 0;
  // Without a background of pixels the composite is empty, as Create makes it for a size of 0.
  const bool made = Create(width, height) == 1;
  SetFilePath(path.c_str());
  SetFormatName(name.c_str());
  if (!made) return width == 0 || height == 0;
  constexpr int kBandRows = 256;
  ReportRange(progress, 0, height);
  // A height of 600 gives rows 0 to 256, 256 to 512 and 512 to 600. The composite already has the
  // background's size, so each Render restores just its own band.
  for (int top = 0; top < height; top += kBandRows) {
    // A stop leaves this band and those below it without background or sprites.
    if (ReportStep(progress, top) == 0) return false;
    Render(0, top, width, std::min(height, top + kBandRows));
  }
  return true;
}

// `right` and `bottom` count only when resizing; a plain move keeps the sprite's size.
void CComposition::PlaceSprite(int index, int left, int top, int right, int bottom, bool resize, bool render) {
  CSprite* sprite = GetSprite(index);
  if (sprite == nullptr) return;
  WaitCursorScope wait;
  SpriteRect oldBox = sprite->GetBounds();
  if (resize) {
    sprite->MoveTo(left, top, false);
    sprite->Resize(right - left, bottom - top, true);
  } else {
    sprite->MoveTo(left, top, true);
  }
  if (render) {
    // The old box uncovers what lay beneath the sprite, and the new one shows it in its new place.
    RenderRect(oldBox);
    RenderRect(sprite->GetBounds());
  }
}

// All selected sprites shift by the same offset and, when resizing, take the same width and
// height. On false nothing has moved and nothing is redrawn.
bool CComposition::MoveSelected(int dx, int dy, int width, int height, bool resize) {
  WaitCursorScope wait;
  // Every selected sprite's resized picture is made before any sprite changes: all of them resize, or,
  // the memory refusing one (or a list or buffer on the way), none.
  std::vector<CSprite::PreparedPicture> prepared;
  try {
    // One slot for each sprite, selected or not, so that the same index serves both lists.
    prepared = std::vector<CSprite::PreparedPicture>(resize ? sprites_.size() : 0);
    for (size_t i = 0; i < prepared.size(); ++i)
      if (selected_[i] && !sprites_[i]->PrepareResize(width, height, prepared[i])) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < static_cast<int>(sprites_.size()); ++i) {
    if (!selected_[i]) continue;
    CSprite* sprite = sprites_[i];
    // Read before the resize, so the offset counts from the old corner.
    SpriteRect b = sprite->GetBounds();
    if (resize) {
      sprite->TakePrepared(prepared[static_cast<size_t>(i)], true);
      sprite->MoveTo(b.left + dx, b.top + dy, false);
    } else {
      PlaceSprite(i, b.left + dx, b.top + dy, b.right + dx, b.bottom + dy, false, false);
    }
  }
  RenderAll();
  return true;
}

// A lone selected sprite is aligned to the background, since using itself as the reference would
// get it nowhere.
void CComposition::AlignSelected(int mode, bool toPicture, bool render) {
  if (background_ == nullptr) return;
  WaitCursorScope wait;
  // Aligning to the current sprite needs one; without it the picture is the reference.
  const bool toCurrent = !toPicture && selectedCount_ != 1 && current_ >= 0;
  SpriteRect reference{0, 0, background_->GetWidth(), background_->GetHeight()};
  if (toCurrent) reference = sprites_[current_]->GetBounds();
  for (int i = 0; i < static_cast<int>(sprites_.size()); ++i) {
    // The current sprite is the reference and must stay still while the others line up with it.
    if (!selected_[i] || (toCurrent && i == current_)) continue;
    sprites_[i]->AlignInRect(reference.left, reference.top, reference.right, reference.bottom, mode, false);
  }
  if (render) RenderAll();
}

// Puts the selected sprites into one new group in the place of the topmost. With 0 and 2 of four
// selected, the group goes to index 2 and ends at 1 once sprite 0 has left the list.
void CComposition::GroupSelected() {
  WaitCursorScope wait;
  auto group = std::make_unique<CSprite>(0, 0);
  int topmost = -1;
  try {
    for (int i = 0; i < static_cast<int>(sprites_.size()); ++i) {
      if (!selected_[i]) continue;
      // Added from the bottom up, so the children keep their stacking order; `topmost` ends as the
      // highest selected index.
      group->AddChild(sprites_[i], false);
      topmost = i;
    }
  } catch (...) {
    // A group owns its children: the composition still holds them, so the group lets them go before it goes.
    group->ReleaseChildren();
    throw;
  }
  // Nothing was selected: the empty group is freed by its unique_ptr.
  if (topmost < 0) return;
  CSprite* raw = group.release();
  sprites_[topmost] = raw;
  // Cleared so that RemoveAt does not select a neighbour, which this loop would then drop as well.
  current_ = -1;
  for (int i = 0; i < static_cast<int>(sprites_.size());) {
    // The group inherited the selected flag of its slot and must be spared. The others leave the
    // list undeleted, since the group owns them now.
    if (selected_[i] && sprites_[i] != raw)
      RemoveAt(i, false, false);
    else
      ++i;
  }
  current_ = IndexOf(raw);
  selected_[current_] = 1;
  CountSelected();
  RenderAll();
}

// The group's own place is reused, so three children need two more. The group must have a child:
// for none the unsigned subtraction would wrap.
size_t CComposition::RoomForUngrouping(const CSprite& group) { return group.GetChildren().size() - 1; }

// Replaces a group by its children, all selected, with the top one current, and returns their
// number; 0 if the sprite is no group. Three children of a group at 2 land at 2, 3 and 4, and 4
// becomes current.
int CComposition::UngroupAt(int index) {
  CSprite* group = GetSprite(index);
  if (group == nullptr || group->GetChildCount() == 0) return 0;
  WaitCursorScope wait;
  // The children's places are had before the group leaves: an ungroup the memory refuses changes nothing.
  ReserveSprites(RoomForUngrouping(*group));
  current_ = -1;
  RemoveAt(index, false, false);
  // The children must be released before the group is deleted, as it owns them.
  std::vector<CSprite*> children = group->ReleaseChildren();
  for (size_t k = 0; k < children.size(); ++k) InsertAt(index + static_cast<int>(k), children[k], 1);
  delete group;
  const int n = static_cast<int>(children.size());
  current_ = index + n - 1;
  CountSelected();
  return n;
}

// Adds up the extra places of all selected groups: groups of three and four children need 2 + 3 =
// 5.
void CComposition::ReserveForUngroupingSelected() {
  size_t room = 0;
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (selected_[i] && sprites_[i]->GetChildCount() > 0) room += RoomForUngrouping(*sprites_[i]);
  ReserveSprites(room);
}

void CComposition::UngroupSelected() {
  WaitCursorScope wait;
  // Every selected group's children have their places before the first group goes: all ungroup, or none.
  ReserveForUngroupingSelected();
  for (int i = 0; i < static_cast<int>(sprites_.size());) {
    // Moving on by the number of children skips them, so a group inside a group stays whole.
    if (selected_[i] && sprites_[i]->GetChildCount() > 0)
      i += UngroupAt(i);
    else
      ++i;
  }
  RenderAll();
}

void CComposition::ExplodeSelected() {
  if (current_ < 0) return;
  WaitCursorScope wait;
  ReserveForUngroupingSelected();
  for (int i = 0; i < static_cast<int>(sprites_.size());) {
    // `i` does not advance after an ungroup: the children now at this index are selected, so
    // nested groups are opened in turn until no selected group is left.
    if (selected_[i] && sprites_[i]->GetChildCount() > 0)
      UngroupAt(i);
    else
      ++i;
  }
  RenderAll();
}

bool CComposition::FlattenSelected() {
  WaitCursorScope wait;
  if (selectedCount_ == 0) return true;
  // The flat sprite is made from the selected sprites, in their order, before the composition changes: a
  // refused picture or list leaves every sprite as it was.
  std::vector<CSprite*> selected;
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (selected_[i]) selected.push_back(sprites_[i]);
  if (selected.empty()) return true;
  auto flat = std::make_unique<CSprite>(0, 0);
  if (!RenderSpritesInto(flat.get(), selected.data(), static_cast<int>(selected.size()))) return false;
  flat->SetOwner(this);
  flat->SetSaveBackground(false);
  const SpriteRect box = GetSpritesBounds(selected.data(), static_cast<int>(selected.size()));
  flat->MoveTo(box.left, box.top, false);
  // It takes the topmost selected sprite's place, selected and current; the others go.
  current_ = -1;
  // The sprites were gathered from the bottom up, so the last is the topmost.
  int topmost = IndexOf(selected.back());
  // Going down, a removal does not shift the sprites still to be visited, but it does lower the
  // topmost place by one: with 1 and 3 selected, it goes from 3 to 2.
  for (int i = topmost - 1; i >= 0; --i) {
    if (!selected_[i]) continue;
    RemoveAt(i, true, false);
    --topmost;
  }
  // The slot is overwritten rather than erased and refilled, so its selected flag carries over.
  delete sprites_[topmost];
  sprites_[topmost] = flat.release();
  current_ = topmost;
  CountSelected();
  RenderAll();
  return true;
}

// Both indexes must be valid, as nothing is checked here. `to` counts after the sprite has been
// taken out: moving 1 to 3 turns A B C D into A C D B.
void CComposition::MoveSprite(int from, int to, bool render) {
  CSprite* sprite = sprites_[from];
  const int flag = selected_[from];
  CSprite* currentSprite = GetCurrentSprite();
  sprites_.erase(sprites_.begin() + from);
  selected_.erase(selected_.begin() + from);
  sprites_.insert(sprites_.begin() + to, sprite);
  selected_.insert(selected_.begin() + to, flag);
  // The current index follows its sprite, whichever sprite moved.
  if (currentSprite != nullptr) current_ = IndexOf(currentSprite);
  if (render) RenderRect(sprite->GetBounds());
}

void CComposition::BringToFront(int index, bool render) {
  const int count = static_cast<int>(sprites_.size());
  if (index < 0 || index >= count) return;
  MoveSprite(index, count - 1, render);
}

void CComposition::SendToBack(int index, bool render) {
  if (index < 0 || index >= static_cast<int>(sprites_.size())) return;
  MoveSprite(index, 0, render);
}

void CComposition::MoveForward(int index, bool render) {
  if (index < 0 || index > static_cast<int>(sprites_.size()) - 2) return;
  MoveSprite(index, index + 1, render);
}

void CComposition::MoveBackward(int index, bool render) {
  if (index < 1 || index >= static_cast<int>(sprites_.size())) return;
  MoveSprite(index, index - 1, render);
}

// Applies a one-sprite move once to each selected sprite, in scan order; each sprite moves at most once.
template <typename StepFn>
void CComposition::MoveSelectedWithStop(bool upward, StepFn step) {
  WaitCursorScope wait;
  // Pointers are gathered first because each step shifts indexes; the index is looked up afresh
  // just before its step.
  std::vector<CSprite*> chosen;
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (selected_[i]) chosen.push_back(sprites_[i]);
  if (!upward) std::reverse(chosen.begin(), chosen.end());
  for (CSprite* sprite : chosen) step(IndexOf(sprite));
  RenderAll();
}

void CComposition::BringSelectedToFront() {
  // Lowest first keeps the selected sprites in order: with A and C of A B C D selected, the result
  // is B D A C.
  MoveSelectedWithStop(true, [this](int i) { BringToFront(i, false); });
}

void CComposition::SendSelectedToBack() {
  MoveSelectedWithStop(true, [this](int i) { SendToBack(i, false); });
}

void CComposition::MoveSelectedForward() {
  // Topmost first, so that neighbours do not swap with each other: 2 goes to 3, then 1 to 2.
  MoveSelectedWithStop(false, [this](int i) { MoveForward(i, false); });
}

void CComposition::MoveSelectedBackward() {
  MoveSelectedWithStop(true, [this](int i) { MoveBackward(i, false); });
}

std::vector<uint64_t> CComposition::GetOrder() const {
  std::vector<uint64_t> order;
  order.reserve(sprites_.size());
  for (const CSprite* sprite : sprites_) order.push_back(sprite->GetSerial());
  return order;
}

// Lists of different lengths compare as unequal.
bool CComposition::IsInOrder(const std::vector<uint64_t>& order) const {
  return std::equal(sprites_.begin(), sprites_.end(), order.begin(), order.end(),
                    [](const CSprite* sprite, uint64_t serial) { return sprite->GetSerial() == serial; });
}

// Fits a wanted order to the sprites present. Those it names are rearranged among the places they
// already hold, and the rest stay put: A B C D with the order D, A, X gives D B C A.
std::vector<uint64_t> CComposition::GetOrderAs(const std::vector<uint64_t>& order) const {
  std::vector<uint64_t> result = GetOrder();
  std::unordered_set<uint64_t> here(result.begin(), result.end());
  std::vector<uint64_t> wanted;  // the named sprites that are here, in the wanted order, each once
  // Erasing succeeds once for each serial, so repeated and unknown ones are left out.
  for (uint64_t serial : order)
    if (here.erase(serial) != 0) wanted.push_back(serial);
  const std::unordered_set<uint64_t> named(wanted.begin(), wanted.end());
  size_t next = 0;
  for (uint64_t& serial : result)
    if (named.count(serial) != 0) serial = wanted[next++];
  return result;
}

// Returns 0 when the order already fits, else 1. Nothing is redrawn here.
int CComposition::SetOrder(const std::vector<uint64_t>& order) {
  const std::vector<uint64_t> target = GetOrderAs(order);
  if (target == GetOrder()) return 0;
  CSprite* currentSprite = GetCurrentSprite();
  std::unordered_map<uint64_t, size_t> indexOf;
  for (size_t i = 0; i < sprites_.size(); ++i) indexOf[sprites_[i]->GetSerial()] = i;
  // The new lists are complete before they are swapped in, so running out of memory leaves the old
  // order whole.
  std::vector<CSprite*> sprites;
  std::vector<int> flags;
  for (uint64_t serial : target) {
    const size_t i = indexOf[serial];
    sprites.push_back(sprites_[i]);
    flags.push_back(selected_[i]);
  }
  sprites_.swap(sprites);
  selected_.swap(flags);
  current_ = currentSprite ? IndexOf(currentSprite) : -1;
  return 1;
}

void CComposition::SetCurrent(int index, bool exclusive) {
  if (sprites_.empty()) {
    current_ = -1;
    return;
  }
  index = std::clamp(index, 0, static_cast<int>(sprites_.size()) - 1);
  // Cleared before the new flag is set, so choosing the current sprite again leaves it selected.
  // Other selected sprites are not affected.
  if (exclusive && current_ >= 0) selected_[current_] = 0;
  current_ = index;
  selected_[index] = 1;
  CountSelected();
}

void CComposition::SetSelectedFlag(int index) {
  if (index < 0 || index >= static_cast<int>(sprites_.size())) return;
  selected_[index] = 1;
  CountSelected();
}

int CComposition::IsSelected(int index) const {
  return index >= 0 && index < static_cast<int>(sprites_.size()) ? selected_[index] : 0;
}

// When the current sprite is deselected, the nearest selected one below takes over, else the
// nearest above: with 1, 4 and 6 selected and 4 current, 1 follows. If none is left, the sprite is
// selected again and stays current.
void CComposition::Deselect(int index) {
  if (index < 0 || index >= static_cast<int>(sprites_.size()) || !selected_[index]) return;
  WaitCursorScope wait;
  selected_[index] = 0;
  if (index == current_) {
    int next = -1;
    for (int i = index - 1; i >= 0 && next < 0; --i)
      if (selected_[i]) next = i;
    for (int i = index + 1; i < static_cast<int>(sprites_.size()) && next < 0; ++i)
      if (selected_[i]) next = i;
    current_ = next >= 0 ? next : index;
    selected_[current_] = 1;
  }
  CountSelected();
}

void CComposition::DeselectAll() {
  WaitCursorScope wait;
  std::fill(selected_.begin(), selected_.end(), 0);
  current_ = -1;
  selectedCount_ = 0;
}

void CComposition::SelectAll() {
  WaitCursorScope wait;
  std::fill(selected_.begin(), selected_.end(), 1);
  // The top sprite; for an empty list this gives -1.
  current_ = static_cast<int>(sprites_.size()) - 1;
  CountSelected();
}

void CComposition::InvertSelection() {
  WaitCursorScope wait;
  current_ = -1;
  for (size_t i = 0; i < selected_.size(); ++i) {
    selected_[i] = selected_[i] ? 0 : 1;
    // The highest sprite that becomes selected ends as current.
    if (selected_[i]) current_ = static_cast<int>(i);
  }
  // Everything was selected before: the bottom sprite is picked so that the selection is not
  // empty.
  if (current_ < 0 && !sprites_.empty()) {
    current_ = 0;
    selected_[0] = 1;
  }
  CountSelected();
}

void CComposition::SelectInRect(int left, int top, int right, int bottom) {
  WaitCursorScope wait;
  std::fill(selected_.begin(), selected_.end(), 0);
  current_ = -1;
  for (size_t i = 0; i < sprites_.size(); ++i) {
    SpriteRect b = sprites_[i]->GetBounds();
    // The sprite's box must lie wholly inside, though its edges may touch. If no box does, the
    // bottom sprite is selected instead.
    if (b.left >= left && b.top >= top && b.right <= right && b.bottom <= bottom) {
      selected_[i] = 1;
      current_ = static_cast<int>(i);
    }
  }
  if (current_ < 0 && !sprites_.empty()) {
    current_ = 0;
    selected_[0] = 1;
  }
  CountSelected();
}

int CComposition::GetSelectionBounds(SpriteRect* bounds) const {
  // Gathered sprite by sprite, allocating nothing: a click that changed the selection always shows it.
  std::optional<SpriteRect> box;
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (selected_[i]) box = box ? UniteBounds(*box, sprites_[i]->GetBounds()) : sprites_[i]->GetBounds();
  // Without a selection the caller gets a value-initialised rectangle and the answer 0; `bounds`
  // may be null.
  if (bounds) *bounds = box.value_or(SpriteRect{});
  return box ? 1 : 0;
}

int CComposition::CanSendToBack() const { return current_ > 0 ? 1 : 0; }

int CComposition::CanBringToFront() const {
  return current_ >= 0 && current_ < static_cast<int>(sprites_.size()) - 1 ? 1 : 0;
}

int CComposition::CanFlatten() const {
  // A single current sprite qualifies too if it is a group.
  return selectedCount_ > 1 || (current_ >= 0 && sprites_[current_]->GetChildCount() > 0) ? 1 : 0;
}

// The answer is the number of children, not just 1, so callers should test for nonzero.
int CComposition::CanUngroup() const { return current_ >= 0 ? sprites_[current_]->GetChildCount() : 0; }
