// The Undo/Redo Buffers Info dialog: the memory held by the undo stacks of every open picture, one stack
// ("buffer") and one of its entries ("layer") at a time, with the picture as it was before that entry's
// step, and the buttons that free one stack or all of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture.h"
#include "vyx/vyx_window.h"

class CUndoStack;

enum UndoInfoId {
  kUndoInfoMemoryUsed = 1503,
  kUndoInfoBuffers = 1504,
  kUndoInfoBuffer = 1517,
  kUndoInfoPreviousBuffer = 1530,
  kUndoInfoNextBuffer = 1531,
  kUndoInfoBufferMemory = 1519,
  kUndoInfoLayer = 1518,
  kUndoInfoPreviousLayer = 1532,
  kUndoInfoNextLayer = 1533,
  kUndoInfoLayerMemory = 1535,
  kUndoInfoX = 1520,
  kUndoInfoY = 1521,
  kUndoInfoWidth = 1522,
  kUndoInfoHeight = 1523,
  kUndoInfoRed = 1524,
  kUndoInfoGreen = 1525,
  kUndoInfoBlue = 1526,
  kUndoInfoAlpha = 1527,
  kUndoInfoParentWidth = 1177,
  kUndoInfoParentHeight = 1497,
  kUndoInfoStateView = 1505,
  kUndoInfoStateSave = 1529,
  kUndoInfoStateCopy = 1073,
  kUndoInfoStateShow = 1074,
  kUndoInfoStateExport = 1075,
  kUndoInfoPictureView = 1528,
  kUndoInfoPictureSave = 1069,
  kUndoInfoPictureCopy = 1076,
  kUndoInfoPictureShow = 1077,
  kUndoInfoPictureExport = 1078,
  kUndoInfoFreeCurrent = 1538,
  kUndoInfoFreeAll = 1537,
  kUndoInfoHelp = 1071,
  kUndoInfoAbout = 1097,
  kUndoInfoCaptionX = 1098,
  kUndoInfoClose = 1500,
};

// Bytes held by every undo stack together, counted in 64 bits.
uint64_t TotalUndoMemory(const std::vector<CUndoStack*>& stacks);

class CUndoInfoDlg : public CVyxWindow {
 public:
  explicit CUndoInfoDlg(QWidget* parent);
  ~CUndoInfoDlg() override;

  // Opens the dialog modelessly (the modal run, DoModal, does the same set-up).
  void Attach() { show(); }
  void ShowBuffer(int index);
  void ShowLayer(CUndoStack* stack, int index);
  int CurrentBuffer() const { return buffer_; }
  int CurrentLayer() const { return layer_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void ShowTotals();
  CUndoStack* CurrentStack() const;

  int buffer_ = -1;
  int layer_ = 0;
  std::unique_ptr<CPicture> state_;
};
