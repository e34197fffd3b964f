/*
 * Passes pictures, band rectangles and redraw requests from the document on to the canvas, along
 * with zoom commands, scrolling and the steps of the outline timer. Until the form first gets a
 * size that is not empty, ShowPicture only keeps the picture, and the band and redraw calls do
 * nothing; resizeEvent then sets initialised_ and catches up from the kept picture and the
 * document. StartAsSplitOf has to come before that first show, since its zoom and scroll position
 * are used there and nowhere else.
 */
#include "docview/picture_form.h"

#include <QTimerEvent>

#include "engine/tool_state.h"
#include "vyx/zoom_animation.h"

CPictureForm::CPictureForm(COrvexKyPictureDoc* document, QWidget* parent)
    : QWidget(parent), document_(document), canvas_(new CPictureCanvas(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusProxy(canvas_);
  canvas_->SetForm(this);
  canvas_->SetDocument(document);
  canvas_->framed = 0;
  canvas_->setGeometry(rect());
  canvas_->rectangleDragFinished = [this](const PictureRect& rect, bool resized) {
    if (document_ != nullptr) document_->FinishRectangleDrag(rect, resized);
  };
  if (document_ != nullptr) {
    document_->AddView(this);
    // initialised_ is still false here, so this only puts the picture into pending_.
    ShowPicture(document_->ShownPicture());
  }
}

// document_ is not cleared when the document goes, so GetDocument() has to be asked first; only
// then may document_ be followed.
CPictureForm::~CPictureForm() {
  outlineTimer_.stop();
  // The document may have gone first (the frame closes it as it goes); then it no longer knows the view.
  if (GetDocument() != nullptr && document_->ActiveView() == this) document_->SetActiveView(nullptr);
}

CVyxDocumentFrame* CPictureForm::GetParentFrame() const {
  for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
    if (auto* frame = dynamic_cast<CVyxDocumentFrame*>(widget)) return frame;
  }
  return nullptr;
}

void CPictureForm::ShowPicture(CPicture* picture) {
  if (picture == nullptr || !picture->HasPixels()) return;
  // The size is compared as well as the pointer, because a picture can be given new dimensions in
  // place.
  if (picture == shown_ && picture->GetWidth() == shownWidth_ && picture->GetHeight() == shownHeight_) return;
  if (!initialised_) {
    pending_ = picture;
    return;
  }
  pending_ = nullptr;
  const bool sizeChanged = picture->GetWidth() != shownWidth_ || picture->GetHeight() != shownHeight_;
  shown_ = picture;
  if (firstShow_) {
    canvas_->SetPicture(picture, 0, 1);
    // The source pane's zoom and scroll position go in after SetPicture, so that they replace the
    // ones it chose.
    if (splitStart_) {
      ZoomView& view = canvas_->View();
      view.zoom = splitStart_->zoom;
      view.scrollX = splitStart_->scrollX;
      view.scrollY = splitStart_->scrollY;
      canvas_->Redraw(1);
      splitStart_.reset();
    }
    firstShow_ = false;
  } else {
    canvas_->ShowPicture(picture, sizeChanged ? 1 : 0);
  }
  shownWidth_ = picture->GetWidth();
  shownHeight_ = picture->GetHeight();
  // The title shows the zoom of the pane the user works in.
  if (document_ != nullptr && (document_->ActiveView() == nullptr || document_->ActiveView() == this))
    document_->SetZoomTitle(canvas_->View().zoom);
}

void CPictureForm::SetBandRect(const PictureRect& rect) {
  // Nothing is lost by returning: resizeEvent asks the document for the band once the form has a
  // size.
  if (!initialised_) return;
  if (rect.IsEmpty()) {
    if (canvas_->Tracker() != nullptr) canvas_->SetTrackerRect(false, 0, 0, 0, 0);
  } else {
    canvas_->SetTrackerRect(true, rect.left, rect.top, rect.right, rect.bottom);
  }
}

void CPictureForm::RedrawRect(const PictureRect* rect) {
  if (!initialised_) return;
  canvas_->RedrawPictureRect(rect);
}

PictureRect CPictureForm::ScrollOrigin() const {
  const ZoomView& view = canvas_->View();
  return {view.source.left, view.source.top, view.source.left, view.source.top};
}

void CPictureForm::AnimateSprite(const PictureRect& rect, bool opening) {
  constexpr int kSteps = 10;
  const int zoom = canvas_->View().zoom;
  if (opening) {
    // From the view's corner to the sprite's size at the view's zoom.
    const QPoint corner = canvas_->mapToGlobal(QPoint(0, 0));
    // Zoom counts 256 as 1:1, so a sprite 40 wide at zoom 128 opens to 40 * 128 / 256 = 20 screen
    // pixels. Only the sprite's size is used here, while closing uses its place in the picture
    // too.
    const ZoomBox box{corner.x(), corner.y(), corner.x() + (rect.right - rect.left) * zoom / 256,
                      corner.y() + (rect.bottom - rect.top) * zoom / 256};
    ZoomRectOpen(box, kSteps, false);
    return;
  }
  const QPoint a = canvas_->mapToGlobal(canvas_->PictureToClient(rect.left, rect.top));
  const QPoint b = canvas_->mapToGlobal(canvas_->PictureToClient(rect.right, rect.bottom));
  ZoomRectClose({a.x(), a.y(), b.x(), b.y()}, kSteps);
}

void CPictureForm::LayoutCanvas() {
  if (canvas_->geometry() != rect()) canvas_->setGeometry(rect());
  canvas_->Redraw(1);
}

void CPictureForm::SetOutlineTimer(bool on) {
  canvas_->ForgetShownOutline();
  // Starting a timer that runs already restarts it, so repeated calls leave one timer.
  if (on) outlineTimer_.start(10, this);
  else outlineTimer_.stop();
}

bool CPictureForm::OnCommand(int id) {
  switch (id) {
    case kCmdZoomInCenter:
      canvas_->ZoomInCenter();
      break;
    case kCmdZoomOutCenter:
      canvas_->ZoomOutCenter();
      break;
    default:
      return false;
  }
  // Zooming by command does not go through ShowPicture, so the title is brought up to date here.
  if (document_ != nullptr) document_->SetZoomTitle(canvas_->View().zoom);
  return true;
}

void CPictureForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (canvas_->geometry() != rect()) canvas_->setGeometry(rect());
  // The first size the form gets fits the picture given before it had one; a pane split off later
  // shows the document's band and selection as the others do.
  if (!initialised_ && !rect().isEmpty()) {
    // Set before the calls below, as ShowPicture would otherwise put the picture back into
    // pending_ and SetBandRect would return at once.
    initialised_ = true;
    if (pending_ != nullptr) ShowPicture(pending_);
    if (document_ != nullptr) {
      SetBandRect(document_->GetBandRect());
      if (document_->GetSelection() != nullptr && !document_->IsCompositionMode()) SetOutlineTimer(true);
    }
  }
}

void CPictureForm::SetSplitterScrollBars(QScrollBar* horizontal, QScrollBar* vertical) {
  if (canvas_->HorizontalBar() == horizontal && canvas_->VerticalBar() == vertical) return;
  canvas_->SetScrollOwner(horizontal, vertical);
  canvas_->UpdateScrollBars();
}

void CPictureForm::StartAsSplitOf(QWidget* source) {
  const auto* form = dynamic_cast<const CPictureForm*>(source);
  // Without a shown picture in the source there is no view to copy, and the new pane starts with
  // the canvas's own zoom.
  if (form == nullptr || form->shown_ == nullptr) return;
  const ZoomView& view = form->canvas_->View();
  splitStart_ = SplitStart{view.zoom, view.scrollX, view.scrollY};
}

void CPictureForm::OnSplitterScroll(Qt::Orientation orientation, int code, int position) {
  if (orientation == Qt::Horizontal) canvas_->OnHScroll(code, position);
  else canvas_->OnVScroll(code, position);
}

void CPictureForm::timerEvent(QTimerEvent* event) {
  if (event->timerId() != outlineTimer_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  // inTimer_ drops a timer event that arrives while a step of the outline is still being drawn.
  if (inTimer_ || document_ == nullptr) return;
  inTimer_ = true;
  if (CSelection* selection = document_->GetSelection()) canvas_->AnimateSelectionOutline(selection);
  inTimer_ = false;
}
