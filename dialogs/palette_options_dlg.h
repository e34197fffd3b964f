// The Palette Options window: edits the settings the Palette window's true colour map is built from (the
// gradation size, seven key colours, the shade colour, the scale strip and the shading), shows the memory
// the map will take, loads, saves and resets them, and on Apply rebuilds the map.
#pragma once

#include "picture/true_color_map.h"
#include "vyx/vyx_window.h"

enum PaletteOptionsId {
  kOptionsSize = 1191,
  kOptionsSizeSpin = 1347,
  kOptionsMemory = 1195,
  kOptionsScale = 1189,
  kOptionsShading = 1190,
  kOptionsApply = 1192,
  kOptionsCancel = 1193,
  kOptionsX = 1194,
  kOptionsLoad = 1166,
  kOptionsSave = 1167,
  kOptionsReset = 1170,
  kOptionsHelp = 1168,
  kOptionsAbout = 1169,
};

// One row of colour controls: the red, green and blue edits, their spins and the row's well.
struct PaletteOptionsRow {
  int edits[3];
  int spins[3];
  int well;
};
// Rows 0..6 are the key colours 1..7, row 7 the shade colour.
extern const PaletteOptionsRow kPaletteOptionsRows[8];

// The map picture's size in kilobytes: ((32 with the scale strip) + 6n) x n x 3 / 1024.
int TrueColorMapKilobytes(int size, bool scale);

class CPaletteOptionsDlg : public CVyxWindow {
 public:
  explicit CPaletteOptionsDlg(QWidget* parent);

  // Edits the map's settings; 1 after Apply (the map rebuilt), 2 after Cancel or "X".
  int Run(CTrueColorMap* map);
  // The controls' settings. A gradation size typed outside 2..255 and colours outside 0..255 are held to
  // those ranges, so that what is applied or saved always builds a map.
  TrueColorMapSettings Read() const;
  void Fill(const TrueColorMapSettings& settings);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;

 private:
  void UpdateMemoryText();
  void ShowRowColor(int row);
  int Field(int id) const;

  CTrueColorMap* map_ = nullptr;
  bool loading_ = true;
};
