/*
 * Drives the tool engine through a real canvas and checks the picture, the display copy, the
 * selection and the undo stack. The helpers take picture coordinates, turn them into client
 * positions and send them as press, move and release, so the tests pass through the same path as
 * the mouse. SetUp puts the process-wide brush, grid, fill and colour ports into a known state,
 * and TearDown clears those that point into the fixture. UndoCount and DisplayCommitted together
 * show whether a stroke was committed once and in full.
 */
#include "docview/tool_engine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <array>
#include <cstring>

#include "docview/child_frame.h"
#include "docview/docview_test_support.h"
#include "docview/picture_canvas.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_form.h"
#include "docview/tool_cursor.h"
#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "vyx/testdata/qt_application.h"

namespace {

using Bgr = std::array<uint8_t, 3>;

constexpr Bgr kGrey{128, 128, 128};
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kBlue{255, 0, 0};

// Rows hold three bytes a pixel in blue, green, red order. The point must lie inside the picture,
// as nothing is checked here.
Bgr PixelOf(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

// A small picture document in a child frame at 1:1, with the foreground red and the background blue, the
// "Solid 1x1" brush and a 1-pixel hard paint brush, so that each dab is one pixel.
class ToolEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    AppliedOptions().UndoLevel = 20;
    BrushLibraryList& list = GetBrushLibraryList();
    list.SelectBrush(0);
    GetCurrentPaintBrush().SetShape(1, 1, 0, 0);
    GridSwitch = 0;
    GridWidth = GridHeight = 10;
    // A solid fill without swap and a tolerance of 0 make the fill and wand results exact; tests
    // that need other values set them afterwards.
    TheFillState.fillType = kFillSolid;
    TheFillState.swap = 0;
    Tolerance = 0;
    // These functions hold the fixture's address, so TearDown has to remove them before the
    // fixture is gone.
    ToolHost().foreground = [this] { return foreground; };
    ToolHost().background = [this] { return background; };
    ToolHost().setForeground = [this](const Bgr& c) { foreground = c; };
    ToolHost().setBackground = [this](const Bgr& c) { background = c; };
    UseSource(FilledPicture(40, 30, kGrey[0], kGrey[1], kGrey[2]));
  }
  void TearDown() override {
    // The frame was built on a raw pointer to the document and goes first. The global document
    // pointer is cleared too, since its target dies with the fixture.
    frame.reset();
    ToolHost() = ToolHostPorts{};
    ActivePictureDocument = nullptr;
    GridSwitch = 0;
    SetCurrentTool(kToolNormal, 0);
  }

  void UseSource(std::unique_ptr<CPicture> source) {
    // The old frame must go before the assignment below destroys the document it was built on. The
    // new document brings a new undo stack, so counts start again from zero.
    frame.reset();
    document = std::make_unique<COrvexKyPictureDoc>();
    document->SetPicture(source.get());
    frame = std::make_unique<CChildFrame>(document.get());
    frame->resize(320, 260);
    frame->show();
    QApplication::processEvents();
    // At 256 one picture pixel is one client pixel, which the tests that grab the canvas rely on.
    ASSERT_EQ(Canvas()->View().zoom, 256);
  }

  CPictureCanvas* Canvas() { return frame->Form()->Canvas(); }
  int Event(int flags, int px, int py, int move) {
    const QPoint at = Canvas()->PictureToClient(px, py);
    return Canvas()->ToolEvent(flags, at.x(), at.y(), move);
  }
  void Press(int flags, int px, int py) { Event(flags, px, py, 0); }
  void Drag(int flags, int px, int py) { Event(flags, px, py, 1); }
  // A release is an event with no button flags, the same as a move without buttons except for the
  // move argument.
  void Release(int px, int py) { Event(0, px, py, 0); }
  // Presses on the first point, drags through the rest and releases on the last. A single point is
  // a click.
  void Stroke(int tool, std::initializer_list<std::array<int, 2>> points, int flags = kToolButtonLeft) {
    SetCurrentTool(tool, 0);
    bool first = true;
    std::array<int, 2> last{};
    for (const auto& point : points) {
      if (first) Press(flags, point[0], point[1]);
      else Drag(flags, point[0], point[1]);
      first = false;
      last = point;
    }
    Release(last[0], last[1]);
  }
  int UndoCount() { return document->GetUndoStack().GetTop(); }
  int CountPixels(const CPicture& picture, const Bgr& colour) {
    int count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x) count += PixelOf(picture, x, y) == colour;
    return count;
  }
  // Compares the picture with the display copy over the visible width of each row, so padding
  // bytes do not count. Paint left out of a commit anywhere shows up as a difference.
  bool DisplayCommitted() {
    const CPicture& a = *document->GetPicture();
    const CPicture& b = *document->GetDisplay();
    for (int y = 0; y < a.GetHeight(); ++y)
      if (std::memcmp(a.GetRow(y), b.GetRow(y), 3 * static_cast<size_t>(a.GetWidth())) != 0) return false;
    return true;
  }

  // Message boxes raised by the tools are recorded here, so the clone test can look at the
  // warning.
  RecordingPorts ports;
  Bgr foreground = kRed;
  Bgr background = kBlue;
  // Declared before the frame, so that it is destroyed after it.
  std::unique_ptr<COrvexKyPictureDoc> document;
  std::unique_ptr<CChildFrame> frame;
};

TEST_F(ToolEngineTest, FreehandDotsPaintOneDotPerGridCell) {
  GridSwitch = 1;
  // Six events fall on two grid points. The repeats are dropped, and the whole sequence is one
  // undo step.
  Stroke(kToolFreehandDots, {{12, 12}, {13, 14}, {14, 11}, {8, 9}, {16, 12}, {21, 13}});
  // (12..14, 11..14), (8, 9) snap to (10, 10); (16, 12) and (21, 13) to (20, 10).
  EXPECT_EQ(CountPixels(*document->GetPicture(), kRed), 2);
  EXPECT_EQ(PixelOf(*document->GetPicture(), 10, 10), kRed);
  EXPECT_EQ(PixelOf(*document->GetPicture(), 20, 10), kRed);
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(ToolEngineTest, GridSnapNearTheRightEdgeStaysInsideThePicture) {
  GridSwitch = 1;
  // On a grid of 10, (38, 26) rounds to (40, 30), one past each edge of the 40 by 30 picture.
  Stroke(kToolFreehandDots, {{38, 26}});
  // 40 and 30 lie past the edges: the dot lands on the last column and row.
  EXPECT_EQ(PixelOf(*document->GetPicture(), 39, 29), kRed);
  EXPECT_EQ(CountPixels(*document->GetPicture(), kRed), 1);
}

TEST_F(ToolEngineTest, MagicWandReplacesAddsAndSubtracts) {
  auto source = FilledPicture(40, 30, kGrey[0], kGrey[1], kGrey[2]);
  // The picture is grey on the left and blue on the right under a red top row, so with tolerance 0
  // each wand click takes one region.
  for (int y = 0; y < 30; ++y)
    for (int x = 20; x < 40; ++x) source->SetPixel(x, y, kBlue.data());
  for (int x = 0; x < 40; ++x) source->SetPixel(x, 0, kRed.data());
  UseSource(std::move(source));
  SetCurrentTool(kToolMagicWand, 0);
  // The wand acts on the press alone, so the clicks below need no release between them.
  Press(kToolButtonLeft, 5, 5);
  ASSERT_NE(document->GetSelection(), nullptr);
  EXPECT_FALSE(document->GetSelection()->IsUnselected(19, 29));
  EXPECT_TRUE(document->GetSelection()->IsUnselected(20, 5));
  // Shift adds the blue half; the red top row stays out.
  Press(kToolButtonLeft | kToolKeyShift, 30, 5);
  EXPECT_FALSE(document->GetSelection()->IsUnselected(30, 29));
  EXPECT_FALSE(document->GetSelection()->IsUnselected(5, 5));
  EXPECT_TRUE(document->GetSelection()->IsUnselected(5, 0));
  // Shift inside the selection removes the wand's region only.
  Press(kToolButtonLeft | kToolKeyShift, 30, 5);
  EXPECT_TRUE(document->GetSelection()->IsUnselected(30, 5));
  EXPECT_FALSE(document->GetSelection()->IsUnselected(5, 5));
  // Without Shift inside the selection the whole selection goes.
  Press(kToolButtonLeft, 5, 5);
  EXPECT_EQ(document->GetSelection(), nullptr);
  // Outside the picture the wand does nothing.
  Press(kToolButtonLeft, 45, 5);
  EXPECT_EQ(document->GetSelection(), nullptr);
  Release(5, 5);
  // Changing the selection is not an edit of pixels and leaves the undo stack empty.
  EXPECT_EQ(UndoCount(), 0);
}

TEST_F(ToolEngineTest, FillUsesTheButtonsColourAndSwap) {
  // The right button and the swap setting each exchange the two colours, so together they give the
  // foreground again.
  const struct { int flags; int swap; Bgr expected; } cases[] = {
      {kToolButtonLeft, 0, kRed},
      {kToolButtonRight, 0, kBlue},
      {kToolButtonRight, 1, kRed},
      {kToolButtonLeft, 1, kBlue},
  };
  for (const auto& c : cases) {
    // Each case starts on a new document, which is why the count is 1 every time.
    UseSource(FilledPicture(40, 30, kGrey[0], kGrey[1], kGrey[2]));
    TheFillState.swap = c.swap;
    Stroke(kToolFill, {{3, 3}}, c.flags);
    EXPECT_EQ(PixelOf(*document->GetPicture(), 39, 29), c.expected) << c.flags << " " << c.swap;
    EXPECT_EQ(UndoCount(), 1);
  }
}

TEST_F(ToolEngineTest, FillOnTheSameColourMakesNoUndoStep) {
  // The picture already has the fill colour, so the fill is skipped before any undo step is saved.
  foreground = kGrey;
  Stroke(kToolFill, {{3, 3}});
  EXPECT_EQ(UndoCount(), 0);
  // Outside the picture the fill does nothing either.
  foreground = kRed;
  Stroke(kToolFill, {{50, 3}});
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(CountPixels(*document->GetPicture(), kRed), 0);
}

TEST_F(ToolEngineTest, MixCommitsTheWholeDrag) {
  auto source = FilledPicture(40, 30, 0, 0, 0);
  // A checkerboard of blue and black makes the average differ from both: half the pixels at 255
  // give 127.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x + y) % 2 == 0) source->SetPixel(x, y, kBlue.data());
  UseSource(std::move(source));
  GetCurrentPaintBrush().SetShape(3, 3, 0, 0);
  // The dabs are 6 pixels apart and each box is 4 wide, so the boxes do not touch and the commit
  // has to cover the gaps between them.
  Stroke(kToolMix, {{4, 5}, {10, 5}, {16, 5}, {22, 5}, {28, 5}});
  EXPECT_NE(PixelOf(*document->GetPicture(), 4, 5), kBlue);  // the first box is kept too
  // Would fail if just the last box of the drag had been committed.
  EXPECT_TRUE(DisplayCommitted());
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(ToolEngineTest, OneUndoStepPerStrokeAndNoneForToolsThatPaintNothing) {
  Stroke(kToolFreehand, {{2, 2}, {10, 4}, {20, 8}, {30, 9}});
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(PixelOf(*document->GetPicture(), 30, 9), kRed);
  Stroke(kToolSmudge, {{2, 20}, {10, 20}});  // over one grey: it changes nothing
  EXPECT_EQ(UndoCount(), 1);
  Stroke(kToolLine, {{2, 20}, {10, 20}});
  EXPECT_EQ(UndoCount(), 2);
  // The freehand stroke ended on (30, 9), so the dropper finds red there and the right button
  // makes it the background.
  Stroke(kToolDropper, {{30, 9}}, kToolButtonRight);
  EXPECT_EQ(background, kRed);
  // A right click with the clone tool picks a source and paints nothing. Like the one-pixel line
  // and the tool without painting after it, it must leave the count at 2.
  Stroke(kToolClone, {{5, 5}}, kToolButtonRight);
  Stroke(kToolLine, {{3, 3}});  // press and release on one pixel
  Stroke(kToolNormal, {{3, 3}, {5, 5}});
  EXPECT_EQ(UndoCount(), 2);
  // Button-less moves after a stroke add nothing.
  Drag(0, 6, 6);
  Drag(0, 7, 7);
  EXPECT_EQ(UndoCount(), 2);
}

TEST_F(ToolEngineTest, CloneCopiesFromTheSourceShiftedByTheDragAndCommitsAtRelease) {
  auto source = FilledPicture(40, 30, 0, 0, 0);
  for (int x = 0; x < 40; ++x) {
    // Each column has its own blue value, 6 times x, so a copied pixel tells where it came from.
    // The largest, 39 * 6 = 234, still fits in a byte.
    const uint8_t value[3] = {static_cast<uint8_t>(x * 6), 10, 20};
    source->SetPixel(x, 5, value);
  }
  UseSource(std::move(source));
  GetCurrentPaintBrush().SetShape(3, 3, 0, 0);
  // Without a source the left button only warns.
  Stroke(kToolClone, {{20, 5}, {25, 5}});
  ASSERT_EQ(ports.messages.size(), 1u);
  EXPECT_EQ(ports.messages[0].caption, kWarningTitle);
  EXPECT_EQ(UndoCount(), 0);
  Stroke(kToolClone, {{5, 5}}, kToolButtonRight);
  EXPECT_EQ(Canvas()->Tools().CloneSource(), QPoint(5, 5));
  SetCurrentTool(kToolClone, 0);
  Press(kToolButtonLeft, 20, 5);
  Drag(kToolButtonLeft, 25, 5);
  Release(25, 5);
  EXPECT_TRUE(DisplayCommitted());
  EXPECT_EQ(UndoCount(), 1);
  // The source lies 15 columns left of the start, so column 25 now holds column 10's value, 60.
  // Column 26 lies past the stroke and keeps its own 156.
  for (int x = 20; x <= 25; ++x) EXPECT_EQ(PixelOf(*document->GetPicture(), x, 5)[0], (x - 15) * 6) << x;
  EXPECT_EQ(PixelOf(*document->GetPicture(), 26, 5)[0], 26 * 6);
}

// During a clone drag the source is marked with the precise cross's picture, its hot spot on the source
// shifted by the drag; the mark goes at release.
TEST_F(ToolEngineTest, CloneMarkerIsTheCrossPictureOnTheShiftedSource) {
  Stroke(kToolClone, {{5, 8}}, kToolButtonRight);
  SetCurrentTool(kToolClone, 0);
  // Cloning grey onto grey changes no pixel, so whatever differs on the canvas during the drag is
  // the marker.
  Press(kToolButtonLeft, 20, 12);
  Drag(kToolButtonLeft, 26, 15);
  const QImage cross = ToolCursor(kCloneMarkerCursor).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  const QPoint hot = ToolCursor(kCloneMarkerCursor).hotSpot();
  ASSERT_FALSE(cross.isNull());
  // The drag went by (6, 3), which moves the mark from (5, 8) to (11, 11).
  const QPoint at = Canvas()->PictureToClient(5 + 6, 8 + 3);
  const QImage shown = Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Parts of the cross that fall outside the picture are left out, since the canvas background
  // there is not tested.
  const QRect picture(Canvas()->PictureToClient(0, 0), QSize(40, 30));
  int opaque = 0, black = 0, white = 0;
  for (int y = 0; y < cross.height(); ++y)
    for (int x = 0; x < cross.width(); ++x) {
      const QPoint client = at - hot + QPoint(x, y);
      if (!picture.contains(client)) continue;
      const QRgb mark = cross.pixel(x, y);
      const QRgb pixel = shown.pixel(client);
      // Opaque pixels must arrive unchanged, which shows that the cross is not drawn by
      // exclusive-or like the rubber line. Where it is transparent, the grey 128 must remain.
      if (qAlpha(mark) == 255) {
        ++opaque;
        black += qGray(mark) == 0;
        white += qGray(mark) == 255;
        EXPECT_EQ(pixel & 0xffffff, mark & 0xffffff) << x << "," << y;
      } else if (qAlpha(mark) == 0) {
        EXPECT_EQ(qGray(pixel), 128) << "the picture shows around the cross at " << x << "," << y;
      }
    }
  EXPECT_GT(black, 10);
  EXPECT_GT(white, 10);
  // The arms meet on the source pixel.
  for (const QPoint arm : {QPoint(6, 0), QPoint(-6, 0), QPoint(0, 6), QPoint(0, -6)})
    if (picture.contains(at + arm)) {
      EXPECT_EQ(qGray(shown.pixel(at + arm)), 0) << arm.x() << "," << arm.y();
    }
  Release(26, 15);
  const QImage after = Canvas()->grab().toImage();
  // Every pixel is grey again, so the marker is gone and the clone itself left no trace.
  for (int y = picture.top(); y <= picture.bottom(); ++y)
    for (int x = picture.left(); x <= picture.right(); ++x) ASSERT_EQ(qGray(after.pixel(x, y)), 128) << x << "," << y;
  EXPECT_GT(opaque, 0);
}

TEST_F(ToolEngineTest, LineDrawsAtReleaseAndAKeyCancelsIt) {
  SetCurrentTool(kToolLine, 0);
  Press(kToolButtonLeft, 2, 2);
  Drag(kToolButtonLeft, 20, 2);
  EXPECT_EQ(CountPixels(*document->GetDisplay(), kRed), 0);  // only the rubber line shows
  // The key drops the rubber line, so the release after it has nothing left to draw.
  QTest::keyClick(Canvas(), Qt::Key_Escape);
  Release(20, 2);
  EXPECT_EQ(CountPixels(*document->GetDisplay(), kRed), 0);
  EXPECT_EQ(UndoCount(), 0);
  Stroke(kToolLine, {{2, 2}, {12, 2}, {20, 2}});
  // Columns 2 to 20 make 19 pixels. The stop at (12, 2) adds nothing, because the line runs from
  // the press to the last position.
  EXPECT_EQ(CountPixels(*document->GetPicture(), kRed), 19);
  EXPECT_EQ(UndoCount(), 1);
  // Losing the mouse drops the rubber line too.
  Press(kToolButtonLeft, 2, 8);
  Drag(kToolButtonLeft, 20, 8);
  // Sending the event directly makes the canvas lose the focus without a real window change.
  QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(Canvas(), &lost);
  Release(20, 8);
  EXPECT_EQ(CountPixels(*document->GetPicture(), kRed), 19);
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(ToolEngineTest, KeysLeaveAPaintDragAloneAndLosingTheMouseCommitsIt) {
  SetCurrentTool(kToolFreehand, 0);
  Press(kToolButtonLeft, 2, 2);
  Drag(kToolButtonLeft, 10, 2);
  QTest::keyClick(Canvas(), Qt::Key_Shift);
  Drag(kToolButtonLeft, 20, 2);
  // Painting went on after the key, and so far it shows in the display copy.
  EXPECT_EQ(PixelOf(*document->GetDisplay(), 20, 2), kRed);
  QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(Canvas(), &lost);
  // The stroke is committed before any release arrives. The release and the move below must not
  // add a second undo step.
  EXPECT_TRUE(DisplayCommitted());
  EXPECT_EQ(UndoCount(), 1);
  Release(20, 2);
  Drag(0, 21, 2);
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(ToolEngineTest, LassoReplacesTheSelection) {
  SetCurrentTool(kToolMagicWand, 0);
  // The wand takes the whole grey picture, so (1, 1) is selected until the lasso replaces the
  // selection.
  Press(kToolButtonLeft, 1, 1);
  ASSERT_NE(document->GetSelection(), nullptr);
  Stroke(kToolLasso, {{5, 5}, {15, 5}, {15, 15}, {5, 15}});
  ASSERT_NE(document->GetSelection(), nullptr);
  EXPECT_FALSE(document->GetSelection()->IsUnselected(10, 10));
  // Corner pixels belong to the lasso's region, just as its inside does.
  EXPECT_FALSE(document->GetSelection()->IsUnselected(5, 5));
  EXPECT_TRUE(document->GetSelection()->IsUnselected(1, 1));
  EXPECT_TRUE(document->GetSelection()->IsUnselected(20, 20));
  EXPECT_EQ(UndoCount(), 0);
}

TEST_F(ToolEngineTest, OutlinedPolygonPaintsItsEdgesWithOneUndoStep) {
  Stroke(kToolPolygon, {{5, 5}, {15, 5}, {15, 15}});
  EXPECT_EQ(PixelOf(*document->GetPicture(), 10, 5), kRed);
  EXPECT_EQ(PixelOf(*document->GetPicture(), 15, 10), kRed);
  // The edge from (15, 15) back to (5, 5) is painted at release and runs through (10, 10). The
  // inside, such as (12, 8), stays grey.
  EXPECT_EQ(PixelOf(*document->GetPicture(), 10, 10), kRed);  // the closing edge
  EXPECT_EQ(PixelOf(*document->GetPicture(), 12, 8), kGrey);
  EXPECT_EQ(UndoCount(), 1);
}

// A press one pixel left of the picture starts a stroke like any other: its first point is kept.
TEST_F(ToolEngineTest, StrokesPressedJustLeftOfThePictureKeepTheirFirstPoint) {
  GetCurrentPaintBrush().SetShape(5, 5, 0, 0);
  // A brush 5 wide at x = -1 reaches two pixels to each side, up to x = 1, so column 0 is painted.
  Stroke(kToolFreehandDots, {{-1, 5}, {-1, 20}});
  EXPECT_EQ(PixelOf(*document->GetPicture(), 0, 5), kRed);  // the first dot reaches the picture and is kept
  EXPECT_EQ(PixelOf(*document->GetPicture(), 0, 20), kRed);
  EXPECT_TRUE(DisplayCommitted());
  EXPECT_EQ(UndoCount(), 1);

  GetCurrentPaintBrush().SetShape(1, 1, 0, 0);
  Stroke(kToolPolygon, {{-1, 5}, {15, 5}, {15, 15}});
  // The edge from (15, 15) to (-1, 5) rises 10 rows over 16 columns, so 8 columns from its end, at
  // x = 7, it is at row 10.
  EXPECT_EQ(PixelOf(*document->GetPicture(), 7, 10), kRed);  // on the closing edge back to (-1, 5)
  EXPECT_TRUE(DisplayCommitted());
  EXPECT_EQ(UndoCount(), 2);
  // Two strokes were committed, so two undo commands bring the grey back.
  ASSERT_TRUE(document->RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document->RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(PixelOf(*document->GetPicture(), 0, 5), kGrey);
}

// Corners right of the picture, near enough for the brush to reach in: what it paints is committed.
TEST_F(ToolEngineTest, OutlinedPolygonOutsideThePictureCommitsWhatItsBrushPaintsInside) {
  GetCurrentPaintBrush().SetShape(5, 5, 0, 0);
  // From x = 41 a brush 5 wide reaches back to 39, the last column of the picture.
  Stroke(kToolPolygon, {{41, 5}, {41, 15}, {42, 10}});
  EXPECT_EQ(PixelOf(*document->GetPicture(), 39, 10), kRed);
  EXPECT_TRUE(DisplayCommitted());
  ASSERT_TRUE(document->RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(PixelOf(*document->GetPicture(), 39, 10), kGrey);
}

TEST_F(ToolEngineTest, FilledPolygonKeepsToTheSelection) {
  SetCurrentTool(kToolMagicWand, 0);
  Press(kToolButtonLeft, 1, 1);  // everything
  // With everything selected, cutting the polygon down to the selection leaves it whole, and (20,
  // 20) outside it stays grey.
  Stroke(kToolFilledPolygon, {{5, 5}, {15, 5}, {15, 15}, {5, 15}});
  EXPECT_EQ(PixelOf(*document->GetPicture(), 10, 10), kRed);
  EXPECT_EQ(PixelOf(*document->GetPicture(), 20, 20), kGrey);
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(ToolEngineTest, OutlinedShapesCommitTheWholeBrushFootprint) {
  GetCurrentPaintBrush().SetShape(5, 5, 0, 0);
  for (const int tool : {kToolRectangle, kToolEllipse}) {
    UseSource(FilledPicture(40, 30, kGrey[0], kGrey[1], kGrey[2]));
    SetCurrentTool(tool, 0);
    // The document draws these shapes itself, without a tool event, so the painting colour has to
    // be set as a press would set it.
    Canvas()->TakePaintingColor(kToolButtonLeft);
    document->FinishRectangleDrag({8, 6, 30, 22}, false);
    EXPECT_TRUE(DisplayCommitted()) << tool;
    EXPECT_EQ(UndoCount(), 1);
    // The outline reaches two pixels beyond the rectangle's edges, and that is in the picture too.
    EXPECT_EQ(PixelOf(*document->GetPicture(), 6, 14), kRed) << tool;
  }
}

// An ellipse one pixel wide ends with short strokes to the columns beside its centre, one left of the
// rectangle: dragged just right of the picture, the brush still reaches in, and that is committed too.
TEST_F(ToolEngineTest, NarrowEllipseOutlineRightOfThePictureIsCommitted) {
  GetCurrentPaintBrush().SetShape(4, 5, 0, 0);
  SetCurrentTool(kToolEllipse, 0);
  Canvas()->TakePaintingColor(kToolButtonLeft);
  // The rectangle is column 42 alone. The short end strokes reach column 41, and from there a
  // brush 4 wide reaches 39, inside the picture.
  document->FinishRectangleDrag({42, 10, 43, 20}, false);
  EXPECT_EQ(PixelOf(*document->GetPicture(), 39, 20), kRed);
  EXPECT_TRUE(DisplayCommitted());
  ASSERT_TRUE(document->RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(PixelOf(*document->GetPicture(), 39, 20), kGrey);
}

TEST_F(ToolEngineTest, LibraryBrushDabsAlongTheStroke) {
  BrushLibraryList& list = GetBrushLibraryList();
  const size_t before = list.brushes.size();
  ASSERT_EQ(list.LoadLibraryFile(std::string(ORVEX_TEST_ADDON_DIR) + "/frame_test_brushes.brs"), 1);
  int paint = -1;
  // The search starts after the brushes that were there before, so an older one of the same name
  // is not taken.
  for (size_t i = before; i < list.brushes.size(); ++i)
    if (std::string(list.brushes[i]->name) == "Paint") paint = static_cast<int>(i);
  ASSERT_GE(paint, 0);
  list.SelectBrush(paint);
  // The brush is told that it was selected before it gets its settings; both messages go through
  // the shared record.
  list.message.code = kBrushSelected;
  list.CallCurrent();
  list.message.code = kBrushSettingsChanged;
  list.message.width = list.message.height = 5;
  list.message.fuzziness = list.message.transparency = 0;
  list.CallCurrent();
  Stroke(kToolFreehand, {{5, 10}, {15, 10}, {25, 10}});
  EXPECT_EQ(PixelOf(*document->GetPicture(), 15, 10), kRed);
  // One row below the path is painted too, so the dab is larger than a single pixel; row 20 is out
  // of its reach.
  EXPECT_EQ(PixelOf(*document->GetPicture(), 25, 11), kRed);
  EXPECT_EQ(PixelOf(*document->GetPicture(), 15, 20), kGrey);
  EXPECT_EQ(UndoCount(), 1);
  // The list outlives the fixture, so the first brush is chosen again.
  list.SelectBrush(0);
}

}  // namespace
