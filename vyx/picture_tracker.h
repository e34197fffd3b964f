// CPictureTracker: the movable, resizable rectangle the canvas shows over the picture (the rectangle of
// the shape tools and the rectangle selection, a floating sprite's bounds). It draws its eight handles
// one pixel outside the rectangle and follows the mouse through press, move and release, asking its
// owner to adjust the rectangle at every move. Client coordinates of the canvas.
#pragma once

#include <functional>

#include <QRect>

class QPainter;

inline constexpr int kHandleMove = 8;  // the rectangle's body
inline constexpr int kHandleNone = -1;

// The size of every tracker's handles; LoadTrackerBitmaps sets it.
int& TrackerHandleSize();
// Prepares the handle pictures drawn by every tracker (once at start-up).
void LoadTrackerBitmaps();

// The square of one handle (0-7) of the rectangle, outside it; size -1 uses TrackerHandleSize.
QRect ComputeHandleRect(int handle, int left, int top, int right, int bottom, int size = -1);

// In inverting mode: the outline and eight half-size handle squares, outlined or, filled, solid black.
void DrawSpriteFrame(QPainter& painter, const QRect& rect, bool filled);

class CPictureTracker {
 public:
  // Adjusts a rectangle while it is dragged by the handle (8 moving).
  using AdjustCallback = std::function<void(int handle, QRect& rect)>;

  explicit CPictureTracker(AdjustCallback owner = {});

  // left, top, right, bottom as given (may be unordered while dragged).
  void SetRect(int left, int top, int right, int bottom);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Right() const { return right_; }
  int Bottom() const { return bottom_; }

  // The handle (0-7), 8 inside the rectangle, or -1.
  int HitTest(int x, int y) const;
  // Starts moving or resizing at a point on the tracker; false when the point misses it.
  bool Track(int x, int y);
  // Starts a new rectangle from the point.
  void TrackRubberBand(int x, int y);
  // The mouse moved while tracking.
  void TrackTo(int x, int y);
  // The button went up: tracking ends, the rectangle is ordered; true when it changed.
  bool EndTrack();
  bool IsTracking() const { return tracking_; }
  bool IsRubberBand() const { return rubberBand_; }
  // The handle being dragged (8 moving).
  int Handle() const { return handle_; }
  // The view scrolled under a drag: the rectangle and the point the drag started from move with the
  // picture.
  void ShiftStart(int dx, int dy);
  // Skips the next drawing during a drag (the canvas already repainted over the old frame).
  void SkipNextDraw() { drawAgain_ = false; }
  // The handles allowed: false when the cursor over a handle should not show a resize cursor.
  Qt::CursorShape CursorAt(int x, int y, bool handlesAllowed) const;

  void Draw(QPainter& painter, bool asHandles);

 private:
  void Order();
  void DrawTrackerRect(QPainter& painter);

  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  AdjustCallback owner_;
  bool tracking_ = false;
  bool drawAgain_ = true;
  bool rubberBand_ = false;
  int handle_ = kHandleNone;
  int startX_ = 0, startY_ = 0;
  int startLeft_ = 0, startTop_ = 0, startRight_ = 0, startBottom_ = 0;
};
