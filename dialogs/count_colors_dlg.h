// The Count Colors dialog: how many distinct colours a picture holds beside the most its bit count
// allows, with a fitted preview, the four preview buttons and a way to the picture's histogram.
#pragma once

#include <cstdint>

#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum CountColorsId {
  kCountMaximum = 1606,
  kCountUnique = 1131,
  kCountHistogram = 1605,
  kCountPreview = 1215,
  kCountSave = 1072,
  kCountCopy = 1073,
  kCountView = 1074,
  kCountExport = 1075,
  kCountHelp = 1071,
  kCountAbout = 1097,
  kCountClose = 1153,
  kCountX = 1098,
};

class CCountColorsDlg : public CVyxWindow {
 public:
  explicit CCountColorsDlg(QWidget* parent);

  // Shows the picture, counts it once the window is up and shows the result, modally; the end code (2).
  int Run(CPicture* picture);
  // Opens the dialog modelessly (the modal run uses it too).
  void Attach(CPicture* picture);
  // Counts the picture on this thread with the main progress bar and shows the count.
  void CountColors();
  int64_t Count() const { return count_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  CPicture* picture_ = nullptr;
  int64_t count_ = 0;
};
