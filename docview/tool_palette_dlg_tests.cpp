/*
 * Drives the real palette window with mouse and key events and reads the effect back from the
 * global tool state, the button latches and what the ports recorded. SetUp points the global ports
 * at members of the fixture and shows the palette while no document is active. A test that needs
 * one sets active and calls UpdateControls before it clicks, since setting the member alone tells
 * the palette nothing. TearDown destroys the palette and empties the ports, so that no port
 * outlives the fixture it captured.
 */
#include "docview/tool_palette_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include "docview/docview_test_support.h"
#include "docview/tool_engine.h"
#include "engine/tool_state.h"
#include "vyx/push_buttons.h"
#include "vyx/testdata/qt_application.h"

namespace {

class ToolPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetCurrentTool(kToolNormal, 0);
    ShapeKind = 0;
    GridSwitch = 0;
    // The ports read active at each call, so a test can bring in the document after the palette is
    // built.
    PalettePorts().activeDocument = [this] { return active; };
    PalettePorts().documentCount = [this] { return active ? 1 : 0; };
    PalettePorts().setChannelFlags = [this](const ChannelFlags& flags) { channels = flags; };
    PalettePorts().runCommand = [this](int id) { commands.push_back(id); };
    ToolHost().foreground = [this] { return foreground; };
    ToolHost().background = [this] { return background; };
    ToolHost().setForeground = [this](const std::array<uint8_t, 3>& c) { foreground = c; };
    ToolHost().setBackground = [this](const std::array<uint8_t, 3>& c) { background = c; };
    auto picture = FilledPicture(20, 20, 1, 2, 3);
    document.SetPicture(picture.get());
    palette = std::make_unique<CToolPaletteDlg>(nullptr);
    palette->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    palette.reset();
    PalettePorts() = ToolPalettePorts{};
    ToolHost() = ToolHostPorts{};
    SetCurrentTool(kToolNormal, 0);
    ShapeKind = 0;
    GridSwitch = 0;
  }
  // Gives null for an id whose control is no COvXButton, so ask it only for buttons that latch.
  COvXButton* Button(int id) { return dynamic_cast<COvXButton*>(palette->GetDlgItem(id)); }
  void Click(int id) { QTest::mouseClick(palette->GetDlgItem(id), Qt::LeftButton); }

  RecordingPorts ports;
  COrvexKyPictureDoc document;
  COrvexKyPictureDoc* active = nullptr;
  ChannelFlags channels;
  std::vector<int> commands;
  std::array<uint8_t, 3> foreground{0, 0, 255};
  std::array<uint8_t, 3> background{255, 0, 0};
  std::unique_ptr<CToolPaletteDlg> palette;
};

TEST_F(ToolPaletteTest, WithoutADocumentOnlyTextExchangeAndLoadStayEnabled) {
  EXPECT_EQ(palette->windowTitle(), "Tools");
  for (int id : {kPaletteNormal, kPaletteZoom, kPaletteGrid, kPaletteFreehand, kPaletteFill, kPaletteRed, kPaletteUndo,
                 kPaletteNext})
    EXPECT_FALSE(palette->GetDlgItem(id)->isEnabled()) << id;
  for (int id : {kPaletteText, kPaletteExchange, kPaletteLoad}) EXPECT_TRUE(palette->GetDlgItem(id)->isEnabled()) << id;
}

TEST_F(ToolPaletteTest, ToolButtonsMakeTheirToolCurrentAndLatch) {
  active = &document;
  palette->UpdateControls();
  EXPECT_TRUE(palette->GetDlgItem(kPaletteFreehand)->isEnabled());
  EXPECT_FALSE(palette->GetDlgItem(kPaletteCrop)->isEnabled());  // no selection
  Click(kPaletteFreehand);
  EXPECT_EQ(ToolId, kToolFreehand);
  EXPECT_EQ(Button(kPaletteFreehand)->GetCheck(), 1);
  EXPECT_EQ(Button(kPaletteNormal)->GetCheck(), 0);
  // The kind turns one button into two tools: with 1 the rectangle button gives the filled
  // rectangle, with 0, set below, the circle button gives the outline ellipse.
  ShapeKind = 1;
  Click(kPaletteRectangle);
  EXPECT_EQ(ToolId, kToolFilledRectangle);
  EXPECT_EQ(Button(kPaletteRectangle)->GetCheck(), 1);
  EXPECT_TRUE(palette->GetDlgItem(kPaletteOptions)->isEnabled());
  ShapeKind = 0;
  Click(kPaletteCircle);
  EXPECT_EQ(ToolId, kToolEllipse);
  Click(kPaletteGrid);
  EXPECT_EQ(GridSwitch, 1);
  EXPECT_EQ(Button(kPaletteGrid)->GetCheck(), 1);
  Click(kPaletteUndo);  // nothing to undo: disabled
  // Qt gives a disabled button no click, so runCommand was not called.
  EXPECT_TRUE(commands.empty());
}

TEST_F(ToolPaletteTest, ChannelButtonsFollowTheChannelRulesAndExchangeSwapsTheColours) {
  active = &document;
  palette->UpdateControls();
  Click(kPaletteRed);
  EXPECT_EQ(channels.red, 0);
  EXPECT_EQ(channels.green, 1);
  EXPECT_EQ(Button(kPaletteRed)->GetCheck(), 0);
  // Alpha shuts out the colour channels: green was still on after the click on red and must be 0
  // now.
  Click(kPaletteAlpha);
  EXPECT_EQ(channels.alpha, 1);
  EXPECT_EQ(channels.green + channels.blue, 0);
  Click(kPaletteExchange);
  EXPECT_EQ(foreground, (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(background, (std::array<uint8_t, 3>{0, 0, 255}));
}

TEST_F(ToolPaletteTest, ARightClickOrShiftF10ShowsThePictureMenu) {
  std::vector<QPoint> shown;
  // The port holds a reference to the local list, so no menu may be asked for once the body has
  // returned.
  PalettePorts().contextMenu = [&shown](QPoint screen) { shown.push_back(screen); };
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 40), palette->mapToGlobal(QPoint(30, 40)));
  QApplication::sendEvent(palette.get(), &click);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], palette->mapToGlobal(QPoint(30, 40)));
  QTest::keyClick(palette.get(), Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(shown.size(), 2u);
  const WinRect content = palette->GetContentRect(0);
  // A key press has no position, so the menu opens 5 pixels inside the top left corner of the
  // content.
  EXPECT_EQ(shown[1], palette->mapToGlobal(QPoint(content.left + 5, content.top + 5)));
}

}  // namespace
