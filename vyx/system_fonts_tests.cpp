/*
 * Checks font records, hit-test cursors and tool tip settings through their public functions. The
 * font and tool tip tests each work on a temporary settings store, writing raw values or leaving
 * them missing before reading them back. The cursor tests build real widgets and pass global
 * points, because the code under test maps those back to the widget. The font table is
 * process-wide and outlives a single test, so a test that reads it has to load it first.
 */
#include "vyx/system_fonts.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>

#include "picture/registry.h"
#include "testsupport/temp_folder.h"
#include "vyx/system_look.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/tool_tip_settings.h"

namespace {

// Writes the low byte first, matching the readers' byte order. The shift in Le32 carries the sign
// along, so -13 becomes F3 FF FF FF.
std::string Le16(int value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }
std::string Le32(int value) { return Le16(value) + Le16(value >> 16); }

TEST(SystemFonts, WideRecordsCarryTheirHeightWeightAndUtf16Face) {
  testsupport::TempSettingsStore store;
  // Five 32-bit fields fill bytes 0 to 19 and the eight style bytes end at 27, which puts the face
  // name at offset 28, where the reader expects it.
  std::string record = Le32(-13) + Le32(0) + Le32(0) + Le32(0) + Le32(700);
  // The explicit length is needed because the literal contains zero bytes, which would otherwise
  // end the string early.
  record += std::string("\x01\x00\x00\x01\x00\x00\x02\x00", 8);  // italic, charset 1, quality 2
  for (char c : std::string("Tahoma")) record += std::string{c, '\0'};
  record += std::string(4, '\0');
  WriteRegistryString(RegistryRoot::CurrentUser, kWindowMetricsKey, "CaptionFont", record);
  const LogFont font = ReadSystemFontNT("CaptionFont");
  EXPECT_EQ(font.height, -13);
  EXPECT_EQ(font.weight, 700);
  EXPECT_TRUE(font.italic);
  EXPECT_EQ(font.faceName, "Tahoma");
  const QFont made = FontFromLogFont(font);
  // A stored record is measured in pixels and loses its sign, so -13 becomes a 13-pixel font.
  EXPECT_EQ(made.pixelSize(), 13);
  EXPECT_TRUE(made.bold());
}

TEST(SystemFonts, ShortRecordsTakeTheCaptionHeightLessTheFrame) {
  testsupport::TempSettingsStore store;
  // Five 16-bit fields and eight style bytes put the face at offset 18. The stored height of -11
  // must have no effect on the result.
  std::string record = Le16(-11) + Le16(0) + Le16(0) + Le16(0) + Le16(400) + std::string(8, '\0') + "Arial";
  record += '\0';
  WriteRegistryString(RegistryRoot::CurrentUser, kWindowMetricsKey, "CaptionFont", record);
  const LogFont font = ReadSystemFont95("CaptionFont");
  EXPECT_EQ(font.height, kCaptionHeight - kFrameHeight);
  EXPECT_EQ(font.height, 15);
  EXPECT_EQ(font.faceName, "Arial");
  EXPECT_EQ(CreateSystemFont95("CaptionFont")->pixelSize(), 15);
}

TEST(SystemFonts, MissingValuesGiveTheClassicFaceBoldExceptTheSmallCaption) {
  testsupport::TempSettingsStore store;
  TestApplication();
  for (const char* name : {"CaptionFont", "SmCaptionFont", "MessageFont"}) {
    const LogFont font = ReadSystemFontNT(name);
    EXPECT_EQ(font.height, 8);
    EXPECT_EQ(font.faceName, "Ms Sans Serif");
    EXPECT_EQ(font.weight, std::string(name) == "SmCaptionFont" ? 400 : 700) << name;
  }
  // Reloads from the store without values, replacing any fonts an earlier test left in the table.
  LoadSystemFonts();
  EXPECT_TRUE(CaptionFont().bold());
  EXPECT_FALSE(SmallCaptionFont().bold());
  // The default record is measured in points, unlike a stored one.
  EXPECT_EQ(SmallCaptionFont().pointSize(), 8);
  // Starts at a value no list size can have, so that a count left unwritten would show. The second
  // call passes null, which is allowed when only the names are wanted.
  int count = -1;
  EXPECT_FALSE(GetScreenFontNames(&count).empty());
  EXPECT_EQ(count, static_cast<int>(GetScreenFontNames(nullptr).size()));
}

TEST(HitTestCursor, HandsOverCaptionsAndClickablePartsOnly) {
  TestApplication();
  // A plain widget is neither a scroll area nor a main window, so the scroll bar and menu cases
  // below must give 0.
  QWidget window;
  const QPoint anywhere = window.mapToGlobal(QPoint(5, 5));
  struct Case {
    int hit, message, cursor;
  } cases[] = {
      {kHitSysMenu, kButtonDownMessage, kPointingHandCursor}, {kHitCaption, kMouseMoveMessage, kOpenHandCursor},
      {kHitCaption, kButtonDownMessage, kClosedHandCursor},   {kHitClient, kMouseMoveMessage, 0},
      {kHitMaxButton, kMouseMoveMessage, kPointingHandCursor}, {kHitHScroll, kMouseMoveMessage, 0},
      {kHitMenu, kMouseMoveMessage, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseHitTestCursor(&window, c.hit, c.message, anywhere), c.cursor) << c.hit;
  EXPECT_EQ(SetHitTestCursor(&window, kHitClient, kMouseMoveMessage, anywhere), 0);
  EXPECT_EQ(SetHitTestCursor(&window, kHitCaption, kMouseMoveMessage, anywhere), 1);
  // A bitmap shape proves that the embedded picture was decoded and set; the fallback would be the
  // arrow shape.
  EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
}

TEST(HitTestCursor, ScrollBarArrowsGetThePointingHand) {
  TestApplication();
  QScrollArea area;
  area.resize(200, 200);
  // The scroll area takes ownership of the content in setWidget, so it is not deleted here.
  auto* content = new QWidget;
  content->resize(600, 600);
  area.setWidget(content);
  // The bar has to be visible, since hidden bars give no cursor.
  area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area.show();
  QScrollBar* bar = area.horizontalScrollBar();
  // One pixel from the left end lies inside the first arrow box, while the middle of the bar lies
  // outside both.
  const QPoint arrow = bar->mapToGlobal(QPoint(1, bar->height() / 2));
  const QPoint middle = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
  EXPECT_EQ(ChooseHitTestCursor(&area, kHitHScroll, kMouseMoveMessage, arrow), kPointingHandCursor);
  EXPECT_EQ(ChooseHitTestCursor(&area, kHitHScroll, kMouseMoveMessage, middle), kOpenHandCursor);
  EXPECT_EQ(ChooseHitTestCursor(&area, kHitHScroll, kButtonDownMessage, middle), kClosedHandCursor);

  QMainWindow frame;
  QAction* item = frame.menuBar()->addAction("File");
  frame.show();
  // The item's geometry is relative to the menu bar, so the bar does the mapping; showing the
  // frame first lets it be laid out.
  const QPoint onItem = frame.menuBar()->mapToGlobal(frame.menuBar()->actionGeometry(item).center());
  EXPECT_EQ(ChooseHitTestCursor(&frame, kHitMenu, kMouseMoveMessage, onItem), kPointingHandCursor);
  // With message 0 the menu is looked up even though the hit code names the client area.
  EXPECT_EQ(ChooseHitTestCursor(&frame, kHitClient, 0, onItem), kPointingHandCursor);
}

TEST(ToolTipSettings, ARunLeavesTheNineValuesAsDecimalText) {
  testsupport::TempSettingsStore store;
  LoadToolTipSettings();
  // Saving straight after loading from a store without values writes the defaults out.
  SaveToolTipSettings();
  const std::pair<const char*, const char*> expected[] = {
      {"ShowDelay", "1"},       {"Enable", "1"},          {"CustomColor", "0"},
      {"BackgroundColor", "12910591"}, {"ForegroundColor", "0"}, {"ShadowColor", "0"},
      {"HorizontalShadow", "4"}, {"VerticalShadow", "4"},  {"Short", "0"},
  };
  // The fallback text matches no expected value, so an entry that was not written fails the
  // comparison.
  for (const auto& [name, text] : expected)
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kToolTipKey, name, "<missing>"), text) << name;
}

TEST(ToolTipSettings, ADelayBelowOneBecomesOneAndColoursPassThrough) {
  testsupport::TempSettingsStore store;
  // Zero and a negative delay both become 1, in memory and in the text saved afterwards. The
  // negative colour must come back digit for digit, as no such limit applies to it.
  for (const char* delay : {"0", "-5"}) {
    WriteRegistryString(RegistryRoot::CurrentUser, kToolTipKey, "ShowDelay", delay);
    WriteRegistryString(RegistryRoot::CurrentUser, kToolTipKey, "BackgroundColor", "-123456");
    LoadToolTipSettings();
    EXPECT_EQ(ToolTips().showDelay, 1);
    SaveToolTipSettings();
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kToolTipKey, "ShowDelay", ""), "1");
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kToolTipKey, "BackgroundColor", ""), "-123456");
  }
}

}  // namespace
