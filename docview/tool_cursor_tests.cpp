/*
 * Checks which picture belongs to a cursor id and which id belongs to a tool. The picture tests
 * ask ToolCursor for ids and compare pixels and cache keys, while the tool tests set the applied
 * options and ask GetToolCursorId. Those options are shared by the whole process, so the fixture
 * copies them before each test and writes them back afterwards; otherwise one test's ColorCursor
 * or ShowBrush would leak into the next.
 */
#include "docview/tool_cursor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "engine/tool_state.h"
#include "picture/options.h"
#include "testsupport/cursor_picture.h"
#include "vyx/picture_view.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/qt_application.h"

namespace {

struct CursorCase {
  int id;
  bool colour;
};

// Every cursor the tools and the views name, and whether it is one of the colour set.
const CursorCase kCursors[] = {{189, false}, {192, false}, {193, false}, {195, false}, {196, false}, {199, false},
                               {203, false}, {204, false}, {208, false}, {211, false}, {234, true},  {235, true},
                               {238, true},  {239, true},  {240, true},  {243, true},  {244, true},  {292, false},
                               {346, false}};

class ToolCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pixmaps need a running Qt application, so this comes before any cursor is asked for.
    TestApplication();
    saved = AppliedOptions();
  }
  void TearDown() override { AppliedOptions() = saved; }

  OptionsRecord saved;
};

TEST_F(ToolCursorTest, EveryNamedIdIsOurOwnPictureWithItsHotSpotOnTheDrawingAndShowsOnBlackAndWhite) {
  for (const CursorCase& c : kCursors) {
    SCOPED_TRACE(c.id);
    const QCursor cursor = ToolCursor(c.id);
    ASSERT_TRUE(testsupport::IsOwnCursorPicture(cursor));
    // ARGB32 gives four bytes a pixel with colours not multiplied by alpha, so the scan lines can
    // be read as QRgb and a grey pixel has three equal channels.
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    int coloured = 0;
    for (int y = 0; y < 32; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < 32; ++x)
        if (qAlpha(row[x]) != 0 && (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x]))) ++coloured;
    }
    // A colour cursor needs more than ten tinted pixels, so a stray one does not pass; a plain one
    // may have none.
    if (c.colour)
      EXPECT_GT(coloured, 10);
    else
      EXPECT_EQ(coloured, 0);
  }
}

TEST_F(ToolCursorTest, CursorsAreMadeOnceAndTheViewsShareTheMagnifierAndHand) {
  // Equal cache keys mean the same pixmap data, which two separately made but identical pictures
  // would not have.
  EXPECT_EQ(ToolCursor(196).pixmap().cacheKey(), ToolCursor(196).pixmap().cacheKey());
  EXPECT_EQ(ToolCursor(kMagnifierCursor).pixmap().cacheKey(), VyxCursor(kMagnifierCursor).pixmap().cacheKey());
  EXPECT_EQ(ToolCursor(kPointingHandCursor).pixmap().cacheKey(), VyxCursor(kPointingHandCursor).pixmap().cacheKey());
  CVyxPicture view;
  EXPECT_EQ(view.cursor().pixmap().cacheKey(), ToolCursor(189).pixmap().cacheKey());
}

TEST_F(ToolCursorTest, UnknownIdsGiveTheDefaultArrow) {
  // The list takes in neighbours of known ids, such as 190 and 191 between 189 and 192, and 347
  // just after 346.
  for (int id : {0, -1, 1, 190, 191, 207, 301, 347, 5000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ToolCursor(id).shape(), Qt::ArrowCursor);
  }
}

TEST_F(ToolCursorTest, ColourOptionChoosesTheColourSetWhereToolsHaveTwo) {
  struct ToolCase {
    int tool;
    int colourId;
    int plainId;
  };
  const ToolCase tools[] = {{kToolZoom, 238, 189},         {kToolFreehandDots, 234, 196}, {kToolFreehand, 234, 196},
                            {kToolReplace, 234, 196},      {kToolLight, 234, 196},        {kToolContrast, 234, 196},
                            {kToolLasso, 244, 193},        {kToolMagicWand, 235, 192},    {kToolMix, 195, 195},
                            {kToolSmudge, 199, 199},       {kToolClone, 243, 211},        {kToolLine, 208, 208},
                            {kToolFilledRectangle, 208, 208}, {kToolSelectRectangle, 208, 208}, {kToolPolygon, 208, 208},
                            {kToolFill, 240, 204},         {kToolDropper, 239, 203},      {kToolNormal, 0, 0}};
  // With ShowBrush on, the painting tools would all answer 346 and hide the choice between the two
  // sets.
  AppliedOptions().ShowBrush = 0;
  for (const ToolCase& t : tools) {
    SCOPED_TRACE(t.tool);
    AppliedOptions().ColorCursor = 1;
    EXPECT_EQ(GetToolCursorId(t.tool, 1), t.colourId);
    const QImage colour = ToolCursor(t.colourId).pixmap().toImage();
    AppliedOptions().ColorCursor = 0;
    EXPECT_EQ(GetToolCursorId(t.tool, 1), t.plainId);
    const QImage plain = ToolCursor(t.plainId).pixmap().toImage();
    // The pictures must differ exactly when the ids do: 238 against 189 for zoom, but one picture
    // for the line tool's 208.
    EXPECT_EQ(colour == plain, t.colourId == t.plainId);
  }
}

TEST_F(ToolCursorTest, BrushOutlineCursorOnlyForPaintingToolsWithTheBrushFlagAndOption) {
  AppliedOptions().ColorCursor = 1;
  AppliedOptions().ShowBrush = 1;
  for (int tool : {kToolFreehandDots, kToolFreehand, kToolMix, kToolSmudge, kToolReplace, kToolClone, kToolLight, kToolContrast})
    EXPECT_EQ(GetToolCursorId(tool, 1), 346) << tool;
  // A second argument of 0 turns the outline off even with ShowBrush set, so the clone tool falls
  // back to its colour cursor.
  EXPECT_EQ(GetToolCursorId(kToolClone, 0), 243);
  EXPECT_EQ(GetToolCursorId(kToolFill, 1), 240);
  EXPECT_EQ(GetToolCursorId(kToolLasso, 1), 244);
  AppliedOptions().ShowBrush = 0;
  EXPECT_EQ(GetToolCursorId(kToolFreehand, 1), 234);
}

}  // namespace
