// The savers' options dialogs. Each runs modally; the BMP, TGA and JPEG dialogs store their values as
// module settings on OK and read them back for the caller; the TIFF dialog only fills the caller's values.
#pragma once

#include <cstdint>

#include "modframe/module_dialog.h"

class CPicture;

// Control ids of the four dialogs.
enum PortolanControlId {
  kBmpOk = 1000, kBmpCancel = 1001, kBmp24 = 1003, kBmp8 = 1004, kBmpDepthGroup = 1005, kBmpCompress = 1006,
  kTgaOk = 1011, kTgaCancel = 1012, kTga24 = 1060, kTgaDepthGroup = 1061, kTgaTopBottom = 1062,
  kTgaBottomTop = 1063, kTgaOrientationGroup = 1064, kTga32 = 1072,
  kJpegQuality = 1017, kJpegSpin = 1018, kJpegLabel = 1019, kJpegOk = 1020, kJpegCancel = 1021,
  kTiffColorGroup = 1023, kTiff8 = 1024, kTiff24 = 1025, kTiff32 = 1026, kTiffAdvancedGroup = 1027,
  kTiffStrips = 1028, kTiffIntel = 1029, kTiffStripsSpin = 1030, kTiffMotorola = 1032, kTiffCancel = 1033,
  kTiffOrderGroup = 1034, kTiffCompress = 1035, kTiffOk = 1036,
  kPortolanClose = 1031, kPortolanHelp = 1125, kPortolanLine1 = 1048,
};

// The common part: OK, Cancel, the caption's "X" (ends with 2) and the Help button.
class CPortolanOptionsDlg : public CModuleDialog {
 public:
  CPortolanOptionsDlg(const DialogTemplate* dialogTemplate, int okId, int cancelId, int helpTopic,
                      const char* helpPage);
};

class CBmpOptionsDlg : public CPortolanOptionsDlg {
 public:
  CBmpOptionsDlg();
  int Run(int* bpp, int* compress);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;
};

class CTgaOptionsDlg : public CPortolanOptionsDlg {
 public:
  CTgaOptionsDlg();
  int Run(int* depth, int* compress, int* orientation);

 protected:
  void OnInitDialog() override;
  void OnOk() override;
};

class CJpegOptionsDlg : public CPortolanOptionsDlg {
 public:
  CJpegOptionsDlg();
  int Run(int* quality);

 protected:
  void OnInitDialog() override;
  void OnOk() override;
};

class CTiffOptionsDlg : public CPortolanOptionsDlg {
 public:
  CTiffOptionsDlg();
  // The end code: 1 after OK (the four values filled), 2 after Cancel or "X".
  int Run(uint16_t* nStrip, int* bCompress, uint16_t* colorMode, int* bIntel, CPicture* picture);

 protected:
  void OnInitDialog() override;
  void OnOk() override;

 private:
  uint16_t* nStrip_ = nullptr;
  int* bCompress_ = nullptr;
  uint16_t* colorMode_ = nullptr;
  int* bIntel_ = nullptr;
  CPicture* picture_ = nullptr;
};
