/*
 * Runs a tool window of picture buttons, side commands and two colour wells for picking the
 * drawing tool, colours and channels. Static tables describe the buttons; they feed the dialog
 * template, the theme setup and the id-to-tool lookup. Clicks reach OnCommand, which either
 * selects a tool or calls out through the function ports in PalettePorts and ToolHost, and a port
 * left empty makes its action do nothing. Button state is not kept here: UpdateControls derives it
 * again from the active document and the shared ToolId and GridSwitch. OnInitDialog has to run
 * before the layout and colour code, which use controls without a null check.
 */
#include "docview/tool_palette_dlg.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "dialogs/fg_bg_color_ctrl.h"
#include "docview/picture_canvas.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_document.h"
#include "docview/tool_engine.h"
#include "engine/tool_state.h"
#include "vyx/caption_bar.h"
#include "vyx/push_buttons.h"

namespace {

// Command numbers that the side buttons pass to the runCommand port, so they have to match what
// the installed port handles.
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdAbout = 57664;
constexpr int kCmdFullScreenPreview = 32812;
constexpr int kCmdFullScreenEdit = 32822;

// A picture button of the palette: its id, theme picture, tooltip and tool (-1 for a command).
struct PaletteButton {
  int id;
  int themeKey;
  // Null means no tooltip: MakeControls then uses an empty text and leaves out the tooltip style.
  const char* tip;
  int tool;
};

// A new row here gets a control, a picture and enable/latch handling from the loops over this
// table. Its position must still be added in LayOut, and a row with tool -1 also needs a case in
// OnCommand.
const PaletteButton kButtons[] = {
    {kPaletteNormal, 2077, nullptr, kToolNormal},
    {kPaletteZoom, 2108, "Zoom", kToolZoom},
    {kPaletteGrid, 2129, "Grid", -1},
    {kPaletteText, 2096, "Text", -1},
    {kPaletteSelection, 2090, "Selection", kToolSelectRectangle},
    {kPaletteMagic, 2068, "Magic Wand", kToolMagicWand},
    {kPaletteLasso, 2065, "Freehand Selection", kToolLasso},
    {kPaletteDropper, 2083, "Dropper", kToolDropper},
    {kPaletteFreehand, 2059, "Connected", kToolFreehand},
    {kPaletteDots, 2062, "Dot", kToolFreehandDots},
    {kPaletteLight, 2120, "Brigthness", kToolLight},
    {kPaletteContrast, 2165, "Contrast", kToolContrast},
    {kPaletteRectangle, 2086, "Rectangle", kToolRectangle},
    {kPaletteCircle, 2111, "Circle", kToolEllipse},
    {kPalettePolygon, 2102, "Polygon", kToolPolygon},
    {kPaletteLine, 2105, "Line", kToolLine},
    {kPaletteFill, 2056, "Flood Fill", kToolFill},
    {kPaletteMix, 2071, "Mix", kToolMix},
    {kPaletteSmudge, 2093, "Smudge", kToolSmudge},
    {kPaletteCrop, 2132, "Crop", -1},
    {kPaletteClone, 2050, "Clone", kToolClone},
    {kPaletteReplace, 2126, "Color Replacer", kToolReplace},
    {kPaletteDelete, 2243, "Delete", -1},
    {kPaletteUndo, 2135, "Undo", -1},
    {kPaletteRedo, 2138, "Redo", -1},
    {kPaletteUndoInfo, 2099, "Undo/Redo Info", -1},
    {kPaletteExchange, 2141, "Exchange", -1},
    {kPaletteRed, 2144, "Red Layer", -1},
    {kPaletteGreen, 2147, "Green Layer", -1},
    {kPaletteBlue, 2150, "Blue Layer", -1},
    {kPaletteAlpha, 2153, "Alpa Layer", -1},
};

// The position in this array is the channel's index in ChannelFlags and the argument of
// ChannelClicked, so the order must stay the same in all three.
constexpr int kChannelIds[4] = {kPaletteRed, kPaletteGreen, kPaletteBlue, kPaletteAlpha};

struct SideButton {
  int id;
  int glyph;
  const char* text;
};
// The order of rows is the order down the window's side, since MakeControls stacks them by
// position.
const SideButton kSideButtons[] = {
    {kPaletteLoad, 1043, "Load Picture..."},   {kPaletteSave, 1067, "Save Current Picture..."},
    {kPaletteNext, 1098, "Next Picture..."},   {kPaletteFullScreenEdit, 2002, "Full Screen Edit"},
    {kPaletteView, 1080, "View"},              {kPaletteOptions, 1047, "Toggle options for the current tool"},
    {kPaletteHelp, 1027, "Help"},              {kPaletteAbout, 1002, "About"},
};

// Builds the template's control list from the two tables plus the wells and the close button.
// Palette buttons and wells get position 0, 0 because LayOut moves them later; LayOut does not
// touch the side buttons, so their positions matter here.
std::vector<DialogControl> MakeControls() {
  std::vector<DialogControl> controls;
  for (const PaletteButton& button : kButtons)
    controls.push_back({button.id, ControlKind::kBitmapButton, button.tip ? button.tip : "", 0, 0, 14, 14,
                        button.tip ? static_cast<unsigned>(kStyleTextToolTip) : 0u});
  controls.push_back({kPaletteTrueColors, ControlKind::kCustom, "True", 0, 0, 20, 20});
  controls.push_back({kPaletteShownColors, ControlKind::kCustom, "Colors", 0, 0, 20, 20});
  // Each side button is 10 units high and starts where the previous one ends: 0, 10, 20 and so on
  // to 70 for the eighth.
  int y = 0;
  for (const SideButton& side : kSideButtons) {
    controls.push_back({side.id, ControlKind::kSysButton, side.text, 0, y, 10, 10, 0, FrameKind::kCaptionButton});
    y += 10;
  }
  controls.push_back({kPaletteClose, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton});
  return controls;
}

const std::vector<DialogControl>& Controls() {
  static const std::vector<DialogControl> controls = MakeControls();
  return controls;
}

// The template is a function-local static, built on first use, because the constructor hands its
// address to CVyxWindow and it must outlive every palette.
const DialogTemplate& Template() {
  static const DialogTemplate dialog{"Tools", 96, 172, kDialogToolWindow, "Ms Sans Serif", 8, Controls()};
  return dialog;
}

// Reads a colour through a port, or gives the fallback when the port is empty; calling an empty
// std::function would throw.
std::array<uint8_t, 3> Colour(const std::function<std::array<uint8_t, 3>()>& port, std::array<uint8_t, 3> fallback) {
  return port ? port() : fallback;
}

// The array holds blue first, while ColorRef keeps red in the lowest byte. For example {255, 0,
// 0}, pure blue, becomes 0xFF0000.
ColorRef ToColorRef(const std::array<uint8_t, 3>& bgr) {
  return static_cast<ColorRef>(bgr[2]) | static_cast<ColorRef>(bgr[1]) << 8 | static_cast<ColorRef>(bgr[0]) << 16;
}

// Inverse of ToColorRef: 0xFF0000 gives {255, 0, 0} again. Bits above the low 24 are dropped by
// the casts.
std::array<uint8_t, 3> FromColorRef(ColorRef c) {
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

}  // namespace

// One set of ports shared by the whole program, returned by mutable reference so that the host can
// fill it in. Callers here test each port before calling it.
ToolPalettePorts& PalettePorts() {
  static ToolPalettePorts ports;
  return ports;
}

// Maps a button id to the tool it selects. Shape buttons store only a base tool, which is combined
// with shapeKind to get the actual variant. Command buttons and unknown ids both give -1, which
// OnCommand takes as a sign to go on to its switch.
int PaletteButtonTool(int id, int shapeKind) {
  for (const PaletteButton& button : kButtons)
    if (button.id == id) return button.tool < 0 ? -1 : IsShapeTool(button.tool) ? ShapeToolVariant(button.tool, shapeKind) : button.tool;
  return -1;
}

// The factory creates only the custom controls, which are the two colour wells, and returns null
// for every other kind.
CToolPaletteDlg::CToolPaletteDlg(QWidget* parent)
    : CVyxWindow(&Template(), parent, [](const DialogControl& control, QWidget* owner) -> QWidget* {
        if (control.kind == ControlKind::kCustom) return new CFgBgColorCtrl(owner);
        return nullptr;
      }) {}

CToolPaletteDlg::~CToolPaletteDlg() = default;

// The base class goes first because everything below looks controls up by id. LayOut precedes
// UpdateControls, but both need the controls to exist already.
void CToolPaletteDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  for (const PaletteButton& button : kButtons) {
    auto* control = dynamic_cast<COvXButton*>(GetDlgItem(button.id));
    if (control == nullptr) continue;
    control->SetThemeImages(button.themeKey, false);
    if (button.tip != nullptr) control->setToolTip(button.tip);
  }
  for (const SideButton& side : kSideButtons)
    if (auto* control = dynamic_cast<CVyxSysButton*>(GetDlgItem(side.id))) control->SetThemeKey(side.glyph);
  Enable(kPaletteUndoInfo, false);
  LayOut();
  UpdateControls();
  SetTitle("Tools");
}

// Rows of buttons, each placed beside another: the first row centred on the content area.
void CToolPaletteDlg::LayOut() {
  auto item = [this](int id) { return GetDlgItem(id); };
  // Moves a control beside a reference that must already be in its final place, so the order of
  // the calls below matters. A control that is not a CVyxListener stays where it is.
  auto place = [&](int id, int reference, int flags) {
    if (auto* control = dynamic_cast<CVyxListener*>(item(id))) control->MoveNextTo(item(reference), flags);
  };
  QWidget* zoom = item(kPaletteZoom);
  QWidget* normal = item(kPaletteNormal);
  const WinRect content = GetContentRect(1);
  // The centre line runs between the second and third button of the first row. With content from 4
  // to 104 and buttons 20 wide, centre is 54, zoom goes to x 34 and normal to x 14.
  const int centre = (content.left + content.right) / 2;
  zoom->move(centre - zoom->width(), content.top + 4);
  normal->move(zoom->x() - normal->width(), zoom->y());
  place(kPaletteGrid, kPaletteZoom, kMoveRightOf);
  place(kPaletteText, kPaletteGrid, kMoveRightOf);
  // The first entry of each row is the leftmost button of the row above, used only as an anchor;
  // the other four are the buttons being placed.
  const int rows[][5] = {
      {kPaletteNormal, kPaletteSelection, kPaletteMagic, kPaletteLasso, kPaletteDropper},
      {kPaletteSelection, kPaletteFreehand, kPaletteDots, kPaletteLight, kPaletteContrast},
      {kPaletteFreehand, kPaletteRectangle, kPaletteCircle, kPalettePolygon, kPaletteLine},
      {kPaletteRectangle, kPaletteFill, kPaletteMix, kPaletteSmudge, kPaletteCrop},
  };
  for (const auto& row : rows) {
    place(row[1], row[0], kMoveBelow);
    for (int i = 2; i < 5; ++i) place(row[i], row[i - 1], kMoveRightOf);
  }
  place(kPaletteClone, kPaletteMix, kMoveBelow);
  place(kPaletteReplace, kPaletteClone, kMoveRightOf);
  // Undo is placed before Delete although it stands to its right, because it is the one aligned
  // under Clone and Delete is then hung on its left.
  place(kPaletteUndo, kPaletteClone, kMoveBelow);
  place(kPaletteDelete, kPaletteUndo, kMoveLeftOf);
  place(kPaletteRedo, kPaletteUndo, kMoveRightOf);
  place(kPaletteUndoInfo, kPaletteRedo, kMoveRightOf);
  place(kPaletteExchange, kPaletteUndoInfo, kMoveBelow);
  QWidget* trueWell = item(kPaletteTrueColors);
  QWidget* shownWell = item(kPaletteShownColors);
  // One and a half buttons less a pixel, so the two wells together are about as wide as three
  // buttons. A 20-pixel button gives 20 * 3 / 2 - 1 = 29.
  const int wellWidth = zoom->width() * 3 / 2 - 1, wellHeight = zoom->height() * 3 / 2 - 1;
  trueWell->resize(wellWidth, wellHeight);
  shownWell->resize(wellWidth, wellHeight);
  place(kPaletteTrueColors, kPaletteDelete, kMoveBelow);
  trueWell->move(trueWell->x(), trueWell->y() + 1);
  place(kPaletteShownColors, kPaletteTrueColors, kMoveRightOf);
  shownWell->move(shownWell->x() + 1, shownWell->y());
  place(kPaletteRed, kPaletteTrueColors, kMoveBelow);
  item(kPaletteRed)->move(item(kPaletteRed)->x(), item(kPaletteRed)->y() + 1);
  place(kPaletteGreen, kPaletteRed, kMoveRightOf);
  place(kPaletteBlue, kPaletteGreen, kMoveRightOf);
  place(kPaletteAlpha, kPaletteBlue, kMoveRightOf);
  // The window grows to hold the last row.
  int bottom = 0, right = 0;
  // These four stand for the lower and right edges of the layout, so a button placed beyond them
  // has to be added here. QRect::bottom() is y + height - 1: a row at y 300 with height 20 gives
  // 319, and the window becomes at least 325 high. The std::max with the current size means it
  // never shrinks.
  for (int id : {kPaletteRed, kPaletteAlpha, kPaletteText, kPaletteExchange}) {
    bottom = std::max(bottom, item(id)->geometry().bottom());
    right = std::max(right, item(id)->geometry().right());
  }
  resize(std::max(width(), right + 6), std::max(height(), bottom + 6));
  CaptionBar()->Update();
}

void CToolPaletteDlg::Latch(int id, bool on) {
  if (auto* button = dynamic_cast<COvXButton*>(GetDlgItem(id))) button->SetCheck(on ? 1 : 0);
}

// The two button classes have their own EnableWindow, and other widgets fall back to Qt's
// setEnabled. A null control passes through both casts as null and is ignored.
void CToolPaletteDlg::Enable(int id, bool on) {
  QWidget* control = GetDlgItem(id);
  if (auto* button = dynamic_cast<COvXButton*>(control)) button->EnableWindow(on);
  else if (auto* side = dynamic_cast<CVyxSysButton*>(control)) side->EnableWindow(on);
  else if (control != nullptr) control->setEnabled(on);
}

// Recomputes enabling and latching from scratch, so it can be called at any time after a change.
// Later steps override earlier ones for the same button, which makes their order significant.
void CToolPaletteDlg::UpdateControls() {
  const ToolPalettePorts& ports = PalettePorts();
  COrvexKyPictureDoc* document = ports.activeDocument ? ports.activeDocument() : nullptr;
  const bool active = document != nullptr;
  // A document with a current sprite counts as open but not editable: the drawing tools go grey
  // while view, save, undo and redo remain governed by the document alone.
  const bool editable = active && document->GetCurrentSprite() == nullptr;
  for (int id : {kPaletteNormal, kPaletteZoom, kPaletteGrid, kPaletteView, kPaletteSave, kPaletteFullScreenEdit})
    Enable(id, active);
  for (const PaletteButton& button : kButtons) {
    // Relies on the numbering of the tools: those above kToolZoom change or sample the picture and
    // need an editable document. Commands have tool -1, so the ones that need it are named
    // separately.
    if (button.tool > kToolZoom || button.id == kPaletteDelete || button.id == kPaletteUndoInfo) Enable(button.id, editable);
  }
  for (int id : kChannelIds) Enable(id, editable);
  // The short-circuit keeps document from being dereferenced when none is open, here and in the
  // undo and redo lines.
  Enable(kPaletteCrop, editable && document->GetSelection() != nullptr);
  Enable(kPaletteUndo, active && document->CanUndo());
  Enable(kPaletteRedo, active && document->CanRedo());
  Enable(kPaletteNext, ports.documentCount && ports.documentCount() > 1);
  Enable(kPaletteOptions, HasToolOptionWindows(ToolId));
  // Must follow the loop above, which may just have enabled this button for an editable document.
  if (!ports.undoInfo) Enable(kPaletteUndoInfo, false);
  for (const PaletteButton& button : kButtons) {
    if (button.tool < 0) continue;
    // ToolId may hold any variant of a shape, so it is reduced to kind 0 before the comparison
    // with the button's base tool. The Rectangle button thus stays pressed whichever kind of
    // rectangle is in use.
    Latch(button.id, IsShapeTool(button.tool) ? ShapeToolVariant(ToolId, 0) == button.tool : ToolId == button.tool);
  }
  Latch(kPaletteGrid, GridSwitch != 0);
  // SetChannelButtons ends with ShowColors, so the wells are refreshed in both branches.
  if (active) SetChannelButtons(document->GetChannelFlags());
  else ShowColors();
}

// Shows flags that are already in force, without calling the setChannelFlags port; ChannelClicked
// is the path that changes them.
void CToolPaletteDlg::SetChannelButtons(const ChannelFlags& flags) {
  const bool active = PalettePorts().activeDocument && PalettePorts().activeDocument() != nullptr;
  for (int i = 0; i < 4; ++i) {
    Enable(kChannelIds[i], active);
    Latch(kChannelIds[i], flags[i] != 0);
  }
  ShowColors();
}

// The "True" well shows the chosen colours, the "Colors" well what the active document displays.
void CToolPaletteDlg::ShowColors() {
  const ToolHostPorts& colours = ToolHost();
  const std::array<uint8_t, 3> foreground = Colour(colours.foreground, {255, 255, 255});
  const std::array<uint8_t, 3> background = Colour(colours.background, {0, 0, 0});
  COrvexKyPictureDoc* document = PalettePorts().activeDocument ? PalettePorts().activeDocument() : nullptr;
  // Without a document, default-constructed flags are used for the conversion.
  const ChannelFlags flags = document ? document->GetChannelFlags() : ChannelFlags{};
  auto* trueWell = dynamic_cast<CFgBgColorCtrl*>(GetDlgItem(kPaletteTrueColors));
  auto* shownWell = dynamic_cast<CFgBgColorCtrl*>(GetDlgItem(kPaletteShownColors));
  trueWell->foreground = ToColorRef(foreground);
  trueWell->background = ToColorRef(background);
  shownWell->foreground = ToColorRef(DisplayedColor(foreground, flags));
  shownWell->background = ToColorRef(DisplayedColor(background, flags));
  trueWell->update();
  shownWell->update();
}

// Rebuilds the flags from the latched buttons, flips the clicked one and lets
// NormalizeChannelFlags adjust the result, which may affect other channels too.
void CToolPaletteDlg::ChannelClicked(int index) {
  ChannelFlags flags;
  for (int i = 0; i < 4; ++i) {
    auto* button = dynamic_cast<COvXButton*>(GetDlgItem(kChannelIds[i]));
    flags[i] = button->GetCheck() != 0;
  }
  // Assumes the button has not changed its own check state on the click, so the value read above
  // is still the old one.
  flags[index] = !flags[index];
  flags.composition = 0;
  NormalizeChannelFlags(index, &flags);
  // All four are latched again because normalizing may have altered more than the clicked channel.
  for (int i = 0; i < 4; ++i) Latch(kChannelIds[i], flags[i] != 0);
  if (PalettePorts().setChannelFlags) PalettePorts().setChannelFlags(flags);
  // Comes after the port call because ShowColors reads the flags from the active document, not
  // from the local copy.
  ShowColors();
}

// HitTest gives 0 for the foreground part and 2 for a point on neither colour; the remaining
// result is treated as background. Both colours are then written back, the untouched one with the
// value just read.
void CToolPaletteDlg::PickWellColor(CFgBgColorCtrl* well, QPoint at, bool fromShown) {
  const int part = well->HitTest(at);
  if (part == 2) return;
  const ToolPalettePorts& ports = PalettePorts();
  const ToolHostPorts& colours = ToolHost();
  const ColorRef start = part == 0 ? well->foreground : well->background;
  const ColorRef chosen = ports.pickColor ? ports.pickColor(start) : start;
  (void)fromShown;
  std::array<uint8_t, 3> foreground = Colour(colours.foreground, {255, 255, 255});
  std::array<uint8_t, 3> background = Colour(colours.background, {0, 0, 0});
  if (part == 0) foreground = FromColorRef(chosen);
  else background = FromColorRef(chosen);
  if (colours.setBackground) colours.setBackground(background);
  if (colours.setForeground) colours.setForeground(foreground);
  ShowColors();
}

// QWidget ignores mouse presses by default and Qt passes them to the parent, so a press on a well
// can be handled here. The point is converted to the well's coordinates because HitTest works in
// those.
void CToolPaletteDlg::mousePressEvent(QMouseEvent* event) {
  QWidget* child = childAt(event->position().toPoint());
  auto* well = dynamic_cast<CFgBgColorCtrl*>(child);
  if (well != nullptr && event->button() == Qt::LeftButton) {
    PickWellColor(well, well->mapFrom(this, event->position().toPoint()), ControlId(well) == kPaletteShownColors);
    return;
  }
  CVyxWindow::mousePressEvent(event);
}

void CToolPaletteDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (PalettePorts().contextMenu) PalettePorts().contextMenu(event->globalPos());
}

// Shift+F10 shows the context menu inside the top-left of the content.
void CToolPaletteDlg::keyPressEvent(QKeyEvent* event) {
  // With no contextMenu port the key goes on to the base class like any other.
  if (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier) && PalettePorts().contextMenu) {
    const WinRect content = GetContentRect(0);
    PalettePorts().contextMenu(mapToGlobal(QPoint(content.left + 5, content.top + 5)));
    return;
  }
  CVyxWindow::keyPressEvent(event);
}

// The close button only hides the window, so documents and tools can change meanwhile; the state
// is refreshed each time it reappears.
void CToolPaletteDlg::showEvent(QShowEvent* event) {
  CVyxWindow::showEvent(event);
  UpdateControls();
}

// Tool buttons are settled first through PaletteButtonTool; only ids that give -1 reach the
// switch.
void CToolPaletteDlg::OnCommand(int id) {
  const ToolPalettePorts& ports = PalettePorts();
  const int tool = PaletteButtonTool(id, ShapeKind);
  if (tool >= 0) {
    SetCurrentTool(tool, 1);
    UpdateControls();
    return;
  }
  auto run = [&](int command) {
    if (ports.runCommand) ports.runCommand(command);
  };
  switch (id) {
    case kPaletteGrid:
      // Flipped before the two calls below, since UpdateControls latches the button from it and
      // the port receives the new state.
      GridSwitch = !GridSwitch;
      UpdateControls();
      if (ports.showGridWindow) ports.showGridWindow(GridSwitch != 0);
      break;
    case kPaletteText:
      if (ports.textTool) ports.textTool();
      break;
    case kPaletteCrop:
      if (ports.crop) ports.crop();
      break;
    case kPaletteDelete: run(kCmdDelete); break;
    case kPaletteUndo: run(kCmdEditUndo); break;
    case kPaletteRedo: run(kCmdEditRedo); break;
    case kPaletteUndoInfo:
      if (ports.undoInfo) ports.undoInfo();
      break;
    case kPaletteExchange: {
      const ToolHostPorts& colours = ToolHost();
      // Both colours are read before either is set; otherwise the second read would return the
      // value just written and both would end up equal.
      const std::array<uint8_t, 3> foreground = Colour(colours.foreground, {255, 255, 255});
      const std::array<uint8_t, 3> background = Colour(colours.background, {0, 0, 0});
      if (colours.setBackground) colours.setBackground(foreground);
      if (colours.setForeground) colours.setForeground(background);
      ShowColors();
      break;
    }
    case kPaletteRed: ChannelClicked(0); break;
    case kPaletteGreen: ChannelClicked(1); break;
    case kPaletteBlue: ChannelClicked(2); break;
    case kPaletteAlpha: ChannelClicked(3); break;
    case kPaletteLoad: run(kCmdFileOpen); break;
    case kPaletteSave: run(kCmdFileSave); break;
    case kPaletteNext:
      if (ports.nextPicture) ports.nextPicture();
      break;
    case kPaletteFullScreenEdit: run(kCmdFullScreenEdit); break;
    case kPaletteView: run(kCmdFullScreenPreview); break;
    case kPaletteOptions:
      if (ports.showToolOptions) ports.showToolOptions();
      break;
    case kPaletteHelp:
      if (ports.help) ports.help();
      break;
    case kPaletteAbout: run(kCmdAbout); break;
    case kPaletteClose: hide(); break;
    default: break;
  }
  // These commands can change what may be undone or redone, so the buttons are refreshed once the
  // port has returned.
  if (id == kPaletteDelete || id == kPaletteUndo || id == kPaletteRedo) UpdateControls();
}
