/*
 * Ties the drawing tools' option windows to the rest of the program. Installation hands over one
 * builder per window id, fills the ports through which the windows read and set the program's
 * colours, and registers the two brush size commands. Nothing is built at that point: the later
 * code finds a window by its id when it needs it and carries on without it if the lookup gives
 * null. The text tool goes its own way, running a modal dialog whose sprite ends up in the active
 * picture or in a new one.
 */
#include "app/documents/tool_option_windows.h"

#include "app/shell/commands.h"
#include "app/shell/main_frame.h"
#include "app/documents/picture_documents.h"
#include "app/shell/progress_bar.h"
#include "app/shell/tool_windows.h"
#include "app/shell/ui_state.h"
#include "dialogs/brush_options_dlg.h"
#include "dialogs/filling_dlg.h"
#include "dialogs/grid_dlg.h"
#include "dialogs/info_dlg.h"
#include "dialogs/shape_dlg.h"
#include "dialogs/text_dlg.h"
#include "dialogs/tolerance_dlg.h"
#include "dialogs/tool_window_ports.h"
#include "docview/channel_flags.h"
#include "docview/document_files.h"
#include "docview/picture_canvas.h"
#include "docview/picture_document.h"
#include "docview/tool_palette_dlg.h"


namespace {

// The foreground or background colour changed: the Filling options window repaints its preview when it
// is shown.
void ToolOptionColorsChanged() {
  // A dynamic_cast of null gives null, so a colour change before the windows are built passes
  // quietly.
  auto* fill = dynamic_cast<CFillingDlg*>(GetToolWindow(ToolWindowId::kFill));
  if (fill != nullptr && fill->isVisible()) fill->UpdatePreview();
}

template <typename Window>
void Register(ToolWindowId id) {
  // The lambda captures nothing and makes the window only when the builder is called, so
  // registering needs no parent widget yet.
  RegisterToolWindowBuilder(id, [](QWidget* parent) -> CVyxWindow* { return new Window(parent); });
}

}  // namespace

void InstallToolOptionWindows() {
  Register<CBrushOptionsDlg>(ToolWindowId::kBrush);
  Register<CGridDlg>(ToolWindowId::kGrill);
  Register<CInfoDlg>(ToolWindowId::kInfo);
  Register<CFillingDlg>(ToolWindowId::kFill);
  Register<CToleranceDlg>(ToolWindowId::kTolerance);
  Register<CShapeDlg>(ToolWindowId::kShape);
  ToolWindowPorts& ports = ToolPorts();
  // Both colours are read from the state at the moment of the call, so a window gets the present
  // pair and not the one at installation.
  ports.foreground = [] { return UiState().foreground; };
  ports.background = [] { return UiState().background; };
  ports.setColors = [](const ToolColor& foreground, const ToolColor& background) {
    SetForegroundColor(foreground, true);
    SetBackgroundColor(background, true);
  };
  ports.brushShapeChanged = [] {
    if (CProgressBar* bar = MainProgressBar()) bar->UpdateBrushPreview();
  };
  StateViews().optionColorsChanged = ToolOptionColorsChanged;
  PalettePorts().textTool = [] { RunTextTool(); };
  // "+" and "-" over a picture grow and shrink the brush by a pixel at once.
  for (const auto& [id, step] : {std::pair{kCmdGrowBrush, 1}, std::pair{kCmdShrinkBrush, -1}})
    RegisterCommand(id, {[step = step] {
                           // The window need not be visible, only built, so the keys work before
                           // it is first shown. The step is 1 for kCmdGrowBrush and -1 for
                           // kCmdShrinkBrush.
                           if (auto* brush = dynamic_cast<CBrushOptionsDlg*>(GetToolWindow(ToolWindowId::kBrush)))
                             brush->GrowBrush(step);
                           ShowBrushPreviewUnderCursor();
                         },
                         [] { return CommandState{ActivePictureDocument() != nullptr, false}; }});
}

int RunTextTool() {
  CTextDlg dialog(MainFrame());
  std::unique_ptr<CSprite> sprite = dialog.Run();
  if (sprite == nullptr) return 0;
  if (COrvexKyPictureDoc* document = ActivePictureDocument()) {
    // release gives up the pointer here, so from this call on the sprite belongs to the document.
    document->PasteSprite(sprite.release());
    return 1;
  }
  CPicture picture;
  if (!picture.Create(sprite->GetWidth(), sprite->GetHeight())) return 0;
  const ColorBgr background = ShownProgramColors().second;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    uint8_t* row = picture.GetRow(y);
    // Pixels lie three bytes apart: x = 2 writes from byte 6 of the row. The whole picture is
    // filled before the sprite is drawn over it.
    for (int x = 0; x < picture.GetWidth(); ++x) std::copy(background.begin(), background.end(), row + 3 * x);
  }
  sprite->SetOwner(&picture);
  sprite->Draw(nullptr, 0, 0);
  return CreatePictureDocument(std::move(picture));
}

void ShowInfoReadout(const InfoReadout& r) {
  // The values go by position, so their order must match what ShowReadout takes.
  if (auto* info = dynamic_cast<CInfoDlg*>(GetToolWindow(ToolWindowId::kInfo)))
    info->ShowReadout({r.x, r.y, r.width, r.height, r.zoom, r.red, r.green, r.blue, r.hue, r.saturation, r.value});
}

