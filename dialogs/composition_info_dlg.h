// The Composition Information dialog: a composition's size, sprite counts and channel layout with a
// fitted preview of the composite picture, and one top-level sprite at a time (number, position, size,
// sub-sprites) over a checker of two chosen colours, with a way to the Sprite Information dialog.
#pragma once

#include "picture/picture.h"
#include "vyx/vyx_window.h"

class CComposition;
class CSprite;

enum CompositionInfoId {
  kCompInfoWidth = 1104,
  kCompInfoHeight = 1105,
  kCompInfoSprites = 1106,
  kCompInfoAllSprites = 1107,
  kCompInfoChannels = 1108,
  kCompInfoBits = 1109,
  kCompInfoPreview = 1540,
  kCompInfoSave = 1541,
  kCompInfoCopy = 1542,
  kCompInfoShow = 1543,
  kCompInfoExport = 1544,
  kCompInfoIndex = 1498,
  kCompInfoPrevious = 1557,
  kCompInfoNext = 1558,
  kCompInfoX = 1496,
  kCompInfoY = 1497,
  kCompInfoSpriteWidth = 1494,
  kCompInfoSpriteHeight = 1495,
  kCompInfoChildren = 1111,
  kCompInfoSpriteView = 1551,
  kCompInfoSpriteSave = 1553,
  kCompInfoSpriteCopy = 1554,
  kCompInfoSpriteShow = 1555,
  kCompInfoSpriteExport = 1556,
  kCompInfoChecker0 = 1563,
  kCompInfoChecker1 = 1567,
  kCompInfoDetails = 1562,
  kCompInfoSaveComposition = 1539,
  kCompInfoHelp = 1127,
  kCompInfoAbout = 1128,
  kCompInfoCaptionX = 1436,
  kCompInfoClose = 1545,
};

class CCompositionInfoDlg : public CVyxWindow {
 public:
  explicit CCompositionInfoDlg(QWidget* parent);

  // Shows the composition modally; 1 ("X") or 2 ("&Close").
  int Run(CComposition* composition);
  // Opens the dialog modelessly on the composition (the modal run does the same set-up).
  void Attach(CComposition* composition);
  // Shows top-level sprite `index`; an index outside the sprites disables the sprite part.
  void ShowSprite(int index);
  int CurrentIndex() const { return index_; }
  const CPicture& Checker() const { return checker_; }

 // A colour well changed.
  void OnValueChanged(QWidget* control) override;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void Close(int code);

  CComposition* composition_ = nullptr;
  CSprite* sprite_ = nullptr;
  int index_ = 0;
  CPicture checker_;
};
