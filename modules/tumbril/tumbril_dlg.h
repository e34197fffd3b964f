// The matrix editor of the "_Custom" command: a 5 x 5 grid of weights with divide, offset, mix and the
// channel switches, an explorer of matrix files and presets, matrix file load and save, and a live
// preview computed on a worker. Apply stores the matrix as the module's last matrix.
#pragma once

#include <memory>
#include <string>

#include "modframe/module_dialog.h"
#include "modules/tumbril/convolution_matrix.h"
#include "modules/tumbril/convolution_preview.h"

class CSelection;
class QTreeWidgetItem;

enum TumbrilDlgId {
  kTumbrilPreview = 1003,
  kTumbrilRed = 1030,
  kTumbrilGreen = 1031,
  kTumbrilLoad = 1032,
  kTumbrilBlue = 1033,
  kTumbrilTree = 1034,
  kTumbrilMix = 1036,
  kTumbrilMixSpin = 1037,
  kTumbrilSave = 1038,
  kTumbrilPreviewSave = 1039,
  kTumbrilPreviewCopy = 1040,
  kTumbrilPreviewExport = 1041,
  kTumbrilPreviewView = 1042,
  kTumbrilDivide = 1044,
  kTumbrilDivideSpin = 1045,
  kTumbrilOffset = 1047,
  kTumbrilOffsetSpin = 1048,
  kTumbrilMixSlider = 1080,
  kTumbrilEnablePreview = 1081,
  kTumbrilGray = 1082,
  kTumbrilOffsetSlider = 1083,
  kTumbrilName = 1084,
  kTumbrilApply = 1016,
  kTumbrilCancel = 1017,
  kTumbrilHelpButton = 1018,
  kTumbrilHelp = 1015,
  kTumbrilClose = 1001,
};

// The grid cell edit of a row and column counted from the top left (0..4).
int TumbrilCellId(int row, int column);

class CTumbrilDlg : public CModuleDialog {
 public:
  CTumbrilDlg(CPicture* target, const CSelection* selection);
  ~CTumbrilDlg() override;

  // Shows the matrix in the grid and the other controls, centred in the 5 x 5 grid.
  void ShowMatrix(const ConvolutionMatrix& matrix);
  // The matrix the controls show: 3 x 3 when the grid's outer ring is all 0, else 5 x 5.
  ConvolutionMatrix ReadGrid() const;
  // Shows a .qmx or .acf file; false when it is neither (the caller reports it).
  bool LoadMatrixFile(const std::string& path);
  // Writes the shown matrix as .acf for filter entry 1, as .qmx otherwise; false when not written.
  bool SaveMatrixFile(const std::string& path, int filterEntry);
  CConvolutionPreview* Worker() const { return worker_.get(); }
  const CPicture& PreviewPicture() const { return preview_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;
  void done(int result) override;

 private:
  void RefreshPreview();
  void FillTree();
  void OnTreeItem(QTreeWidgetItem* item);
  void OnLoad();
  void OnSave();
  void ReportUnreadable(const std::string& path);
  // Keeps a slider of that range and its edit together, starting at the edit's value.
  void LinkSlider(int editId, int sliderId, int lower, int upper);

  CPicture* target_;
  const CSelection* selection_;
  CPicture preview_;
  std::unique_ptr<CConvolutionPreview> worker_;
  int filling_ = 0;  // the window itself is setting controls
};
