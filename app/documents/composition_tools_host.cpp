/*
 * Connects the composition tools window and the sprite commands to the running program.
 * Installation fills the document ports, registers the commands and leaves a builder that creates
 * the window with a host made of callbacks. A side button passes its control id to the host, which
 * runs a shell command or acts on the main frame, and the same id is used to ask whether the
 * button is enabled. The callbacks look up the active document and the window at each call, so
 * they follow changes of either.
 */
#include "app/documents/composition_tools_host.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/shell/commands.h"
#include "app/documents/drawing_tools.h"
#include "app/shell/help_system.h"
#include "app/shell/main_frame.h"
#include "app/documents/picture_documents.h"
#include "app/documents/tool_option_windows.h"
#include "app/shell/tool_windows.h"
#include "app/shell/ui_state.h"
#include "docview/composition_tools_dlg.h"
#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "docview/sprite_command_ids.h"
#include "engine/tool_state.h"

namespace {

QPointer<CCompositionToolsDlg>& Window() {
  // A QPointer turns null when the dialog is destroyed, so the users of this slot test for null.
  static QPointer<CCompositionToolsDlg> window;
  return window;
}

int OpenPictureCount() {
  int count = 0;
  // Counts the subwindows of the MDI area whatever they show; without a main frame the count is 0.
  if (CMainFrame* frame = MainFrame()) count = static_cast<int>(frame->MdiArea()->subWindowList().size());
  return count;
}

void RunSideButton(int control) {
  switch (control) {
    case kCompLoadPicture: RunCommand(kCmdFileOpen); break;
    case kCompSavePicture: RunCommand(kCmdFileSave); break;
    case kCompNextPicture:
      if (CMainFrame* frame = MainFrame()) frame->MdiArea()->activateNextSubWindow();
      break;
    case kCompFullScreenEdit: RunCommand(kCmdFullScreenEdit); break;
    case kCompView: RunCommand(kCmdFullScreenPreview); break;
    case kCompToolOptions: ShowToolOptionWindows(1, 1); break;
    case kCompHelp: ShowHelp("book4.hlp", 4, "book4/toolbar.htm"); break;
    case kCompAbout: RunCommand(kCmdAbout); break;
    default: break;
  }
}

bool SideButtonEnabled(int control) {
  const bool active = ActivePictureDocument() != nullptr;
  switch (control) {
    case kCompLoadPicture: return QueryCommandState(kCmdFileOpen).enabled;
    case kCompSavePicture: return active;
    // Needs a second subwindow to move to: with one open the button is disabled.
    case kCompNextPicture: return OpenPictureCount() > 1;
    case kCompFullScreenEdit: return active;
    case kCompView: return active && QueryCommandState(kCmdFullScreenPreview).enabled;
    case kCompToolOptions: return HasToolOptionWindows(ToolId);
    default: return false;
  }
}

CompositionToolsHost MakeHost() {
  CompositionToolsHost host;
  host.activeDocument = [] { return ActivePictureDocument(); };
  host.textTool = [] { RunTextTool(); };
  host.sideButton = RunSideButton;
  host.sideButtonEnabled = SideButtonEnabled;
  host.contextMenu = ShowPictureMenu;
  return host;
}

void InstallPorts() {
  DocumentPorts& ports = DocPorts();
  ports.backgroundColor = [] { return ShownProgramColors().second; };
  ports.keepSpriteAspect = [] { return Window() != nullptr && Window()->KeepAspect(); };
  ports.keyLeavesFullScreenEdit = [] {
    const CMainFrame* frame = MainFrame();
    // True in full-screen edit while at least one of the two tool windows is hidden. With both
    // visible, or outside full-screen edit, it is false.
    return frame != nullptr && frame->IsFullScreenEdit() &&
           (!IsToolWindowVisible(ToolWindowId::kTool) || !IsToolWindowVisible(ToolWindowId::kCompositionTools));
  };
  ports.refreshToolWindows = [] {
    UpdateToolWindowForDocument(-1);
    UpdateDocumentStatusText();
    // The refresh may come before the window is built or after it is destroyed.
    if (CCompositionToolsDlg* window = Window()) window->UpdateControls();
  };
}

// Each command goes to the active picture document and is enabled by the document's rule.
void RegisterSpriteCommands() {
  for (const int id : kSpriteCommandIds) {
    // The id is captured by value, as the loop variable is gone when the handlers run. With no
    // active picture document the command is disabled, and running it does nothing.
    RegisterCommand(id, {[id] {
                           if (COrvexKyPictureDoc* document = ActivePictureDocument()) document->RunSpriteCommand(id);
                         },
                         [id] {
                           const COrvexKyPictureDoc* document = ActivePictureDocument();
                           return CommandState{document != nullptr && document->IsSpriteCommandEnabled(id), false};
                         }});
  }
}

}  // namespace

void InstallCompositionTools() {
  InstallPorts();
  RegisterSpriteCommands();
  RegisterToolWindowBuilder(ToolWindowId::kCompositionTools, [](QWidget* parent) -> CVyxWindow* {
    auto* window = new CCompositionToolsDlg(MakeHost(), parent);
    // Remembers the window for the ports and CompositionToolsWindow, which see null until the
    // builder has run.
    Window() = window;
    return window;
  });
}

CCompositionToolsDlg* CompositionToolsWindow() { return Window(); }

void ShowPictureMenu(QPoint screen) {
  CMainFrame* frame = MainFrame();
  // The emptiness test guards first(), which must not be called on an empty list.
  if (frame == nullptr || frame->menuBar()->actions().isEmpty()) return;
  if (QMenu* first = frame->menuBar()->actions().first()->menu()) first->popup(screen);
}
