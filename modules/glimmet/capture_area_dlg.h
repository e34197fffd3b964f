// The custom capture area: the frozen screen covers the display, dimmed except inside a rectangle that the
// user moves, resizes or draws anew; a small panel shows and edits the rectangle's numbers. Enter, a
// double click inside the rectangle or "Cut" accept it; any other key, "Exit" or "X" cancel.
#pragma once

#include <QDialog>
#include <QImage>

#include <memory>

#include "modframe/module_dialog.h"
#include "modules/glimmet/engine/capture_area.h"
#include "picture/picture.h"
#include "vyx/picture_tracker.h"

class CCaptureAreaDlg;

enum AreaPanelId {
  kAreaCursorLabel = 1048, kAreaCursor = 1049, kAreaLeft = 1054, kAreaTop = 1055, kAreaRight = 1057,
  kAreaBottom = 1058, kAreaCentreX = 1063, kAreaCentreY = 1064, kAreaWidth = 1065, kAreaHeight = 1066,
  kAreaLeftSpin = 1067, kAreaTopSpin = 1068, kAreaRightSpin = 1069, kAreaBottomSpin = 1070,
  kAreaCentreXSpin = 1071, kAreaCentreYSpin = 1072, kAreaWidthSpin = 1073, kAreaCut = 1074,
  kAreaHeightSpin = 1075, kAreaExit = 1029, kAreaHelp = 1030, kAreaX = 1080,
};

// The cursor id over a handle of the area's tracker (0-7 from the top-left corner, then the edges from the
// top) or inside it (8); 0 outside it, where the system cross shows.
int AreaCursorId(int handle);

class CAreaCoordinatesDlg : public CModuleDialog {
 public:
  CAreaCoordinatesDlg(CCaptureAreaDlg* overlay, int screenWidth, int screenHeight);
  void ShowArea(const CaptureArea& area);
  void ShowCursorPos(int x, int y);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override {}
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyEdits(bool fromEdges);

  CCaptureAreaDlg* overlay_;
  int screenWidth_, screenHeight_;
  int writing_ = 0;
};

class CCaptureAreaDlg : public QDialog {
 public:
  CCaptureAreaDlg();
  ~CCaptureAreaDlg() override;

  // Covers the display with the screen picture until the area is accepted (1, `area` set) or cancelled (2).
  int Run(const CPicture& screen, CaptureArea* area);
  void SetArea(const CaptureArea& area);
  CaptureArea Area() const;
  CAreaCoordinatesDlg* Panel() const { return panel_.get(); }
  // The panel's "Cut", "Exit" and "X".
  void Finish(int result) { done(result); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Start();

  const CPicture* screen_ = nullptr;
  std::unique_ptr<CPicture> dimmed_;
  QImage screenImage_, dimmedImage_;  // both pictures as the painter draws them
  CPictureTracker tracker_;
  CaptureArea before_;  // the rectangle a rubber band replaces
  std::unique_ptr<CAreaCoordinatesDlg> panel_;
};
