/*
 * Shows the true colour map as a tool window and turns mouse reports from it into the program's
 * foreground and background colours. OnInitDialog must run first: it makes the map that OnCommand
 * works on and connects the picker to OnColorPick. From there a pick goes out through ToolPorts,
 * while the buttons change the map held by the picker and then have it repainted.
 */
#include "dialogs/palette_dlg.h"

#include "dialogs/palette_options_dlg.h"
#include "dialogs/dialog_services.h"
#include "dialogs/tool_window_ports.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/push_buttons.h"

namespace {

const DialogControl kControls[] = {
    {kColorPaletteMap, ControlKind::kColorMap, "Palette", 14, 6, 200, 48},
    {kColorPaletteLoad, ControlKind::kSysButton, "Load", 220, 6, 14, 14},
    {kColorPaletteSave, ControlKind::kSysButton, "Save", 236, 6, 14, 14},
    {kColorPaletteReset, ControlKind::kSysButton, "Reset", 220, 23, 14, 14},
    {kColorPalettePreferences, ControlKind::kSysButton, "Preferences", 236, 23, 14, 14},
    {kColorPaletteHelp, ControlKind::kSysButton, "Help...", 220, 40, 14, 14},
    {kColorPaletteAbout, ControlKind::kSysButton, "About...", 236, 40, 14, 14},
    {kColorPaletteX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Palette", 256, 60, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

}  // namespace

CPaletteDlg::CPaletteDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

// The cast gives null if the control is missing or of another class; the callers here use the
// result unchecked, so the id must stay a kColorMap row in kControls.
CColorMapCtrl* CPaletteDlg::Picker() const { return dynamic_cast<CColorMapCtrl*>(GetDlgItem(kColorPaletteMap)); }

void CPaletteDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  AddPanel(Picker(), "Palette");
  const std::pair<int, int> keys[] = {{kColorPaletteLoad, 1043},        {kColorPaletteSave, 1067}, {kColorPaletteReset, 1082},
                                      {kColorPalettePreferences, 1047}, {kColorPaletteHelp, 1027}, {kColorPaletteAbout, 1002}};
  for (auto [id, key] : keys) dynamic_cast<CVyxSysButton*>(GetDlgItem(id))->SetThemeKey(key);
  // The map lives with the picker for the window's life; it is made now so that Load and Options have
  // settings to work on before the first paint.
  if (Picker()->Map() == nullptr) Picker()->RebuildMap();
  Picker()->SetMouseCallback(this, [this](int, int, uint32_t rgb, int left, int right) { OnColorPick(rgb, left, right); });
  SetTitle("Orvex Ky - Palette");
}

void CPaletteDlg::OnColorPick(uint32_t rgb, int left, int right) {
  // Reports also arrive with no button held, and these must leave the colours alone.
  if (left == 0 && right == 0) return;
  // The low byte goes in first: 0x00FF8000 gives 0, 128, 255, which is blue, green, red.
  const ToolColor colour{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)};
  if (!ToolPorts().setColors) return;
  // Both colours are set in one call, so the side whose button is up is passed its present value;
  // with both buttons held, both take the picked colour.
  ToolPorts().setColors(left != 0 ? colour : ProgramForeground(), right != 0 ? colour : ProgramBackground());
}

void CPaletteDlg::OnCommand(int id) {
  CTrueColorMap* map = Picker()->Map();
  switch (id) {
    case kColorPaletteLoad:
      // Loading fills only the settings. Build has to follow to work out the map from them, and
      // the repaint comes last.
      if (LoadTrueColorMapWithDialog(&map->Settings()) == 1) {
        map->Build();
        Picker()->update();
      }
      break;
    case kColorPaletteSave: SaveTrueColorMapWithDialog(map->Settings()); break;
    case kColorPaletteReset:
      map->Reset();
      Picker()->update();
      break;
    case kColorPalettePreferences: {
      // The options window belongs to this window's parent if there is one, otherwise to this
      // window. Any result but 1 skips the repaint.
      CPaletteOptionsDlg options(parentWidget() != nullptr ? parentWidget() : this);
      if (options.Run(map) == 1) Picker()->update();
      break;
    }
    case kColorPaletteHelp: ShowDialogHelp({"book3.hlp", 35, "book3/palette.htm"}); break;
    case kColorPaletteAbout: ShowAboutBox(); break;
    // Hiding keeps the picker and its map, so the settings are still there when the window is
    // shown again.
    case kColorPaletteX: hide(); break;
    default: break;
  }
}
