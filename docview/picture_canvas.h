// CPictureCanvas: the control inside a picture form that shows the document's picture at a zoom and
// turns the mouse into editing. It drags the tracker rectangle, draws the marching ants of the
// selection over the picture, moves the tracker with the arrow keys and reports what is under the
// cursor.
#pragma once

#include <QBasicTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "docview/picture_document.h"
#include "docview/tool_engine.h"
#include "vyx/picture_tracker.h"
#include "vyx/picture_view.h"

class CPictureForm;

inline constexpr int kCmdDelete = 32781;

// What the Info window shows for a point of the canvas; "---" fields outside the picture.
struct InfoReadout {
  std::string x, y, width, height, zoom, red, green, blue, hue, saturation, value;
};
// The read-out of the shown picture at a client point.
InfoReadout ReadInfoAt(const ZoomView& view, int clientX, int clientY);
// The tracker's status text "(l,t) -> (r,b) = (w,h)".
std::string TrackerStatusText(const PictureRect& rect);

class CPictureCanvas : public CVyxPicture {
 public:
  explicit CPictureCanvas(QWidget* parent = nullptr);
  ~CPictureCanvas() override;

  void SetForm(CPictureForm* form) { form_ = form; }
  void SetDocument(COrvexKyPictureDoc* document) { document_ = document; }
  COrvexKyPictureDoc* Document() const { return document_; }

  // Repaints the part of the picture (clamped to it); the whole canvas when the size changed.
  void RedrawPictureRect(const PictureRect& rect);
  // show: creates the tracker when needed and places it on the picture rectangle; otherwise removes it.
  void SetTrackerRect(bool show, int left, int top, int right, int bottom);
  CPictureTracker* Tracker() const { return tracker_.get(); }
  const PictureRect& TrackerPictureRect() const { return trackerRect_; }
  // One marching-ants step: the six outline colours turn by one place.
  void AnimateSelectionOutline(CSelection* selection);
  // The first of the six outline colours (0xRRGGBB), which turns with every step.
  unsigned OutlineColour(int index) const { return ants_[index % 6]; }
  // The tracker was moved or resized, or is moved by (dx, dy) picture pixels.
  void TrackerChanged(bool resized, int dx, int dy);
  // Called with the final rectangle of a drag (picture coordinates); without it the canvas only repaints.
  std::function<void(const PictureRect& rect, bool resized)> rectangleDragFinished;
  // Told what lies under the cursor while it moves.
  std::function<void(const InfoReadout& readout)> infoReadout;
  // A mouse event for the drawing tools (flags: kToolButtonLeft, kToolButtonRight, kToolKeyShift,
  // kToolKeyControl; move 1 for a mouse move). 1 when the current tool handled it.
  int ToolEvent(int flags, int x, int y, int move) { return tools_.ToolEvent(flags, x, y, move); }
  const CToolEngine& Tools() const { return tools_; }
  // A button went down: the painting colour follows the button (left foreground, right background).
  void TakePaintingColor(int flags) { tools_.TakePaintingColor(flags); }
  // The cursor of a tool over the canvas (the brush variant when asked).
  void SetToolCursor(int tool, bool brushFlag);
  // The form that holds the canvas, as the document's view; null without one.
  CPictureDocumentView* FormView() const;

  void Redraw(int relayout) override;
  // Picture point of a client point, outside the shown part as well.
  QPoint ClientToPicture(int x, int y) const;
  QPoint PictureToClient(int px, int py) const;

 protected:
  void DrawOverlay(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab picks the next sprite of a composition instead of moving the focus.
  bool focusNextPrevChild(bool next) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int Tool() const;
  void PlaceTrackerFromPicture();
  void AdjustTrackerRect(int handle, QRect& rect);
  void DrawSelectionOutline(QPainter& painter);

  CPictureForm* form_ = nullptr;
  COrvexKyPictureDoc* document_ = nullptr;
  std::unique_ptr<CPictureTracker> tracker_;
  PictureRect trackerRect_;
  QBasicTimer readoutTimer_;
  bool readoutBusy_ = false;
  std::array<unsigned, 6> ants_ = {0xffffff, 0xd5d5d5, 0xababab, 0x818181, 0x575757, 0x2d2d2d};
  int laidOutWidth_ = 0;
  int laidOutHeight_ = 0;
  CToolEngine tools_{this};
};
