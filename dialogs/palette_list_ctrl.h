// CPaletteListCtrl: the entries of a colour table as a grid of 32 x 32 swatches labelled "#n", several
// selectable at once. Swatches are drawn when the view asks for them, so a table of 32000 entries costs
// no more than the swatches on screen.
#pragma once

#include <QImage>
#include <QListView>

#include <cstdint>
#include <memory>

#include "picture/color_table.h"

// The swatch of one entry: filled with its colour inside a one-pixel black frame.
QImage PaletteSwatch(const PaletteEntry& entry);

class CPaletteListCtrl : public QListView {
 public:
  explicit CPaletteListCtrl(QWidget* parent = nullptr);
  ~CPaletteListCtrl() override;

  // Shows the table (not owned) from scratch: one item per entry, the selection cleared.
  void SetTable(CColorTable* table);
  CColorTable* Table() const { return table_; }
  // Stores an entry and redraws its swatch; an index outside the table is ignored.
  void SetEntry(int index, int red, int green, int blue, bool show);
  // Redraws one swatch, or every swatch for -1.
  void UpdateImage(int index, bool show);
  void RefreshAll();
  // The lowest and highest selected index, -1 when nothing is selected.
  int GetFirstSelected() const;
  int GetLastSelected() const;
  // Selects exactly the entries first..last.
  void SelectRange(int first, int last);

 private:
  class CModel;
  std::unique_ptr<CModel> model_;
  CColorTable* table_ = nullptr;
};
