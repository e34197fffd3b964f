// The options dialog of the JPEG and PNG savers: the export settings beside the source picture and a live
// preview of the exported result with its size and download time.
#pragma once

#include <cstdint>

#include "modules/lanyard/web_export_options.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum WebSaverControlId {
  kSaverFormat = 1002, kSaverDepth = 1003, kSaverPreviewButton = 1004, kSaverLevel = 1005,
  kSaverTransparency = 1006, kSaverQuality = 1007, kSaverQualitySpin = 1008, kSaverQualityLabel = 1009,
  kSaverRealTime = 1010, kSaverOk = 1011, kSaverCancel = 1012, kSaverHelpButton = 1014, kSaverSlider = 1018,
  kSaverSliderLeft1 = 1019, kSaverSliderLeft2 = 1020, kSaverSliderRight2 = 1021, kSaverSliderRight1 = 1022,
  kSaverDither = 1024, kSaverNoDither = 1025, kSaverInterlaced = 1026, kSaverOriginalPane = 1028,
  kSaverPreviewPane = 1029, kSaverOriginalSize = 1030, kSaverClose = 1031, kSaverPreviewSize = 1032,
  kSaverWidth = 1034, kSaverHeight = 1035, kSaverKeepProportions = 1036, kSaverWidthSpin = 1037,
  kSaverHeightSpin = 1038, kSaverOptions = 1039, kSaverColorButton = 1042, kSaverColors = 1044,
  kSaverColorsSpin = 1045, kSaverPercent = 1046, kSaverPreviewLabel = 1047, kSaverOriginalLabel = 1048,
  kSaverGrayScale = 1065, kSaverHelp = 1125, kSaverGauge = 1140,
  kSaverDepthLabel = 1141, kSaverTransparencyLabel = 1142,
  // The pane buttons: save, copy, export and view of the source (1128..1131) and of the preview (1132..1135).
  kSaverOriginalSave = 1128, kSaverOriginalCopy = 1129, kSaverOriginalExport = 1130, kSaverOriginalView = 1131,
  kSaverPreviewSave = 1132, kSaverPreviewCopy = 1133, kSaverPreviewExport = 1134, kSaverPreviewView = 1135,
};

class CWebSaverDlg : public CVyxWindow {
 public:
  CWebSaverDlg();
  ~CWebSaverDlg() override;

  // 1 after OK (the options hold the choice and are stored), 2 after Cancel.
  int Run(CPicture* picture, WebExportOptions* options);
  // Starts a preview of the current settings now, as the "Preview" button does.
  void Preview();
  // How many previews have completed since the dialog started (for waiting on the worker).
  int CompletedPreviews() const { return completed_; }
  const CPicture& PreviewPicture() const { return work_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void reject() override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void ShowOptions();
  void ReadControls();
  void OnFormatChange();
  void OnDepthChange();
  // Gives the colour count's spin the range of the depth chosen; its largest count.
  int FitColorsSpin();
  void OnSizeEdited(bool width);
  void OnResizeModeToggled();
  void AutoPreview();
  void OnPreviewResult(int generation, int result);
  void Stop();
  static void PreviewFinished(void* user, CPicture* picture, int result);
  static void PreviewRange(int first, int last);
  static int PreviewStep(int position);
  static void PreviewText(const char* text, const char* caption);

  CPicture* source_ = nullptr;
  CPicture work_;
  WebExportOptions* options_ = nullptr;
  double uncompressed_ = 0;
  int updating_ = 0;
  int generation_ = 0;
  int completed_ = 0;
  int lastSlider_ = -1;
  int timer_ = 0;
};
