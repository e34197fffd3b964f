// The Histogram window: the red, green, blue and luminance histograms of one picture as four curves (or
// bars) beside a fitted preview. A worker counts a private copy of the picture, so the document may be
// edited while it counts; its partial reports reach the window as queued copies, each tagged with the
// count it belongs to, and reports of a count that was replaced are dropped.
#pragma once

#include <memory>

#include "picture/picture.h"
#include "vyx/vyx_window.h"

class CHistogramThread;

enum HistogramId {
  kHistogramPicture = 1075,
  kHistogramGraph = 1077,
  kHistogramRed = 1076,
  kHistogramGreen = 1079,
  kHistogramBlue = 1080,
  kHistogramLuminosity = 1081,
  kHistogramCurves = 1082,
  kHistogramSave = 1067,
  kHistogramCopy = 1068,
  kHistogramView = 1069,
  kHistogramHelp = 1078,
  kHistogramAbout = 1083,
  kHistogramX = 1084,
  kHistogramClose = 1230,
  kHistogramRefresh = 1231,
};

class CHistogramDlg : public CVyxWindow {
 public:
  explicit CHistogramDlg(QWidget* parent);
  ~CHistogramDlg() override;

  // Shows the picture and counts it, modally; the end code (2).
  int Run(CPicture* picture);
  // Shows the picture in the preview and starts counting a copy of it, stopping a count that runs.
  // Before the window's controls exist the count starts when they are made.
  void SetPicture(CPicture* picture);
  CPicture* Picture() const { return picture_; }
  // The last count's final report has arrived.
  bool CountComplete() const { return complete_; }
  // The tag of the current count; every SetPicture starts a new one.
  unsigned Generation() const { return generation_; }
  // A report from the worker, as the window's thread receives it; reports of an older count are dropped.
  void TakeReport(unsigned generation, int type, const int* values, int count);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  bool event(QEvent* event) override;

 private:
  struct ReportTarget;
  static void OnCountReport(void* user, int type, const int* values, int count);
  void StopCount();

  std::unique_ptr<CHistogramThread> worker_;
  std::unique_ptr<ReportTarget> target_;
  std::unique_ptr<CPicture> counted_;  // the worker's private copy
  CPicture* picture_ = nullptr;
  bool runFlag_ = false;
  bool ready_ = false;
  bool complete_ = false;
  unsigned generation_ = 0;
};
