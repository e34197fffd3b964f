// The Postern main window: the plug-in database as a tree; Test runs the chosen filter on a copy of the
// target into the preview, which mixes the filtered copy with the target by channel switches, grey, a
// transparency percentage and an editable alpha; Apply writes the mix into the host's picture or sprite.
// It also holds the serial number and interpolation handed to the plug-ins and opens the folder list.
#pragma once

#include "include/host_call.h"
#include "modframe/module_dialog.h"
#include "picture/picture.h"

class PlugInDatabase;
struct PlugInEntry;
class QTreeWidgetItem;

enum PosternDlgId {
  kPosternTree = 1009,
  kPosternPreview = 1023,
  kPosternPreviewSave = 1024,
  kPosternPreviewCopy = 1025,
  kPosternPreviewExport = 1026,
  kPosternPreviewView = 1027,
  kPosternChecker0 = 1038,
  kPosternChecker1 = 1039,
  kPosternRed = 1019,
  kPosternGreen = 1020,
  kPosternBlue = 1021,
  kPosternGray = 1022,
  kPosternEditableAlpha = 1031,
  kPosternAlphaSelection = 1037,
  kPosternTransparency = 1012,
  kPosternTransparencySpin = 1029,
  kPosternTransparencySlider = 1030,
  kPosternForeground = 1011,
  kPosternBackground = 1010,
  kPosternNearest = 1013,
  kPosternBilinear = 1014,
  kPosternSerial = 1034,
  kPosternLogo = 1036,
  kPosternGauge = 1033,
  kPosternTest = 1028,
  kPosternAbout = 1003,
  kPosternOptions = 1016,
  kPosternApply = 1000,
  kPosternCancel = 1002,
  kPosternHelpButton = 1007,
  kPosternHelp = 1015,
  kPosternClose = 1001,
};

class CPosternDlg : public CModuleDialog {
 public:
  CPosternDlg(PlugInDatabase* database, HostCall* call);
  ~CPosternDlg() override;

  // The modal run: 1 after Apply, 2 after Cancel or "X"; 2 at once without a target.
  int Run();
  // Whether Apply wrote a result into the host's picture or sprite.
  bool Applied() const { return applied_; }
  const CPicture& PreviewPicture() const { return preview_; }
  // Runs the selected filter into the preview, or shows its About box.
  void RunSelected(bool about);
  // Mixes the filtered copy with the target into the preview, or with apply mode on into the host.
  void Compose();

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;

 private:
  void FillTree();
  const PlugInEntry* SelectedEntry(bool* filterItem) const;
  void StoreSettings();
  int Transparency() const;

  PlugInDatabase* database_;
  HostCall* call_;
  CPicture* target_ = nullptr;
  int isSprite_ = 0;
  CPicture work_;     // the target's copy, then the filtered copy
  CPicture preview_;  // what the preview shows
  CPicture logo_;
  bool applyMode_ = false;
  bool applied_ = false;
  bool tested_ = false;
  bool composing_ = false;
  bool filling_ = false;
};

// The shared colour selector with the title "Postern - Select Color"; true when the colour changed.
bool PosternPickColor(uint8_t* rgb);
