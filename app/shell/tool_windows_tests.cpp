/*
 * Checks where tool windows land, first as plain arithmetic on a fixed screen and then with real
 * widgets that CreateToolWindows builds from a temporary settings store. The remaining tests send
 * colours, tolerance and palette through the same kind of store and check the rows of the
 * workspace gradient. Builders, built windows, UiState and Tolerance are shared by the whole
 * process, so a test that registers builders empties them again and forgets its windows while
 * their frame still exists. Saved values have to be written before the windows are created or the
 * settings loaded, since they are read at that moment.
 */
#include "app/shell/tool_windows.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <memory>

#include "app/shell/mdi_client.h"
#include "app/shell/ui_state.h"
#include "engine/paint_host.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/vyx_window.h"
#include "vyx/zoom_animation.h"

namespace {

// With these sizes the right column starts at 1024 - 200 = 824 and the bottom row at 768 - 100 =
// 668; the centred places are half of that, 412 and 334.
const QRect kScreen(0, 0, 1024, 768);
const QSize kWindow(200, 100);

// Uses the enum value as the index, so the table's rows have to stand in the order of
// ToolWindowId.
const ToolWindowRow& Row(ToolWindowId id) { return kToolWindowRows[static_cast<size_t>(id)]; }

// Empty stored text parses to nothing, which leaves the row's own anchor and default visibility to
// decide.
TEST(ToolWindowPlacement, WithoutStoredValuesAnchorsAndDefaultsApply) {
  const WindowPos palette = PlaceToolWindow(Row(ToolWindowId::kPalette), "", kScreen, kWindow);
  EXPECT_EQ(palette.left, 824);
  EXPECT_EQ(palette.top, 668);
  EXPECT_TRUE(palette.shown);
  const WindowPos tools = PlaceToolWindow(Row(ToolWindowId::kTool), "", kScreen, kWindow);
  EXPECT_EQ(tools.left, 824);
  EXPECT_EQ(tools.top, 0);
  EXPECT_TRUE(tools.shown);
  // Palette and Tool are the two windows that start visible; a new row with a visible default has
  // to be excepted here as well.
  for (const ToolWindowRow& row : kToolWindowRows) {
    if (row.id == ToolWindowId::kPalette || row.id == ToolWindowId::kTool) continue;
    EXPECT_FALSE(PlaceToolWindow(row, "", kScreen, kWindow).shown) << row.value;
  }
  // Listed row by row: anchor 5 is row 5 / 3 = 1 and column 5 % 3 = 2, the middle right, at (824,
  // 334).
  const QPoint anchors[] = {{0, 0},   {412, 0},   {824, 0},   {0, 334}, {412, 334},
                            {824, 334}, {0, 668}, {412, 668}, {824, 668}};
  for (int anchor = 0; anchor < 9; ++anchor)
    EXPECT_EQ(AnchorPosition(anchor, kScreen.size(), kWindow), anchors[anchor]) << anchor;
}

// Each axis is judged by itself. In "1024 10 1" the left has reached the edge and is pulled back
// to 824, while the top keeps its 10. "300" lacks two fields, which read as 0, so the top is 0 and
// the window hidden.
TEST(ToolWindowPlacement, StoredPositionsAreClampedOntoTheScreen) {
  struct Case {
    const char* stored;
    int left, top;
    bool shown;
  } cases[] = {
      {"5000 5000 1", 824, 668, true},
      {"100 200 0", 100, 200, false},
      {"1024 10 1", 824, 10, true},   // at the right edge: wholly off the screen
      {"1023 767 1", 1023, 767, true},  // one pixel still on it
      {"-50 -20 1", -50, -20, true},    // negative positions stay
      {"300", 300, 0, false},
  };
  for (const Case& c : cases) {
    const WindowPos pos = PlaceToolWindow(Row(ToolWindowId::kTool), c.stored, kScreen, kWindow);
    EXPECT_EQ(pos.left, c.left) << c.stored;
    EXPECT_EQ(pos.top, c.top) << c.stored;
    EXPECT_EQ(pos.shown, c.shown) << c.stored;
  }
  EXPECT_EQ(FormatWindowPos({12, -3, true}), "12 -3 1");
}

// The Palette and Info windows built from one template, with the saved places written before.
class RestoredToolWindows : public ::testing::Test {
 protected:
  // Only the two windows this test builds have builders, whatever earlier tests of the process registered.
  void SetUp() override {
    TestApplication();
    ForgetBuilders();
  }
  // Runs before the fixture's members are destroyed, so the table lets go of the windows while
  // frame_ still owns them.
  void TearDown() override {
    ForgetToolWindows();
    ForgetBuilders();
  }
  // An empty function replaces whatever builder was registered, and CreateToolWindows then passes
  // over that id.
  static void ForgetBuilders() {
    for (int id = 0; id < kToolWindowCount; ++id) RegisterToolWindowBuilder(static_cast<ToolWindowId>(id), {});
  }
  // The builder keeps the bare template pointer, so the tests pass templates with static storage.
  // Saved places must be in the store before this call. A failed ASSERT leaves just this helper,
  // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Create(const DialogTemplate* dialog) {
    for (ToolWindowId id : {ToolWindowId::kPalette, ToolWindowId::kInfo})
      RegisterToolWindowBuilder(id, [dialog](QWidget* parent) { return new CVyxWindow(dialog, parent); });
    frame_ = std::make_unique<QWidget>();
    CreateToolWindows(frame_.get());
    palette_ = GetToolWindow(ToolWindowId::kPalette);
    info_ = GetToolWindow(ToolWindowId::kInfo);
    ASSERT_NE(palette_, nullptr);
    ASSERT_NE(info_, nullptr);
  }
  // Declared before frame_ and so destroyed after it: the temporary store is still in place while
  // the windows go.
  testsupport::TempSettingsStore store_;
  std::unique_ptr<QWidget> frame_;
  // Borrowed pointers; the windows are children of frame_, which deletes them.
  CVyxWindow* palette_ = nullptr;
  CVyxWindow* info_ = nullptr;
};

// Info has a stored place, while Palette has none and comes up by its visible default. Shape has
// no builder and stays null.
TEST_F(RestoredToolWindows, WindowsAreRestoredWhereTheyWereSaved) {
  static const DialogTemplate kTemplate{"Orvex Ky - Test", 80, 40, kDialogToolWindow, "Ms Sans Serif", 8, {}};
  WriteSettingString(kWindowsPosSection, "Info", "40 60 1");
  ASSERT_NO_FATAL_FAILURE(Create(&kTemplate));
  EXPECT_EQ(GetToolWindow(ToolWindowId::kShape), nullptr);
  EXPECT_TRUE(palette_->isVisible());
  EXPECT_TRUE(info_->isVisible());
  EXPECT_EQ(info_->frameGeometry().topLeft(), QPoint(40, 60));

  info_->move(70, 90);
  ToggleToolWindow(ToolWindowId::kPalette);
  EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kPalette));
  SaveToolWindowPositions();
  EXPECT_EQ(ReadSettingString(kWindowsPosSection, "Info", ""), "70 90 1");
  const std::string palettePos = ReadSettingString(kWindowsPosSection, "Palette", "");
  // Only the visibility field is compared, because the position depends on the size of the screen
  // the test runs on.
  EXPECT_EQ(palettePos.substr(palettePos.size() - 2), " 0");
  // No Shape window was built, so saving writes no value for it and the fallback text comes back.
  EXPECT_EQ(ReadSettingString(kWindowsPosSection, "Shape", "none"), "none");
}

// Restored windows keep the placement rule of their saved places; growing for a longer title later keeps
// one that lay on the screen on it, and brings the caption of one saved partly off it onto the screen.
TEST_F(RestoredToolWindows, WindowsThatGrowKeepTheirSavedPlacesRule) {
  static const DialogTemplate kTemplate{"Tool", 240, 30, kDialogToolWindow, "Ms Sans Serif", 8, {}};
  WriteSettingString(kWindowsPosSection, "Palette", "5000 5000 1");
  WriteSettingString(kWindowsPosSection, "Info", "-50 -20 1");
  ASSERT_NO_FATAL_FAILURE(Create(&kTemplate));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // A left and top of 5000 lie beyond the edges, so the whole frame is pulled back until its
  // corner meets the screen's corner.
  EXPECT_EQ(palette_->frameGeometry().bottomRight(), screen.bottomRight());
  EXPECT_EQ(info_->frameGeometry().topLeft(), QPoint(-50, -20));
  // Makes 11 + 42 = 53 characters, enough that the window must grow in height to hold its title,
  // as the loop below expects.
  const QString title = QString("Orvex Ky - ") + QString("abcdefg").repeated(6);
  for (CVyxWindow* window : {palette_, info_}) {
    const int before = window->height();
    window->SetTitle(title);
    EXPECT_GT(window->height(), before);
  }
  // Growing is held to the available area, which may be smaller than the full screen geometry used
  // for the first placement.
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(palette_->frameGeometry()));
  EXPECT_EQ(info_->frameGeometry().topLeft(), QGuiApplication::primaryScreen()->availableGeometry().topLeft())
      << "grown with its caption brought onto the screen";
}

// A hidden tool window is built and laid out at start as its first show would lay it out, without being
// shown: a show, even off the screen, ran its show-time refresh and played its opening and closing zooms.
TEST(ToolWindowPlacement, HiddenWindowsAreLaidOutWithoutBeingShown) {
  TestApplication();
  testsupport::TempSettingsStore store;
  static const DialogTemplate kTemplate{"Orvex Ky - Grid", 90, 50, kDialogToolWindow, "Ms Sans Serif", 8, {}};
  class CCountingWindow : public CVyxWindow {
   public:
    using CVyxWindow::CVyxWindow;
    // Counts show events, so even a brief show followed by a hide would be noticed.
    int shows = 0;

   protected:
    void showEvent(QShowEvent* event) override {
      ++shows;
      CVyxWindow::showEvent(event);
    }
  };
  // Static because the builder lambda captures nothing and can still assign it; the assignment's
  // value is also what the builder returns.
  static CCountingWindow* grid = nullptr;
  RegisterToolWindowBuilder(ToolWindowId::kGrill, [](QWidget* parent) { return grid = new CCountingWindow(&kTemplate, parent); });
  // Switched on before the windows are created, so that a show during creation would start a zoom
  // and raise the count.
  AppliedWindowOptions.openingAnimation = 1;
  const int zoomsBefore = ActiveZoomAnimations();
  QWidget frame;
  CreateToolWindows(&frame);
  ASSERT_EQ(GetToolWindow(ToolWindowId::kGrill), grid);
  EXPECT_EQ(grid->shows, 0);
  EXPECT_FALSE(grid->isVisible());
  EXPECT_EQ(ActiveZoomAnimations(), zoomsBefore);
  AppliedWindowOptions.openingAnimation = 0;
  // Serves as the reference: the same template really shown, with the animation off, gives the
  // size the hidden window must already have.
  CVyxWindow shown(&kTemplate, nullptr);
  shown.show();
  EXPECT_EQ(grid->size(), shown.size());
  // Has to come before frame leaves scope, as frame deletes the window the table still points to.
  ForgetToolWindows();
  RegisterToolWindowBuilder(ToolWindowId::kGrill, {});
}

TEST(ApplicationSettings, PaletteCountIsKeptWithinItsRange) {
  EXPECT_EQ(ClampPaletteCount(-5), 256);
  EXPECT_EQ(ClampPaletteCount(0), 1);
  EXPECT_EQ(ClampPaletteCount(16), 16);
  EXPECT_EQ(ClampPaletteCount(256), 256);
  EXPECT_EQ(ClampPaletteCount(100000), 256);

  TestApplication();
  testsupport::TempSettingsStore store;
  WriteSettingInt("CurrentPalette", "n Entries", 70000);
  WriteSettingString("CurrentPalette", "Entrie1", "10 20 30");
  LoadApplicationSettings();
  ASSERT_EQ(UiState().palette.GetCount(), 256);
  // The text is red, green, blue but an entry holds blue first, so "10 20 30" reads back as {30,
  // 20, 10}. Entrie2 was not stored and falls back to black.
  EXPECT_EQ(UiState().palette.GetEntries()[1], (PaletteEntry{30, 20, 10}));
  EXPECT_EQ(UiState().palette.GetEntries()[2], (PaletteEntry{0, 0, 0}));
}

// Cutting to the low byte would turn 300 into 44, -5 into 251 and 256 into 0; holding gives 255, 0
// and 255. The background's green and blue are not stored and take their default of 0.
TEST(ApplicationSettings, StoredColoursAreHeldToAByteNotCutToOne) {
  TestApplication();
  testsupport::TempSettingsStore store;
  WriteSettingString("Options", "ForegroundColor.Red", "300");
  WriteSettingString("Options", "ForegroundColor.Green", "-5");
  WriteSettingString("Options", "ForegroundColor.Blue", "99999999999");
  WriteSettingString("Options", "BackgroundColor.Red", "256");
  WriteSettingString("CurrentPalette", "n Entries", "2");
  WriteSettingString("CurrentPalette", "Entrie1", "300 -5 20");
  LoadApplicationSettings();
  EXPECT_EQ(UiState().foreground, (ColorBytes{255, 0, 255}));
  EXPECT_EQ(UiState().background, (ColorBytes{0, 0, 255}));
  EXPECT_EQ(UiState().palette.GetEntries()[1], (PaletteEntry{20, 0, 255}));
}

TEST(ApplicationSettings, SavedSettingsReadBackTheSame) {
  TestApplication();
  testsupport::TempSettingsStore store;
  LoadApplicationSettings();
  EXPECT_EQ(UiState().foreground, (ColorBytes{255, 255, 255}));
  EXPECT_EQ(UiState().background, (ColorBytes{0, 0, 0}));
  SetForegroundColor({1, 2, 3}, false);
  Tolerance = 42;
  UiState().pageSetup.alignment = 7;
  UiState().palette.SetSize(3);
  UiState().palette.SetColor(2, 200, 100, 50);
  SaveApplicationSettings();
  // ColorBytes starts with blue, so the 3 at the end of {1, 2, 3} is the red value.
  EXPECT_EQ(ReadSettingInt("Options", "ForegroundColor.Red", 0), 3);
  // Overwrites the values in memory so that the checks below can pass only if the load brings them
  // back.
  SetForegroundColor({9, 9, 9}, false);
  Tolerance = 0;
  LoadApplicationSettings();
  EXPECT_EQ(UiState().foreground, (ColorBytes{1, 2, 3}));
  EXPECT_EQ(Tolerance, 42);
  // A stored tolerance outside a byte is held to one.
  WriteSettingInt("Options", "Tolerance", 900);
  LoadApplicationSettings();
  EXPECT_EQ(Tolerance, 255);
  EXPECT_EQ(UiState().pageSetup.alignment, 7);
  ASSERT_EQ(UiState().palette.GetCount(), 3);
  EXPECT_EQ(UiState().palette.GetEntries()[2], (PaletteEntry{50, 100, 200}));
  // Entries beyond the count left by another copy go when the palette is saved.
  WriteSettingString("CurrentPalette", "Entrie7", "1 1 1");
  // Three entries and the count make four names; the stray one makes five, so the stored palette
  // no longer matches and the section is deleted and written afresh.
  SaveApplicationSettings();
  EXPECT_EQ(ReadSettingString("CurrentPalette", "Entrie7", "gone"), "gone");
  EXPECT_EQ(ReadSettingString("CurrentPalette", "Entrie2", ""), "200 100 50");
}

TEST(Workspace, GradientRowsStartBlackAndStopShortOfTheColour) {
  const std::vector<QRgb> rows = WorkspaceRowColors(101, QColor(128, 64, 255));
  ASSERT_EQ(rows.size(), 102u);
  EXPECT_EQ(rows.front(), qRgb(0, 0, 0));
  // 16.16 steps of component x 65536 / 102, truncated.
  EXPECT_EQ(rows.back(), qRgb(128 * 65536 / 102 * 101 >> 16, 64 * 65536 / 102 * 101 >> 16, 255 * 65536 / 102 * 101 >> 16));
  // Red steps by 128 * 65536 / 102 = 82241 a row; at row 101 that is 8306341, which shifts down to
  // 126.
  EXPECT_LT(qRed(rows.back()), 128);
}

}  // namespace
