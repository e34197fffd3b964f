// The Sprite Information dialog: one sprite's position, size and memory, its owner picture's size, and
// three fitted previews with the preview buttons: the sprite over a checker of two chosen colours, the
// sprite's own colour picture (leaf sprites only) and its alpha silhouette in two chosen colours.
#pragma once

#include <cstdint>
#include <memory>

#include "picture/picture.h"
#include "vyx/vyx_window.h"

class CSprite;

enum SpriteInfoId {
  kSpriteInfoPosition = 1493,
  kSpriteInfoWidth = 1494,
  kSpriteInfoHeight = 1495,
  kSpriteInfoMemory = 1496,
  kSpriteInfoParentWidth = 1177,
  kSpriteInfoParentHeight = 1497,
  kSpriteInfoSpriteView = 1316,
  kSpriteInfoSpriteSave = 1072,
  kSpriteInfoSpriteCopy = 1099,
  kSpriteInfoSpriteShow = 1100,
  kSpriteInfoSpriteExport = 1107,
  kSpriteInfoChecker0 = 1102,
  kSpriteInfoChecker1 = 1104,
  kSpriteInfoColorView = 1059,
  kSpriteInfoColorSave = 1487,
  kSpriteInfoColorCopy = 1488,
  kSpriteInfoColorShow = 1489,
  kSpriteInfoColorExport = 1490,
  kSpriteInfoAlphaView = 1315,
  kSpriteInfoAlphaSave = 1130,
  kSpriteInfoAlphaCopy = 1131,
  kSpriteInfoAlphaShow = 1132,
  kSpriteInfoAlphaExport = 1133,
  kSpriteInfoShapeColor = 1106,
  kSpriteInfoShapeBackground = 1103,
  kSpriteInfoHelp = 1071,
  kSpriteInfoAbout = 1097,
  kSpriteInfoX = 1098,
  kSpriteInfoClose = 1229,
};

// Bytes a sprite holds: its colour rows (stride x height) and its alpha plane (width x height), counted
// in 64 bits.
uint64_t SpriteMemorySize(uint32_t stride, int width, int height);

class CSpriteInfoDlg : public CVyxWindow {
 public:
  explicit CSpriteInfoDlg(QWidget* parent);
  ~CSpriteInfoDlg() override;

  // Shows the sprite modally; the end code (2).
  int Run(CSprite* sprite);
  // Opens the dialog modelessly on the sprite (the modal run does the same set-up).
  void Attach(CSprite* sprite);
  const CPicture& Checker() const { return checker_; }
  const CPicture& Silhouette() const { return silhouette_; }

 // A colour well changed.
  void OnValueChanged(QWidget* control) override;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void Prepare(CSprite* sprite);
  void DrawChecker();
  void DrawSilhouette();

  CSprite* sprite_ = nullptr;
  CPicture silhouette_;
  CPicture checker_;
};
