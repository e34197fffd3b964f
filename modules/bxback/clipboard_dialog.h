// The Clipboard generator's dialog: the clipboard's picture, or its sprites flattened over a background
// colour, shown with its size; Save, View and Empty Clipboard beside OK and Cancel.
#pragma once

#include <memory>

#include "modules/bxback/bxback_dialogs.h"
#include "picture/picture.h"
#include "picture/sprite.h"

enum ClipboardControlId {
  kClipHelp = 1000, kClipClose = 1001, kClipSave = 1002, kClipView = 1004, kClipWidth = 1005,
  kClipHeight = 1006, kClipPreview = 1022, kClipOk = 1034, kClipCancel = 1035, kClipPicture = 1037,
  kClipSprite = 1038, kClipRed = 1040, kClipRedSpin = 1041, kClipGreen = 1042, kClipGreenSpin = 1043,
  kClipBlue = 1044, kClipBlueSpin = 1045, kClipWell = 1047, kClipEmpty = 1049,
};

class CClipboardDlg : public CBxBackDlg {
 public:
  CClipboardDlg();
  ~CClipboardDlg() override;
  // 1 with the clipboard picture holding the result, or 2.
  int Run(CPicture* clipboardPicture);
  void RefreshClipboardPreview(int force);
  const CPicture& Preview() const { return preview_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;
  void OnValueChanged(QWidget* control) override;
  void showEvent(QShowEvent* event) override;

 private:
  void EnableBackground(bool enable);

  CPicture preview_;
  std::unique_ptr<CSprite> group_;
  bool refreshing_ = false;
  bool nothingToShow_ = false;
  CPicture* clipboardPicture_ = nullptr;
};
