// Detachable captioned panels and window snapping.
//
// A panel wraps one control of a CVyxWindow. It exists as a pair of twins sharing the control: the
// docked twin, a child of the window at the control's place, and the popup twin, a floating window of
// the same tab shape. Double-clicking or dragging the title tears the panel off; double-clicking the
// floating title docks it again.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "vyx/caption_bar.h"
#include "vyx/win_rect.h"

class CVyxFloatPanel : public QWidget {
 public:
  // The popup twin is made with `dockedTwin` false and makes its docked twin itself.
  CVyxFloatPanel();
  ~CVyxFloatPanel() override;

  // Makes the panel around the control; the popup twin starts docked. False when there is no control
  // or it has no parent.
  bool Create(QWidget* control, const QString& title, bool dockedTwin);
  void Layout();
  // Tears off (on the docked twin with false) or docks (on the popup twin with true).
  void SetDocked(bool docked);

  bool IsDocked() const { return docked_; }
  bool IsDockedTwin() const { return isDockedTwin_; }
  CVyxFloatPanel* PopupTwin() const { return popupTwin_; }
  CVyxFloatPanel* DockedTwin() const { return dockedTwin_; }
  QWidget* Control() const { return control_; }
  const WinRect& StartRect() const { return startRect_; }
  // The tab-shaped outline p0..p5 in client coordinates.
  const std::vector<QPoint>& Outline() const { return outline_; }
  const WinRect& Body() const { return body_; }
  const WinRect& TitleRect() const { return title_; }
  // The hit-test code of a point in client coordinates.
  int HitTest(QPoint point) const;
  // The smallest size a floating panel may be given.
  QSize MinimumTrackSize() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void DrawBorder(QPainter& painter, int ring, const QColor& lightEdges, const QColor& darkEdges, bool thickSlant);
  void BeginTrack(int hit, QPoint globalCursor);
  void Reset();

  bool isDockedTwin_ = false;
  bool docked_ = false;
  WinRect startRect_;
  std::unique_ptr<CVyxLabel> titlePainter_;
  QPointer<QWidget> parent_;
  QPointer<QWidget> control_;
  std::vector<QPoint> outline_;
  WinRect body_;
  WinRect left_, right_, bottom_, tabTop_, bodyTop_, slant_;
  WinRect title_;
  CVyxFloatPanel* popupTwin_ = nullptr;
  CVyxFloatPanel* dockedTwin_ = nullptr;
  std::unique_ptr<CVyxFloatPanel> ownedDockedTwin_;
  bool active_ = true;
  int tabWidth_ = 0;
  // Moving or sizing the floating panel: the hit code, the geometry and cursor when it began.
  int trackHit_ = 0;
  QRect trackStart_;
  QPoint trackCursor_;
};

// Windows and areas that a dragged window snaps against.
struct SnapTarget {
  QPointer<QWidget> window;  // null for a plain area
  bool hasWindow = false;
  WinRect rect;              // screen coordinates; refreshed from the window at every snap
};

// Lists a window (updating its entry when it is listed) or an area. A listed window is forgotten when
// it is destroyed.
void RegisterSnapWindow(QWidget* window, const WinRect* rect);
const std::vector<SnapTarget>& SnapTargets();
// Moves the rectangle's edges onto target edges closer than the threshold, keeping its size.
void SnapRect(const QWidget* moving, WinRect* rect, int threshold);
