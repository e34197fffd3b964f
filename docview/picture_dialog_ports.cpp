#include "docview/picture_dialog_ports.h"

#include "docview/document_files.h"
#include "picture/composition.h"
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
  return CreatePictureDocument(picture.get(), false);
}

}  // namespace

int NewPictureDocument() { return DocumentFrom(DialogPorts().newPicture); }

// The dialog's picture becomes the background of an empty composition, shown in composition mode so the
// user builds on it at once, as on a loaded composition.
int NewCompositionDocument() {
  if (!DialogPorts().newComposition) return 0;
  std::unique_ptr<CPicture> background = DialogPorts().newComposition();
  if (!background) return 0;
  auto composition = std::make_unique<CComposition>();
  composition->AdoptBackground(std::move(background));
  return CreateCompositionDocument(std::move(composition));
}
