// CToolEngine: what a press, a drag and a release of a mouse button do on a picture canvas for the
// current drawing tool. Painting tools paint into the document's display copy while the button is held
// and commit the changed rectangle with one undo step when the stroke ends; the selection tools build
// a selection; the dropper picks a colour. Drags are state kept between events: a press starts a
// stroke, moves with the button held continue it, the release finishes it, and a key or a lost mouse
// capture cancels the line tool's rubber line.
#pragma once

#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "docview/picture_document.h"
#include "picture/selection.h"

class CPictureCanvas;
class QPainter;
struct BrushMessage;

// Mouse-key flags of a tool event.
inline constexpr int kToolButtonLeft = 1;
inline constexpr int kToolButtonRight = 2;
inline constexpr int kToolKeyShift = 4;
inline constexpr int kToolKeyControl = 8;

// The cursor whose picture marks the clone source during a clone drag.
inline constexpr int kCloneMarkerCursor = 208;

inline constexpr const char* kWarningTitle = "Orvex Ky - Warning";
inline constexpr const char* kCloneSourceWarning =
    "You must specify a clone source by right clicking on the image before using the clone brush";

// What the tools need of the program: the chosen foreground and background colours (blue, green, red)
// and the way to set them, and word of a change to a document's pixels or selection (the tool palette
// then shows the new Undo, Redo and Crop states). Installed by the main program; tests install their own.
struct ToolHostPorts {
  std::function<std::array<uint8_t, 3>()> foreground;
  std::function<std::array<uint8_t, 3>()> background;
  std::function<void(const std::array<uint8_t, 3>&)> setForeground;
  std::function<void(const std::array<uint8_t, 3>&)> setBackground;
  std::function<void()> documentChanged;
};
ToolHostPorts& ToolHost();

// The footprint of the current paint brush centred on a point: ceil(w / 2) and ceil(h / 2) on each side.
PictureRect BrushFootprint(int x, int y);

class CToolEngine {
 public:
  explicit CToolEngine(CPictureCanvas* canvas) : canvas_(canvas) {}
  ~CToolEngine();

  // One mouse event: flags are the mouse-key flags above, (x, y) client coordinates, move 1 for a
  // mouse move. 1 when the tool handled it, 0 when the view's own handling should run.
  int ToolEvent(int flags, int x, int y, int move);
  // A key was pressed (lostMouse false) or the canvas lost the mouse: the line tool's rubber line is
  // dropped without drawing. A paint drag goes on through keys; losing the mouse finishes it with what it
  // has painted. True when a drag was under way.
  bool CancelDrag(bool lostMouse);
  // Draws the rubber line, the polygon outline so far and the clone marker over the picture.
  void DrawOverlay(QPainter& painter) const;

  // A button went down: the painting colour becomes the displayed foreground (left button) or background
  // colour, and the document under the mouse the one the brushes paint on.
  void TakePaintingColor(int flags);

  // What tests and the canvas read.
  bool IsStrokeUnderWay() const { return first_.has_value(); }
  bool IsDragging() const { return dragTool_ != -1; }
  QPoint CloneSource() const { return cloneSource_; }
  const PictureRect& StrokeRect() const { return rect_; }
  bool HasStrokeRect() const { return hasRect_; }

 private:
  COrvexKyPictureDoc* Document() const;
  int HandleToolEvent(int flags, int x, int y, int move);
  // Memory was refused in the middle of an event: the stroke under way is given up and what it painted
  // into the display copy is taken off again, so that the view shows the picture as it was.
  void AbandonStroke();
  QPoint ToPicture(int x, int y) const;
  void GrowRect(const PictureRect& rect);
  void Redraw(const PictureRect& rect);
  // Fills the message record for the document and calls the current brush; the rectangle the brush
  // touched, or the footprint when it said nothing else.
  PictureRect SendBrush(int code, int x0, int y0, int x1, int y1);
  void SetPaintingColor(const uint8_t* bgr);
  void TakeDisplayedColors();

  int Release();
  void FinishDrag();
  void CommitStroke();
  void TellDocumentChanged();
  void BeginDrag(int tool);
  void DragTo(QPoint point);
  void FreehandDots();
  void Polygon();
  void ClosePolygon();
  void MagicWand(int flags);
  void Mix();
  void Clone(int flags);
  void Fill(int flags);
  void Dropper(int flags);
  void ScrollNearEdge(int x, int y);

  CPictureCanvas* canvas_;
  QPoint current_{0, 0};
  QPoint last_{0, 0};
  // The first point of the stroke under way; any point, -1 included, since a press may lie outside the picture.
  std::optional<QPoint> first_;
  bool firstEvent_ = false;
  PictureRect rect_;
  bool hasRect_ = false;
  // Pixels were painted into the display copy and are not yet committed.
  bool painted_ = false;
  QPoint lastClient_{0, 0};
  bool capture_ = false;
  bool strokeActive_ = false;
  int buttons_ = 0;
  // The tool of a press-drag-release stroke under way (3, 9, 11, 12, 15, 19, 24), else -1.
  int dragTool_ = -1;
  std::unique_ptr<CSelection> polygonSelection_;
  CPolygon polygon_;
  std::vector<QPoint> polygonClient_;
  QPoint cloneSource_{-1, 0};
  QPoint cloneStart_{0, 0};
  QPoint cloneOffset_{0, 0};
  bool markerShown_ = false;
  QPoint lineStart_{0, 0};
  bool rubberShown_ = false;
};
