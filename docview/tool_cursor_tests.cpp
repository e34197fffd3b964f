#include "docview/tool_cursor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "engine/tool_state.h"
#include "picture/options.h"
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
    TestApplication();
    saved = AppliedOptions();
  }
  void TearDown() override { AppliedOptions() = saved; }

  OptionsRecord saved;
};

bool Opaque(QRgb pixel) { return qAlpha(pixel) == 255; }

// Whether the drawing surrounds a point along its row and column, as a lens does its centre.
bool Enclosed(const QImage& image, QPoint at) {
  bool left = false, right = false, up = false, down = false;
  for (int x = 0; x < 32; ++x)
    if (qAlpha(image.pixel(x, at.y())) != 0) (x < at.x() ? left : right) = true;
  for (int y = 0; y < 32; ++y)
    if (qAlpha(image.pixel(at.x(), y)) != 0) (y < at.y() ? up : down) = true;
  return left && right && up && down;
}

TEST_F(ToolCursorTest, EveryNamedIdIsOurOwnPictureWithItsHotSpotOnTheDrawingAndShowsOnBlackAndWhite) {
  for (const CursorCase& c : kCursors) {
    SCOPED_TRACE(c.id);
    const QCursor cursor = ToolCursor(c.id);
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    const QPoint hot = cursor.hotSpot();
    ASSERT_TRUE(image.rect().contains(hot));
    int dark = 0, light = 0, coloured = 0, clear = 0;
    bool drawnNearHotSpot = false;
    for (int y = 0; y < 32; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < 32; ++x) {
        if (qAlpha(row[x]) == 0) {
          ++clear;
          continue;
        }
        EXPECT_TRUE(Opaque(row[x])) << x << "," << y;
        if (qGray(row[x]) < 64) ++dark;
        if (qGray(row[x]) > 192) ++light;
        if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x])) ++coloured;
        if (std::abs(x - hot.x()) <= 1 && std::abs(y - hot.y()) <= 1) drawnNearHotSpot = true;
      }
    }
    EXPECT_GT(dark, 8);
    EXPECT_GT(light, 8);
    EXPECT_GT(clear, 32 * 32 / 3);  // the picture stays visible around the shape
    EXPECT_TRUE(drawnNearHotSpot || Enclosed(image, hot));
    if (c.colour)
      EXPECT_GT(coloured, 10);
    else
      EXPECT_EQ(coloured, 0);
  }
}

TEST_F(ToolCursorTest, CursorsAreMadeOnceAndTheViewsShareTheMagnifierAndHand) {
  EXPECT_EQ(ToolCursor(196).pixmap().cacheKey(), ToolCursor(196).pixmap().cacheKey());
  EXPECT_EQ(ToolCursor(kMagnifierCursor).pixmap().cacheKey(), VyxCursor(kMagnifierCursor).pixmap().cacheKey());
  EXPECT_EQ(ToolCursor(kPointingHandCursor).pixmap().cacheKey(), VyxCursor(kPointingHandCursor).pixmap().cacheKey());
  CVyxPicture view;
  EXPECT_EQ(view.cursor().pixmap().cacheKey(), ToolCursor(189).pixmap().cacheKey());
}

TEST_F(ToolCursorTest, UnknownIdsGiveTheDefaultArrow) {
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
  AppliedOptions().ShowBrush = 0;
  for (const ToolCase& t : tools) {
    SCOPED_TRACE(t.tool);
    AppliedOptions().ColorCursor = 1;
    EXPECT_EQ(GetToolCursorId(t.tool, 1), t.colourId);
    const QImage colour = ToolCursor(t.colourId).pixmap().toImage();
    AppliedOptions().ColorCursor = 0;
    EXPECT_EQ(GetToolCursorId(t.tool, 1), t.plainId);
    const QImage plain = ToolCursor(t.plainId).pixmap().toImage();
    EXPECT_EQ(colour == plain, t.colourId == t.plainId);
  }
}

TEST_F(ToolCursorTest, BrushOutlineCursorOnlyForPaintingToolsWithTheBrushFlagAndOption) {
  AppliedOptions().ColorCursor = 1;
  AppliedOptions().ShowBrush = 1;
  for (int tool : {kToolFreehandDots, kToolFreehand, kToolMix, kToolSmudge, kToolReplace, kToolClone, kToolLight, kToolContrast})
    EXPECT_EQ(GetToolCursorId(tool, 1), 346) << tool;
  EXPECT_EQ(GetToolCursorId(kToolClone, 0), 243);
  EXPECT_EQ(GetToolCursorId(kToolFill, 1), 240);
  EXPECT_EQ(GetToolCursorId(kToolLasso, 1), 244);
  AppliedOptions().ShowBrush = 0;
  EXPECT_EQ(GetToolCursorId(kToolFreehand, 1), 234);
}

}  // namespace
