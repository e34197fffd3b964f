// The Palette Editor: edits a copy of a colour table as a grid of swatches; the current entry as red,
// green, blue or hue, saturation, luminosity, picked off a colour map or the colour selector; range
// operations on the selection, presets, a new entry count, and .oip files. OK hands the copy back.
#pragma once

#include "picture/color_table.h"
#include "vyx/vyx_window.h"

class CPaletteListCtrl;

enum PaletteEditorId {
  kEditorPresets = 1265,
  kEditorCount = 1131,
  kEditorCountSpin = 1574,
  kEditorApply = 1585,
  kEditorList = 1594,
  kEditorFirst = 1596,
  kEditorLast = 1600,
  kEditorNegative = 1335,
  kEditorNegativeLight = 1599,
  kEditorSwap = 1336,
  kEditorSwapRange = 1595,
  kEditorGradient = 1334,
  kEditorCopy = 1597,
  kEditorMap = 1588,
  kEditorWell = 1059,
  kEditorColorText = 1583,
  kEditorRed = 1008,
  kEditorGreen = 1009,
  kEditorBlue = 1010,
  kEditorHue = 1136,
  kEditorSaturation = 1012,
  kEditorLuminosity = 1013,
  kEditorLoad = 1096,
  kEditorSave = 1068,
  kEditorHelp = 1071,
  kEditorAbout = 1097,
  kEditorOk = 1586,
  kEditorCancel = 1587,
  kEditorX = 1098,
};

inline constexpr const char* kPaletteFileFilter = "Orvex Ky Indexed Palette (*.oip)|*.oip|All Files (*.*)|*.*||";

class CPaletteEditorDlg : public CVyxWindow {
 public:
  explicit CPaletteEditorDlg(QWidget* parent);

  // Edits a copy of the table; after OK the copy replaces the table and the answer is 1. Cancel, "X" and
  // an OK on an empty copy leave the table as it was and answer 2.
  int EditPalette(CColorTable& table);
  // Makes an entry current; an index outside the table leaves none current (-1).
  void SelectEntry(int index);

  const CColorTable& Working() const { return working_; }
  int Current() const { return current_; }
  CPaletteListCtrl* List() const;
  // The colour-map picker's report (0x00RRGGBB, buttons held).
  void OnColorPick(uint32_t rgb, int left, int right);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;

 private:
  void RgbUpdate();
  void HslUpdate();
  void SelectionChanged();
  void PresetChosen();
  void ApplyCount();
  void LoadPalette();
  void SavePalette();
  void RangeOperation(int id);
  void SetEdit(int id, int value);
  int EditValue(int id) const;

  CColorTable working_;
  int current_ = -1;
  int first_ = -1;
  int last_ = -1;
  bool loading_ = true;
};
