/*
 * Connects the drawing tools and their palette to the shell. Installation fills two sets of
 * callbacks, one for the tools and one for the palette, and registers the handler that runs on a
 * tool change. That handler passes the active document to the tools, derives their rules again,
 * and updates the option windows, the canvas cursors and, if asked, the palette. A file-level
 * variable remembers the tool last handled, so an unforced repeat for the same tool leaves the
 * option windows alone.
 */
#include "app/documents/drawing_tools.h"

#include <QCoreApplication>
#include <QMdiArea>

#include "app/shell/commands.h"
#include "app/documents/composition_tools_host.h"
#include "app/shell/help_system.h"
#include "app/shell/main_frame.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/picture_documents.h"
#include "app/shell/program_resources.h"
#include "app/shell/progress_bar.h"
#include "app/documents/tool_option_windows.h"
#include "app/shell/tool_windows.h"
#include "app/shell/ui_state.h"
#include "docview/child_frame.h"
#include "docview/composition_tools_dlg.h"
#include "docview/picture_canvas.h"
#include "docview/picture_form.h"
#include "docview/tool_cursor.h"
#include "docview/tool_engine.h"
#include "docview/tool_palette_dlg.h"
#include "engine/brush_library_list.h"
#include "engine/tool_state.h"
#include "include/ovx_dialogs.h"
#include "picture/options.h"

namespace {

// The tool ShowToolOptionWindows last handled; -1 until its first call.
int lastShownTool = -1;

// Null when the window is not built or is of another type, so callers test the result.
CToolPaletteDlg* Palette() { return dynamic_cast<CToolPaletteDlg*>(GetToolWindow(ToolWindowId::kTool)); }

void RefreshPalette() {
  if (CToolPaletteDlg* palette = Palette()) palette->UpdateControls();
  if (CCompositionToolsDlg* tools = CompositionToolsWindow()) tools->UpdateToolButtons();
}

// The tool changed: its option windows, the cursor over every picture and, when asked, the palette.
void ToolChanged(int toolGiven, int refreshPalette) {
  SetActivePaintDocument(ActivePictureDocument());
  DeriveToolRules();
  // Not forced: if the option windows were already set for this tool, they stay as the user left
  // them.
  ShowToolOptionWindows(1, 0);
  if (toolGiven)
    if (CProgressBar* bar = MainProgressBar()) bar->ShowToolIcon(ToolId);
  // A frame can hold several forms, and each one's canvas gets the cursor.
  for (CChildFrame* frame : PictureFrames())
    for (CPictureForm* form : frame->Forms()) form->Canvas()->SetToolCursor(ToolId, true);
  if (refreshPalette) RefreshPalette();
}

void SetChannels(const ChannelFlags& flags) {
  COrvexKyPictureDoc* document = ActivePictureDocument();
  // Without an active document neither the flags nor the buttons change.
  if (document == nullptr) return;
  document->SetChannelFlags(flags);
  if (CMainFrame* main = TheApp().Frame()) {
    // The buttons are given by position: red, green, blue, alpha, composition.
    const int states[5] = {flags.red, flags.green, flags.blue, flags.alpha, flags.composition};
    main->SetChannelButtons(states);
  }
  DeriveToolRules();
}

void InstallPorts() {
  ToolHostPorts& colours = ToolHost();
  colours.foreground = [] { return UiState().foreground; };
  colours.background = [] { return UiState().background; };
  // A colour picked by a tool goes to the shell first, and then the palette is redrawn from the
  // new state.
  colours.setForeground = [](const std::array<uint8_t, 3>& c) {
    SetForegroundColor(c, true);
    RefreshPalette();
  };
  colours.setBackground = [](const std::array<uint8_t, 3>& c) {
    SetBackgroundColor(c, true);
    RefreshPalette();
  };
  colours.documentChanged = RefreshPalette;
  ToolPalettePorts& palette = PalettePorts();
  palette.activeDocument = [] { return ActivePictureDocument(); };
  palette.documentCount = [] { return static_cast<int>(PictureFrames().size()); };
  palette.runCommand = [](int id) { RunCommand(id); };
  palette.contextMenu = ShowPictureMenu;
  palette.nextPicture = [] {
    if (CMainFrame* main = TheApp().Frame()) main->MdiArea()->activateNextSubWindow();
  };
  palette.crop = [] {
    if (COrvexKyPictureDoc* document = ActivePictureDocument()) document->CropToSelection();
    RefreshPalette();
  };
  palette.textTool = [] {
    RunTextTool();
    RefreshPalette();
  };
  palette.help = [] { ShowHelp("book3.hlp", 0, "book3/index.htm"); };
  palette.setChannelFlags = SetChannels;
  palette.showGridWindow = [](bool show) { ShowToolWindow(ToolWindowId::kGrill, show); };
  palette.showToolOptions = [] { ShowToolOptionWindows(1, 1); };
  palette.pickColor = [](ColorRef start) {
    return static_cast<ColorRef>(ovxDlgOpenColorDialog(static_cast<OvxColorRef>(start), "Orvex Ky - Select Color"));
  };
}

}  // namespace

void ShowToolOptionWindows(int show, int force) {
  // With force 0, a second call for the same tool returns here whatever show is; the palette and
  // side button pass force 1 to bring back windows the user closed.
  if (ToolId == lastShownTool && !force) return;
  lastShownTool = ToolId;
  const ToolOptionWindows windows = OptionWindowsOf(ToolId);
  ShowToolWindow(ToolWindowId::kFill, windows.fill);
  if (GetToolWindow(ToolWindowId::kShape) == nullptr || GetToolWindow(ToolWindowId::kTolerance) == nullptr ||
      GetToolWindow(ToolWindowId::kGrill) == nullptr)
    return;
  // The grid window is just hidden here, when the grid is off; showing it is left to the palette's
  // showGridWindow.
  if (!GridSwitch) ShowToolWindow(ToolWindowId::kGrill, false);
  ShowToolWindow(ToolWindowId::kShape, show && windows.shape);
  ShowToolWindow(ToolWindowId::kTolerance, show && windows.tolerance);
}

void InstallDrawingTools() {
  InstallPorts();
  SetToolChangedHandler(ToolChanged);
  SetProgramTgaLoader(LoadProgramTga);
  RegisterToolWindowBuilder(ToolWindowId::kTool, [](QWidget* parent) { return new CToolPaletteDlg(parent); });
  // The brush libraries load with the module lists and are freed when the program ends.
  HostSeams& seams = Seams();
  // The earlier handler is copied into the new one and runs first, so the module lists are loaded
  // before the brush libraries. Without the copy, replacing the seam would lose it.
  seams.loadModuleLists = [previous = seams.loadModuleLists] {
    if (previous) previous();
    GetBrushLibraryList().LoadFromRegistry();
  };
  // The application object has to exist by now, because the connection is made on qApp.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { GetBrushLibraryList().FreeAll(); });
}
