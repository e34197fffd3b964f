// The modeless Page setup window: best fit, stretch or normal size, interpolated resizing before
// printing, and the nine alignment buttons; its changes go straight into the page setup record.
#pragma once

#include <functional>

#include "dialogs/page_setup.h"
#include "vyx/vyx_window.h"

enum PageSetupId {
  kPageSetupAspectGroup = 1304,
  kPageSetupBestFit = 1462,
  kPageSetupStretch = 1463,
  kPageSetupNormal = 1464,
  kPageSetupExtrapolations = 1499,
  kPageSetupPositionGroup = 1305,
  kPageSetupClose = 1321,
  kPageSetupX = 1436,
  kPageSetupReset = 1433,
  kPageSetupPrintPreview = 1434,
  kPageSetupHelp = 1431,
  kPageSetupAbout = 1432,
};
// The alignment buttons, alignments 0 to 8.
inline constexpr int kPageSetupAlignments[9] = {1407, 1408, 1409, 1410, 1411, 1413, 1414, 1416, 1419};

// What the window asks of the program around it.
struct PageSetupActions {
  std::function<bool()> hasActivePictureView;
  std::function<void()> printPreview;  // of the active picture view
  std::function<void()> help;
  std::function<void()> about;
};

class CPageSetupDlg : public CVyxWindow {
 public:
  // The window edits `record`, which outlives it.
  CPageSetupDlg(QWidget* parent, PageSetupRecord* record, PageSetupActions actions);
  ~CPageSetupDlg() override;

  // Shows the window with the record's values.
  void ShowWindow();

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void ShowRecord();
  void Latch(int alignment);
  void LayOutAlignmentButtons();

  PageSetupRecord* record_;
  PageSetupActions actions_;
};
