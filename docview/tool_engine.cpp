/*
 * Turns mouse events on a picture canvas into painting, selecting and colour picking. ToolEvent
 * hands each event to HandleToolEvent, which sends button-less events to Release, moves of a
 * running drag to DragTo, and other presses and moves to the current tool. Painting goes through
 * SendBrush or the engine's stamp and line routines into the document's display copy, while rect_
 * collects the area to commit. Three marks tell what is under way: dragTool_ for
 * press-drag-release tools, strokeActive_ for strokes built from separate events, and first_ for a
 * stroke's first point. Colours, brush message and tool rules are process-wide, so
 * TakePaintingColor refreshes them before a tool paints.
 */
#include "docview/tool_engine.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>

#include "docview/document_ports.h"
#include "docview/picture_canvas.h"
#include "docview/tool_cursor.h"
#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/brush_stroke.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "platform/ui_hooks.h"

namespace {

// An empty rectangle is not treated specially and would still stretch the result, so callers keep
// track themselves of whether they have one.
PictureRect Union(const PictureRect& a, const PictureRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Takes the footprints at the two extreme corners of the segment's box, so the direction of the
// stroke does not matter. With a 5 by 5 brush, (10, 4) to (2, 8) uses the corners (2, 4) and (10,
// 8) and gives (-1, 1, 13, 11).
PictureRect SegmentFootprint(int x1, int y1, int x2, int y2) {
  return Union(BrushFootprint(std::min(x1, x2), std::min(y1, y2)), BrushFootprint(std::max(x1, x2), std::max(y1, y2)));
}

}  // namespace

// One record for the whole process. Its functions start out empty, so each use tests them before
// calling.
ToolHostPorts& ToolHost() {
  static ToolHostPorts ports;
  return ports;
}

PictureRect BrushFootprint(int x, int y) {
  const CPaintBrush& brush = GetCurrentPaintBrush();
  // Halves round up: width 1 gives 1 and width 5 gives 3. With an exclusive right edge, width 5 at
  // x = 10 covers 7 up to but not including 13.
  const int halfWidth = (brush.GetWidth() + 1) / 2, halfHeight = (brush.GetHeight() + 1) / 2;
  return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

CToolEngine::~CToolEngine() = default;

COrvexKyPictureDoc* CToolEngine::Document() const { return canvas_->Document(); }

QPoint CToolEngine::ToPicture(int x, int y) const { return canvas_->ClientToPicture(x, y); }

void CToolEngine::GrowRect(const PictureRect& rect) {
  // While hasRect_ is false, rect_ may still hold an earlier stroke's area, so the first rectangle
  // replaces it instead of joining it.
  rect_ = hasRect_ ? Union(rect_, rect) : rect;
  hasRect_ = true;
}

void CToolEngine::Redraw(const PictureRect& rect) {
  canvas_->RedrawPictureRect(&rect);
  if (COrvexKyPictureDoc* document = Document()) document->UpdateViews(canvas_->FormView(), &rect);
}

// The painting colour is kept twice, in the engine's global and in the brush message. Both are
// written together so that stamp rules and library brushes cannot disagree.
void CToolEngine::SetPaintingColor(const uint8_t* bgr) {
  std::memcpy(PaintingColor, bgr, 3);
  std::memcpy(GetBrushLibraryList().message.paintColor, bgr, 3);
}

// The displayed colours follow the document's channel switches; the fills and the replace rule read
// them from the engine.
void CToolEngine::TakeDisplayedColors() {
  const ToolHostPorts& ports = ToolHost();
  COrvexKyPictureDoc* document = Document();
  const ChannelFlags flags = document ? document->GetChannelFlags() : ChannelFlags{};
  // Without installed ports the colours are black on white, and without a document the default
  // channel switches apply.
  const std::array<uint8_t, 3> foreground = ports.foreground ? ports.foreground() : std::array<uint8_t, 3>{0, 0, 0};
  const std::array<uint8_t, 3> background =
      ports.background ? ports.background() : std::array<uint8_t, 3>{255, 255, 255};
  const ColorBgr shownForeground = DisplayedColor(foreground, flags);
  const ColorBgr shownBackground = DisplayedColor(background, flags);
  std::memcpy(DisplayedColors.foreground, shownForeground.data(), 3);
  std::memcpy(DisplayedColors.background, shownBackground.data(), 3);
  // The brush message carries both the chosen colours and the displayed ones, with the switches
  // that lead from one to the other.
  BrushMessage& message = GetBrushLibraryList().message;
  std::memcpy(message.foreColor, foreground.data(), 3);
  std::memcpy(message.backColor, background.data(), 3);
  std::memcpy(message.displayForeColor, shownForeground.data(), 3);
  std::memcpy(message.displayBackColor, shownBackground.data(), 3);
  message.channelRed = flags.red;
  message.channelGreen = flags.green;
  message.channelBlue = flags.blue;
  message.channelAlpha = flags.alpha;
}

void CToolEngine::TakePaintingColor(int flags) {
  // The stamp rules and the brushes paint into the document of the canvas under the mouse.
  ActivePictureDocument = Document();
  TakeDisplayedColors();
  // The left button wins when both are down. The displayed colours must already be fresh here,
  // since the painting colour is copied from them, and the tool rules are derived last, after the
  // flag and the colour are set.
  LightenFlag = (flags & kToolButtonLeft) ? 1 : 0;
  SetPaintingColor((flags & kToolButtonLeft) ? DisplayedColors.foreground : DisplayedColors.background);
  DeriveToolRules();
}

// Needs a document; the callers run after HandleToolEvent has checked for one. The message is
// shared, so whatever a brush leaves in it stays until the next call overwrites it.
PictureRect CToolEngine::SendBrush(int code, int x0, int y0, int x1, int y1) {
  COrvexKyPictureDoc* document = Document();
  BrushLibraryList& list = GetBrushLibraryList();
  BrushMessage& message = list.message;
  message.code = code;
  message.target = document->GetDisplay();
  message.documentPicture = document->GetPicture();
  message.selection = document->GetSelection();
  // The buttons come from the press that began the stroke, with the Shift and Control bits masked
  // out.
  message.painting = buttons_ & (kToolButtonLeft | kToolButtonRight);
  message.x0 = x0;
  message.y0 = y0;
  message.x1 = x1;
  message.y1 = y1;
  if (code == kBrushPoint) message.x = x0, message.y = y0;
  // The footprint is stored before the call because the brush may replace the box in the message;
  // the return value is read back from there afterwards.
  const PictureRect footprint = SegmentFootprint(x0, y0, x1, y1);
  message.left = footprint.left;
  message.top = footprint.top;
  message.right = footprint.right;
  message.bottom = footprint.bottom;
  list.CallCurrent();
  return {message.left, message.top, message.right, message.bottom};
}

int CToolEngine::ToolEvent(int flags, int x, int y, int move) {
  try {
    return HandleToolEvent(flags, x, y, move);
  } catch (const std::bad_alloc&) {
    // The stroke state is cleared before the exception goes on to the caller, so the next event
    // finds no half-finished stroke. Other exceptions pass through without this cleanup.
    AbandonStroke();
    throw;
  }
}

// Clears every mark of a running stroke, but keeps cloneSource_, so a source chosen earlier still
// holds for the next clone stroke.
void CToolEngine::AbandonStroke() {
  dragTool_ = -1;
  strokeActive_ = capture_ = rubberShown_ = markerShown_ = false;
  hasRect_ = painted_ = false;
  first_.reset();
  polygonSelection_.reset();
  polygonClient_.clear();
  // Whatever the event painted, a fill refused halfway included, the display copy shows the picture again.
  if (COrvexKyPictureDoc* document = Document()) document->UpdateDisplay();
}

int CToolEngine::HandleToolEvent(int flags, int x, int y, int move) {
  COrvexKyPictureDoc* document = Document();
  if (document == nullptr || document->IsCompositionMode()) return 0;
  const int tool = ToolId;
  // Moves without a button come here too, so a stroke whose release never arrived ends at the next
  // such move.
  if ((flags & (kToolButtonLeft | kToolButtonRight)) == 0) return Release();
  if (tool == kToolZoom) {
    hasRect_ = false;
    return 0;
  }
  // A running drag follows dragTool_, not the grid code below. A second press during it records
  // the mouse position and paints nothing.
  if (dragTool_ != -1) {
    lastClient_ = {x, y};
    if (move) DragTo(ToPicture(x, y));
    return 1;
  }
  capture_ = true;
  const CPicture* display = document->GetDisplay();
  current_ = ToPicture(x, y);
  // On a grid of 10, (12, 12) becomes (10, 10); in a picture 40 wide, 38 would go to 40 and is
  // held at 39. The client position is recomputed from the snapped point so that the polygon
  // outline passes through the same corners.
  if (GridSwitch) {
    current_ = {SnapToGrid(current_.x(), GridWidth, display->GetWidth()),
                SnapToGrid(current_.y(), GridHeight, display->GetHeight())};
    const QPoint client = canvas_->PictureToClient(current_.x(), current_.y());
    x = client.x();
    y = client.y();
    // A move that stays on the same grid point is dropped, so a stroke under way does not paint or
    // add that point twice.
    if (IsStrokeUnderWay() && current_ == last_) return 1;
  }
  // Tools that start from the clicked pixel do nothing outside the picture.
  const bool inside = current_.x() >= 0 && current_.y() >= 0 && current_.x() < display->GetWidth() &&
                      current_.y() < display->GetHeight();
  if (!inside && (tool == kToolMagicWand || tool == kToolFill || tool == kToolDropper)) return 1;
  // Moves leave buttons_ alone, so the brush sees the buttons of the press for the whole stroke.
  if (!move) buttons_ = flags;
  // A one-pixel box marks the point for now. Tools that know their real area replace or drop it,
  // while the polygon tools let it grow corner by corner.
  GrowRect({current_.x(), current_.y(), current_.x() + 1, current_.y() + 1});
  firstEvent_ = !IsStrokeUnderWay();
  if (firstEvent_) first_ = last_ = current_;
  // Runs on every event that reaches a tool, so changed colours or channel switches take effect at
  // once, and the average left by Mix is replaced.
  TakePaintingColor(flags);

  switch (tool) {
    case kToolFreehandDots: FreehandDots(); break;
    case kToolFreehand:
    case kToolSmudge:
    case kToolReplace:
    case kToolLight:
    case kToolContrast:
      if (move) break;  // a drag starts with its press
      BeginDrag(tool);
      break;
    case kToolLasso:
    case kToolFilledPolygon:
    case kToolPolygon: {
      const int zoom = canvas_->View().zoom;
      // At 256 a picture pixel is one client pixel. Above that the corner moves to the middle of
      // its cell: at 1024 the cell is 4, so x = 13 becomes 2 + 4 * 3 = 14.
      if (zoom > 256) {
        const int cell = zoom / 256;
        x = zoom / 512 + cell * (x / cell);
        y = zoom / 512 + cell * (y / cell);
      }
      // Must come before the push, because Polygon empties polygonClient_ when a new outline
      // begins.
      Polygon();
      polygonClient_.push_back({x, y});
      break;
    }
    case kToolMagicWand:
      if (!move) MagicWand(flags);
      return 1;
    case kToolMix: Mix(); break;
    case kToolClone:
      if (move) break;
      Clone(flags);
      break;
    case kToolLine:
      // The press paints nothing. It fixes the start point, and the line goes into the display
      // copy in FinishDrag.
      if (move) break;
      hasRect_ = false;
      lineStart_ = current_;
      dragTool_ = kToolLine;
      rubberShown_ = true;
      canvas_->SetToolCursor(kToolLine, true);
      break;
    case kToolFill:
      if (!move) Fill(flags);
      hasRect_ = false;
      break;
    case kToolDropper:
      // There is no test of move, so the picked colour follows the mouse while the button is held.
      Dropper(flags);
      hasRect_ = false;
      return 1;
    default:
      // Tools that paint nothing on a press keep no stroke to commit.
      hasRect_ = false;
      return 1;
  }
  lastClient_ = {x, y};
  last_ = current_;
  return 1;
}

// Ends whatever is under way, trying a drag first, then a stroke of separate events, then a plain
// painted area. The 0 at the end lets the view's own handling run.
int CToolEngine::Release() {
  capture_ = false;
  if (dragTool_ != -1) {
    FinishDrag();
    return 1;
  }
  // Freehand dots, the polygon tools and the picking of a clone source end here; the last has no
  // rectangle and commits nothing.
  if (strokeActive_) {
    if (polygonSelection_) ClosePolygon();
    if (ToolId == kToolFreehandDots && hasRect_ && painted_) {
      COrvexKyPictureDoc* document = Document();
      // The undo step is saved before the commit, while the picture still differs from the display
      // copy. If it cannot be saved, the picture stays as it was.
      if (document->SavePaintedUndo(rect_.left, rect_.top, rect_.right, rect_.bottom)) {
        document->CommitDisplay();
        document->UpdateViews(nullptr, nullptr);
        TellDocumentChanged();
      }
    }
    polygonSelection_.reset();
    polygonClient_.clear();
    first_.reset();
    strokeActive_ = false;
    hasRect_ = painted_ = false;
    canvas_->RedrawPictureRect(nullptr);
    return 1;
  }
  first_.reset();
  if (!hasRect_) return 0;
  hasRect_ = false;
  // Mix strokes are committed here, since Mix sets neither dragTool_ nor strokeActive_.
  if (painted_ && ToolId != kToolNormal && ToolId != kToolZoom) CommitStroke();
  painted_ = false;
  return 0;
}

void CToolEngine::CommitStroke() {
  COrvexKyPictureDoc* document = Document();
  if (document->SaveUndoAroundStroke(rect_.left, rect_.top, rect_.right, rect_.bottom)) document->CommitDisplay();
  // Clearing the mark keeps the same pixels from being committed again by a later release.
  painted_ = false;
  TellDocumentChanged();
}

void CToolEngine::TellDocumentChanged() {
  if (ToolHost().documentChanged) ToolHost().documentChanged();
}

void CToolEngine::FreehandDots() {
  strokeActive_ = true;
  const PictureRect touched = SendBrush(kBrushPoint, current_.x(), current_.y(), current_.x(), current_.y());
  // The one-pixel box of the first event is dropped so that rect_ holds what the brush reports;
  // later dots extend it.
  if (firstEvent_) hasRect_ = false;
  GrowRect(touched);
  painted_ = true;
  Redraw(touched);
}

void CToolEngine::BeginDrag(int tool) {
  dragTool_ = tool;
  canvas_->SetToolCursor(kToolLine, true);  // the cross while the drag lasts
  PictureRect step;
  // Freehand speaks to the library brush, which gets a begin message before its first dab; that
  // message needs no position, so zeros are sent. The other tools call the stamp rule with the
  // same point as both ends.
  if (tool == kToolFreehand) {
    SendBrush(kBrushBeginStroke, 0, 0, 0, 0);
    step = SendBrush(kBrushPoint, current_.x(), current_.y(), current_.x(), current_.y());
  } else {
    if (CurrentStampRule != nullptr) CurrentStampRule(current_.x(), current_.y(), current_.x(), current_.y());
    step = BrushFootprint(current_.x(), current_.y());
  }
  // The area of this first dab replaces the placeholder box, and DragTo grows it from there.
  rect_ = step;
  hasRect_ = painted_ = true;
  Redraw(step);
}

void CToolEngine::DragTo(QPoint point) {
  if (dragTool_ == kToolLine) {
    ScrollNearEdge(lastClient_.x(), lastClient_.y());
    if (GridSwitch) {
      const CPicture* display = Document()->GetDisplay();
      point = {SnapToGrid(point.x(), GridWidth, display->GetWidth()), SnapToGrid(point.y(), GridHeight, display->GetHeight())};
    }
    current_ = point;
    // The rubber line's old place has to be wiped as well, so the whole picture is redrawn.
    // Nothing is painted, and last_ stays as it is.
    canvas_->RedrawPictureRect(nullptr);
    return;
  }
  // A move within the same picture pixel would lay a second dab on the first.
  if (point == last_) return;
  current_ = point;
  PictureRect step;
  if (dragTool_ == kToolFreehand) {
    step = SendBrush(kBrushSegment, last_.x(), last_.y(), current_.x(), current_.y());
  } else if (dragTool_ == kToolClone) {
    // The distance from target to source is fixed for the whole drag. With the source at (5, 5)
    // and the start at (20, 5) it is (-15, 0), so column 25 copies column 10. cloneOffset_ is the
    // mouse's way since the start and moves the marker.
    const QPoint delta = cloneSource_ - cloneStart_;
    cloneOffset_ = current_ - cloneStart_;
    markerShown_ = true;
    // The sweep takes the new point first and the previous one second, the reverse of the line
    // routine below.
    SweepSegment(current_.x(), current_.y(), last_.x(), last_.y(), delta.x(), delta.y());
    step = SegmentFootprint(last_.x(), last_.y(), current_.x(), current_.y());
    // The marker may lie far from the painted step, so a partial redraw would leave its old
    // picture behind.
    canvas_->RedrawPictureRect(nullptr);
  } else {
    if (CurrentLineRoutine != nullptr) CurrentLineRoutine(last_.x(), last_.y(), current_.x(), current_.y());
    step = SegmentFootprint(last_.x(), last_.y(), current_.x(), current_.y());
  }
  GrowRect(step);
  painted_ = true;
  Redraw(step);
  last_ = current_;
}

void CToolEngine::FinishDrag() {
  const int tool = dragTool_;
  // Cleared first, so IsDragging already answers false during the redraws and callbacks below.
  dragTool_ = -1;
  COrvexKyPictureDoc* document = Document();
  if (tool == kToolLine) {
    rubberShown_ = false;
    canvas_->RedrawPictureRect(nullptr);
    // A press and release on one pixel draws nothing. Otherwise the whole stroke, begin, segment
    // and end, is sent to the brush in one go.
    if (current_ != lineStart_) {
      SendBrush(kBrushBeginStroke, 0, 0, 0, 0);
      const PictureRect touched = SendBrush(kBrushSegment, lineStart_.x(), lineStart_.y(), current_.x(), current_.y());
      SendBrush(kBrushEndStroke, 0, 0, 0, 0);
      rect_ = touched;
      painted_ = true;
      Redraw(touched);
      CommitStroke();
    }
  } else {
    if (tool == kToolFreehand) SendBrush(kBrushEndStroke, 0, 0, 0, 0);
    if (tool == kToolClone) {
      markerShown_ = false;
      // Clone set this at the press; left on, the next button-less event would be taken for the
      // end of another stroke.
      strokeActive_ = false;
      canvas_->RedrawPictureRect(nullptr);
    }
    if (painted_) CommitStroke();
  }
  canvas_->SetToolCursor(ToolId, true);
  document->UpdateViews(nullptr, nullptr);
  // Comes last because CommitStroke still reads rect_.
  hasRect_ = painted_ = false;
  first_.reset();
}

bool CToolEngine::CancelDrag(bool lostMouse) {
  if (dragTool_ == -1) return false;
  // The line tool has painted nothing yet, so dropping the marks is enough. The release that
  // follows finds no drag and no rectangle and does nothing.
  if (dragTool_ == kToolLine) {
    dragTool_ = -1;
    rubberShown_ = false;
    hasRect_ = painted_ = false;
    first_.reset();
    capture_ = false;
    canvas_->SetToolCursor(ToolId, true);
    canvas_->RedrawPictureRect(nullptr);
    return true;
  }
  // With lostMouse false the paint drag simply continues, and the result is still true.
  if (lostMouse) FinishDrag();
  return true;
}

void CToolEngine::Polygon() {
  COrvexKyPictureDoc* document = Document();
  const int tool = ToolId;
  // A missing selection also starts a new outline, so after a refused Create the next event tries
  // again from its own point.
  if (firstEvent_ || !polygonSelection_) {
    strokeActive_ = true;
    polygonClient_.clear();
    polygonSelection_ = std::make_unique<CSelection>();
    if (polygonSelection_->Create(document->GetDisplay()) != 1) {
      polygonSelection_.reset();
      return;
    }
    polygonSelection_->AddPoint(current_.x(), current_.y());
    // The outline is recorded twice: polygonSelection_ takes the edges as lines, and polygon_
    // keeps the corners from which ClosePolygon makes the filled region.
    polygon_.Reset();
    polygon_.AddPoint(current_.x(), current_.y());
    if (tool == kToolPolygon) {
      SendBrush(kBrushBeginStroke, 0, 0, 0, 0);
      const PictureRect touched = SendBrush(kBrushPoint, current_.x(), current_.y(), current_.x(), current_.y());
      painted_ = true;
      Redraw(touched);
    }
    return;
  }
  polygonSelection_->AddLine(last_.x(), last_.y(), current_.x(), current_.y());
  polygon_.AddPoint(current_.x(), current_.y());
  // The outlined polygon paints its edges as they are drawn; the other two show the outline as an
  // overlay until they close.
  if (tool == kToolPolygon) {
    const PictureRect touched = SendBrush(kBrushSegment, last_.x(), last_.y(), current_.x(), current_.y());
    painted_ = true;
    Redraw(touched);
  } else {
    canvas_->RedrawPictureRect(nullptr);
  }
}

// Needs polygonSelection_ and first_, which Release clears only after this call. The edge from the
// last corner back to the first is added to the selection and the corner list, and painted for the
// outlined polygon.
void CToolEngine::ClosePolygon() {
  COrvexKyPictureDoc* document = Document();
  const int tool = ToolId;
  if (tool == kToolPolygon) {
    const PictureRect touched = SendBrush(kBrushSegment, last_.x(), last_.y(), first_->x(), first_->y());
    SendBrush(kBrushEndStroke, 0, 0, 0, 0);
    Redraw(touched);
  }
  CSelection& selection = *polygonSelection_;
  selection.AddLine(last_.x(), last_.y(), first_->x(), first_->y());
  polygon_.AddPoint(first_->x(), first_->y());
  polygon_.CreateRegion();
  polygon_.AddToSelection(selection);
  if (tool == kToolLasso) {
    // Ownership goes to the document here, so the reference taken above must not be used
    // afterwards in this branch.
    document->ReplaceSelection(std::move(polygonSelection_));
    hasRect_ = false;
  } else if (tool == kToolFilledPolygon) {
    // Cuts the polygon down to the document's selection before filling. The fill leaves its area
    // in TheFillState, from which the undo step is taken.
    selection.Intersect(document->GetSelection());
    FillPicture(document->GetDisplay(), 0, 0, &selection, -1, -1, -1, -1);
    if (document->SavePaintedUndo(TheFillState.left, TheFillState.top, TheFillState.right, TheFillState.bottom))
      document->CommitDisplay();
  } else if (tool == kToolPolygon) {
    // The outline reaches the brush's footprint around its corners, wherever they lie; the selection's box
    // holds only what lies inside the picture.
    if (document->SaveUndoAroundStroke(rect_.left, rect_.top, rect_.right, rect_.bottom)) document->CommitDisplay();
  }
  painted_ = false;
  TellDocumentChanged();
}

void CToolEngine::MagicWand(int flags) {
  hasRect_ = false;
  COrvexKyPictureDoc* document = Document();
  // A wand whose mask the memory refuses gives up the click, told once where the event ends, instead of
  // becoming an empty selection of no size.
  auto makeWand = [&] {
    auto wand = std::make_unique<CSelection>();
    if (wand->Create(document->GetDisplay()) != 1) throw std::bad_alloc();
    wand->MagicWand(current_.x(), current_.y(), Tolerance, nullptr);
    return wand;
  };
  const bool extend = (flags & (kToolKeyShift | kToolKeyControl)) != 0;
  // A click on a selected pixel removes the wand's region with Shift or Control and drops the
  // whole selection without. A click elsewhere adds with a key if a selection exists, and
  // otherwise replaces. The wand is built before the document is called, so a refused mask leaves
  // the old selection alone.
  const CSelection* selection = document->GetSelection();
  if (selection != nullptr && !selection->IsUnselected(current_.x(), current_.y())) {
    if (extend) document->SubtractFromSelection(*makeWand());
    else document->DropSelection(true);
  } else if (extend && selection != nullptr) {
    document->AddToSelection(makeWand());
  } else {
    document->ReplaceSelection(makeWand());
  }
  first_.reset();
  // The selection has changed since TakePaintingColor derived the rules, so they are derived
  // again.
  DeriveToolRules();
  TellDocumentChanged();
}

void CToolEngine::Mix() {
  const CPicture* display = Document()->GetDisplay();
  PictureRect box = BrushFootprint(current_.x(), current_.y());
  box = {std::max(box.left, 0), std::max(box.top, 0), std::min<int>(box.right, display->GetWidth()),
         std::min<int>(box.bottom, display->GetHeight())};
  // Outside the picture there are no pixels to average, and the division below would be by zero.
  if (box.IsEmpty()) {
    first_.reset();
    return;
  }
  uint64_t sums[3] = {0, 0, 0};
  for (int y = box.top; y < box.bottom; ++y) {
    const uint8_t* pixel = display->GetRow(y) + 3 * static_cast<size_t>(box.left);
    for (int x = box.left; x < box.right; ++x, pixel += 3)
      for (int c = 0; c < 3; ++c) sums[c] += pixel[c];
  }
  const uint64_t count = static_cast<uint64_t>(box.right - box.left) * static_cast<uint64_t>(box.bottom - box.top);
  // Division cuts off the fraction. A 3 by 3 brush gives a box of 4 by 4; if 8 of its 16 pixels
  // have 255 and the rest 0, the average is 2040 / 16 = 127.
  const uint8_t average[3] = {static_cast<uint8_t>(sums[0] / count), static_cast<uint8_t>(sums[1] / count),
                              static_cast<uint8_t>(sums[2] / count)};
  SetPaintingColor(average);
  if (CurrentStampRule != nullptr) CurrentStampRule(current_.x(), current_.y(), current_.x(), current_.y());
  // The stroke rectangle holds every box of the drag, so that the commit covers the whole stroke.
  GrowRect(box);
  painted_ = true;
  Redraw(box);
  // Each dab stands alone: the next event counts as a first one, so the same-grid-point test does
  // not hold it back.
  first_.reset();
}

void CToolEngine::Clone(int flags) {
  strokeActive_ = true;
  hasRect_ = false;
  if (!(flags & kToolButtonLeft)) {
    cloneSource_ = current_;
    return;
  }
  // An x of -1 means no source was chosen. The marks are cleared before the message box opens, so
  // no stroke is pending while it is shown.
  if (cloneSource_.x() == -1) {
    capture_ = false;
    strokeActive_ = false;
    DocMessageBox(kWarningTitle, kCloneSourceWarning, 0, 1, 0);
    return;
  }
  canvas_->SetToolCursor(kToolClone, false);
  rect_ = {current_.x(), current_.y(), current_.x() + 1, current_.y() + 1};
  hasRect_ = true;
  cloneStart_ = current_;
  cloneOffset_ = {0, 0};
  markerShown_ = true;
  // Nothing is painted at the press. A release without a move finds painted_ false and commits
  // nothing.
  dragTool_ = kToolClone;
  canvas_->RedrawPictureRect(nullptr);
}

void CToolEngine::Fill(int flags) {
  COrvexKyPictureDoc* document = Document();
  const bool right = !(flags & kToolButtonLeft);
  // The right button exchanges the colours for the time of the fill and the end of the method
  // changes them back. With TheFillState.swap set as well the two cancel, so a right click fills
  // with the foreground.
  if (right) std::swap(DisplayedColors.foreground, DisplayedColors.background);
  const uint8_t* fillColour = TheFillState.swap ? DisplayedColors.background : DisplayedColors.foreground;
  uint8_t pixel[3];
  document->GetDisplay()->GetPixel(current_.x(), current_.y(), pixel);
  // A solid fill over its own colour would change nothing, so it makes no undo step. Other fill
  // types run whatever the pixel holds.
  if (TheFillState.fillType != kFillSolid || std::memcmp(pixel, fillColour, 3) != 0) {
    platform::WaitCursorScope wait;
    FillPicture(document->GetDisplay(), current_.x(), current_.y(), document->GetSelection(), -1, -1, -1, -1);
    if (document->SavePaintedUndo(TheFillState.left, TheFillState.top, TheFillState.right, TheFillState.bottom)) {
      document->CommitDisplay();
      TellDocumentChanged();
    }
  }
  if (right) std::swap(DisplayedColors.foreground, DisplayedColors.background);
  // The fill has dealt with its own commit, so Release must not do it again.
  painted_ = false;
}

void CToolEngine::Dropper(int flags) {
  uint8_t bgr[3];
  // A pixel that cannot be read leaves both colours as they are.
  if (Document()->ShownPicture()->GetPixel(current_.x(), current_.y(), bgr) == 0) return;
  const std::array<uint8_t, 3> colour{bgr[0], bgr[1], bgr[2]};
  const ToolHostPorts& ports = ToolHost();
  if (!(flags & kToolButtonLeft)) {
    if (ports.setBackground) ports.setBackground(colour);
  } else if (ports.setForeground) {
    ports.setForeground(colour);
  }
  first_.reset();
}

void CToolEngine::ScrollNearEdge(int x, int y) {
  ZoomView& view = canvas_->View();
  // The margin is two picture pixels wide, but at least two client pixels. At zoom 1024 it is 8
  // and the step 8 * 256 / 1024 = 2; at 128 it is 2 and the step 4.
  const int margin = 2 * std::max(1, view.zoom / 256);
  const QRect client = canvas_->ClientRect().adjusted(margin, margin, -margin, -margin);
  const int step = std::max(1, margin * 256 / std::max(1, view.zoom));
  int dx = 0, dy = 0;
  if (x < client.left()) dx = -step;
  if (x > client.right()) dx = step;
  if (y < client.top()) dy = -step;
  if (y > client.bottom()) dy = step;
  if (dx == 0 && dy == 0) return;
  view.scrollX = static_cast<int16_t>(std::max(0, view.scrollX + dx));
  view.scrollY = static_cast<int16_t>(std::max(0, view.scrollY + dy));
  canvas_->Redraw(1);
}

void CToolEngine::DrawOverlay(QPainter& painter) const {
  painter.save();
  // Drawing white by exclusive-or inverts the pixels beneath. The offset of half a cell puts line
  // ends in the middle of enlarged pixels, 2 client pixels at zoom 1024 and none at 1:1.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1));
  const int half = canvas_->View().zoom / 512;
  if (rubberShown_ && current_ != lineStart_) {
    const QPoint from = canvas_->PictureToClient(lineStart_.x(), lineStart_.y()) + QPoint(half, half);
    const QPoint to = canvas_->PictureToClient(current_.x(), current_.y()) + QPoint(half, half);
    painter.drawLine(from, to);
  }
  // These points were centred when stored, so they take no offset. The outlined polygon is left
  // out because its edges are already painted.
  if (polygonClient_.size() > 1 && ToolId != kToolPolygon) painter.drawPolyline(polygonClient_.data(), static_cast<int>(polygonClient_.size()));
  // Restoring first takes the painter out of exclusive-or mode, so the marker shows in its own
  // colours.
  painter.restore();
  if (markerShown_ && cloneSource_.x() != -1) {
    // The precise cross of the shape tools marks where the clone copies from, its centre on the source pixel.
    const QCursor cross = ToolCursor(kCloneMarkerCursor);
    const QPoint at = canvas_->PictureToClient(cloneSource_.x() + cloneOffset_.x(), cloneSource_.y() + cloneOffset_.y()) +
                      QPoint(half, half);
    painter.drawPixmap(at - cross.hotSpot(), cross.pixmap());
  }
}
