// CSprite: a movable picture with its own alpha plane, drawn by alpha blending into an owner picture.
//
// A sprite is either a leaf (its picture part holds the pixels and an alpha plane of width x height bytes) or a
// group whose box is the union of its children's boxes. A group owns its children: destroying a group destroys
// its children too, unless they were taken out first with `ReleaseChildren` (ungrouping does that).
// Every sprite carries a serial number, unique in the process, that stays with the object for its whole life;
// the composition history finds sprites by it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture.h"

class CSelection;

struct SpriteRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const SpriteRect&) const = default;
};

// The box that holds both boxes.
inline SpriteRect UniteBounds(const SpriteRect& a, const SpriteRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

enum SpriteAlignMode {
  kAlignUpperLeft = 0,
  kAlignTop = 1,
  kAlignUpperRight = 2,
  kAlignLeft = 3,
  kAlignCenter = 4,
  kAlignRight = 5,
  kAlignLowerLeft = 6,
  kAlignBottom = 7,
  kAlignLowerRight = 8,
};

class CSprite : public CPicture {
 public:
  CSprite(int x, int y);
  ~CSprite();

  // Sizes the picture part, gives it a fresh opaque alpha plane and sizes the save picture when saving. A
  // picture of a new size is made beside the old one, which stays when memory runs out (the result is then 0).
  int Create(int width, int height);
  // Copies the picture; the alpha plane comes from the alpha source, or is opaque without one.
  int SetPicture(const CPicture* picture, const CPicture* alphaSource);
  // Deep copy of a sprite tree; the serial number of this sprite is kept.
  int CopyFrom(const CSprite* source);
  // Trades pictures, places and children with the other sprite, allocating nothing; each keeps its serial
  // number, owner and mask.
  void ExchangeContents(CSprite& other) noexcept;

  SpriteRect GetBounds() const;
  int GetWidth() const;
  int GetHeight() const;
  const std::vector<CSprite*>& GetChildren() const { return children_; }
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  int CountLeaves() const;
  int GetAlphaAt(int x, int y) const;
  // Hands the children to the caller, who then owns them; the sprite becomes childless.
  std::vector<CSprite*> ReleaseChildren();

  int GetX() const { return x_; }
  int GetY() const { return y_; }
  int GetPreviousX() const { return previousX_; }
  int GetPreviousY() const { return previousY_; }
  uint64_t GetSerial() const { return serial_; }
  // Used by the composition history to give a re-created sprite back the identity of the one it replaces.
  void SetSerial(uint64_t serial) { serial_ = serial; }

  CPicture* GetOwner() const { return owner_; }
  void SetOwner(CPicture* owner);
  bool SavesBackground() const { return saveBackground_; }
  // Whether Draw keeps what the sprite covers in its owner; false when the memory refused the picture
  // that keeps it (the sprite then keeps nothing).
  bool SetSaveBackground(bool on);
  const CPicture* GetSavePicture() const { return save_.get(); }
  // While set, drawing into the owner changes only owner pixels that the selection holds (not owned).
  void SetMask(const CSelection* mask, bool redraw);
  const CSelection* GetMask() const { return mask_; }
  void RestoreBackground();

  void MoveTo(int x, int y, bool redraw);
  void AddChild(CSprite* child, bool redraw);
  void AlignInRect(int left, int top, int right, int bottom, int mode, bool redraw);
  void AlignInOwner(int mode, bool redraw);

  // Draws into the target at (x, y), or into the owner at the sprite's own position when the target is null.
  void Draw(CPicture* target, int x, int y);
  void DrawClipped(int left, int top, int right, int bottom);
  // Blends into the target sprite at (x, y), alpha with alpha; only the target's rows top..bottom-1.
  void DrawIntoSprite(CSprite* target, int x, int y, int top = 0, int bottom = INT_MAX);
  void DrawSilhouette(CPicture* target, int x, int y, const uint8_t* bgr);

  // Leaf transforms; a group is left alone.
  void RotateLeft(bool redraw);
  void RotateRight(bool redraw);
  void FitToOpaque(bool redraw);
  // Resampling transforms of a leaf (picture/sprite_transforms.cpp).
  void Resize(int width, int height, bool redraw);
  // A resize made in two halves, so that several sprites resize together or not at all: PrepareResize
  // makes the resampled picture and the one that keeps the owner's pixels under it beside the sprite
  // (false when out of memory; a group, or a sprite already of that size, needs none), TakePrepared then
  // takes them over without asking for memory.
  struct PreparedPicture {
    CPicture picture;
    std::unique_ptr<CPicture> save;
  };
  bool PrepareResize(int width, int height, PreparedPicture& prepared) const;
  void TakePrepared(PreparedPicture& prepared, bool redraw);
  void RotateByAngle(int angle, bool redraw);

 private:
  // Sizes the picture that keeps the owner's pixels under the sprite to the sprite; false when out of memory.
  bool SizeSavePicture();
  // The leaf transforms make their new picture beside the sprite's, which it replaces only once whole: a
  // refusal for want of memory leaves the sprite as it was. The made picture is taken over (emptied);
  // false, the sprite untouched, when out of memory.
  bool ReplacePicture(CPicture& made);
  // Replaces the picture by the made one cropped to its opaque pixels, as FitToOpaque crops (the made
  // picture may be the sprite itself); false, the sprite untouched, when out of memory.
  bool TakeCroppedToOpaque(CPicture& made);
  void DrawLeaf(CPicture* destination, int x, int y, bool intoOwner);
  void QuarterTurn(bool clockwise, bool redraw);

  int previousX_ = 0;
  int previousY_ = 0;
  int x_ = 0;
  int y_ = 0;
  std::unique_ptr<CPicture> save_;
  std::vector<CSprite*> children_;
  CPicture* owner_ = nullptr;
  const CSelection* mask_ = nullptr;
  bool saveBackground_ = true;
  uint64_t serial_ = 0;
};

// Blends one row span of sprite pixels over destination pixels: alpha 0 keeps, 255 copies, else
// min(255, ((s - d) * a + d * 256) >> 8) per channel. A null alpha row copies every pixel.
void BlendSpriteSpan(uint8_t* destination, const uint8_t* source, const uint8_t* alpha, int count);

SpriteRect GetSpritesBounds(CSprite* const* sprites, int count);
// The target's picture becomes the composite of the sprites over transparent black of their joint box size,
// drawn band by band: the table sees the rows done and can stop it. 0 when out of memory or stopped.
int RenderSpritesInto(CSprite* target, CSprite* const* sprites, int count, const ProgressOps* progress = nullptr);
// A new picture of the sprites' joint box filled with the colour, the sprites drawn on it; null when out of memory.
CPicture* RenderSpritesToPicture(CSprite* const* sprites, int count, const uint8_t* bgr);
// A leaf is returned as it is; a group is replaced by a new leaf at (0, 0) of its children rendered together,
// and the group (with its children) is destroyed. Null when out of memory; the group is then kept.
CSprite* FlattenSpriteGroup(CSprite* sprite);
