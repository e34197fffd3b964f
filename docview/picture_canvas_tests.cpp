// The canvas's brush preview, context menus and cursors, driven by synthesised mouse events: the preview
// shows for the painting tools only, follows the zoom and never touches the picture; each right click
// offers the menu of its tool, mode and point; sprites and shape drags get their cursors.
#include "docview/picture_canvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "docview/brush_preview.h"
#include "docview/child_frame.h"
#include "docview/docview_test_support.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_form.h"
#include "engine/brush_dabs.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "picture/sprite_test_support.h"
#include "vyx/testdata/qt_application.h"

namespace {

// A 60 x 40 grey picture at 1:1 in a child frame; the foreground black, a 15-pixel hard brush.
class PictureCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    AppliedOptions().ShowBrush = 1;
    AppliedOptions().UndoLevel = 10;
    GetCurrentPaintBrush().SetShape(15, 15, 0, 0);
    ToolHost().foreground = [] { return ColorBgr{0, 0, 0}; };
    ToolHost().background = [] { return ColorBgr{255, 255, 255}; };
    DocPorts().contextMenu = [this](int menu, QWidget* parent) {
      asked.push_back(menu);
      auto* popup = new QMenu(parent);
      popup->addAction(QString::number(menu));
      return popup;
    };
    auto source = FilledPicture(60, 40, 128, 128, 128);
    document.SetPicture(source.get());
    frame = std::make_unique<CChildFrame>(&document);
    frame->resize(300, 240);
    frame->show();
    QApplication::processEvents();
    ASSERT_EQ(Canvas()->View().zoom, 256);
  }
  void TearDown() override {
    CloseMenus();
    frame.reset();
    ToolHost() = ToolHostPorts{};
    SetCurrentTool(kToolNormal, 0);
    GetCurrentPaintBrush().SetShape(16, 16, 50, 0);
  }

  CPictureCanvas* Canvas() { return frame->Form()->Canvas(); }
  // A mouse move over the canvas to the client point with the buttons held.
  void Move(QPoint at, Qt::MouseButtons buttons = {}) {
    QMouseEvent move(QEvent::MouseMove, at, Canvas()->mapToGlobal(at), Qt::NoButton, buttons, {});
    QApplication::sendEvent(Canvas(), &move);
  }
  // Moves the pointer (the desktop's too, which the preview's timer reads) to a picture point.
  void MoveTo(int px, int py) {
    const QPoint at = Canvas()->PictureToClient(px, py);
    QCursor::setPos(Canvas()->mapToGlobal(at));
    Move(at);
  }
  void RightClick(int px, int py) { QTest::mouseClick(Canvas(), Qt::RightButton, {}, Canvas()->PictureToClient(px, py)); }
  std::vector<QMenu*> OpenMenus() {
    std::vector<QMenu*> open;
    for (QMenu* menu : Canvas()->findChildren<QMenu*>())
      if (menu->isVisible()) open.push_back(menu);
    return open;
  }
  void CloseMenus() {
    for (QMenu* menu : Canvas()->findChildren<QMenu*>()) menu->close();
    QApplication::processEvents();
  }
  // Two 10 x 10 sprites at (5, 5) and (40, 20); with `third` an 8 x 12 one at (22, 8) above them.
  void UseComposition(bool third = false) {
    auto composition = std::make_unique<CComposition>();
    composition->AdoptBackground(FilledPicture(60, 40, 0, 0, 0));
    composition->AddSprite(testsupport::MakeSprite(5, 5, 10, 10, {1, 2, 3}), false);
    composition->AddSprite(testsupport::MakeSprite(40, 20, 10, 10, {4, 5, 6}), false);
    if (third) composition->AddSprite(testsupport::MakeSprite(22, 8, 8, 12, {7, 8, 9}), false);
    composition->DeselectAll();
    document.SetComposition(std::move(composition));
    QApplication::processEvents();
  }

  RecordingPorts ports;
  COrvexKyPictureDoc document;
  std::unique_ptr<CChildFrame> frame;
  std::vector<int> asked;
};

TEST_F(PictureCanvasTest, BrushPreviewShowsForThePaintingToolsOnlyAndNeverTouchesThePicture) {
  CPicture display, picture;
  display.Copy(document.GetDisplay());
  picture.Copy(document.GetPicture());
  for (int tool = 0; tool <= 28; ++tool) {
    SetCurrentTool(tool, 0);
    MoveTo(30, 20);
    EXPECT_EQ(Canvas()->IsBrushPreviewShown(), IsBrushPreviewTool(tool)) << tool;
  }
  SetCurrentTool(kToolFreehand, 0);
  MoveTo(30, 20);
  ASSERT_TRUE(Canvas()->IsBrushPreviewShown());
  // The brush's 15 x 15 box centred on the pointer, its rim drawn over the grey.
  const QPoint corner = Canvas()->PictureToClient(23, 13);
  EXPECT_EQ(Canvas()->BrushPreviewRect(), QRect(corner, QSize(15, 15)));
  const QImage shot = Canvas()->grab().toImage();
  const QRgb rim = shot.pixel(corner + QPoint(7, 0));
  EXPECT_NE(rim & 0xFFFFFF, 0x808080u) << "the outline shows over grey with a black foreground";
  EXPECT_EQ(shot.pixel(corner + QPoint(0, 0)) & 0xFFFFFF, 0x808080u) << "the box's corner lies outside the ellipse";
  EXPECT_TRUE(testsupport::SamePixels(*document.GetDisplay(), display));
  EXPECT_TRUE(testsupport::SamePixels(*document.GetPicture(), picture));
  EXPECT_FALSE(document.CanUndo());
  // A change under the resting cursor shows through the preview at once.
  uint8_t* centre = document.GetDisplay()->GetRow(20) + 30 * 3;
  centre[0] = 0, centre[1] = 0, centre[2] = 255;
  EXPECT_EQ(Canvas()->grab().toImage().pixel(corner + QPoint(7, 7)) & 0xFFFFFF, 0xFF0000u);
  // The next move takes it along; a press removes it until the button is up again.
  MoveTo(10, 10);
  EXPECT_EQ(Canvas()->BrushPreviewRect().topLeft(), Canvas()->PictureToClient(3, 3));
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(10, 10));
  EXPECT_FALSE(Canvas()->IsBrushPreviewShown());
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(10, 10));
  // The option off: no preview.
  AppliedOptions().ShowBrush = 0;
  MoveTo(20, 20);
  EXPECT_FALSE(Canvas()->IsBrushPreviewShown());
}

TEST_F(PictureCanvasTest, BrushPreviewGoesWhenTheCursorLeavesOrTheToolChanges) {
  SetCurrentTool(kToolSmudge, 0);
  MoveTo(30, 20);
  ASSERT_TRUE(Canvas()->IsBrushPreviewShown());
  QTest::qWait(30);
  EXPECT_TRUE(Canvas()->IsBrushPreviewShown()) << "it stays while the cursor rests on the picture";
  // Off the picture (the canvas is larger than the picture at 1:1), then away from the canvas.
  QCursor::setPos(Canvas()->mapToGlobal(Canvas()->PictureToClient(80, 60)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Canvas()->IsBrushPreviewShown(); }, 2000));
  MoveTo(30, 20);
  ASSERT_TRUE(Canvas()->IsBrushPreviewShown());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Canvas(), &leave);
  EXPECT_FALSE(Canvas()->IsBrushPreviewShown());
  MoveTo(30, 20);
  ASSERT_TRUE(Canvas()->IsBrushPreviewShown());
  // A new tool reaches every canvas through its cursor, as the program's tool-change handler sets it.
  SetCurrentTool(kToolLasso, 0);
  Canvas()->SetToolCursor(kToolLasso, true);
  EXPECT_FALSE(Canvas()->IsBrushPreviewShown());
  // The brush keys show the new size at the cursor at once.
  SetCurrentTool(kToolFreehand, 0);
  MoveTo(30, 20);
  GetCurrentPaintBrush().SetShape(21, 21, 0, 0);
  ShowBrushPreviewUnderCursor();
  EXPECT_EQ(Canvas()->BrushPreviewRect(), QRect(Canvas()->PictureToClient(20, 10), QSize(21, 21)));
}

TEST_F(PictureCanvasTest, BelowOneToOneThePreviewShowsThePictureUnderTheBoxStretchedDown) {
  auto source = FilledPicture(640, 480, 0, 0, 200);
  document.SetPicture(source.get());
  QApplication::processEvents();
  while (Canvas()->View().zoom > 16) Canvas()->ZoomOutCenter();  // 1:16
  ASSERT_EQ(Canvas()->View().zoom, 16);
  GetCurrentPaintBrush().SetShape(160, 160, 0, 0);
  SetCurrentTool(kToolFreehand, 0);
  MoveTo(320, 240);
  ASSERT_TRUE(Canvas()->IsBrushPreviewShown());
  EXPECT_EQ(Canvas()->BrushPreviewRect().size(), QSize(10, 10));
  const QImage shot = Canvas()->grab().toImage();
  const QPoint middle = Canvas()->BrushPreviewRect().topLeft() + QPoint(2, 5);
  EXPECT_EQ(shot.pixel(middle) & 0xFFFFFF, 0xC80000u) << "the picture inside the outline";
}

TEST(BrushPreviewColour, TheOutlineIsVisibleOverEveryPixelWithEveryForeground) {
  for (const unsigned pixel : {0x000000u, 0xFFFFFFu, 0x808080u, 0x7F7F7Fu, 0x7F8080u, 0x00FF00u, 0x123456u})
    for (const ColorBgr& foreground : {ColorBgr{0, 0, 0}, ColorBgr{255, 255, 255}, ColorBgr{128, 128, 128},
                                       ColorBgr{0, 0, 255}, ColorBgr{1, 1, 1}}) {
      const unsigned outline = BrushOutlineColour(pixel, foreground);
      int step = 0;
      for (int shift : {0, 8, 16})
        step = std::max(step, std::abs(static_cast<int>((outline >> shift) & 0xff) - static_cast<int>((pixel >> shift) & 0xff)));
      EXPECT_GE(step, 64) << std::hex << pixel << " fg " << int(foreground[0]);
    }
  // A clear foreground inverts in its own colour.
  EXPECT_EQ(BrushOutlineColour(0x000000, ColorBgr{255, 255, 255}), 0xFFFFFFu);
  EXPECT_EQ(BrushOutlineColour(0x102030, ColorBgr{0, 0, 255}), 0xEF2030u);
}

TEST_F(PictureCanvasTest, EachRightClickOffersTheMenuOfItsToolModeAndPoint) {
  Canvas()->SetTrackerRect(true, 10, 10, 30, 30);
  struct Case {
    int tool;
    int px, py;
    int menu;  // 0: none
  };
  const Case cases[] = {
      {kToolNormal, 20, 20, kSpriteContextMenu},     {kToolNormal, 45, 35, kPictureContextMenu},
      {kToolSelectRectangle, 45, 35, kPictureContextMenu}, {kToolFill, 20, 20, kSpriteContextMenu},
      {kToolFill, 45, 35, 0},                        {kToolFreehand, 45, 35, 0},
      {kToolMagicWand, 45, 35, kPictureContextMenu}, {kToolZoom, 20, 20, 0},
  };
  for (const Case& c : cases) {
    asked.clear();
    SetCurrentTool(c.tool, 0);
    RightClick(c.px, c.py);
    if (c.menu == 0) {
      EXPECT_TRUE(asked.empty()) << c.tool;
      EXPECT_TRUE(OpenMenus().empty()) << c.tool;
    } else {
      EXPECT_EQ(asked, std::vector<int>{c.menu}) << c.tool << " at " << c.px;
      ASSERT_EQ(OpenMenus().size(), 1u) << c.tool;
      EXPECT_EQ(OpenMenus()[0]->actions().at(0)->text(), QString::number(c.menu));
    }
    CloseMenus();
    EXPECT_TRUE(OpenMenus().empty());
  }
  // A right click with the fill tool off the tracker fills with the background colour.
  EXPECT_EQ(document.GetPicture()->GetRow(35)[45 * 3], 255);

  UseComposition();
  asked.clear();
  SetCurrentTool(kToolNormal, 0);
  RightClick(50, 5);
  EXPECT_EQ(asked, std::vector<int>{kCompositionContextMenu});
}

TEST_F(PictureCanvasTest, SpritesAndShapeDragsGetTheirCursors) {
  UseComposition();
  SetCurrentTool(kToolNormal, 0);
  MoveTo(8, 8);
  EXPECT_EQ(Canvas()->ShownCursorId(), kSpriteCursor);
  MoveTo(30, 30);
  EXPECT_EQ(Canvas()->ShownCursorId(), 0);
  SetCurrentTool(kToolSelectRectangle, 0);
  MoveTo(8, 8);
  EXPECT_NE(Canvas()->ShownCursorId(), kSpriteCursor) << "the rectangle selection keeps its own cursor";

  // Both sprites selected: the tracker's handles show no resize cursor (a press on one still resizes).
  SetCurrentTool(kToolNormal, 0);
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(8, 8));
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::ShiftModifier, Canvas()->PictureToClient(45, 25));
  ASSERT_EQ(document.GetComposition()->GetSelectedCount(), 2);
  ASSERT_NE(Canvas()->Tracker(), nullptr);
  const CPictureTracker& tracker = *Canvas()->Tracker();
  const QPoint handle = ComputeHandleRect(2, tracker.Left(), tracker.Top(), tracker.Right(), tracker.Bottom()).center();
  Move(handle);
  EXPECT_NE(Canvas()->cursor().shape(), Qt::SizeFDiagCursor);
  EXPECT_NE(Canvas()->ShownCursorId(), -1);
  Move(QRect(QPoint(tracker.Left(), tracker.Top()), QPoint(tracker.Right(), tracker.Bottom())).center());
  EXPECT_EQ(Canvas()->ShownCursorId(), -1) << "moving the selected sprites";
  EXPECT_EQ(Canvas()->cursor().shape(), Qt::SizeAllCursor);
  // One sprite selected: its handles resize.
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(20, 38));
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(8, 8));
  ASSERT_EQ(document.GetComposition()->GetSelectedCount(), 1);
  ASSERT_NE(Canvas()->Tracker(), nullptr);
  const CPictureTracker& single = *Canvas()->Tracker();
  Move(ComputeHandleRect(2, single.Left(), single.Top(), single.Right(), single.Bottom()).center());
  EXPECT_EQ(Canvas()->cursor().shape(), Qt::SizeFDiagCursor);
}

// The canvas fixture over a document whose history keeps steps: the level is set before the document is
// made.
struct KeptUndoLevel {
  KeptUndoLevel() : before(std::exchange(AppliedOptions().UndoLevel, 8)) {}
  ~KeptUndoLevel() { AppliedOptions().UndoLevel = before; }
  int before;
};
class PictureCanvasUndoTest : private KeptUndoLevel, public PictureCanvasTest {
 protected:
  // Presses the handle of the canvas's tracker, drags it by the offset and lets it go; whether the pointer
  // showed a resize cursor over the handle first.
  bool DragHandle(int handle, QPoint offset) {
    const CPictureTracker& tracker = *Canvas()->Tracker();
    const QPoint at =
        ComputeHandleRect(handle, tracker.Left(), tracker.Top(), tracker.Right(), tracker.Bottom()).center();
    Move(at);
    const Qt::CursorShape shape = Canvas()->cursor().shape();
    const bool resizeCursor = shape == Qt::SizeFDiagCursor || shape == Qt::SizeBDiagCursor ||
                              shape == Qt::SizeHorCursor || shape == Qt::SizeVerCursor;
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, at);
    Move(at + offset, Qt::LeftButton);
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, at + offset);
    return resizeCursor;
  }
  std::vector<SpriteRect> Boxes() const {
    std::vector<SpriteRect> boxes;
    for (const CSprite* sprite : document.GetComposition()->GetSprites()) boxes.push_back(sprite->GetBounds());
    return boxes;
  }
  // Each leaf's picture size: what a resize resamples.
  std::vector<std::pair<int, int>> PictureSizes() const {
    std::vector<std::pair<int, int>> sizes;
    for (const CSprite* sprite : document.GetComposition()->GetSprites())
      sizes.emplace_back(sprite->CPicture::GetWidth(), sprite->CPicture::GetHeight());
    return sizes;
  }
};

// With two or three sprites selected, a drag of any of the tracker's handles resizes them: the tracker's
// edges that the handle holds follow the pointer, and every selected sprite takes the tracker's new width
// and height and moves as its top-left corner did. Undo takes the whole drag back as one step; Redo gives
// it again.
TEST_F(PictureCanvasUndoTest, SeveralSelectedSpritesResizeByEachHandleAsOneStep) {
  SetCurrentTool(kToolNormal, 0);
  const QPoint offset(5, 3);
  for (const int count : {2, 3}) {
    for (int handle = 0; handle < 8; ++handle) {
      const std::string what = std::to_string(count) + " sprites, handle " + std::to_string(handle);
      UseComposition(count == 3);
      CComposition& composition = *document.GetComposition();
      QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(8, 8));
      QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::ShiftModifier, Canvas()->PictureToClient(45, 25));
      if (count == 3) QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::ShiftModifier, Canvas()->PictureToClient(25, 12));
      ASSERT_EQ(composition.GetSelectedCount(), count) << what;
      ASSERT_NE(Canvas()->Tracker(), nullptr) << what;
      const PictureRect tracker = Canvas()->TrackerPictureRect();
      const std::vector<SpriteRect> before = Boxes();
      const std::vector<std::pair<int, int>> sizesBefore = PictureSizes();

      EXPECT_FALSE(DragHandle(handle, offset)) << what << ": several sprites show no resize cursor";

      // Handles 0-3 are the corners from the top-left clockwise, 4-7 the top, right, bottom and left edges.
      const bool left = handle == 0 || handle == 3 || handle == 7, right = handle == 1 || handle == 2 || handle == 5;
      const bool top = handle == 0 || handle == 1 || handle == 4, bottom = handle == 2 || handle == 3 || handle == 6;
      const PictureRect dragged{tracker.left + (left ? offset.x() : 0), tracker.top + (top ? offset.y() : 0),
                                tracker.right + (right ? offset.x() : 0), tracker.bottom + (bottom ? offset.y() : 0)};
      EXPECT_EQ(Canvas()->TrackerPictureRect(), dragged) << what;
      const int width = dragged.right - dragged.left, height = dragged.bottom - dragged.top;
      const int dx = dragged.left - tracker.left, dy = dragged.top - tracker.top;
      std::vector<SpriteRect> after = before;
      std::vector<std::pair<int, int>> sizesAfter = sizesBefore;
      for (int i = 0; i < composition.GetSpriteCount(false); ++i) {
        if (!composition.IsSelected(i)) continue;
        SpriteRect& box = after[static_cast<size_t>(i)];
        box = {box.left + dx, box.top + dy, box.left + dx + width, box.top + dy + height};
        sizesAfter[static_cast<size_t>(i)] = {width, height};
      }
      EXPECT_EQ(Boxes(), after) << what;
      EXPECT_EQ(PictureSizes(), sizesAfter) << what;

      ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo)) << what;
      EXPECT_EQ(Boxes(), before) << what;
      EXPECT_EQ(PictureSizes(), sizesBefore) << what;
      EXPECT_FALSE(document.CanUndo()) << what << ": the drag was one step";
      ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo)) << what;
      EXPECT_EQ(Boxes(), after) << what;
      EXPECT_EQ(PictureSizes(), sizesAfter) << what;
    }
  }
}

// A group's own size does not change: a drag of its tracker's corner moves it only as far as the corner's
// top-left moved (here not at all) and leaves no step. A lone leaf sprite's corner resizes it.
TEST_F(PictureCanvasUndoTest, AGroupKeepsItsSizeWhereALoneLeafTakesTheNewOne) {
  UseComposition();
  SetCurrentTool(kToolNormal, 0);
  CComposition& composition = *document.GetComposition();
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(8, 8));
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::ShiftModifier, Canvas()->PictureToClient(45, 25));
  ASSERT_EQ(composition.GetSelectedCount(), 2);
  document.GroupSprites();
  QApplication::processEvents();
  ASSERT_EQ(composition.GetSpriteCount(false), 1);
  ASSERT_EQ(composition.GetSelectedCount(), 1);
  ASSERT_NE(Canvas()->Tracker(), nullptr);
  const bool undoAfterGrouping = document.IsPictureCommandEnabled(kCmdEditUndo);
  std::vector<SpriteRect> before = Boxes();
  const CSprite* group = composition.GetSprites().front();
  const std::pair<int, int> size{group->GetChildren()[0]->GetWidth(), group->GetChildren()[1]->GetWidth()};
  DragHandle(2, QPoint(12, 9));
  EXPECT_EQ(Boxes(), before) << "a group";
  EXPECT_EQ(size, std::make_pair(group->GetChildren()[0]->GetWidth(), group->GetChildren()[1]->GetWidth()));
  EXPECT_EQ(document.IsPictureCommandEnabled(kCmdEditUndo), undoAfterGrouping) << "the drag left a step";

  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(8, 8));
  document.UngroupSprites();
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(20, 38));
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(8, 8));
  ASSERT_EQ(composition.GetSelectedCount(), 1);
  ASSERT_EQ(composition.GetCurrentSprite()->GetChildCount(), 0);
  const int width = composition.GetCurrentSprite()->GetWidth();
  EXPECT_TRUE(DragHandle(2, QPoint(12, 9))) << "a leaf";
  EXPECT_GT(composition.GetCurrentSprite()->GetWidth(), width);
  EXPECT_TRUE(document.IsPictureCommandEnabled(kCmdEditUndo));
}

TEST_F(PictureCanvasTest, DraggingAShapeShowsTheCrossCursor) {
  for (const int tool : {kToolFilledRectangle, kToolEllipse, kToolSelectRectangle}) {
    SetCurrentTool(tool, 0);
    Move(Canvas()->PictureToClient(40, 30));
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(5, 5));
    EXPECT_EQ(Canvas()->ShownCursorId(), kShapeDragCursor) << tool;
    Move(Canvas()->PictureToClient(20, 20), Qt::LeftButton);
    EXPECT_EQ(Canvas()->ShownCursorId(), kShapeDragCursor) << tool;
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(20, 20));
  }
  // Over the selection's rectangle the tracker's own cursors come back.
  ASSERT_NE(Canvas()->Tracker(), nullptr);
  Move(Canvas()->PictureToClient(12, 12));
  EXPECT_EQ(Canvas()->ShownCursorId(), -1);
  EXPECT_EQ(Canvas()->cursor().shape(), Qt::SizeAllCursor);
}

TEST(PictureDocumentLifetime, AClosedDocumentIsNoLongerTheOneTheBrushesPaintOn) {
  TestApplication();
  RecordingPorts ports;
  auto document = std::make_unique<COrvexKyPictureDoc>();
  auto source = FilledPicture(20, 10, 0, 0, 0);
  document->SetPicture(source.get());
  {
    CChildFrame frame(document.get());
    frame.resize(200, 150);
    frame.show();
    QApplication::processEvents();
    SetCurrentTool(kToolFreehand, 0);
    QTest::mouseClick(frame.Form()->Canvas(), Qt::LeftButton, {}, frame.Form()->Canvas()->PictureToClient(5, 5));
    EXPECT_EQ(ActivePictureDocument, document.get());
  }
  document.reset();
  EXPECT_EQ(ActivePictureDocument, nullptr);
  SetCurrentTool(kToolNormal, 0);  // derives the stamp rule from the active document
}

}  // namespace

namespace {

TEST(KeepAspectWhileResizing, TheOtherSideFollowsFromTheFixedCorner) {
  struct Case {
    int handle;
    PictureRect dragged;
    PictureRect kept;
  };
  // A 2560 x 1600 sprite.
  const Case cases[] = {
      {5, {0, 0, 2164, 1600}, {0, 0, 2164, 1352}},          // right edge: the height follows the width
      {7, {396, 0, 2560, 1600}, {396, 0, 2560, 1352}},      // left edge: the same, the top stays
      {6, {0, 0, 2560, 800}, {0, 0, 1280, 800}},            // bottom edge: the width follows the height
      {2, {0, 0, 3000, 800}, {0, 0, 1280, 800}},            // bottom-right corner: from the height too
      {0, {100, 800, 2560, 1600}, {1280, 800, 2560, 1600}}, // top-left corner: the right edge stays
      {3, {0, 0, 2560, 800}, {1280, 0, 2560, 800}},         // bottom-left corner: the right edge stays
      {5, {0, 0, -256, 1600}, {0, 0, -256, 160}},           // dragged past the left edge
  };
  for (const Case& test : cases)
    EXPECT_EQ(KeepAspectWhileResizing(test.handle, test.dragged, 2560, 1600), test.kept) << "handle " << test.handle;
}

// A drag of a floating sprite's right handle: with "Keep aspect ratio" checked the height follows.
TEST_F(PictureCanvasTest, ResizingASpriteKeepsItsAspectWhenAsked) {
  for (const bool keep : {false, true}) {
    DocPorts().keepSpriteAspect = [keep] { return keep; };
    document.PasteSprite(testsupport::MakeSprite(0, 0, 20, 10, {1, 2, 3}));
    QApplication::processEvents();
    const QRect handle = ComputeHandleRect(5, Canvas()->PictureToClient(0, 0).x(), Canvas()->PictureToClient(0, 0).y(),
                                           Canvas()->PictureToClient(20, 10).x(), Canvas()->PictureToClient(20, 10).y());
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, handle.center());
    Move(handle.center() + QPoint(10, 0), Qt::LeftButton);
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, handle.center() + QPoint(10, 0));
    ASSERT_NE(document.GetCurrentSprite(), nullptr);
    EXPECT_EQ(document.GetCurrentSprite()->GetWidth(), 30) << keep;
    EXPECT_EQ(document.GetCurrentSprite()->GetHeight(), keep ? 15 : 10);
  }
}

// A handle dragged to the window's edge scrolls the view that way; the edge that stays keeps its place on
// the picture, and the dragged one follows the pointer onto the picture that came into view.
TEST_F(PictureCanvasTest, DraggingAHandleToTheEdgeScrollsTheView) {
  DocPorts().keepSpriteAspect = [] { return false; };
  document.PasteSprite(testsupport::MakeSprite(0, 0, 10, 10, {1, 2, 3}));
  for (int i = 0; i < 3; ++i) Canvas()->ZoomInCenter();  // 8:1, wider than the window
  Canvas()->View().scrollX = 0;
  Canvas()->Redraw(1);
  QApplication::processEvents();
  const int zoom = Canvas()->View().zoom;
  ASSERT_EQ(zoom, 2048);
  const QPoint corner = Canvas()->PictureToClient(10, 10);
  const QRect handle = ComputeHandleRect(5, Canvas()->PictureToClient(0, 0).x(), Canvas()->PictureToClient(0, 0).y(),
                                         corner.x(), corner.y());
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, handle.center());
  const QPoint edge(Canvas()->width() - 2, handle.center().y());
  Move(edge, Qt::LeftButton);
  EXPECT_EQ(Canvas()->View().scrollX, 2 * (zoom / 256) * 256 / zoom) << "one step of the margin";
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, edge);
  ASSERT_NE(document.GetCurrentSprite(), nullptr);
  EXPECT_EQ(document.GetCurrentSprite()->GetX(), 0) << "the left edge stays on the picture";
  // The handle stays under the pointer: the edge keeps the distance to it that it had at the press.
  const int grab = handle.center().x() - corner.x();
  EXPECT_EQ(document.GetCurrentSprite()->GetWidth(), Canvas()->ClientToPicture(edge.x() - grab + zoom / 512, 0).x());
}

// Dragged on past the window's edge, the handle scrolls the view at every move and its edge still ends
// under the pointer, however far the view scrolled.
TEST_F(PictureCanvasTest, AHandleDraggedPastTheEdgeEndsUnderThePointer) {
  DocPorts().keepSpriteAspect = [] { return false; };
  document.PasteSprite(testsupport::MakeSprite(0, 0, 10, 10, {1, 2, 3}));
  for (int i = 0; i < 3; ++i) Canvas()->ZoomInCenter();
  Canvas()->View().scrollX = 0;
  Canvas()->Redraw(1);
  QApplication::processEvents();
  const int zoom = Canvas()->View().zoom;
  const QPoint corner = Canvas()->PictureToClient(10, 10);
  const QRect handle = ComputeHandleRect(5, Canvas()->PictureToClient(0, 0).x(), Canvas()->PictureToClient(0, 0).y(),
                                         corner.x(), corner.y());
  const int grab = handle.center().x() - corner.x();
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, handle.center());
  QPoint pointer = handle.center();
  for (int step = 1; step <= 6; ++step) {
    pointer.setX(Canvas()->width() + 6 * step);
    Move(pointer, Qt::LeftButton);
  }
  ASSERT_GE(Canvas()->View().scrollX, 6) << "the moves past the edge scrolled";
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, pointer);
  ASSERT_NE(document.GetCurrentSprite(), nullptr);
  EXPECT_EQ(document.GetCurrentSprite()->GetX(), 0);
  EXPECT_EQ(document.GetCurrentSprite()->GetWidth(), Canvas()->ClientToPicture(pointer.x() - grab + zoom / 512, 0).x());
}

// Composition mode: every sprite has a white frame where it reaches outside the picture.
TEST_F(PictureCanvasTest, SpritesReachingOutsideThePictureShowWhiteFrames) {
  auto composition = std::make_unique<CComposition>();
  composition->AdoptBackground(FilledPicture(60, 40, 0, 0, 0));
  composition->AddSprite(testsupport::MakeSprite(50, 30, 20, 20, {1, 2, 3}), false);
  composition->DeselectAll();
  const QPoint corner = Canvas()->PictureToClient(70, 50);
  const QRgb before = Canvas()->grab().toImage().pixel(corner);
  document.SetComposition(std::move(composition));
  QApplication::processEvents();
  const QImage shown = Canvas()->grab().toImage();
  EXPECT_EQ(shown.pixel(corner), qRgb(255, 255, 255));
  EXPECT_NE(before, qRgb(255, 255, 255));
}

}  // namespace
