// CToolPaletteDlg: the floating "Tools" window from which the user picks the current drawing tool,
// switches the colour channels, sets the foreground and background colours and reaches a few picture
// commands. Its buttons are laid out in rows at run time, each placed beside another.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "docview/channel_flags.h"
#include "vyx/color_well.h"
#include "vyx/vyx_window.h"

class COrvexKyPictureDoc;
class CFgBgColorCtrl;

enum ToolPaletteId {
  kPaletteNormal = 1195,
  kPaletteZoom = 1196,
  kPaletteGrid = 1218,
  kPaletteText = 1219,
  kPaletteSelection = 1198,
  kPaletteMagic = 1201,
  kPaletteLasso = 1202,
  kPaletteDropper = 1203,
  kPaletteFreehand = 1207,
  kPaletteDots = 1208,
  kPaletteLight = 1206,
  kPaletteContrast = 1228,
  kPaletteRectangle = 1210,
  kPaletteCircle = 1211,
  kPalettePolygon = 1212,
  kPaletteLine = 1209,
  kPaletteFill = 1213,
  kPaletteMix = 1214,
  kPaletteSmudge = 1215,
  kPaletteCrop = 1220,
  kPaletteClone = 1216,
  kPaletteReplace = 1227,
  kPaletteDelete = 1221,
  kPaletteUndo = 1222,
  kPaletteRedo = 1223,
  kPaletteUndoInfo = 1224,
  kPaletteExchange = 1134,
  kPaletteTrueColors = 1628,
  kPaletteShownColors = 1630,
  kPaletteRed = 1217,
  kPaletteGreen = 1131,
  kPaletteBlue = 1135,
  kPaletteAlpha = 1136,
  kPaletteLoad = 1235,
  kPaletteSave = 1236,
  kPaletteNext = 1238,
  kPaletteFullScreenEdit = 1239,
  kPaletteView = 1241,
  kPaletteOptions = 1234,
  kPaletteHelp = 1231,
  kPaletteAbout = 1232,
  kPaletteClose = 1233,
};

// What the palette needs of the program around it. A port left empty does nothing.
struct ToolPalettePorts {
  std::function<COrvexKyPictureDoc*()> activeDocument;
  std::function<int()> documentCount;
  // The program commands of the side buttons and of Delete, Undo and Redo, by menu id.
  std::function<void(int id)> runCommand;
  std::function<void()> nextPicture;
  std::function<void()> crop;
  std::function<void()> textTool;
  std::function<void()> undoInfo;
  std::function<void()> help;
  // The channel switches for the active document (the palette latches its buttons from the result).
  std::function<void(const ChannelFlags& flags)> setChannelFlags;
  // Shows or hides the grid window.
  std::function<void(bool show)> showGridWindow;
  // Shows the option windows of the current tool, forced.
  std::function<void()> showToolOptions;
  // The colour selector: the chosen colour, or the given one when cancelled.
  std::function<ColorRef(ColorRef start)> pickColor;
  // The picture window's first menu, shown at a screen point.
  std::function<void(QPoint screen)> contextMenu;
};
ToolPalettePorts& PalettePorts();

// The tool of a tool button (the shape buttons by the shape kind), or -1 for the other controls.
int PaletteButtonTool(int id, int shapeKind);

class CToolPaletteDlg : public CVyxWindow {
 public:
  explicit CToolPaletteDlg(QWidget* parent);
  ~CToolPaletteDlg() override;

  // Enables the buttons for the active document and latches the current tool's button and the grid.
  void UpdateControls();
  // Latches R, G, B, A from the flags and shows the true and the shown colours in the two wells.
  void SetChannelButtons(const ChannelFlags& flags);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LayOut();
  void Latch(int id, bool on);
  void Enable(int id, bool on);
  void ChannelClicked(int index);
  void PickWellColor(CFgBgColorCtrl* well, QPoint at, bool fromShown);
  void ShowColors();
};
