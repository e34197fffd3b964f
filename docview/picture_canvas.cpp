/*
 * Shows a document's picture zoomed and scrolled, and turns mouse and key input into tool strokes,
 * tracker drags and sprite picks. Positions cross between client and picture coordinates through
 * ClientToPicture and PictureToClient, which both read the current view, so whatever is kept in
 * client coordinates must be laid out again after a zoom or scroll. The tracker's lasting position
 * is therefore trackerRect_, in picture pixels. The brush preview, the selection's ants, the
 * tools' marks and the sprite frames are overlays drawn by DrawOverlay, and input handlers change
 * their state and ask for a repaint instead of drawing.
 */
#include "docview/picture_canvas.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <new>
#include <cstdio>

#include "docview/brush_preview.h"
#include "docview/document_ports.h"
#include "docview/picture_form.h"
#include "docview/sprite_command_ids.h"
#include "docview/tool_cursor.h"
#include "engine/brush_dabs.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "vyx/command_target.h"

namespace {

// The main frame's Full Screen Edit command, which a key on the canvas gives to leave that mode.
constexpr int kFullScreenEditCommand = 32822;

// These tools drag out a rubber band with the tracker on a press, instead of getting the press
// through ToolEvent.
bool IsRectangleTool(int tool) {
  return tool == kToolFilledRectangle || tool == kToolFilledEllipse || tool == kToolSelectRectangle ||
         tool == kToolRectangle || tool == kToolEllipse;
}

// Uses the buttons held after the event, so a release no longer carries the flag of the button
// that was let go.
int ToolEventFlags(const QMouseEvent* event) {
  int flags = 0;
  if (event->buttons() & Qt::LeftButton) flags |= kToolButtonLeft;
  if (event->buttons() & Qt::RightButton) flags |= kToolButtonRight;
  if (event->modifiers() & Qt::ShiftModifier) flags |= kToolKeyShift;
  if (event->modifiers() & Qt::ControlModifier) flags |= kToolKeyControl;
  return flags;
}

// Rounds down for a negative a as well, with b positive: FloorDiv(-1, 256) is -1. Plain division
// would give 0 and fold points just left of or above the picture into its first pixel.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Fills the size and zoom fields wherever the cursor is; off the picture the position and colour
// fields get dashes. Hue, saturation and value are worked out here from the pixel's bytes, which
// are stored blue first.
InfoReadout ReadInfoAt(const ZoomView& view, int clientX, int clientY) {
  InfoReadout out;
  const CPicture* picture = view.picture;
  out.width = picture ? std::to_string(picture->GetWidth()) : "---";
  out.height = picture ? std::to_string(picture->GetHeight()) : "---";
  char zoom[32];
  // %g drops needless zeros: zoom 256 reads "1", 384 reads "1.5" and 128 reads "0.5".
  std::snprintf(zoom, sizeof zoom, "%g", view.zoom / 256.0);
  out.zoom = zoom;
  int px = 0, py = 0;
  if (picture == nullptr || !picture->HasPixels() || MapClientToPicture(&view, clientX, clientY, &px, &py) == 0 ||
      px >= picture->GetWidth() || py >= picture->GetHeight()) {
    out.x = out.y = out.red = out.green = out.blue = out.hue = out.saturation = out.value = "---";
    return out;
  }
  const uint8_t* pixel = picture->GetRow(py) + px * 3;
  const float r = pixel[2], g = pixel[1], b = pixel[0];
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  // Black has max 0 and would divide by zero, so its saturation is set to 0.
  const float saturation = max == 0 ? 0.0f : (max - min) / max;
  float hue = -1.0f;
  // A grey pixel has no hue, and d would be 0. For red 200, green 100, blue 150, d is 100 and the
  // hue comes to -30, which the wrap below turns into 330; saturation reads 50 and value 78.
  if (saturation != 0) {
    const float d = max - min;
    if (max == r) hue = 60.0f * ((g - b) / d);
    else if (max == g) hue = 60.0f * ((b - r) / d + 2.0f);
    else hue = 60.0f * ((r - g) / d + 4.0f);
    if (hue < 0) hue += 360.0f;
  }
  out.x = std::to_string(px);
  out.y = std::to_string(py);
  out.red = std::to_string(pixel[2]);
  out.green = std::to_string(pixel[1]);
  out.blue = std::to_string(pixel[0]);
  // For greys hue still holds -1 here, so the text is chosen by saturation. The other numbers are
  // cut, not rounded.
  out.hue = saturation == 0 ? "0" : std::to_string(static_cast<int>(hue));
  out.saturation = std::to_string(static_cast<int>(static_cast<float>(saturation * 100.0f)));
  out.value = std::to_string(static_cast<int>(static_cast<float>(max * 0.003921569f * 100.0f)));
  return out;
}

// Gives for example "(10,20) -> (30,50) = (20,30)". The size is taken without sign, since the
// edges can be crossed.
std::string TrackerStatusText(const PictureRect& rect) {
  char text[96];
  std::snprintf(text, sizeof text, "(%d,%d) -> (%d,%d) = (%d,%d)", rect.left, rect.top, rect.right, rect.bottom,
                std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
  return text;
}

// Handles 0 to 3 are the corners from the top left clockwise, and 4 to 7 the top, right, bottom
// and left sides. The move handle and a size of zero or less leave the rectangle as it is.
PictureRect KeepAspectWhileResizing(int handle, const PictureRect& rect, int aspectWidth, int aspectHeight) {
  if (aspectWidth <= 0 || aspectHeight <= 0 || handle < 0 || handle > 7) return rect;
  PictureRect kept = rect;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Dragging the left or right side sets the width, so the height follows by moving the bottom
  // edge. With an aspect of 4 to 3, a width of 80 gives a height of 60.
  if (handle == 5 || handle == 7) {
    const int followed = std::abs(width) * aspectHeight / aspectWidth;
    kept.bottom = kept.top + (height < 0 ? -followed : followed);
    return kept;
  }
  // Corners and the top and bottom sides let the width follow the height. The sign is put back
  // afterwards, so a rectangle dragged through itself stays turned over.
  const int followed = std::abs(height) * aspectWidth / aspectHeight;
  // The two left corners keep the right edge fixed; the other handles that reach this point keep
  // the left edge fixed.
  if (handle == 0 || handle == 3) kept.left = kept.right - (width < 0 ? -followed : followed);
  else kept.right = kept.left + (width < 0 ? -followed : followed);
  return kept;
}

// Lets the preview appear or change without a mouse move. The flags are 0, as for a move with no
// button held, and does nothing when the widget under the cursor is not a canvas.
void ShowBrushPreviewUnderCursor() {
  const QPoint global = QCursor::pos();
  auto* canvas = dynamic_cast<CPictureCanvas*>(QApplication::widgetAt(global));
  if (canvas == nullptr) return;
  canvas->repaint();
  const QPoint at = canvas->mapFromGlobal(global);
  canvas->ShowBrushPreview(0, at.x(), at.y(), 1);
}

CPictureCanvas::CPictureCanvas(QWidget* parent) : CVyxPicture(parent) {
  // Without tracking, Qt sends moves only while a button is held, and the brush preview, cursor
  // and readout would not follow the mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

// The tracker holds a callback that captures this canvas, so it goes before the other members.
CPictureCanvas::~CPictureCanvas() { tracker_.reset(); }

// Gives the picture pixel under a client point, without limiting it to the picture. At zoom 512
// with visible.left 10 and scrollX 5, client x 13 is pixel 6 and x 9 is pixel 4.
QPoint CPictureCanvas::ClientToPicture(int x, int y) const {
  const ZoomView& view = View();
  // A zoom of 0 would divide by zero below.
  const int zoom = std::max(1, view.zoom);
  return {view.scrollX + FloorDiv((x - view.visible.left) * 256, zoom),
          view.scrollY + FloorDiv((y - view.visible.top) * 256, zoom)};
}

// Gives the client point of a pixel's top-left corner. Below 1:1 several pixels share one: at zoom
// 128 without scrolling, columns 4 and 5 both give 2, so going there and back does not restore the
// number.
QPoint CPictureCanvas::PictureToClient(int px, int py) const {
  const ZoomView& view = View();
  return {view.visible.left + FloorDiv((px - view.scrollX) * view.zoom, 256),
          view.visible.top + FloorDiv((py - view.scrollY) * view.zoom, 256)};
}

// A repaint request that runs out of memory is dropped here and does not reach the caller.
void CPictureCanvas::RedrawPictureRect(const PictureRect* rect) {
  try {
    AskRepaint(rect);
  } catch (const std::bad_alloc&) {
  }
}

// Narrows the repaint to the given picture part where it can. Without a part or without pixels the
// whole canvas is repainted.
void CPictureCanvas::AskRepaint(const PictureRect* part) {
  const CPicture* picture = Picture();
  if (part == nullptr || picture == nullptr || !picture->HasPixels()) {
    update();
    return;
  }
  // A picture of another size moves on the canvas as a whole, so a part is not enough; the new
  // size is kept so that the next call can be partial again.
  if (picture->GetWidth() != laidOutWidth_ || picture->GetHeight() != laidOutHeight_) {
    laidOutWidth_ = picture->GetWidth();
    laidOutHeight_ = picture->GetHeight();
    update();
    return;
  }
  const PictureRect& rect = *part;
  const int lastX = picture->GetWidth() - 1, lastY = picture->GetHeight() - 1;
  // Both edges count as pixels inside the part, hence the + 1 when the far corner is mapped below.
  const int left = std::clamp(rect.left, 0, lastX), right = std::clamp(rect.right, 0, lastX);
  const int top = std::clamp(rect.top, 0, lastY), bottom = std::clamp(rect.bottom, 0, lastY);
  const QPoint from = PictureToClient(left, top);
  const QPoint to = PictureToClient(right + 1, bottom + 1);
  QRect area(from, to);
  const int inset = framed ? 3 : 0;
  // The extra pixel on each side covers rounding at the edges, and the inset keeps the update off
  // the frame. At zoom 512 without scrolling, columns 2 to 4 give 4 to 10, widened to 3 to 11.
  update(area.normalized().adjusted(-1, -1, 1, 1).intersected(ClientRect().adjusted(inset, inset, -inset, -inset)));
}

// Puts the tracker where trackerRect_ lies under the current zoom and scroll position. It must run
// after each change of either, since the tracker itself keeps client coordinates.
void CPictureCanvas::PlaceTrackerFromPicture() {
  if (!tracker_) return;
  const QPoint topLeft = PictureToClient(trackerRect_.left, trackerRect_.top);
  const QPoint bottomRight = PictureToClient(trackerRect_.right, trackerRect_.bottom);
  tracker_->SetRect(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
}

// The rectangle is in picture pixels with right and bottom just past the last one. Showing again
// reuses an existing tracker; hiding destroys it and clears the info text.
void CPictureCanvas::SetTrackerRect(bool show, int left, int top, int right, int bottom) {
  if (show) {
    if (!tracker_)
      tracker_ = std::make_unique<CPictureTracker>([this](int handle, QRect& rect) { AdjustTrackerRect(handle, rect); });
    trackerRect_ = {left, top, right, bottom};
    PlaceTrackerFromPicture();
    ShowTrackerReadout();
  } else {
    tracker_.reset();
    trackerRect_ = {};
    if (DocPorts().setInfoText) DocPorts().setInfoText("");
  }
  RedrawPictureRect(nullptr);
}

// Called by the tracker during a drag with its rectangle in client coordinates, which is rewritten
// in place so that it sits on picture pixels.
void CPictureCanvas::AdjustTrackerRect(int handle, QRect& rect) {
  // Edges snap to whole picture pixels: half a zoomed pixel rounds to the nearest one.
  const int half = View().zoom / 512;
  // A move snaps the top-left corner alone and carries the size along, so rounding cannot make the
  // rectangle grow or shrink on the way.
  if (handle == kHandleMove) {
    const QPoint corner = ClientToPicture(rect.left() + half, rect.top() + half);
    const QPoint snapped = PictureToClient(corner.x(), corner.y());
    rect.moveTo(snapped);
    return;
  }
  // Must come before the conversion below, as it can change both the scroll position and the
  // rectangle. Below 1:1 zoom / 256 is 0, so the margin is 0 and nothing scrolls.
  ScrollTowardsDraggedEdges(handle, rect, 2 * (View().zoom / 256));
  // At zoom 1024 half is 2: without scrolling, a left edge at client 7 becomes 9, falls in pixel 2
  // and snaps to 8, while one at 5 snaps back to 4.
  const QPoint a = ClientToPicture(rect.left() + half, rect.top() + half);
  const QPoint b = ClientToPicture(rect.left() + rect.width() + half, rect.top() + rect.height() + half);
  PictureRect edges{a.x(), a.y(), b.x(), b.y()};
  const CSprite* sprite = document_ != nullptr ? document_->GetCurrentSprite() : nullptr;
  if (sprite != nullptr && DocPorts().keepSpriteAspect && DocPorts().keepSpriteAspect())
    edges = KeepAspectWhileResizing(handle, edges, sprite->GetWidth(), sprite->GetHeight());
  // QRect's right and bottom lie inside the rectangle while the picture edges lie just past it,
  // hence the point taken off.
  rect = QRect(PictureToClient(edges.left, edges.top), PictureToClient(edges.right, edges.bottom) - QPoint(1, 1));
}

// Scrolls one step when a dragged edge comes within the margin of the client border. Edges the
// handle does not drag are ignored, so a side handle scrolls along one axis at most.
void CPictureCanvas::ScrollTowardsDraggedEdges(int handle, QRect& rect, int margin) {
  if (margin <= 0 || !tracker_) return;
  const bool left = handle == 0 || handle == 3 || handle == 7, right = handle == 1 || handle == 2 || handle == 5;
  const bool top = handle == 0 || handle == 1 || handle == 4, bottom = handle == 2 || handle == 3 || handle == 6;
  const QRect inner = ClientRect().adjusted(margin, margin, -margin, -margin);
  const int edgeX = left ? rect.left() : rect.left() + rect.width();
  const int edgeY = top ? rect.top() : rect.top() + rect.height();
  int stepX = 0, stepY = 0;
  if ((left || right) && edgeX < inner.left()) stepX = -1;
  if ((left || right) && edgeX > inner.right()) stepX = 1;
  if ((top || bottom) && edgeY < inner.top()) stepY = -1;
  if ((top || bottom) && edgeY > inner.bottom()) stepY = 1;
  if (stepX == 0 && stepY == 0) return;
  ZoomView& view = View();
  // Turns the margin back into picture pixels: at zoom 1024 the margin is 8 client pixels, a step
  // of 2.
  const int pixels = margin * 256 / std::max(1, view.zoom);
  const int16_t oldX = view.scrollX, oldY = view.scrollY;
  view.scrollX = static_cast<int16_t>(std::max(0, view.scrollX + stepX * pixels));
  view.scrollY = static_cast<int16_t>(std::max(0, view.scrollY + stepY * pixels));
  // The base's Redraw is called by name: this class's own would also put the tracker back to
  // trackerRect_, which still holds its place from before the drag.
  CVyxPicture::Redraw(1);
  // The edges that stay keep their picture position: the drag's start moves with the picture.
  const int shiftX = (oldX - view.scrollX) * view.zoom / 256, shiftY = (oldY - view.scrollY) * view.zoom / 256;
  tracker_->ShiftStart(shiftX, shiftY);
  QRect moved = rect.translated(shiftX, shiftY);
  // The dragged edges go back to where the mouse holds them; the others have moved with the
  // picture.
  if (left) moved.setLeft(rect.left());
  if (right) moved.setRight(rect.right());
  if (top) moved.setTop(rect.top());
  if (bottom) moved.setBottom(rect.bottom());
  rect = moved;
}

// Takes over a finished drag, or an arrow key's step when dx or dy is not 0. The result is stored
// in picture pixels first and the tracker then placed from it, so both agree.
void CPictureCanvas::TrackerChanged(bool resized, int dx, int dy) {
  if (!tracker_) return;
  PictureRect rect;
  if (dx != 0 || dy != 0) {
    // A key moves the stored rectangle: a round trip through the screen would lose pixels below 1:1.
    rect = {trackerRect_.left + dx, trackerRect_.top + dy, trackerRect_.right + dx, trackerRect_.bottom + dy};
  } else {
    const QPoint a = ClientToPicture(tracker_->Left(), tracker_->Top());
    const QPoint b = ClientToPicture(tracker_->Right(), tracker_->Bottom());
    // A drag can end with its edges crossed; the stored rectangle has left and top as the smaller
    // values.
    rect = {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
  }
  trackerRect_ = rect;
  PlaceTrackerFromPicture();
  if (rectangleDragFinished) rectangleDragFinished(rect, resized);
  // Comes after the callback so that it shows the rectangle as the callback left it; the tracker
  // is checked again in case it was removed there.
  ShowTrackerReadout();
  update();
}

// Writes the text at once and again when the event loop next runs, so that a text set later in the
// same event does not stay in its place. The flag keeps one queued write at a time, and Qt drops
// it if the canvas is destroyed first.
void CPictureCanvas::ShowTrackerReadout() {
  if (!tracker_) return;
  WriteTrackerReadout();
  if (readoutQueued_) return;
  readoutQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        readoutQueued_ = false;
        WriteTrackerReadout();
      },
      Qt::QueuedConnection);
}

void CPictureCanvas::WriteTrackerReadout() {
  if (!tracker_ || !DocPorts().setInfoText) return;
  // Of a split window's panes, the active one reports.
  if (document_ != nullptr && document_->ActiveView() != nullptr && document_->ActiveView() != FormView()) return;
  DocPorts().setInfoText(TrackerStatusText(trackerRect_));
}

// Moves the ants one step. The pixels keep their places, and the colours turn by one position
// instead.
void CPictureCanvas::AnimateSelectionOutline(CSelection* selection) {
  std::rotate(ants_.begin(), ants_.begin() + 1, ants_.end());
  if (selection == nullptr) return;
  // The outline can be empty because it was not built yet, so it is built before the box is tested
  // and the pixels are laid out.
  if (selection->Outline().empty()) selection->BuildOutline();
  if (selection->IsBoxEmpty()) return;
  // Only the outline's own pixels change colour: the rest of the view stays as it is.
  update(ShownOutline(*selection).region);
}

// Lays the outline out again only when its key changes. The key knows the outline by its
// selection, node count and first and last node, so a change that keeps all of these has to be
// announced through ForgetShownOutline. The reference points at the member and shows the new
// layout after the next change.
const OutlinePixels& CPictureCanvas::ShownOutline(const CSelection& selection) {
  const ZoomView& view = View();
  const std::vector<OutlineNode>& nodes = selection.Outline();
  const auto corner = [](const OutlineNode& node) { return QPoint(node.x, node.y); };
  const OutlineLayoutKey key{&selection,
                             nodes.size(),
                             nodes.empty() ? QPoint() : corner(nodes.front()),
                             nodes.empty() ? QPoint() : corner(nodes.back()),
                             view.zoom,
                             view.scrollX,
                             view.scrollY,
                             QPoint(view.visible.left, view.visible.top),
                             ClientRect()};
  if (!(key == outlineKey_)) {
    outlineKey_ = key;
    outline_ = LayOutOutline(selection, view.zoom, [this](int x, int y) { return PictureToClient(x, y); }, key.clip);
  }
  return outline_;
}

// Clears the pixels along with the key, because paintEvent looks at outline_ directly and must not
// take its short way with an old region.
void CPictureCanvas::ForgetShownOutline() {
  outlineKey_ = {};
  outline_ = {};
}

void CPictureCanvas::DrawSelectionOutline(QPainter& painter) {
  if (!ShowsSelectionOutline()) return;
  CSelection* selection = document_->GetSelection();
  if (selection->Outline().empty()) selection->BuildOutline();
  const OutlinePixels& shown = ShownOutline(*selection);
  for (size_t place = 0; place < shown.byPlace.size(); ++place) {
    // The points run row by row: those of the painted rows are found by halving.
    const std::vector<QPoint>& points = shown.byPlace[place];
    const auto byRow = [](const QPoint& point, int row) { return point.y() < row; };
    // A member is reused here, so its memory serves again for the next place and the next step of
    // the ants.
    pointsInPaint_.clear();
    for (auto at = std::lower_bound(points.begin(), points.end(), paintBounds_.top(), byRow);
         at != points.end() && at->y() <= paintBounds_.bottom(); ++at)
      if (at->x() >= paintBounds_.left() && at->x() <= paintBounds_.right()) pointsInPaint_.push_back(*at);
    if (pointsInPaint_.empty()) continue;
    painter.setPen(QColor::fromRgb(ants_[place]));
    painter.drawPoints(pointsInPaint_.data(), static_cast<int>(pointsInPaint_.size()));
  }
}

// Lays out the preview's box and the picture columns and rows it covers; the drawing waits for
// DrawBrushPreview. With a button held it returns without touching the preview, which the press
// has already hidden.
void CPictureCanvas::ShowBrushPreview(int flags, int x, int y, int show) {
  if (!show) {
    HideBrushPreview();
    return;
  }
  if (AppliedOptions().ShowBrush == 0 || (flags & (kToolButtonLeft | kToolButtonRight)) != 0) return;
  const CPicture* picture = Picture();
  if (picture == nullptr || !picture->HasPixels() || !View().visible.ToQRect().contains(x, y)) {
    HideBrushPreview();
    return;
  }
  const CPaintBrush& brush = GetCurrentPaintBrush();
  const int brushWidth = std::max<int>(1, brush.GetWidth()), brushHeight = std::max<int>(1, brush.GetHeight());
  const QPoint centre = ClientToPicture(x, y);
  // A brush 5 wide at column 20 covers 18 to 22; one 4 wide covers 18 to 21, with the extra pixel
  // on the left.
  const int left = centre.x() - brushWidth / 2, top = centre.y() - brushHeight / 2;
  const int zoom = View().zoom;
  // Below 1:1 the box's client pixels each show the picture pixel under them; from 1:1 up the brush's
  // pixels are taken 1:1 and drawn enlarged.
  std::vector<int>& columns = previewColumns_;
  std::vector<int>& rows = previewRows_;
  columns.clear();
  rows.clear();
  QRect rect;
  // At zoom 128 a brush 10 wide gets 5 client columns, each two picture columns apart. The minimum
  // of 1 keeps a small brush visible at any zoom.
  if (zoom < 256) {
    rect = QRect(PictureToClient(left, top), QSize(std::max(1, brushWidth * zoom / 256), std::max(1, brushHeight * zoom / 256)));
    for (int i = 0; i < rect.width(); ++i) columns.push_back(ClientToPicture(rect.left() + i, rect.top()).x());
    for (int j = 0; j < rect.height(); ++j) rows.push_back(ClientToPicture(rect.left(), rect.top() + j).y());
  } else {
    rect = QRect(PictureToClient(left, top), PictureToClient(left + brushWidth, top + brushHeight) - QPoint(1, 1));
    for (int i = 0; i < brushWidth; ++i) columns.push_back(left + i);
    for (int j = 0; j < brushHeight; ++j) rows.push_back(top + j);
  }
  // The old box is repainted as well as the new one, or the preview would leave a trail behind the
  // cursor.
  if (previewShown_) update(previewRect_);
  previewRect_ = rect;
  previewShown_ = true;
  update(previewRect_);
}

void CPictureCanvas::HideBrushPreview() {
  if (!previewShown_) return;
  previewShown_ = false;
  update(previewRect_);
}

void CPictureCanvas::DrawBrushPreview(QPainter& painter) {
  // The preview goes when the cursor leaves the picture (the leave and move events), when the tool stops
  // painting and when the option is switched off.
  if (!previewShown_ || Picture() == nullptr || !IsBrushPreviewTool(Tool()) || AppliedOptions().ShowBrush == 0) return;
  painter.save();
  painter.setClipRect(View().visible.ToQRect() & ClientRect());
  // Built from the picture as it is now, so a change under a resting cursor shows at once.
  const ColorBgr foreground = ToolHost().foreground ? ToolHost().foreground() : ColorBgr{0, 0, 0};
  const ColorBgr shown = document_ != nullptr ? DisplayedColor(foreground, document_->GetChannelFlags()) : foreground;
  painter.drawImage(previewRect_, RenderBrushPreview(*Picture(), previewColumns_, previewRows_, shown));
  painter.restore();
}

// Returns false when no menu was opened, and the press then goes on to the tool. A hit on the
// tracker comes first, even with a tool that uses the right button itself.
bool CPictureCanvas::ShowContextMenu(int x, int y) {
  const int tool = Tool();
  int menuId;
  if (tracker_ && tool != kToolZoom && tracker_->HitTest(x, y) != kHandleNone) {
    menuId = kSpriteContextMenu;
  } else if (IsRightButtonTool(tool)) {
    return false;
  } else {
    menuId = document_ != nullptr && document_->IsCompositionMode() ? kCompositionContextMenu : kPictureContextMenu;
  }
  QMenu* menu = DocPorts().contextMenu ? DocPorts().contextMenu(menuId, this) : nullptr;
  if (menu == nullptr) return false;
  // popup returns at once while the menu is still open, so the menu deletes itself after it has
  // closed.
  connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  menu->popup(mapToGlobal(QPoint(x, y)));
  return true;
}

// Returns the index of the first sprite in list order whose client box holds the point, or -1.
// With selectedOnly the others are passed over, even where they come earlier in the list.
int CPictureCanvas::HitTestSprite(int x, int y, bool selectedOnly) const {
  const CComposition* composition = document_ != nullptr ? document_->GetComposition() : nullptr;
  if (composition == nullptr) return -1;
  const std::vector<CSprite*>& sprites = composition->GetSprites();
  for (int i = 0; i < static_cast<int>(sprites.size()); ++i) {
    if (selectedOnly && !composition->IsSelected(i)) continue;
    if (ClientBoxOf(*sprites[static_cast<size_t>(i)]).contains(x, y)) return i;
  }
  return -1;
}

// The tracker's handles come first, then a sprite under the cursor, then the tool's own cursor.
void CPictureCanvas::UpdateCursor(int x, int y) {
  const int tool = Tool();
  if (tracker_ && tool != kToolZoom) {
    const CComposition* composition = document_ != nullptr ? document_->GetComposition() : nullptr;
    const bool several = document_ != nullptr && document_->IsCompositionMode() && composition != nullptr &&
                         composition->GetSelectedCount() != 1;
    const int handle = tracker_->HitTest(x, y);
    // With several sprites selected the handles show no resize cursor (a press on them still resizes): only
    // moving over a selected sprite shows.
    if (several ? handle == kHandleMove && HitTestSprite(x, y, true) >= 0 : handle != kHandleNone) {
      // The tracker's cursor has no id of its own here, so -1 marks that none of the numbered
      // cursors is set.
      cursorId_ = -1;
      setCursor(tracker_->CursorAt(x, y, !several));
      return;
    }
  }
  if (tool != kToolZoom && tool != kToolSelectRectangle && HitTestSprite(x, y, false) >= 0) {
    SetCursorId(kSpriteCursor);
    return;
  }
  SetToolCursor(tool, true);
}

QRect CPictureCanvas::ClientBoxOf(const CSprite& sprite) const {
  const SpriteRect bounds = sprite.GetBounds();
  return {PictureToClient(bounds.left, bounds.top), PictureToClient(bounds.right, bounds.bottom) - QPoint(1, 1)};
}

void CPictureCanvas::paintEvent(QPaintEvent* event) {
  // Set before anything is drawn, since DrawSelectionOutline uses it to pick the points to paint.
  paintBounds_ = event->rect();
  // A step of the ants repaints exactly the outline's pixels, which the ants cover whole: the picture
  // under them need not be drawn first.
  if (outline_.exact && !outline_.region.isEmpty() && event->region() == outline_.region && ShowsSelectionOutline()) {
    QPainter painter(this);
    DrawOverlay(painter);
    return;
  }
  CVyxPicture::paintEvent(event);
}

// DrawSelectionOutline uses document_ and its selection without further checks and depends on this
// test.
bool CPictureCanvas::ShowsSelectionOutline() const {
  return document_ != nullptr && !document_->IsCompositionMode() && document_->GetSelection() != nullptr &&
         Picture() != nullptr;
}

// Later items cover earlier ones, so the tracker or the sprite frames end up on top. In
// composition mode DrawSpriteFrames draws the tracker, hence the else.
void CPictureCanvas::DrawOverlay(QPainter& painter) {
  DrawBrushPreview(painter);
  DrawSelectionOutline(painter);
  tools_.DrawOverlay(painter);
  if (document_ != nullptr && document_->IsCompositionMode()) DrawSpriteFrames(painter);
  else if (tracker_) tracker_->Draw(painter, true);
}

// Needs a document with a composition, as neither is checked here; DrawOverlay calls it in
// composition mode.
void CPictureCanvas::DrawSpriteFrames(QPainter& painter) {
  const CComposition* composition = document_->GetComposition();
  const std::vector<CSprite*>& sprites = composition->GetSprites();
  if (composition->GetSelectedCount() == 1) {
    // One sprite: its tracker, whose handles resize it; a group shows as a sprite frame.
    const CSprite* current = composition->GetCurrentSprite();
    if (tracker_) tracker_->Draw(painter, current == nullptr || current->GetChildCount() == 0);
  } else {
    for (int i = 0; i < static_cast<int>(sprites.size()); ++i)
      if (composition->IsSelected(i))
        DrawSpriteFrame(painter, ClientBoxOf(*sprites[static_cast<size_t>(i)]), i == composition->GetCurrent());
  }
  // Every sprite gets a white frame that shows only outside the picture, where a sprite has no pixels
  // of the picture to stand out against.
  const WinRect& target = View().target;
  painter.save();
  painter.setClipRegion(QRegion(rect()).subtracted(QRect(target.left, target.top, target.Width(), target.Height())));
  painter.setPen(Qt::white);
  painter.setBrush(Qt::NoBrush);
  // A one pixel pen draws a rectangle one pixel past its width and height, so this frame lies just
  // outside the box: a box over columns 10 to 19 gets lines at 9 and 20.
  for (const CSprite* sprite : sprites) painter.drawRect(ClientBoxOf(*sprite).adjusted(-1, -1, 0, 0));
  painter.restore();
}

// The base settles zoom and scroll position first; the tracker can be placed only after that.
void CPictureCanvas::Redraw(int relayout) {
  // The preview's box was laid out for the old zoom and scroll position; the next move shows it again.
  HideBrushPreview();
  CVyxPicture::Redraw(relayout);
  // Records the size that was just laid out, so that the next AskRepaint with a part need not
  // repaint everything.
  if (const CPicture* picture = Picture()) {
    laidOutWidth_ = picture->GetWidth();
    laidOutHeight_ = picture->GetHeight();
  }
  PlaceTrackerFromPicture();
  update();
}

int CPictureCanvas::Tool() const { return ToolId; }

CPictureDocumentView* CPictureCanvas::FormView() const { return form_; }

void CPictureCanvas::SetToolCursor(int tool, bool brushFlag) {
  if (!IsBrushPreviewTool(tool)) HideBrushPreview();
  SetCursorId(GetToolCursorId(tool, brushFlag ? 1 : 0));
}

void CPictureCanvas::SetCursorId(int id) {
  cursorId_ = id;
  setCursor(ToolCursor(id));
}

// Offers the press to one taker after another: the base for zooming, the sprite under it, the
// tracker, the context menu, a rubber band and at last the tool. The order matters, since a press
// taken by the tracker or the menu must not also start a stroke.
void CPictureCanvas::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int tool = Tool();
  if (tool == kToolZoom) {
    CVyxPicture::mousePressEvent(event);
    return;
  }
  const bool left = event->button() == Qt::LeftButton;
  if (!left && event->button() != Qt::RightButton) return;
  // A button is held now: the brush outline would stand over what the stroke paints.
  HideBrushPreview();
  // The colour belongs to the button and must be chosen before the tool starts to paint.
  if (document_ != nullptr) TakePaintingColor(left ? kToolButtonLeft : kToolButtonRight);
  // In composition mode a press off the tracker's handles picks the sprite under it.
  if (document_ != nullptr && document_->IsCompositionMode() && tool != kToolSelectRectangle) {
    const int handle = tracker_ ? tracker_->HitTest(at.x(), at.y()) : kHandleNone;
    // A press on a resize handle picks nothing, as it could change the selection that is about to
    // be resized.
    if (handle == kHandleNone || handle == kHandleMove) {
      const QPoint point = ClientToPicture(at.x(), at.y());
      const Qt::KeyboardModifiers keys = event->modifiers();
      document_->ClickSprite(((keys & Qt::ShiftModifier) ? kKeyShift : 0) | ((keys & Qt::ControlModifier) ? kKeyControl : 0),
                             point.x(), point.y());
    }
  }
  // Tested after ClickSprite, so that a sprite picked by this press can be dragged with the same
  // press if the tracker now stands there.
  if (left && tracker_ && tracker_->Track(at.x(), at.y())) {
    update();
    return;
  }
  if (!left && ShowContextMenu(at.x(), at.y())) return;
  if (IsRectangleTool(tool)) {
    if (!tracker_)
      tracker_ = std::make_unique<CPictureTracker>([this](int handle, QRect& rect) { AdjustTrackerRect(handle, rect); });
    // The start point snaps to whole picture pixels, and to the grid when it is on.
    const int half = View().zoom / 512;
    QPoint start = ClientToPicture(at.x() + half, at.y() + half);
    // The start is an edge and not a pixel: a picture 100 wide has edges 0 to 100, hence the + 1.
    if (GridSwitch && Picture() != nullptr)
      start = {SnapToGrid(start.x(), GridWidth, Picture()->GetWidth() + 1), SnapToGrid(start.y(), GridHeight, Picture()->GetHeight() + 1)};
    const QPoint snapped = PictureToClient(start.x(), start.y());
    tracker_->TrackRubberBand(snapped.x(), snapped.y());
    SetCursorId(kShapeDragCursor);
    update();
    return;
  }
  if (tool == kToolNormal) return;
  // A return of 0 means that the tool did not take the press, and the base then handles it.
  if (ToolEvent(ToolEventFlags(event), at.x(), at.y(), 0) == 0) CVyxPicture::mousePressEvent(event);
}

void CPictureCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // While the tracker is dragged it takes every move, so no tool, cursor or readout code runs
  // until the release.
  if (tracker_ && tracker_->IsTracking()) {
    tracker_->TrackTo(at.x(), at.y());
    update();
    return;
  }
  const int flags = ToolEventFlags(event);
  ShowBrushPreview(flags, at.x(), at.y(), IsBrushPreviewTool(Tool()) ? 1 : 0);
  // A move taken by a tool ends here and leaves the cursor, title and colour readout as they are.
  if (Tool() != kToolZoom && ToolEvent(flags, at.x(), at.y(), 1) != 0) return;
  UpdateCursor(at.x(), at.y());
  if (document_ != nullptr) document_->SetZoomTitle(View().zoom);
  if (infoReadout) infoReadout(ReadInfoAt(View(), at.x(), at.y()));
}

void CPictureCanvas::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!tracker_ || !tracker_->IsTracking()) {
    if (Tool() != kToolZoom) ToolEvent(ToolEventFlags(event), at.x(), at.y(), 0);
    return;
  }
  // Read before EndTrack, which ends the drag these answers belong to.
  const bool rubberBand = tracker_->IsRubberBand();
  const bool resized = !rubberBand && tracker_->Handle() != kHandleMove;
  // A rubber band is reported whatever EndTrack returns; a drag of an existing tracker is reported
  // only when it returns true.
  if (tracker_->EndTrack() || rubberBand) TrackerChanged(resized, 0, 0);
  update();
}

// Qt sends a double click in place of the second press, so the tool gets it as a press and quick
// clicks are not lost.
void CPictureCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (document_ != nullptr && document_->IsCompositionMode()) return;
  if (Tool() == kToolZoom || ToolEvent(ToolEventFlags(event), at.x(), at.y(), 0) == 0)
    CVyxPicture::mouseDoubleClickEvent(event);
}

// Arrow keys leave the switch and move the tracker; the other cases return from inside it.
void CPictureCanvas::keyPressEvent(QKeyEvent* event) {
  // During a drag of the drawing tools keys do nothing else; the line tool's rubber line is dropped.
  if (tools_.CancelDrag(false)) return;
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete:
      SendCommand(this, kCmdDelete);
      return;
    case Qt::Key_Tab:
      if (document_ != nullptr) document_->SelectNextSprite();
      return;
    case Qt::Key_Shift:
    // Pressed alone these are the start of a key combination, so they must not reach the default
    // case and leave Full Screen Edit.
    case Qt::Key_Control:
      return;
    default:
      if (DocPorts().keyLeavesFullScreenEdit && DocPorts().keyLeavesFullScreenEdit()) {
        SendCommand(window(), kFullScreenEditCommand);  // the main frame's command
        return;
      }
      CVyxPicture::keyPressEvent(event);
      return;
  }
  // One key press is one picture pixel at any zoom, as TrackerChanged adds the step to
  // trackerRect_.
  if (tracker_) TrackerChanged(false, dx, dy);
}

void CPictureCanvas::leaveEvent(QEvent* event) {
  HideBrushPreview();
  CVyxPicture::leaveEvent(event);
}

// Refusing to pass the focus on makes Qt hand Tab to keyPressEvent, which uses it to select the
// next sprite.
bool CPictureCanvas::focusNextPrevChild(bool next) {
  (void)next;
  return false;
}

// With several panes the info text may come from another one, so the pane that gets the focus
// writes its own.
void CPictureCanvas::focusInEvent(QFocusEvent* event) {
  ShowTrackerReadout();
  CVyxPicture::focusInEvent(event);
}

void CPictureCanvas::focusOutEvent(QFocusEvent* event) {
  // Another window took the mouse: a drag cannot see its release any more.
  tools_.CancelDrag(true);
  CVyxPicture::focusOutEvent(event);
}

