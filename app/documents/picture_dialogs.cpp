/*
 * Fills the shared tables of callbacks through which picture commands, dialog buttons and combo
 * boxes reach windows and services they do not name themselves. A dialog port builds its dialog on
 * the stack with the main frame as parent, runs it and hands the undo callback over to it; the
 * histogram differs, as it outlives the call and is returned as an object its document owns.
 * Installing just assigns callbacks: the frame, the active document and the current colours are
 * looked up when a callback runs. It therefore has to happen before the first command that uses a
 * port, not after a document exists.
 */
#include "app/documents/picture_dialogs.h"

#include "app/shell/commands.h"
#include "app/shell/help_system.h"
#include "app/shell/main_frame.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/palette_windows.h"
#include "app/documents/picture_documents.h"
#include "app/addon_host/preview_buttons.h"
#include "app/shell/ui_state.h"
#include "dialogs/canvas_dlg.h"
#include "dialogs/color_depth_dlg.h"
#include "dialogs/colors_enhancement_dlg.h"
#include "dialogs/count_colors_dlg.h"
#include "dialogs/dialog_services.h"
#include "dialogs/histogram_dlg.h"
#include "dialogs/new_composition_dlg.h"
#include "dialogs/new_picture_dlg.h"
#include "dialogs/resize_dlg.h"
#include "dialogs/rotate_dlg.h"
#include "docview/document_files.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "engine/tool_state.h"
#include "include/ovx_dialogs.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"

namespace {

QWidget* Parent() { return MainFrame(); }

// Reverses the byte order: blue, green, red in memory becomes red in the low byte and blue in bits
// 16 to 23. Blue 30, green 20, red 10 gives 0x1E140A. Each byte is widened before it is shifted.
ColorRef ToColorRef(const ColorBgr& bgr) {
  return static_cast<ColorRef>(bgr[2]) | static_cast<ColorRef>(bgr[1]) << 8 | static_cast<ColorRef>(bgr[0]) << 16;
}

// The colours after the active document's channel switches.
ColorBgr Displayed(const ColorBgr& colour) {
  const COrvexKyPictureDoc* document = ActivePictureDocument();
  // Without an active document there are no channel switches to apply, so the colour passes
  // through unchanged.
  return document != nullptr ? DisplayedColor(colour, document->GetChannelFlags()) : colour;
}

std::unique_ptr<CPicture> RunNewPicture() {
  const ColorBgr foreground = UiState().foreground;
  const ColorBgr background = UiState().background;
  // Both forms of each colour go in: the stored one and the one seen through the channel switches.
  // The untitled counter is passed by address, so the dialog works on the shared number and not on
  // a copy.
  const NewPictureInput input{ToColorRef(foreground), ToColorRef(background), ToColorRef(Displayed(foreground)),
                              ToColorRef(Displayed(background)), &FileLayer().untitledCounter};
  CNewPictureDlg dialog(input, Parent());
  return dialog.Run();
}

std::unique_ptr<CPicture> RunNewComposition() {
  CNewCompositionDlg dialog(Parent());
  return dialog.Run();
}

// A document's histogram window: modeless, without a parent window, destroyed with the document.
class CDocumentHistogram : public CDocumentWindow {
 public:
  // With no parent widget, Qt does not delete the window, which leaves the `unique_ptr` as its
  // single owner.
  explicit CDocumentHistogram(CPicture* picture) : window_(std::make_unique<CHistogramDlg>(nullptr)) {
    window_->SetPicture(picture);
  }
  void Show() override {
    window_->show();
    // `show` alone does not bring an already visible window forward, so a repeated command also
    // raises it.
    window_->raise();
  }

 private:
  std::unique_ptr<CHistogramDlg> window_;
};

void InstallDialogPorts() {
  PictureDialogPorts& ports = DialogPorts();
  ports.adjustColors = [](CPicture* display, bool red, bool green, bool blue, const CSelection* selection,
                          RectUndo undo) {
    CColorsEnhancementDlg dialog(Parent());
    return dialog.Run(display, {red, green, blue, selection, std::move(undo)});
  };
  ports.countColors = [](CPicture* display) {
    CCountColorsDlg dialog(Parent());
    dialog.Run(display);
  };
  ports.createHistogram = [](CPicture* picture) -> std::unique_ptr<CDocumentWindow> {
    return std::make_unique<CDocumentHistogram>(picture);
  };
  ports.changeColorDepth = [](CPicture* picture, WholeUndo undo) {
    CColorDepthDlg dialog(Parent());
    // The palette editor is passed as a function, not run here, so it opens over this dialog when
    // the dialog asks for custom colours.
    return dialog.Run(picture, {std::move(undo), EditCurrentPaletteEntries});
  };
  ports.rotate = [](CPicture* display, const CSelection* selection, WholeUndo undo) {
    CRotateDlg dialog(Parent());
    return dialog.Run(display, selection, std::move(undo));
  };
  ports.resize = [](CPicture* picture, ReshapeUndo undo) {
    CResizeDlg dialog(Parent());
    return dialog.Run(picture, std::move(undo));
  };
  ports.canvas = [](CPicture* picture, ReshapeUndo undo) {
    CCanvasDlg dialog(Parent());
    // Passes the stored background, without the channel switches that `RunNewPicture` also takes
    // into account.
    return dialog.Run(picture, ToColorRef(UiState().background), std::move(undo));
  };
  ports.viewFullScreen = [](CPicture* picture) { ovxDlgFullScreen(picture); };
  ports.selectNormalTool = [] { SetCurrentTool(kToolNormal, 1); };
  ports.newPicture = RunNewPicture;
  ports.newComposition = RunNewComposition;
}

void InstallDialogServices() {
  DialogServices& services = TheDialogServices();
  services.about = [] { RunCommand(kCmdAbout); };
  services.showHelp = [](const char* helpFile, int topic, const char* page) { ShowHelp(helpFile, topic, page); };
  services.viewFullScreen = [](CPicture* picture) { ovxDlgFullScreen(picture); };
  services.openAsDocument = [](CPicture* picture) { OpenPictureAsDocument(picture); };
  services.copyPicture = [](CPicture* picture) { CopyPictureToClipboard(picture); };
}

// The open-documents combos list the open pictures.
void InstallControlSources() {
  // The list is built afresh on each request, so documents opened or closed since the last one are
  // reflected.
  SetOpenDocumentSource([] {
    std::vector<OpenDocument> list;
    for (COrvexKyPictureDoc* document : OpenPictureDocuments())
      list.push_back({QString::fromStdString(document->FileName()), document->ShownPicture()});
    return list;
  });
}

}  // namespace

void InstallPictureDialogs() {
  InstallDialogPorts();
  InstallDialogServices();
  InstallControlSources();
  Seams().newPicture = [] { NewPictureDocument(); };
  Seams().newComposition = [] { NewCompositionDocument(); };
}
