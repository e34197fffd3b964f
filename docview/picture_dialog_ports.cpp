#include "docview/picture_dialog_ports.h"

#include "docview/document_files.h"
#include "picture/picture.h"

PictureDialogPorts& DialogPorts() {
  static PictureDialogPorts ports;
  return ports;
}

namespace {

int DocumentFrom(const std::function<std::unique_ptr<CPicture>()>& dialog) {
  if (!dialog) return 0;
  std::unique_ptr<CPicture> picture = dialog();
  if (!picture) return 0;
  return CreatePictureDocument(std::move(*picture));
}

}  // namespace

int NewPictureDocument() { return DocumentFrom(DialogPorts().newPicture); }

// The dialog's background opens as a new picture document; the user builds the composition on it (the
// caption's composition switch turns it into one).
int NewCompositionDocument() { return DocumentFrom(DialogPorts().newComposition); }
