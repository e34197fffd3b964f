/*
 * Connects dialogs to the rest of the program through tables of callbacks and two registered
 * commands. InstallInfoWindows fills the tables once; after that a document, palette or dialog
 * calls its entry, and the lambda builds a dialog on the stack or passes the request to the shell,
 * document or add-on code. Nothing is shown during installation. The callbacks look up the main
 * frame, tool windows and file filters when they run, so these may appear or change after
 * installation.
 */
#include "app/program/info_windows.h"

#include <QPointer>

#include "app/addon_host/addon_registration.h"
#include "app/shell/commands.h"
#include "app/explorer/explorer_bar.h"
#include "app/addon_host/file_filters.h"
#include "app/shell/main_frame.h"
#include "app/documents/picture_documents.h"
#include "app/desktop/shell_integration.h"
#include "app/shell/tool_windows.h"
#include "dialogs/brush_options_dlg.h"
#include "dialogs/composition_info_dlg.h"
#include "dialogs/cornucopia_dlg.h"
#include "dialogs/file_properties_dlg.h"
#include "dialogs/info_window_ports.h"
#include "dialogs/options_dlg.h"
#include "dialogs/picture_info_dlg.h"
#include "dialogs/sprite_info_dlg.h"
#include "dialogs/undo_info_dlg.h"
#include "docview/child_frame.h"
#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "docview/tool_palette_dlg.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// Asked afresh for each dialog, because the ports are filled before start-up has made the main
// frame.
QWidget* Parent() { return MainFrame(); }

void RunUndoInfo() {
  CUndoInfoDlg dialog(Parent());
  dialog.DoModal();
  // Freed buffers can no longer be undone: the palette's Undo and Redo follow.
  if (auto* palette = dynamic_cast<CToolPaletteDlg*>(GetToolWindow(ToolWindowId::kTool))) palette->UpdateControls();
}

void RunPreferences() {
  COptionsDlg dialog(Parent());
  dialog.DoModal();
}

void RunFileProperties() {
  // The path is copied before the dialog opens, so a later change of selection does not affect it.
  // With nothing selected the command does nothing, even if it is run while disabled.
  const std::string path = SelectedExplorerPath();
  if (path.empty()) return;
  CFilePropertiesDlg dialog(Parent());
  dialog.Run(path);
}

// Keeps what follows the last slash: "/tmp/a.bmp" has it at index 4, so substr(5) gives "a.bmp". A
// name without a slash comes back whole, and a path ending in one gives an empty string.
std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void InstallPorts() {
  DialogPorts().pictureInformation = [](CPicture* picture) {
    CPictureInfoDlg dialog(Parent());
    dialog.Run(picture);
  };
  DocPorts().showSpriteProperties = [](CSprite* sprite) {
    if (sprite == nullptr) return;
    CSpriteInfoDlg dialog(Parent());
    dialog.Run(sprite);
  };
  DocPorts().showCompositionProperties = [](CComposition* composition) {
    if (composition == nullptr) return;
    CCompositionInfoDlg dialog(Parent());
    dialog.Run(composition);
  };
  PalettePorts().undoInfo = RunUndoInfo;

  InfoWindowPorts& ports = InfoPorts();
  ports.saveComposition = [](CComposition* composition) { return SaveCompositionAs(composition, true); };
  ports.fileTypeName = [](const std::string& path) { return GetFileTypeName(path); };
  ports.hasOpenCommand = [](const std::string& path) { return HasOpenCommand(path) != 0; };
  ports.openFile = [](const std::string& path) { OpenWithAssociatedProgram(path); };
  ports.registerFileTypes = [] { return RegisterFileTypes(true, true, TheFileFilters().open); };
  ports.unregisterFileTypes = [] { RegisterFileTypes(false, false, TheFileFilters().open); };
  ports.chooseFile = [](const std::string& start, const char* title, const char* extension, const char* filter) {
    if (!DocPorts().askOpenPaths) return std::string();
    // The request takes filter, extension and title in a different order from this port's
    // parameters. An empty answer becomes an empty string, so front() is never called on an empty
    // list.
    const std::vector<std::string> paths = DocPorts().askOpenPaths({start, filter, extension, title, false});
    return paths.empty() ? std::string() : paths.front();
  };
  ports.choosePictureFiles = [](const std::string& folder) {
    if (!DocPorts().askOpenPaths) return std::vector<std::string>();
    // This local copy keeps the text behind c_str() alive for the whole call.
    const std::string filter = TheFileFilters().open;
    return DocPorts().askOpenPaths({folder, filter.c_str(), "BMP", "Orvex Ky - Load", true});
  };
  ports.loadPicture = [](const std::string& path) { return LoadFileAsPicture(path, false); };
  ports.openPictures = [] {
    std::vector<OpenPictureEntry> list;
    for (CChildFrame* frame : PictureFrames()) {
      COrvexKyPictureDoc* document = frame->Document();
      if (document == nullptr) continue;
      // The entry follows its own frame: once that frame is gone the document has closed.
      QPointer<CChildFrame> kept(frame);
      // The entry holds a getter instead of a picture pointer, so the picture is looked up at the
      // moment of use and the caller must expect null.
      list.push_back({FileName(document->FileName()), [kept]() -> CPicture* {
                        return kept && kept->Document() != nullptr ? kept->Document()->GetPicture() : nullptr;
                      }});
    }
    return list;
  };
  ports.setBrushSize = [](int width, int height) {
    // Null when the brush window does not exist or is of another type; the size is then dropped.
    auto* brush = dynamic_cast<CBrushOptionsDlg*>(GetToolWindow(ToolWindowId::kBrush));
    if (brush == nullptr) return;
    for (auto [spin, value] : {std::pair{kBrushWidthSpin, width}, std::pair{kBrushHeightSpin, height}})
      if (auto* arrows = dynamic_cast<CVyxSpinButton*>(brush->GetDlgItem(spin))) arrows->SetPos(value);
    // Called after both spin buttons are set, so the brush is updated once with the new width and
    // height together.
    brush->UpdateBrush(1, 0);
  };
}

}  // namespace

void InstallInfoWindows() {
  InstallPorts();
  InstallCornucopiaWindow();
  RegisterCommand(kCmdPreferences, {RunPreferences, {}});
  // The second function works out the enabled state from the current explorer selection each time
  // it is called, the same test RunFileProperties makes.
  RegisterCommand(kCmdProperties, {RunFileProperties, [] {
                                     CommandState state;
                                     state.enabled = !SelectedExplorerPath().empty();
                                     return state;
                                   }});
}
