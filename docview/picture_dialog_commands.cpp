// The picture document's commands that open a dialog or a window: Colors Enhancement, Count Colors,
// Change Color Depth, Rotate, Resize, Canvas, Picture Information, the histogram and the full-screen view.
// The dialogs that change pixels take their undo snapshots through the document before they apply.
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"

void COrvexKyPictureDoc::AfterPictureDialog(int result) {
  if (result != 1) {
    RecordPendingUndo();  // the step is over whatever the dialog answered
    return;
  }
  UpdateDisplay();
  OnChangedViewList();
}

void COrvexKyPictureDoc::OnColorsAdjust() {
  const PictureDialogPorts& ports = DialogPorts();
  if (!ports.adjustColors || IsCompositionMode()) return;
  const RectUndo undo = [this](int left, int top, int right, int bottom) { SaveUndo(left, top, right, bottom, 0); };
  if (ports.adjustColors(&display_, flags_.red != 0, flags_.green != 0, flags_.blue != 0, selection_.get(), undo) == 1)
    CommitDisplay();
}

void COrvexKyPictureDoc::OnCountColors() {
  if (DialogPorts().countColors && !IsCompositionMode()) DialogPorts().countColors(&display_);
}

void COrvexKyPictureDoc::OnChangeColorDepth() {
  if (!DialogPorts().changeColorDepth || IsCompositionMode()) return;
  CommitDisplay();
  AfterPictureDialog(DialogPorts().changeColorDepth(&picture_, [this] { SaveUndo(0, 0, 0, 0, 1); }));
}

void COrvexKyPictureDoc::OnImageRotate() {
  if (!DialogPorts().rotate || IsCompositionMode()) return;
  if (DialogPorts().rotate(&display_, selection_.get(), [this] { SaveUndo(0, 0, 0, 0, 1); }) == 1) CommitDisplay();
}

void COrvexKyPictureDoc::OnImageResize() {
  if (!DialogPorts().resize || IsCompositionMode()) return;
  CommitDisplay();
  AfterPictureDialog(DialogPorts().resize(&picture_, [this] { SaveUndo(0, 0, 0, 0, 1); }));
}

void COrvexKyPictureDoc::OnImageCanvas() {
  if (!DialogPorts().canvas || IsCompositionMode()) return;
  CommitDisplay();
  AfterPictureDialog(DialogPorts().canvas(&picture_, [this] { SaveUndo(0, 0, 0, 0, 1); }));
}

void COrvexKyPictureDoc::OnImageInformation() {
  if (!DialogPorts().pictureInformation || IsCompositionMode()) return;
  CommitDisplay();
  DialogPorts().pictureInformation(&picture_);
}

void COrvexKyPictureDoc::OnHistogram() {
  if (!histogram_) {
    if (!DialogPorts().createHistogram) return;
    CommitDisplay();
    histogram_ = DialogPorts().createHistogram(&picture_);
    if (!histogram_) return;
  }
  histogram_->Show();
}

void COrvexKyPictureDoc::OnFullScreenPreview() {
  if (DialogPorts().selectNormalTool) DialogPorts().selectNormalTool();
  if (DialogPorts().viewFullScreen) DialogPorts().viewFullScreen(ShownPicture());
}
