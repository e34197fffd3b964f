// The fractal window: the settings step of every fractal command. It edits one FractalParams record with a
// live preview computed by a worker, saves and loads parameter files, and ends with 1 (Apply) or 2
// (Close, "X").
#pragma once

#include <memory>
#include <mutex>

#include "include/host_call.h"
#include "modframe/module_dialog.h"
#include "modules/mandrel/fractal_preview.h"
#include "picture/picture.h"

class AtomRegistry;
class CVyxPicture;

enum MandrelControlId {
  kMandrelCr = 1000, kMandrelCi = 1001, kMandrelIterations = 1002, kMandrelCentreX = 1003, kMandrelCentreY = 1004,
  kMandrelZoom = 1005, kMandrelColors = 1007, kMandrelFirstText = 1008, kMandrelLastText = 1009,
  kMandrelHelp = 1011, kMandrelClose = 1012, kMandrelFirstSelect = 1013, kMandrelLastSelect = 1014,
  kMandrelPreview = 1015, kMandrelZoomIn = 1016, kMandrelZoomOut = 1017, kMandrelApply = 1018,
  kMandrelWidth = 1019, kMandrelHeight = 1020, kMandrelLeft = 1021, kMandrelTop = 1022, kMandrelRight = 1023,
  kMandrelBottom = 1024, kMandrelRegionWidth = 1025, kMandrelRegionHeight = 1026, kMandrelInfinityText = 1027,
  kMandrelMiddleSelect = 1028, kMandrelInfinitySelect = 1029, kMandrelIterationsSpin = 1030,
  kMandrelCentreXSpin = 1031, kMandrelCentreYSpin = 1033, kMandrelMiddleText = 1034, kMandrelColorsSpin = 1035,
  kMandrelWidthSpin = 1036, kMandrelHeightSpin = 1037, kMandrelLeftSpin = 1038, kMandrelTopSpin = 1039,
  kMandrelRightSpin = 1040, kMandrelBottomSpin = 1041, kMandrelRegionWidthSpin = 1042,
  kMandrelRegionHeightSpin = 1043, kMandrelType = 1044, kMandrelReset = 1046, kMandrelLoad = 1047,
  kMandrelSave = 1048, kMandrelSavePicture = 1049, kMandrelCopy = 1050, kMandrelExport = 1051,
  kMandrelFirstWell = 1052, kMandrelMiddleWell = 1053, kMandrelLastWell = 1054, kMandrelInfinityWell = 1055,
  kMandrelSwatch = 1056, kMandrelView = 1057, kMandrelScrollX = 1058, kMandrelScrollY = 1059,
  kMandrelPreferences = 1097, kMandrelX = 1098,
};

// The module's window-registry entry "Mandrel": "0" while no fractal window is open.
AtomRegistry& MandrelWindowRegistry();
// The module's lock around preview restarts.
std::mutex& MandrelRestartLock();

class CMandrelDlg : public CModuleDialog {
 public:
  CMandrelDlg();
  ~CMandrelDlg() override;

  // Copies the record in, runs the window, copies the record back; the worker is stopped and both pictures
  // freed before it returns. 1 Apply, 2 Close or "X".
  int Run(FractalParams* params, HostCall* call);

  // What tests look at.
  const CPicture& Preview() const { return preview_; }
  const CPicture& Swatch() const { return swatch_; }
  CFractalPreviewThread* Worker() const { return worker_.get(); }
  const FractalParams& Working() const { return params_; }
  // Waits until the preview's last pass is done (tests); false after the timeout.
  bool WaitForPreview(int milliseconds);
  // A click on the preview pane at a preview pixel (left zooms in, right out), and a scroll-bar step.
  void ClickPreview(int px, int py, bool left);
  void ScrollPreview(int dx, int dy);
  // The Preferences dialog's Apply: a new preview size, a fresh worker.
  void ResizePreview(int width, int height);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;
  void OnValueChanged(QWidget* control) override;

 private:
  void ReadControls();
  void WriteControls();
  void RestartPreview(bool coloursOnly, bool iterations);
  // True when a preview of the size may be made; else the user is told that the preview keeps the kept size.
  static bool PreviewFits(int width, int height, int keptWidth, int keptHeight);
  void StopPreview();
  // The pane's cursor: the busy aim while the preview is being computed, else the aim.
  void ShowPaneCursor();
  void AttachPreview();
  void DrawSwatch();
  void DeriveCentre();
  void DeriveEdges();
  void SetZoom(double factor);
  void OnEdited(int id);
  void WithPreviewHeld(void (*action)(CPicture* picture));
  void LoadParameters();
  void SaveParameters();
  double EditNumber(int id) const;
  void SetEditNumber(int id, double value);

  FractalParams params_;
  HostCall* call_ = nullptr;
  CPicture preview_;
  CPicture swatch_;
  std::unique_ptr<CFractalPreviewThread> worker_;
  int updating_ = 1;
};
