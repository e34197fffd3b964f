// The picture document's commands that open a dialog or a window: Colors Enhancement, Count Colors,
// Change Color Depth, Rotate, Resize, Canvas, Picture Information, the histogram and the full-screen view.
// The dialogs that change pixels take their undo snapshots through the document before they apply.
#include <new>

#include "docview/document_files.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "picture/picture_memory.h"

void COrvexKyPictureDoc::AfterPictureDialog(int result) {
  if (result != 1) {
    RecordPendingUndo();  // the step is over whatever the dialog answered
    return;
  }
  UpdateDisplay();
  OnChangedViewList();
}

void COrvexKyPictureDoc::RunDisplayDialog(const PictureRect* box, const std::function<int()>& port) {
  const bool modified = IsModified();
  if (!SaveUndoBeforeChange(box)) return;
  int result = 0;
  try {
    result = port();
  } catch (const std::bad_alloc&) {
    // Whatever the dialog changed of the display copy before the refusal goes with the step readied for it.
    DropPendingUndo(modified);
    UpdateDisplay();
    throw;
  }
  if (result == 1)
    CommitDisplay();
  else
    DropPendingUndo(modified);
}

void COrvexKyPictureDoc::OnColorsAdjust() {
  const PictureDialogPorts& ports = DialogPorts();
  if (!ports.adjustColors || IsCompositionMode()) return;
  const PictureRect box = CommandBox();
  RunDisplayDialog(&box, [this, &ports] {
    const RectUndo taken = [](int, int, int, int) {};
    return ports.adjustColors(&display_, flags_.red != 0, flags_.green != 0, flags_.blue != 0, selection_.get(), taken);
  });
}

void COrvexKyPictureDoc::OnCountColors() {
  if (DialogPorts().countColors && !IsCompositionMode()) DialogPorts().countColors(&display_);
}

bool COrvexKyPictureDoc::SaveUndoBeforeChange(const PictureRect* box) {
  PictureRefusalWatch refusals;
  if (box == nullptr ? SaveWholeUndo() : SaveStepUndo(box->left, box->top, box->right, box->bottom, 0)) return true;
  // A box with no pixel of the picture in it has nothing to change: no snapshot, and nothing to say.
  if (refusals.Refused()) ReportRefusedPicture(refusals);
  return false;
}

void COrvexKyPictureDoc::OnChangeColorDepth() {
  if (!DialogPorts().changeColorDepth || IsCompositionMode()) return;
  CommitDisplay();
  const bool modified = IsModified();
  if (!SaveUndoBeforeChange()) return;
  const int result = DialogPorts().changeColorDepth(&picture_, [] {});
  if (result != 1) DropPendingUndo(modified);
  AfterPictureDialog(result);
}

void COrvexKyPictureDoc::OnImageRotate() {
  if (!DialogPorts().rotate || IsCompositionMode()) return;
  CommitDisplay();
  RunDisplayDialog(nullptr, [this] { return DialogPorts().rotate(&display_, selection_.get(), [] {}); });
}

void COrvexKyPictureDoc::RunReshapingDialog(const std::function<int(CPicture*, ReshapeUndo)>& port) {
  CommitDisplay();
  // The display copy of the new size and the undo snapshot are had before the dialog changes the picture:
  // a change the memory cannot show or undo is not made.
  CPicture display;
  const ReshapeUndo prepare = [this, &display](int width, int height) {
    return display.Create(width, height) == 1 && SaveWholeUndo();
  };
  const int result = port(&picture_, prepare);
  if (result == 1 && display.GetWidth() == picture_.GetWidth() && display.GetHeight() == picture_.GetHeight())
    display_.Take(display);
  AfterPictureDialog(result);
}

void COrvexKyPictureDoc::OnImageResize() {
  if (DialogPorts().resize && !IsCompositionMode()) RunReshapingDialog(DialogPorts().resize);
}

void COrvexKyPictureDoc::OnImageCanvas() {
  if (DialogPorts().canvas && !IsCompositionMode()) RunReshapingDialog(DialogPorts().canvas);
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
