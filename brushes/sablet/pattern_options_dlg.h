// The modal Pattern Options dialog: the preview pattern's cell size and colours, with a preview of the
// checkerboard that can be saved, copied, viewed full screen or opened as a new picture.
#pragma once

#include "include/brush_message.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum PatternOptionsId {
  kPreviewWidthEdit = 1100,
  kPreviewWidthSpin,
  kPreviewHeightEdit,
  kPreviewHeightSpin,
  kCellWidthEdit,
  kCellWidthSpin,
  kCellHeightEdit,
  kCellHeightSpin,
  kBlackWhiteRadio,
  kCurrentColorsRadio,
  kCustomColorsRadio,
  kColor0Well,
  kColor1Well,
  kPatternPreview,
  kPatternSave,
  kPatternCopy,
  kPatternView,
  kPatternExport,
  kPatternEnablePreview,
  kPatternRefresh,
  kPatternApply,
  kPatternCancel,
  kPatternX,
};

class PatternOptionsDlg : public CVyxWindow {
 public:
  // The message gives the host service function for Export.
  PatternOptionsDlg(const BrushMessage* message, QWidget* parent);

  // Redraws the preview from the controls; unless forced, only with "Enable Preview" on.
  void RedrawPreview(bool force);
  const CPicture& PreviewPicture() const { return preview_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;

 private:
  int Number(int editId, int low, int high) const;
  void Store();

  const BrushMessage* message_;
  CPicture preview_;
};
