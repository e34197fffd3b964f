// CPictureCanvas: the control inside a picture form that shows the document's picture at a zoom and
// turns the mouse into editing. It drags the tracker rectangle, draws the marching ants of the
// selection over the picture, shows the brush under the cursor, opens the context menus, sets the
// cursor, moves the tracker with the arrow keys and reports what is under the cursor.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docview/outline_pixels.h"
#include "docview/picture_document.h"
#include "docview/tool_engine.h"
#include "vyx/picture_tracker.h"
#include "vyx/picture_view.h"

class CPictureForm;

inline constexpr int kCmdDelete = 32781;

// The canvas's context menus: over the tracker, over a picture, over a composition.
inline constexpr int kSpriteContextMenu = 336;
inline constexpr int kPictureContextMenu = 337;
inline constexpr int kCompositionContextMenu = 338;

// The cursors of the canvas itself: while a shape's rectangle is dragged, and over a sprite.
inline constexpr int kShapeDragCursor = 208;
inline constexpr int kSpriteCursor = 292;

// What the Info window shows for a point of the canvas; "---" fields outside the picture.
struct InfoReadout {
  std::string x, y, width, height, zoom, red, green, blue, hue, saturation, value;
};
// The read-out of the shown picture at a client point.
InfoReadout ReadInfoAt(const ZoomView& view, int clientX, int clientY);
// The tracker's status text "(l,t) -> (r,b) = (w,h)".
std::string TrackerStatusText(const PictureRect& rect);

// A sprite resized by a tracker handle (0-3 corners from top-left clockwise, 4 top, 5 right, 6 bottom,
// 7 left) keeps the ratio aspectWidth : aspectHeight: the left and right handles set the height from the
// width, the others the width from the height; the corner opposite the dragged handle stays. Picture
// coordinates; the rectangle may be unordered while dragged.
PictureRect KeepAspectWhileResizing(int handle, const PictureRect& rect, int aspectWidth, int aspectHeight);

// After the brush changed size: the canvas under the mouse is drawn again at once and shows the new
// brush at the cursor.
void ShowBrushPreviewUnderCursor();

class CPictureCanvas : public CVyxPicture {
 public:
  explicit CPictureCanvas(QWidget* parent = nullptr);
  ~CPictureCanvas() override;

  void SetForm(CPictureForm* form) { form_ = form; }
  void SetDocument(COrvexKyPictureDoc* document) { document_ = document; }
  COrvexKyPictureDoc* Document() const { return document_; }

  // Repaints the part of the picture (clamped to it); the whole canvas when the size changed or no part is
  // named. A repaint the memory refuses to ask for is left to the next paint: the change it would show is
  // made, and telling of the refusal would say it was not.
  void RedrawPictureRect(const PictureRect* rect);
  // show: creates the tracker when needed and places it on the picture rectangle; otherwise removes it.
  void SetTrackerRect(bool show, int left, int top, int right, int bottom);
  CPictureTracker* Tracker() const { return tracker_.get(); }
  const PictureRect& TrackerPictureRect() const { return trackerRect_; }
  // One marching-ants step: the six outline colours turn by one place and the outline's pixels are
  // repainted.
  void AnimateSelectionOutline(CSelection* selection);
  // The selection's outline was built again: its pixels are laid out again when next shown.
  void ForgetShownOutline();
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
  // Shows the current brush's outline over the picture at the client point (show 1), or removes it
  // (show 0). Shown only while the option ShowBrush is on, no mouse button is held (flags as ToolEvent's)
  // and the point lies on the shown picture; it goes when the cursor leaves the picture or the tool
  // changes.
  void ShowBrushPreview(int flags, int x, int y, int show);
  bool IsBrushPreviewShown() const { return previewShown_; }
  const QRect& BrushPreviewRect() const { return previewRect_; }
  // The context menu for a right click at the client point: 336 on the tracker, none for the tools that
  // draw with the right button, else 337 or, in composition mode, 338. True when a menu was shown.
  bool ShowContextMenu(int x, int y);
  // The first sprite of the composition whose bounds hold the client point (only selected ones when
  // asked); -1 for none.
  int HitTestSprite(int x, int y, bool selectedOnly) const;
  // The cursor for the pointer at the client point.
  void UpdateCursor(int x, int y);
  // The id of the cursor shown last (0 the arrow), -1 while the tracker shows one of its own.
  int ShownCursorId() const { return cursorId_; }
  // The form that holds the canvas, as the document's view; null without one.
  CPictureDocumentView* FormView() const;

  void Redraw(int relayout) override;
  // Picture point of a client point, outside the shown part as well.
  QPoint ClientToPicture(int x, int y) const;
  QPoint PictureToClient(int px, int py) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void DrawOverlay(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // A canvas taking the focus shows its tracker's read-out again.
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab picks the next sprite of a composition instead of moving the focus.
  bool focusNextPrevChild(bool next) override;

 private:
  // Asks Qt to repaint the part, or the whole canvas; Qt may throw std::bad_alloc.
  void AskRepaint(const PictureRect* part);
  int Tool() const;
  void PlaceTrackerFromPicture();
  void AdjustTrackerRect(int handle, QRect& rect);
  // While a handle is dragged within `margin` of the client area's edge, the view scrolls that way.
  void ScrollTowardsDraggedEdges(int handle, QRect& rect, int margin);
  // Composition mode: the frames of the selected sprites and the white frames round every sprite.
  void DrawSpriteFrames(QPainter& painter);
  // The sprite's bounds in client coordinates (right and bottom inclusive).
  QRect ClientBoxOf(const CSprite& sprite) const;
  bool ShowsSelectionOutline() const;
  void DrawSelectionOutline(QPainter& painter);
  // The outline's pixels at the present zoom and scroll position, laid out again when they changed.
  const OutlinePixels& ShownOutline(const CSelection& selection);
  void DrawBrushPreview(QPainter& painter);
  void SetCursorId(int id);
  void HideBrushPreview();
  // The tracker's rectangle in the status area's information pane, at once and again once the events in
  // hand are handled, so that what else writes the pane meanwhile (the picture's size after a command,
  // another document's status) gives way to it. Of a split window's panes only the active one writes it.
  void ShowTrackerReadout();
  void WriteTrackerReadout();

  CPictureForm* form_ = nullptr;
  COrvexKyPictureDoc* document_ = nullptr;
  std::unique_ptr<CPictureTracker> tracker_;
  PictureRect trackerRect_;
  bool readoutQueued_ = false;
  bool previewShown_ = false;
  QRect previewRect_;
  // The picture column and row each pixel of the preview's box shows.
  std::vector<int> previewColumns_;
  std::vector<int> previewRows_;
  int cursorId_ = 0;
  std::array<unsigned, 6> ants_ = {0xffffff, 0xd5d5d5, 0xababab, 0x818181, 0x575757, 0x2d2d2d};
  // What the outline's pixels were laid out for: the selection, its outline and the view.
  struct OutlineLayoutKey {
    const CSelection* selection = nullptr;
    size_t nodes = 0;
    QPoint firstNode, lastNode;
    int zoom = 0, scrollX = 0, scrollY = 0;
    QPoint visibleCorner;
    QRect clip;
    bool operator==(const OutlineLayoutKey&) const = default;
  };
  OutlineLayoutKey outlineKey_;
  OutlinePixels outline_;
  // The bounds of the area being painted: the outline's pixels outside it are not drawn.
  QRect paintBounds_;
  std::vector<QPoint> pointsInPaint_;
  int laidOutWidth_ = 0;
  int laidOutHeight_ = 0;
  CToolEngine tools_{this};
};
