// CComposition: a background picture with an ordered list of sprites over it (index 0 at the bottom).
//
// The picture part is the composite: the background with every sprite blended on top, rebuilt rectangle by
// rectangle on request. The composition also keeps the selection state of its sprites (one flag each and a
// current sprite) and the commands of the composition tools. It owns its sprites (and so their children).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture.h"
#include "picture/sprite.h"

class CComposition : public CPicture {
 public:
  CComposition();
  ~CComposition();

  // The background is not owned: the caller keeps it alive while the composition uses it.
  void SetBackground(CPicture* picture);
  // The same, the composition taking ownership of the picture.
  void AdoptBackground(std::unique_ptr<CPicture> picture);
  CPicture* GetBackground() const { return background_; }
  // Whether the background was given over (AdoptBackground), as a read file's is.
  bool OwnsBackground() const { return ownedBackground_ != nullptr; }

  // Adds the sprite on top, selected and current; the composition owns it once added. The memory refusing
  // its room throws std::bad_alloc with nothing changed and the sprite still the caller's.
  int AddSprite(CSprite* sprite, bool render);
  // Has room for `count` more sprites, so that adding them cannot fail. Throws std::bad_alloc, changing
  // nothing, when the memory refuses it.
  void ReserveSprites(size_t count);
  void InsertAt(int index, CSprite* sprite, int flag);
  void RemoveAt(int index, bool destroy, bool render);
  void RemoveSelected(bool render);
  int IndexOf(const CSprite* sprite) const;
  // Index of the sprite with that serial number, or -1.
  int IndexOfSerial(uint64_t serial) const;
  int GetSpriteCount(bool deep) const;
  CSprite* GetSprite(int index) const;
  const std::vector<CSprite*>& GetSprites() const { return sprites_; }
  int HitTest(int x, int y) const;

  void Render(int left, int top, int right, int bottom);
  void RenderAll();
  // Makes the composite anew at the background's size, drawn band by band: the table sees the rows done and
  // can stop it between bands. The composition keeps its path and format name. False when stopped or out of
  // memory.
  bool Rebuild(const ProgressOps* progress);
  void RenderRect(const SpriteRect& box) { Render(box.left, box.top, box.right, box.bottom); }

  void PlaceSprite(int index, int left, int top, int right, int bottom, bool resize, bool render);
  // False, nothing changed, when the memory refused a resized sprite.
  bool MoveSelected(int dx, int dy, int width, int height, bool resize);
  void AlignSelected(int mode, bool toPicture, bool render);
  void GroupSelected();
  void UngroupSelected();
  void ExplodeSelected();
  // The selected sprites become one flat sprite in the topmost one's place; false, nothing changed, when the
  // memory refused the flat sprite (true when nothing is selected).
  bool FlattenSelected();
  int UngroupAt(int index);

  void BringToFront(int index, bool render);
  void SendToBack(int index, bool render);
  void MoveForward(int index, bool render);
  void MoveBackward(int index, bool render);
  void BringSelectedToFront();
  void SendSelectedToBack();
  void MoveSelectedForward();
  void MoveSelectedBackward();
  // The serial numbers of the sprites from the bottom up.
  std::vector<uint64_t> GetOrder() const;
  // Whether the sprites lie exactly in that order, from the bottom up.
  bool IsInOrder(const std::vector<uint64_t>& order) const;
  // The order the sprites take when those named by the serial numbers are put into that order among the
  // places they hold now. Sprites not named stay where they are; serial numbers of sprites that are gone
  // are passed over.
  std::vector<uint64_t> GetOrderAs(const std::vector<uint64_t>& order) const;
  // Puts the sprites (with their flags) into that order; 1 when the order changed.
  int SetOrder(const std::vector<uint64_t>& order);

  void SetCurrent(int index, bool exclusive);
  int GetCurrent() const { return current_; }
  CSprite* GetCurrentSprite() const { return current_ >= 0 ? sprites_[current_] : nullptr; }
  void SetSelectedFlag(int index);
  int IsSelected(int index) const;
  int GetSelectedCount() const { return selectedCount_; }
  void Deselect(int index);
  void DeselectAll();
  void SelectAll();
  void InvertSelection();
  void SelectInRect(int left, int top, int right, int bottom);
  int GetSelectionBounds(SpriteRect* bounds) const;

  int CanSendToBack() const;
  int CanMoveBackward() const { return CanSendToBack(); }
  int CanBringToFront() const;
  int CanMoveForward() const { return CanBringToFront(); }
  int CanGroup() const { return selectedCount_ > 1 ? 1 : 0; }
  int CanFlatten() const;
  int CanUngroup() const;
  int CanExplode() const { return CanUngroup(); }

 private:
  void CountSelected();
  // The places beyond those held now that ungrouping the group, or every selected group, takes.
  static size_t RoomForUngrouping(const CSprite& group);
  void ReserveForUngroupingSelected();
  void MoveSprite(int from, int to, bool render);
  template <typename StepFn>
  void MoveSelectedWithStop(bool upward, StepFn step);

  int selectedCount_ = 0;
  CPicture* background_ = nullptr;
  std::unique_ptr<CPicture> ownedBackground_;
  std::vector<CSprite*> sprites_;
  int current_ = -1;
  std::vector<int> selected_;
  bool ownsSprites_ = true;
};
