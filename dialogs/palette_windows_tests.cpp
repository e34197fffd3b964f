// The Palette window, the Palette Options window, the colour control and the Palette Editor, driven by
// their control ids: colours picked off the map, map settings applied, saved and loaded, palettes edited,
// generated from presets and kept in .oip files that ImageMagick reads as raw pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <memory>

#include "dialogs/fg_bg_color_ctrl.h"
#include "dialogs/palette_dlg.h"
#include "dialogs/palette_editing.h"
#include "dialogs/palette_editor_dlg.h"
#include "dialogs/palette_list_ctrl.h"
#include "dialogs/palette_options_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/tool_window_ports.h"
#include "vyx/control_room.h"
#include "vyx/float_panel.h"
#include "picture/palette_io.h"
#include "testsupport/outside_tools.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/modal_driving.h"

namespace {

// File selectors answered from the test: the next path to open and to save to.
class FileHooks : public dialogs_test::RecordingHooks {
 public:
  std::vector<std::string> ShowOpenDialog(const std::string&, const std::string&, const std::string&,
                                          const std::string&, const std::string&) override {
    return {openPath};
  }
  std::string ShowSaveDialog(const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&) override {
    return savePath;
  }
  std::string openPath;
  std::string savePath;
};

using modal_test::WhenModal;

// The button is the one going down, while held is the state reported with the event and includes
// it; passing both buttons as held imitates a second button pressed while the first is still down.
void PressOn(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  vyx_test::SendMouse(widget, QEvent::MouseButtonPress, at, button, held);
}

// Stands in for the program around the palette windows: the tool ports read and write colours_,
// and file selectors are answered by files_. A test can therefore pick a colour in a window and
// check the result here without a drawing window.
class PaletteWindows : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // Created before the ports are filled, because the setColors port writes through this pointer.
    well_ = std::make_unique<CFgBgColorCtrl>();
    platform::InstallUiHooks(&files_);
    ToolPorts().foreground = [this] { return colours_.first; };
    ToolPorts().background = [this] { return colours_.second; };
    ToolPorts().setColors = [this](const ToolColor& f, const ToolColor& b) {
      // A ToolColor is in blue, green, red order, as MapColor returns it. The packed value has
      // blue in bits 16 to 23 and red in the low byte, so {0x10, 0x20, 0x30} becomes 0x102030.
      colours_ = {f, b};
      // The colour control shows the program's colours, as the drawing-tool palette keeps it.
      well_->foreground = 0x010000u * f[0] | 0x0100u * f[1] | f[2];
      well_->background = 0x010000u * b[0] | 0x0100u * b[1] | b[2];
    };
  }
  void TearDown() override {
    // The port functions capture this fixture and setColors uses well_, so they are removed before
    // the control is destroyed. The colour selector stub that some tests install is cleared as
    // well.
    ToolPorts() = {};
    SetSuiteColorDialog({});
    well_.reset();
    DialogFixture::TearDown();
  }
  // Reads the expected colour from the map control itself at the point that is clicked, so the
  // tests depend on no fixed map colours. The point must lie on the map, where GetColorAt answers
  // 1.
  static ToolColor MapColor(CColorMapCtrl* picker, QPoint at) {
    uint8_t bgr[3] = {};
    EXPECT_EQ(picker->GetColorAt(&at, bgr), 1);
    return {bgr[0], bgr[1], bgr[2]};
  }
  static QString Text(const CVyxWindow& window, int id) { return vyx_test::Control<CVyxText>(window, id)->text(); }

  FileHooks files_;
  std::pair<ToolColor, ToolColor> colours_{{255, 255, 255}, {0, 0, 0}};
  std::unique_ptr<CFgBgColorCtrl> well_;
  testsupport::TempFolder folder_;
};

TEST_F(PaletteWindows, ColourControlHitsTheWellsOnEitherSideOfTheDiagonal) {
  CFgBgColorCtrl control;
  control.resize(40, 40);
  EXPECT_EQ(control.HitTest({10, 10}), 2) << "no wells before the first paint";
  control.show();
  // Grabbing the control makes it paint, and HitTest finds the wells only after that.
  control.grab();
  // Wells of 30 x 30; their overlap is the square 10..30 whose diagonal runs from (27, 13) to (13, 27).
  const struct {
    QPoint at;
    int well;
  } cases[] = {{{5, 5}, 0}, {{35, 35}, 1}, {{15, 15}, 0}, {{25, 25}, 1}, {{1, 1}, 2}, {{38, 2}, 2}, {{2, 38}, 2}};
  // On the diagonal x + y is 40. In the overlap (15, 15) sums to 30 and belongs to well 0, while
  // (25, 25) sums to 50 and belongs to well 1. The answer 2 means no well: (38, 2) and (2, 38) are
  // in the two free corners, and (1, 1) is too near the edge to count.
  for (const auto& c : cases) EXPECT_EQ(control.HitTest(c.at), c.well) << c.at.x() << "," << c.at.y();
}

TEST_F(PaletteWindows, ColoursPickedOffTheMapReachTheColourControl) {
  CPaletteDlg window(nullptr);
  window.show();
  SavePicture(window, "palette_window");
  // Its side band is long enough for its title, and nothing else is amiss.
  for (const std::string& fault : LayoutFaults(&window)) ADD_FAILURE() << fault;
  CColorMapCtrl* picker = window.Picker();
  // Both points are in the middle row, one at the left edge and one just past half the width, so
  // their colours differ and a mix-up of foreground and background shows.
  const QPoint red(2, picker->height() / 2), cyan(picker->width() / 2 + 2, picker->height() / 2);
  PressOn(picker, red, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(window.Panels().front()->IsDocked()) << "a pick at the map's edge leaves its panel docked";
  EXPECT_EQ(colours_.first, MapColor(picker, red));
  // The left button leaves the background at the black the fixture started with.
  EXPECT_EQ(colours_.second, (ToolColor{0, 0, 0}));
  const ToolColor picked = MapColor(picker, red);
  // The three bytes do not overlap, so adding them gives the same value as the fixture's bitwise
  // or.
  EXPECT_EQ(well_->foreground, 0x010000u * picked[0] + 0x100u * picked[1] + picked[2]);
  EXPECT_GT(picked[2], 240) << "a red from the first ramp";
  // The right button sets the background, and the foreground must still be the red picked before.
  PressOn(picker, cyan, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(colours_.second, MapColor(picker, cyan));
  EXPECT_EQ(colours_.first, MapColor(picker, red));
  // A move with the left button held keeps changing the foreground; with both held, both change.
  const QPoint elsewhere(picker->width() / 3, 3);
  // A move has no button of its own; the held state alone decides which colour follows the
  // pointer.
  vyx_test::SendMouse(picker, QEvent::MouseMove, elsewhere, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(colours_.first, MapColor(picker, elsewhere));
  PressOn(picker, red, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(colours_.first, MapColor(picker, red));
  EXPECT_EQ(colours_.second, MapColor(picker, red));
  // A move without a button changes nothing.
  vyx_test::SendMouse(picker, QEvent::MouseMove, cyan, Qt::NoButton, Qt::NoButton);
  // The last press left red in both colours, so a reaction to the move over cyan would be seen
  // here.
  EXPECT_EQ(colours_.first, MapColor(picker, red));
  Click(window, kColorPaletteX);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(PaletteWindows, MapSettingsSaveLoadAndReset) {
  CPaletteDlg window(nullptr);
  window.show();
  CTrueColorMap* map = window.Picker()->Map();
  // The settings are changed without calling Build, so the height checked after loading comes from
  // a build made by the load.
  map->Settings().size = 20;
  map->Settings().keys[0][1] = 99;
  files_.savePath = folder_.File("map.tcm");
  Click(window, kColorPaletteSave);
  // Puts the settings back to their defaults, so that 20 and 99 can come only from the file.
  map->Reset();
  files_.openPath = files_.savePath;
  Click(window, kColorPaletteLoad);
  EXPECT_EQ(map->Settings().size, 20);
  EXPECT_EQ(map->Settings().keys[0][1], 99);
  EXPECT_EQ(map->GetHeight(), 20) << "the loaded map is built";
  // A file that is not a map leaves the map as it was, with a message.
  testsupport::WriteFileBytes(folder_.File("junk.tcm"), std::string(138, 'x'));
  files_.openPath = folder_.File("junk.tcm");
  Click(window, kColorPaletteLoad);
  EXPECT_EQ(map->Settings().size, 20);
  // A single message also shows that the save and the first load raised none.
  EXPECT_EQ(files_.messages.size(), 1u);
  Click(window, kColorPaletteReset);
  EXPECT_EQ(map->Settings().size, 64);
  // The default size of 64 gives six blocks of 64 columns and 32 for the scale strip: 384 + 32 =
  // 416.
  EXPECT_EQ(map->GetWidth(), 416);
}

TEST_F(PaletteWindows, OptionsShowTheMemoryAndApplySizesHeldTo2To255) {
  EXPECT_EQ(TrueColorMapKilobytes(64, true), 78);
  EXPECT_EQ(TrueColorMapKilobytes(64, false), 72);
  CTrueColorMap map;
  const struct {
    const char* typed;
    int applied;
    const char* memory;
  } cases[] = {{"64", 64, "78 Kb"}, {"0", 2, "0 Kb"}, {"-5", 2, "0 Kb"}, {"999", 255, "1166 Kb"}, {"1", 2, "0 Kb"}};
  // 999 is held to 255: (32 + 1530) x 255 x 3 = 1194930 bytes, cut to 1166 Kb. The inputs 0, -5
  // and 1 are held to 2, where the picture takes (32 + 12) x 2 x 3 = 264 bytes and shows as 0 Kb.
  for (const auto& c : cases) {
    CPaletteOptionsDlg options(nullptr);
    // The steps are registered first because Run does not return until a command ends the dialog.
    // They run once the dialog is up, and here as elsewhere the last step must close it.
    WhenModal([&](QWidget*) {
      EXPECT_EQ(Text(options, kOptionsMemory), "78 Kb");
      Type(options, kOptionsSize, c.typed);
      EXPECT_EQ(Text(options, kOptionsMemory), c.memory) << c.typed;
      Click(options, kOptionsApply);
    });
    // The map is shared by the cases and still has the size applied by the one before. The steps
    // above run inside Run, after this reset, and so find 78 Kb at the start.
    map.Reset();
    EXPECT_EQ(options.Run(&map), 1);
    EXPECT_EQ(map.Settings().size, c.applied) << c.typed;
    EXPECT_EQ(map.GetHeight(), c.applied) << "the map is rebuilt";
  }
}

TEST_F(PaletteWindows, OptionsRowsWellsScaleAndCancel) {
  CTrueColorMap map;
  CPaletteOptionsDlg options(nullptr);
  // Replaces the colour selector with a fixed answer. Red is the low byte, so 0x00302010 is red
  // 0x10, green 0x20 and blue 0x30, as the edits show further down.
  SetSuiteColorDialog([](ColorRef, const QString&) { return ColorRef{0x00302010}; });
  WhenModal([&](QWidget*) {
    SavePicture(options, "palette_options_window");
    // The scale is on by default, so this click turns it off and takes 32 columns out of the
    // picture: 78 Kb falls to 72.
    Click(options, kOptionsScale);
    EXPECT_EQ(Text(options, kOptionsMemory), "72 Kb");
    // Typing into a row shows its colour in the row's well; a typed 300 is applied as 255.
    Type(options, 1199, "12");
    int rgb[3];
    // Edit 1199 is the red of the second colour row, and 1182 is that row's well.
    vyx_test::Control<CColorWell>(options, 1182)->GetRGB(&rgb[0], &rgb[1], &rgb[2]);
    EXPECT_EQ(rgb[0], 12);
    Type(options, 1226, "300");
    // A well's pick goes into its row's edits, and later edits keep working.
    Click(options, 1186);
    EXPECT_EQ(Number(options, 1224), 0x10);
    EXPECT_EQ(Number(options, 1225), 0x20);
    EXPECT_EQ(Number(options, 1226), 0x30);
    // The pick raised loading_ while it filled the edits. The well following this typed value
    // shows that the flag was lowered again.
    Type(options, 1225, "77");
    vyx_test::Control<CColorWell>(options, 1186)->GetRGB(&rgb[0], &rgb[1], &rgb[2]);
    EXPECT_EQ(rgb[1], 77);
    const TrueColorMapSettings read = options.Read();
    EXPECT_EQ(read.strip, 0);
    // The second row on screen is index 1 of the keys, and the last row is the shade colour.
    EXPECT_EQ(read.keys[1][0], 12);
    EXPECT_EQ(read.shade[1], 77);
    Click(options, kOptionsCancel);
  });
  EXPECT_EQ(options.Run(&map), 2);
  // A new map starts with default settings, so comparing it with fresh ones shows that nothing
  // typed before Cancel reached it.
  const TrueColorMapSettings defaults;
  EXPECT_EQ(std::memcmp(&map.Settings(), &defaults, sizeof defaults), 0);
}

TEST_F(PaletteWindows, OptionsSaveHeldValuesAndLoadIntoTheControlsOnly) {
  CTrueColorMap map;
  files_.savePath = folder_.File("options.tcm");
  {
    CPaletteOptionsDlg options(nullptr);
    WhenModal([&](QWidget*) {
      // Both values are out of range, so the file shows whether Save writes the text as typed or
      // the values as Read holds them.
      Type(options, kOptionsSize, "4000");
      Type(options, 1196, "300");
      Click(options, kOptionsSave);
      // Saving does not depend on Apply: the dialog is cancelled and the map keeps its default
      // size of 64, which the second half of the test counts on.
      Click(options, kOptionsCancel);
    });
    options.Run(&map);
  }
  TrueColorMapSettings saved;
  ASSERT_EQ(ReadTrueColorMapFile(files_.savePath, &saved), 1) << "what is saved can be read back";
  EXPECT_EQ(saved.size, 255);
  EXPECT_EQ(saved.keys[0][0], 255);
  // Load fills the controls; Cancel leaves the map as it was; Apply takes what was loaded.
  files_.openPath = files_.savePath;
  // Cancel has to come first, while the shared map is still at 64; after the Apply round it stays
  // at 255.
  for (const int end : {kOptionsCancel, kOptionsApply}) {
    CPaletteOptionsDlg options(nullptr);
    WhenModal([&](QWidget*) {
      Click(options, kOptionsLoad);
      EXPECT_EQ(Number(options, kOptionsSize), 255);
      EXPECT_EQ(Text(options, kOptionsMemory), "1166 Kb");
      Click(options, kOptionsReset);
      EXPECT_EQ(Number(options, kOptionsSize), 64);
      // Loaded a second time because Reset has just put the defaults into the controls, and Apply
      // is to take the file's values.
      Click(options, kOptionsLoad);
      Click(options, end);
    });
    options.Run(&map);
    EXPECT_EQ(map.Settings().size, end == kOptionsApply ? 255 : 64);
  }
}

TEST(PaletteEditing, HueSaturationLuminosityBothWays) {
  const struct {
    int r, g, b, hue, saturation, luminosity;
  } readings[] = {{128, 128, 128, -1, 0, 50}, {255, 0, 0, 0, 100, 100}, {0, 255, 0, 120, 100, 100}, {0, 0, 0, -1, 0, 0}};
  // Luminosity follows the largest component: pure red reads 100, and grey 128 reads 128 x 100 /
  // 255, cut to 50. Greys and black have no hue, which is reported as -1.
  for (const auto& c : readings) {
    const PaletteHsl hsl = HslFromRgb(c.r, c.g, c.b);
    EXPECT_EQ(hsl.hue, c.hue) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(hsl.saturation, c.saturation);
    EXPECT_EQ(hsl.luminosity, c.luminosity);
  }
  const struct {
    int hue, saturation, luminosity;
    std::array<int, 3> rgb;
  } colours[] = {{120, 100, 100, {0, 255, 0}},  {30, 100, 100, {255, 127, 0}},  {0, 0, 100, {255, 255, 255}},
                 {77, 0, 50, {127, 127, 127}},  {200, 100, 0, {0, 0, 0}},       {360, 100, 100, {255, 0, 0}},
                 {9999, 100, 100, {255, 0, 0}}, {0, 356, 100, {255, 0, 0}}};  // 356 is 100 as a byte
  // Fractions are cut, not rounded: hue 30 is halfway from red to yellow, so green is 127.5 and
  // becomes 127, and half luminosity without saturation gives 127 too. Hues 360 and 9999 both come
  // out as red.
  for (const auto& c : colours)
    EXPECT_EQ(RgbFromHsl(c.hue, c.saturation, c.luminosity), c.rgb) << c.hue << "," << c.saturation << "," << c.luminosity;
}

TEST(PaletteEditing, RangeOperationsAndPresets) {
  CColorTable table;
  table.SetSize(10);
  // The red value equals the index, so the list of reds shows where each entry has moved.
  for (int i = 0; i < 10; ++i) table.SetColor(i, static_cast<uint8_t>(i), 0, 0);
  auto reds = [&table] {
    std::vector<int> out;
    for (const PaletteEntry& e : table.GetEntries()) out.push_back(e[2]);
    return out;
  };
  // Four entries from 4 to 7 are exchanged in pairs, 4 with 7 and 5 with 6.
  ReverseEntries(table, 4, 7);
  EXPECT_EQ(reds(), (std::vector<int>{0, 1, 2, 3, 7, 6, 5, 4, 8, 9}));
  // This range has five entries and holds 7, 6, 5, 4, 8 beforehand. The outer pairs change places
  // and the 5 at index 6 is left where it is.
  ReverseEntries(table, 4, 8);
  EXPECT_EQ(reds(), (std::vector<int>{0, 1, 2, 3, 8, 4, 5, 6, 7, 9})) << "the middle entry stays";
  // The swap brings red 9 to the front, and the copy then spreads it over entries 1 and 2.
  SwapEntries(table, 0, 9);
  CopyFirstEntry(table, 0, 2);
  EXPECT_EQ(reds(), (std::vector<int>{9, 9, 9, 3, 8, 4, 5, 6, 7, 0}));
  // Entry 9 holds the black that the swap moved there, so its negative is white.
  NegateEntries(table, 8, 9);
  EXPECT_EQ(table.GetEntries()[9], (PaletteEntry{255, 255, 255}));
  NegateEntries(table, 9, 8);  // last before first: nothing
  EXPECT_EQ(table.GetEntries()[9], (PaletteEntry{255, 255, 255}));
  // Red 100, green 80 and blue 60 average 80, so the result should average 175, give or take one
  // for rounding. Red must stay the largest and blue the smallest, which is what the comparison of
  // bytes 2, 1 and 0 checks.
  table.SetColor(3, 100, 80, 60);
  NegateLightness(table, 3, 3);
  const PaletteEntry light = table.GetEntries()[3];
  EXPECT_NEAR((light[0] + light[1] + light[2]) / 3, 255 - 80, 1) << "the opposite brightness";
  EXPECT_TRUE(light[2] > light[1] && light[1] > light[0]) << "the hue is kept";
  CopyFirstEntry(table, -1, 3);  // no selection: nothing
  EXPECT_EQ(reds()[0], 9);

  CColorTable fire;
  // With 256 entries the four key colours fall on whole indexes, 255 / 3 = 85 apart: white,
  // yellow, red and black, written here in blue, green, red order.
  fire.SetSize(256);
  ASSERT_TRUE(ApplyPalettePreset(fire, 0));
  EXPECT_EQ(fire.GetEntries()[0], (PaletteEntry{255, 255, 255}));
  EXPECT_EQ(fire.GetEntries()[85], (PaletteEntry{0, 255, 255}));
  EXPECT_EQ(fire.GetEntries()[170], (PaletteEntry{0, 0, 255}));
  EXPECT_EQ(fire.GetEntries()[255], (PaletteEntry{0, 0, 0}));
  EXPECT_EQ(fire.GetEntries()[42][0], 130) << "a ramp from white to yellow between";
  // A copy to compare with, since a refused preset code must answer false and also leave the
  // entries as they were.
  const CColorTable before = fire;
  for (int code : {2, kPresetNone, 42}) {
    EXPECT_FALSE(ApplyPalettePreset(fire, code)) << code;
    EXPECT_TRUE(std::equal(fire.GetEntries().begin(), fire.GetEntries().end(), before.GetEntries().begin()));
  }
  CColorTable empty, one;
  one.SetSize(1);
  EXPECT_FALSE(ApplyPalettePreset(empty, 0));
  EXPECT_TRUE(ApplyPalettePreset(one, 1));
  EXPECT_EQ(one.GetEntries()[0], (PaletteEntry{0, 0, 255})) << "the last key wins a one-entry table";
}

class PaletteEditor : public PaletteWindows {
 protected:
  // Gives entry i the value i in all three bytes, so an entry tells its original position. The
  // cast wraps past 255, so that holds for up to 256 entries.
  static CColorTable Greys(int count) {
    CColorTable table;
    table.SetSize(count);
    for (int i = 0; i < count; ++i) table.SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    return table;
  }
  static bool Same(const CColorTable& a, const CColorTable& b) {
    // The counts are compared first, because std::equal takes the length from the first table and
    // would read past a shorter second one.
    return a.GetCount() == b.GetCount() && std::equal(a.GetEntries().begin(), a.GetEntries().end(), b.GetEntries().begin());
  }
};

TEST_F(PaletteEditor, EditsTheCurrentEntryAndHandsTheCopyBackOnOk) {
  CColorTable palette = Greys(16);
  CPaletteEditorDlg editor(nullptr);
  WhenModal([&](QWidget*) {
    SavePicture(editor, "palette_editor");
    EXPECT_EQ(editor.Current(), 0);
    EXPECT_EQ(Text(editor, kEditorColorText), "Color #0");
    editor.List()->SelectRange(5, 5);
    // Selecting in the list is enough to make the entry current and to bring its colour into the
    // edits.
    EXPECT_EQ(editor.Current(), 5);
    EXPECT_EQ(Number(editor, kEditorRed), 5);
    Type(editor, kEditorRed, "255");
    Type(editor, kEditorGreen, "0");
    Type(editor, kEditorBlue, "0");
    // Hue, saturation and luminosity follow the typed red, green and blue.
    EXPECT_EQ(Number(editor, kEditorHue), 0);
    EXPECT_EQ(Number(editor, kEditorSaturation), 100);
    EXPECT_EQ(Number(editor, kEditorLuminosity), 100);
    // The other direction: hue 30 at full saturation and luminosity gives 255, 127, 0, stored as
    // {0, 127, 255}.
    Type(editor, kEditorHue, "30");
    EXPECT_EQ(Number(editor, kEditorGreen), 127);
    EXPECT_EQ(editor.Working().GetEntries()[5], (PaletteEntry{0, 127, 255}));
    // The colour map sets the entry with the left button only.
    auto* picker = vyx_test::Control<CColorMapCtrl>(editor, kEditorMap);
    const QPoint at(picker->width() / 2 + 3, picker->height() / 2);
    PressOn(picker, at, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(editor.Working().GetEntries()[5], (PaletteEntry{0, 127, 255}));
    PressOn(picker, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(editor.Working().GetEntries()[5], MapColor(picker, at));
    // The well's colour selector sets it too.
    SetSuiteColorDialog([](ColorRef, const QString&) { return ColorRef{0x00112233}; });
    Click(editor, kEditorWell);
    // The selector's 0x00112233 has red 0x33 in its low byte, which is the last byte of an entry.
    EXPECT_EQ(editor.Working().GetEntries()[5], (PaletteEntry{0x11, 0x22, 0x33}));
    EXPECT_EQ(palette.GetEntries()[5], (PaletteEntry{5, 5, 5})) << "the caller's table waits for OK";
    Click(editor, kEditorOk);
  });
  EXPECT_EQ(editor.EditPalette(palette), 1);
  EXPECT_EQ(palette.GetEntries()[5], (PaletteEntry{0x11, 0x22, 0x33}));
}

TEST_F(PaletteEditor, CancelAndEmptyTablesLeaveThePaletteAlone) {
  CColorTable palette = Greys(16);
  const CColorTable before = palette;
  for (const int end : {kEditorCancel, kEditorX}) {
    CPaletteEditorDlg editor(nullptr);
    WhenModal([&](QWidget*) {
      // Both edits go into the dialog's working copy, so the caller's table must equal the saved
      // one whichever way the dialog is closed.
      Click(editor, kEditorNegative);
      Type(editor, kEditorBlue, "200");
      Click(editor, end);
    });
    EXPECT_EQ(editor.EditPalette(palette), 2);
    EXPECT_TRUE(Same(palette, before));
  }
  // An empty table has no current entry; OK on it changes nothing.
  CColorTable empty;
  CPaletteEditorDlg editor(nullptr);
  WhenModal([&](QWidget*) {
    // With no current entry, typing a colour and pressing Swap have nothing to act on, and the
    // table must stay empty. OK then answers 2, as Cancel does.
    EXPECT_EQ(editor.Current(), -1);
    Type(editor, kEditorRed, "9");
    Click(editor, kEditorSwap);
    Click(editor, kEditorOk);
  });
  EXPECT_EQ(editor.EditPalette(empty), 2);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(PaletteEditor, SelectionButtonsPresetsAndCount) {
  CColorTable palette = Greys(16);
  CPaletteEditorDlg editor(nullptr);
  WhenModal([&](QWidget*) {
    // Apply is off until another count is typed, and goes off again once the count has been
    // applied.
    EXPECT_FALSE(editor.GetDlgItem(kEditorApply)->isEnabled());
    editor.List()->SelectRange(4, 7);
    EXPECT_EQ(Text(editor, kEditorFirst), "4");
    EXPECT_EQ(Text(editor, kEditorLast), "7");
    EXPECT_TRUE(editor.GetDlgItem(kEditorSwapRange)->isEnabled());
    Click(editor, kEditorSwapRange);
    EXPECT_EQ(editor.Working().GetEntries()[4][0], 7);
    EXPECT_EQ(editor.Working().GetEntries()[7][0], 4);
    Click(editor, kEditorGradient);
    // The range now runs from 7 at entry 4 down to 4 at entry 7, one less per entry, so entry 5 is
    // 6.
    EXPECT_EQ(editor.Working().GetEntries()[5][0], 6);
    editor.List()->SelectRange(3, 3);
    // One selected entry leaves no range for a gradient to run across.
    EXPECT_FALSE(editor.GetDlgItem(kEditorGradient)->isEnabled());
    // "Fire Palette" spreads over the whole table and keeps the selection.
    auto* presets = vyx_test::Control<CVyxComboBox>(editor, kEditorPresets);
    presets->setCurrentIndex(1);
    // Setting the index from code does not raise activated, which a combo box sends for a user's
    // choice, so the test sends it.
    emit presets->activated(1);
    EXPECT_EQ(editor.Working().GetEntries()[0], (PaletteEntry{255, 255, 255}));
    EXPECT_EQ(editor.Working().GetEntries()[15], (PaletteEntry{0, 0, 0}));
    EXPECT_EQ(editor.Current(), 3);
    // Counts of 0 and -4 become 256, and 99999 is held to 32000. The edit must then show the count
    // really used, and the first entry becomes current again.
    for (const auto& [typed, count] : {std::pair{"0", 256}, std::pair{"-4", 256}, std::pair{"40", 40}, std::pair{"99999", 32000}}) {
      Type(editor, kEditorCount, typed);
      EXPECT_TRUE(editor.GetDlgItem(kEditorApply)->isEnabled());
      Click(editor, kEditorApply);
      EXPECT_EQ(editor.Working().GetCount(), count) << typed;
      EXPECT_EQ(Number(editor, kEditorCount), count) << typed;
      EXPECT_EQ(editor.Current(), 0);
      EXPECT_FALSE(editor.GetDlgItem(kEditorApply)->isEnabled());
    }
    // Entry 39 lies beyond the sixteen greys the palette began with, so its black comes from
    // growing the table.
    EXPECT_EQ(editor.Working().GetEntries()[39], (PaletteEntry{0, 0, 0})) << "new entries are black";
    Click(editor, kEditorOk);
  });
  EXPECT_EQ(editor.EditPalette(palette), 1);
  EXPECT_EQ(palette.GetCount(), 32000);
}

TEST_F(PaletteEditor, PaletteFilesRoundTripAndImageMagickReadsTheEntries) {
  CColorTable palette;
  palette.SetSize(256);
  ASSERT_TRUE(ApplyPalettePreset(palette, 1));
  const std::string path = folder_.File("spectrum.oip");
  files_.savePath = path;
  {
    CPaletteEditorDlg editor(nullptr);
    WhenModal([&](QWidget*) {
      Click(editor, kEditorSave);
      // The file is written by the Save button alone, so closing with Cancel does not undo it.
      Click(editor, kEditorCancel);
    });
    editor.EditPalette(palette);
  }
  // The entries after the 40-byte header are raw blue, green, red pixels.
  const std::string rgb =
      testsupport::ToolOutput("convert -size 256x1+40 -depth 8 bgr:" + testsupport::ShellQuote(path) + " -depth 8 rgb:-");
  // The tool skips the header through the +40 offset and puts out three bytes for each of the 256
  // entries. The loop below indexes by that size, so a wrong length stops the test here.
  ASSERT_EQ(rgb.size(), 3u * 256);
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& e = palette.GetEntries()[i];
    // Plain char may be signed, so without the cast a component above 127 would compare as
    // negative. The tool's output is red first, while the entry has red last.
    ASSERT_EQ(static_cast<uint8_t>(rgb[3 * i]), e[2]) << i;
    ASSERT_EQ(static_cast<uint8_t>(rgb[3 * i + 1]), e[1]) << i;
    ASSERT_EQ(static_cast<uint8_t>(rgb[3 * i + 2]), e[0]) << i;
  }
  // Starts with three greys, so a count of 256 shows that loading replaces the whole table and
  // does not fill the existing entries.
  CColorTable loaded = Greys(3);
  files_.openPath = path;
  CPaletteEditorDlg editor(nullptr);
  WhenModal([&](QWidget*) {
    Click(editor, kEditorLoad);
    EXPECT_EQ(editor.Working().GetCount(), 256);
    EXPECT_EQ(Number(editor, kEditorCount), 256);
    EXPECT_EQ(editor.Current(), 0);
    Click(editor, kEditorOk);
  });
  EXPECT_EQ(editor.EditPalette(loaded), 1);
  EXPECT_TRUE(Same(loaded, palette));
  // Opening a palette also stores its folder as a setting.
  EXPECT_EQ(ReadSettingString("Selectors", "OIPOpenDir", ""), folder_.File(""));
}

TEST_F(PaletteEditor, RefusedFilesKeepTheTableAndSayWhy) {
  const std::string newer = folder_.File("newer.oip"), empty = folder_.File("empty.oip");
  std::string header(40, '\0');
  // The signature is 15 characters, and the sixteenth byte copied is its terminating zero.
  std::memcpy(header.data(), "palette%orvexky", 16);
  // Byte 26 decides between the first two refusals: 2 brings the message about a more recent
  // version, while 1 passes that check and the file is refused for having no entries.
  header[26] = 2;
  testsupport::WriteFileBytes(newer, header);
  header[26] = 1;
  testsupport::WriteFileBytes(empty, header);  // no entries
  CColorTable palette = Greys(8);
  CPaletteEditorDlg editor(nullptr);
  WhenModal([&](QWidget*) {
    for (const std::string& path : {newer, empty, folder_.File("missing.oip")}) {
      files_.openPath = path;
      Click(editor, kEditorLoad);
      // A refused file must leave the eight entries in place, and the dialog stays open for the
      // next attempt.
      EXPECT_EQ(editor.Working().GetCount(), 8) << path;
    }
    // The parent folders do not exist, so the file cannot be created.
    files_.savePath = folder_.File("no/such/folder/out.oip");
    Click(editor, kEditorSave);
    Click(editor, kEditorCancel);
  });
  editor.EditPalette(palette);
  // Three loads and one save give four messages in that order. The test stops here on another
  // count, because the checks below index the list.
  ASSERT_EQ(files_.messages.size(), 4u);
  EXPECT_EQ(files_.messages[0],
            "Current version of Orvex Ky cannot load file \"newer.oip\". It seams that this files was created by a more "
            "recent version of Orvex Ky.");
  EXPECT_EQ(files_.messages[1],
            "File \"empty.oip\" is not a Orvex Ky Indexed Palette File, or has been created by a more recent version of "
            "Orvex Ky.");
  // The missing file and the failed save are reported with the full path, the two refused files
  // above by name only.
  EXPECT_EQ(files_.messages[2], "Cannot find file \"" + folder_.File("missing.oip") +
                                    "\". This file may be missing or damaged by a disk error.");
  EXPECT_EQ(files_.messages[3], "Cannot create file \"" + folder_.File("no/such/folder/out.oip") + "\".");
}

}  // namespace
