// The Change Color Depth dialog: a target number of colours, the kind of palette (adaptive to the
// picture or a custom one edited on the spot) and the mapping (error dithering or nearest colour).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum ColorDepthId {
  kDepthColorDepthLabel = 1579,
  kDepthList = 1265,
  kDepthCountLabel = 1578,
  kDepthCount = 1131,
  kDepthCountSpin = 1574,
  kDepthErrorDithering = 1568,
  kDepthNearest = 1569,
  kDepthSystem = 1571,
  kDepthAdaptive = 1570,
  kDepthCustom = 1572,
  kDepthApply = 1128,
  kDepthCancel = 1127,
  kDepthX = 1436,
  kDepthHelp = 1125,
  kDepthAbout = 1126,
};

// What Apply needs of the host: the whole-picture undo snapshot, and the palette editor run on the
// current palette (its blue, green, red triples after OK, nothing after Cancel).
struct ColorDepthInput {
  std::function<void()> saveUndo;
  std::function<std::optional<std::vector<uint8_t>>()> editPalette;
};

// The colour count Apply reduces to for a depth item's value (-1 "Other...": the typed count, kept
// within 1..32000, as a count of 0 would never finish merging).
int ColorDepthCount(int depthValue, int typedCount);

class CColorDepthDlg : public CVyxWindow {
 public:
  explicit CColorDepthDlg(QWidget* parent);
  ~CColorDepthDlg() override;

  // Runs modally on the picture: 1 after Apply, 2 after Cancel or "X".
  int Run(CPicture* picture, ColorDepthInput input);
  // Opens the dialog modelessly (the modal run uses it too).
  void Attach(CPicture* picture, ColorDepthInput input);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  bool Checked(int id) const;
  void DepthRule();
  void PaletteRule();
  void Apply();

  CPicture* picture_ = nullptr;
  ColorDepthInput input_;
  bool loading_ = true;
};
