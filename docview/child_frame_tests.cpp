// The picture window's splitter, driven by mouse events as the user drags its split boxes and bars: the
// panes it makes are views of the document that follow its edits, scroll by the bars of their row and
// column, take the input while active, and close when a bar is dragged away.
#include "docview/child_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <map>
#include <random>

#include "docview/docview_test_support.h"
#include "docview/picture_form.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "vyx/splitter_wnd.h"
#include "vyx/system_look.h"
#include "vyx/testdata/qt_application.h"

namespace child_frame_tests {

// Gathers the areas each watched widget paints.
class CPaintRecorder : public QObject {
 public:
  std::map<QObject*, QRegion> painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted[watched] += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

// A 160 x 120 grey picture at 1:1 in a 420 x 340 child frame; the foreground red, solid fills.
class ChildFrameSplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    TheFillState.fillType = kFillSolid;
    TheFillState.swap = 0;
    Tolerance = 0;
    ToolHost().foreground = [] { return ColorBgr{0, 0, 255}; };
    ToolHost().background = [] { return ColorBgr{255, 0, 0}; };
    auto source = FilledPicture(160, 120, 128, 128, 128);
    source->SetFilePath("/pictures/grey.png");
    document.SetPicture(source.get());
    frame = std::make_unique<CChildFrame>(&document);
    frame->resize(420, 340);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  }
  void TearDown() override {
    frame.reset();
    ToolHost() = ToolHostPorts{};
    SetCurrentTool(kToolNormal, 0);
  }

  CVyxSplitterWnd* Splitter() { return frame->Splitter(); }
  int InsideHeight() { return Splitter()->height() - ScrollArrowSize(); }
  int InsideWidth() { return Splitter()->width() - ScrollArrowSize(); }
  // Presses at `from`, moves half way and on to `to`, and lets go there.
  void DragOnSplitter(QPoint from, QPoint to) {
    QTest::mousePress(Splitter(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Splitter(), (from + to) / 2);
    QTest::mouseMove(Splitter(), to);
    QTest::mouseRelease(Splitter(), Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }
  // Drags the row split box down to y, or the column split box across to x.
  void SplitRowAt(int y) { DragOnSplitter(Splitter()->RowSplitBox().center(), {Splitter()->RowSplitBox().center().x(), y}); }
  void SplitColumnAt(int x) {
    DragOnSplitter(Splitter()->ColumnSplitBox().center(), {x, Splitter()->ColumnSplitBox().center().y()});
  }
  // Two rows and two columns, each bar dropped at half the splitter's size.
  void SplitInFour() {
    SplitRowAt(InsideHeight() / 2);
    SplitColumnAt(InsideWidth() / 2);
    ASSERT_EQ(Splitter()->RowCount(), 2);
    ASSERT_EQ(Splitter()->ColumnCount(), 2);
  }
  CPictureForm* FormAt(int row, int column) { return dynamic_cast<CPictureForm*>(Splitter()->GetPane(row, column)); }

  RecordingPorts ports;
  COrvexKyPictureDoc document;
  std::unique_ptr<CChildFrame> frame;
};

TEST_F(ChildFrameSplitterTest, SplitBoxesMakeFourPanesThatAllFollowAnEditInOne) {
  ASSERT_FALSE(Splitter()->RowSplitBox().isEmpty());
  ASSERT_FALSE(Splitter()->ColumnSplitBox().isEmpty());
  EXPECT_EQ(frame->Forms().size(), 1u);
  // At 4:1, scrolled one page across.
  frame->RouteCommand(kCmdZoomInCenter);
  frame->RouteCommand(kCmdZoomInCenter);
  Splitter()->HorizontalBar(0)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const ZoomView before = frame->Form()->Canvas()->View();
  ASSERT_EQ(before.zoom, 1024);
  SplitInFour();
  // The bars lie where the boxes were dropped.
  EXPECT_TRUE(Splitter()->RowBar(0).contains(10, InsideHeight() / 2));
  EXPECT_TRUE(Splitter()->ColumnBar(0).contains(InsideWidth() / 2, 10));
  const std::vector<CPictureForm*> forms = frame->Forms();
  ASSERT_EQ(forms.size(), 4u);
  EXPECT_EQ(document.GetViews().size(), 4u);
  CPaintRecorder recorder;
  // Each new pane starts as the one it was split off.
  for (CPictureForm* form : forms) {
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Canvas()->Picture(), document.ShownPicture());
    EXPECT_EQ(form->Canvas()->size(), form->size());
    EXPECT_EQ(form->Canvas()->View().zoom, before.zoom);
    EXPECT_EQ(form->Canvas()->View().scrollX, before.scrollX);
    EXPECT_EQ(form->Canvas()->View().scrollY, before.scrollY);
    form->Canvas()->installEventFilter(&recorder);
  }

  // A fill in the bottom-right pane: every pane repaints the picture with the fill's colour.
  SetCurrentTool(kToolFill, 0);
  CPictureCanvas* painted = FormAt(1, 1)->Canvas();
  QTest::mouseClick(painted, Qt::LeftButton, {}, painted->PictureToClient(20, 20));
  QApplication::processEvents();
  ASSERT_EQ(document.GetPicture()->GetRow(5)[2], 255);
  for (CPictureForm* form : forms) {
    const QPoint at = form->Canvas()->PictureToClient(before.scrollX + 5, before.scrollY + 5);
    EXPECT_TRUE(recorder.painted[form->Canvas()].contains(at));
    EXPECT_EQ(form->Canvas()->grab().toImage().pixel(at), qRgb(255, 0, 0));
  }
}

TEST_F(ChildFrameSplitterTest, EachScrollBarScrollsThePanesOfItsColumnOrRow) {
  SplitInFour();
  for (CPictureForm* form : frame->Forms()) {
    ZoomView& view = form->Canvas()->View();
    view.zoom = 1024;
    view.scrollX = view.scrollY = 0;
    form->Canvas()->Redraw(1);
  }
  Splitter()->HorizontalBar(0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(FormAt(0, 0)->Canvas()->View().scrollX, 1);
  EXPECT_EQ(FormAt(1, 0)->Canvas()->View().scrollX, 1) << "each pane of the column scrolls one step";
  EXPECT_EQ(FormAt(0, 1)->Canvas()->View().scrollX, 0);
  EXPECT_EQ(FormAt(1, 1)->Canvas()->View().scrollX, 0);
  Splitter()->VerticalBar(1)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(FormAt(1, 0)->Canvas()->View().scrollY, 10);
  EXPECT_EQ(FormAt(1, 1)->Canvas()->View().scrollY, 10);
  EXPECT_EQ(FormAt(0, 0)->Canvas()->View().scrollY, 0);
  EXPECT_EQ(Splitter()->VerticalBar(1)->value(), 10);
}

TEST_F(ChildFrameSplitterTest, TheActivePaneTakesTheKeysAndTheZoomCommands) {
  SplitInFour();
  CPictureForm* bottomRight = FormAt(1, 1);
  QTest::mouseClick(bottomRight->Canvas(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(frame->Form(), bottomRight);
  EXPECT_EQ(document.ActiveView(), bottomRight);
  const int zoom = FormAt(0, 0)->Canvas()->View().zoom;
  EXPECT_TRUE(frame->RouteCommand(kCmdZoomInCenter));
  EXPECT_EQ(bottomRight->Canvas()->View().zoom, zoom * 2);
  EXPECT_EQ(FormAt(0, 0)->Canvas()->View().zoom, zoom);
  EXPECT_EQ(document.GetTitle(), "grey.png @ 200%");
  // Next pane wraps to the first, whose zoom the title shows again; previous pane comes back.
  EXPECT_TRUE(frame->RouteCommand(kCmdActivateNextPane));
  EXPECT_EQ(frame->Form(), FormAt(0, 0));
  EXPECT_EQ(document.GetTitle(), "grey.png @ 100%");
  EXPECT_TRUE(frame->RouteCommand(kCmdActivatePrevPane));
  EXPECT_EQ(frame->Form(), bottomRight);
}

TEST_F(ChildFrameSplitterTest, ABarDraggedAwayClosesThePanesItLeavesTooSmall) {
  SplitInFour();
  QTest::mouseClick(FormAt(0, 1)->Canvas(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(frame->Form(), FormAt(0, 1));
  CPictureForm* below = FormAt(1, 1);
  // The row bar to the top edge: the top row closes and its active pane hands over to the one below.
  const QPoint rowBar = Splitter()->RowBar(0).center();
  DragOnSplitter({40, rowBar.y()}, {40, 0});
  EXPECT_EQ(Splitter()->RowCount(), 1);
  EXPECT_EQ(document.GetViews().size(), 2u);
  EXPECT_EQ(frame->Form(), below);
  EXPECT_EQ(below->height(), InsideHeight());
  // The column bar dropped where the right pane would keep 9 pixels: the right column closes.
  const QRect columnBar = Splitter()->ColumnBar(0);
  const int grab = 2;
  DragOnSplitter({columnBar.left() + grab, 40}, {InsideWidth() - 9 - kSplitterBarSize + grab, 40});
  EXPECT_EQ(Splitter()->ColumnCount(), 1);
  ASSERT_EQ(frame->Forms().size(), 1u);
  EXPECT_EQ(document.GetViews().size(), 1u);
  EXPECT_EQ(frame->Form(), frame->Forms()[0]);
  EXPECT_EQ(document.ActiveView(), frame->Form());
  EXPECT_EQ(frame->Form()->width(), InsideWidth());
}

TEST_F(ChildFrameSplitterTest, PanesKeepTenPixelsAndTheSplitterTenRowsAndColumns) {
  frame->resize(420, 640);
  QApplication::processEvents();
  // A split box dropped less than ten pixels from the edge makes no pane.
  SplitRowAt(5);
  EXPECT_EQ(Splitter()->RowCount(), 1);
  // A bar keeps a ten-pixel pane; one pixel less closes it.
  SplitRowAt(InsideHeight() / 2);
  ASSERT_EQ(Splitter()->RowCount(), 2);
  DragOnSplitter({40, Splitter()->RowBar(0).top()}, {40, 10});
  ASSERT_EQ(Splitter()->RowCount(), 2);
  EXPECT_EQ(FormAt(0, 0)->height(), 10);
  DragOnSplitter({40, Splitter()->RowBar(0).top()}, {40, 9});
  ASSERT_EQ(Splitter()->RowCount(), 1);
  // Ten rows at most, each split off the bottom of the first one; then the box is gone.
  for (int split = 1; split < 10; ++split) {
    SplitRowAt(FormAt(0, 0)->geometry().bottom() - 20);
    ASSERT_EQ(Splitter()->RowCount(), split + 1);
  }
  EXPECT_TRUE(Splitter()->RowSplitBox().isEmpty());
  for (int column = 1; column < 10; ++column) SplitColumnAt(FormAt(0, 0)->geometry().right() - 20);
  EXPECT_EQ(Splitter()->ColumnCount(), 10);
  EXPECT_TRUE(Splitter()->ColumnSplitBox().isEmpty());
  EXPECT_EQ(document.GetViews().size(), 100u);
  for (CPictureForm* form : frame->Forms()) {
    EXPECT_GE(form->width(), 10);
    EXPECT_GE(form->height(), 10);
  }
}

TEST_F(ChildFrameSplitterTest, PanesSplitOffShowTheDocumentsBandAndSelection) {
  document.SetBandRect({10, 10, 40, 30});
  document.EnsureSelection()->AddRectangle(50, 50, 90, 90);
  document.OnChangedViewList();
  SplitInFour();
  for (CPictureForm* form : frame->Forms()) {
    ASSERT_NE(form->Canvas()->Tracker(), nullptr);
    EXPECT_EQ(form->Canvas()->TrackerPictureRect(), (PictureRect{10, 10, 40, 30}));
    EXPECT_TRUE(form->OutlineTimerActive());
  }
}

// The program closes the document as its frame goes, before the panes do: the panes leave it alone.
TEST_F(ChildFrameSplitterTest, TheDocumentMayCloseBeforeThePanesOfItsFrame) {
  auto closing = std::make_unique<COrvexKyPictureDoc>();
  closing->SetPicture(document.GetPicture());
  auto other = std::make_unique<CChildFrame>(closing.get());
  other->resize(300, 200);
  other->show();
  std::swap(frame, other);
  SplitInFour();
  frame->onClosed = [&closing] { closing.reset(); };
  frame.reset();
  EXPECT_EQ(closing, nullptr);
}

// A seeded walk of splits, bar moves (to the edges too), clicks and edits: after every step the panes and
// the document's views are the same forms, the active one among them, and no shown pane is under the
// minimum.
TEST_F(ChildFrameSplitterTest, ARandomWalkOfSplitsMovesAndClicksKeepsPanesAndViewsInStep) {
  std::mt19937 random(59);
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int step = 0; step < 120; ++step) {
    const int what = pick(0, 5);
    if (what == 0 && !Splitter()->RowSplitBox().isEmpty()) {
      SplitRowAt(pick(0, InsideHeight()));
    } else if (what == 1 && !Splitter()->ColumnSplitBox().isEmpty()) {
      SplitColumnAt(pick(0, InsideWidth()));
    } else if (what == 2 && Splitter()->RowCount() > 1) {
      const QRect bar = Splitter()->RowBar(pick(0, Splitter()->RowCount() - 2));
      if (!bar.isEmpty()) DragOnSplitter(bar.center(), {bar.center().x(), pick(-20, InsideHeight() + 20)});
    } else if (what == 3 && Splitter()->ColumnCount() > 1) {
      const QRect bar = Splitter()->ColumnBar(pick(0, Splitter()->ColumnCount() - 2));
      if (!bar.isEmpty()) DragOnSplitter(bar.center(), {pick(-20, InsideWidth() + 20), bar.center().y()});
    } else if (what == 4) {
      const std::vector<CPictureForm*> forms = frame->Forms();
      CPictureForm* form = forms[static_cast<size_t>(pick(0, static_cast<int>(forms.size()) - 1))];
      if (form->isVisible()) QTest::mouseClick(form->Canvas(), Qt::LeftButton, {}, QPoint(2, 2));
    } else {
      document.OnNegative();
    }
    const std::vector<CPictureForm*> forms = frame->Forms();
    ASSERT_EQ(forms.size(), static_cast<size_t>(Splitter()->RowCount() * Splitter()->ColumnCount())) << step;
    ASSERT_LE(Splitter()->RowCount(), kMaxPaneRows);
    ASSERT_LE(Splitter()->ColumnCount(), kMaxPaneColumns);
    ASSERT_EQ(document.GetViews().size(), forms.size()) << step;
    ASSERT_NE(std::find(forms.begin(), forms.end(), frame->Form()), forms.end()) << step;
    ASSERT_EQ(document.ActiveView(), frame->Form()) << step;
    for (CPictureForm* form : forms) {
      ASSERT_EQ(form->Canvas()->Picture(), document.ShownPicture()) << step;
      if (form->isVisible()) {
        ASSERT_GE(form->width(), kMinPaneSize) << step;
        ASSERT_GE(form->height(), kMinPaneSize) << step;
      }
    }
  }
}

}  // namespace child_frame_tests
