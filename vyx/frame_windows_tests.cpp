/*
 * Exercises the frame windows from both ends: the plain tests call the geometry and text functions
 * directly with fixed numbers, while the fixture tests drive a shown main frame holding one active
 * child frame. Both test frames record the commands they accept, which makes routing visible. Tabs
 * get their hit rectangles while the child paints, so tests that click or probe a tab call grab()
 * first. Titles are followed from a document through the child to the main frame.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QMdiArea>
#include <QTest>

#include "testsupport/temp_folder.h"
#include "vyx/frame_caption.h"
#include "vyx/frame_wnd.h"
#include "vyx/mdi_cascade.h"
#include "vyx/mdi_child_frm.h"
#include "vyx/mdi_frame_wnd.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/qt_application.h"

namespace {

// kMainCommand is the one id the child frame refuses and the main frame accepts; the child takes
// the other three. That split lets the routing test tell who handled what.
enum { kRedTab = 32801, kGreenTab = 32802, kChildCommand = 500, kMainCommand = 600 };

// Accepts and records every id except kMainCommand. Returning false for that one reports it as
// unhandled, which is what gives the main frame its turn.
class CTestChildFrame : public CVyxMDIChildFrm {
 public:
  std::vector<int> commands;

 protected:
  bool OnCommand(int id) override {
    if (id == kMainCommand) return false;
    commands.push_back(id);
    return true;
  }
};

// The mirror image of the child: only kMainCommand is recorded, so a child command that landed
// here by mistake would come back false.
class CTestMainFrame : public CVyxMDIFrameWnd {
 public:
  std::vector<int> commands;

 protected:
  bool OnCommand(int id) override {
    if (id != kMainCommand) return false;
    commands.push_back(id);
    return true;
  }
};

// The smallest view a document can be given: it only reports the frame passed in, which it does
// not own and which must outlive it.
class CTestView : public CVyxView {
 public:
  explicit CTestView(CVyxDocumentFrame* frame) : frame_(frame) {}
  CVyxDocumentFrame* GetParentFrame() const override { return frame_; }

 private:
  CVyxDocumentFrame* frame_;
};

// Builds the windows afresh for each test. The order in SetUp matters: application, main frame,
// child in the workspace, show, wait for exposure, then activation.
class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed.
    TestApplication();
    frame_ = std::make_unique<CTestMainFrame>();
    main_ = frame_.get();
    main_->resize(640, 420);
    main_->SetAppTitle("Orvex Ky");
    // Handed to the MDI area below, which becomes its parent and deletes it, so child_ stays a
    // plain observing pointer.
    child_ = new CTestChildFrame;
    child_->setWidget(new QLabel("picture"));
    main_->MdiArea()->addSubWindow(child_);
    child_->resize(320, 200);
    main_->show();
    child_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    // The title and routing tests depend on this child being the active one, so it is activated
    // explicitly and not left to the window system.
    main_->MdiArea()->setActiveSubWindow(child_);
  }

  // Declared before frame_, so it is constructed first and destroyed only after the windows are
  // gone.
  testsupport::TempSettingsStore store_;
  std::unique_ptr<CTestMainFrame> frame_;
  CTestMainFrame* main_ = nullptr;
  CTestChildFrame* child_ = nullptr;
};

TEST(MdiCascade, NewFramesStepDownAndStayInsideTheWorkspace) {
  const QSize workspace(800, 600);
  const QSize size(600, 450);  // three quarters of the workspace
  EXPECT_EQ(CascadeFrameRect(workspace, size, 0, 23), QRect(0, 0, 600, 450));
  EXPECT_EQ(CascadeFrameRect(workspace, size, 1, 23), QRect(23, 23, 600, 450));
  // 150 pixels of room below: the seventh frame (6 x 23 = 138) still fits, the eighth starts again.
  EXPECT_EQ(CascadeFrameRect(workspace, size, 6, 23).topLeft(), QPoint(138, 138));
  EXPECT_EQ(CascadeFrameRect(workspace, size, 7, 23).topLeft(), QPoint(0, 0));
  // Only seven frames fit on one diagonal, so forty counts also check the rounds after the
  // restart.
  for (int count = 0; count < 40; ++count)
    EXPECT_TRUE(QRect(QPoint(0, 0), workspace).contains(CascadeFrameRect(workspace, size, count, 23))) << count;
  // A frame larger than the workspace is brought inside it; one as large stays at the corner.
  EXPECT_EQ(CascadeFrameRect(QSize(300, 200), QSize(320, 240), 3, 23), QRect(0, 0, 300, 200));
  // Only the height is too large: 240 is cut to 200 and the width stays 100. No room is left
  // below, so count 1 goes back to the corner on both axes, although 200 pixels are free to the
  // right.
  EXPECT_EQ(CascadeFrameRect(QSize(300, 200), QSize(100, 240), 1, 23), QRect(0, 0, 100, 200));
  // A workspace not laid out yet leaves the frame as it is.
  EXPECT_EQ(CascadeFrameRect(QSize(0, 0), size, 2, 23), QRect(QPoint(0, 0), size));
}

TEST_F(FrameFixture, AddedChildFramesCascadeInsideTheWorkspace) {
  const QRect workspace = main_->MdiArea()->viewport()->rect();
  // The same three-quarter proportion as in the plain cascade test, here taken from the real
  // viewport.
  const QSize size(workspace.width() * 3 / 4, workspace.height() * 3 / 4);
  std::vector<QRect> placed;
  for (int k = 0; k < 12; ++k) {
    auto* child = new CTestChildFrame;
    child->setWidget(new QLabel("picture"));
    main_->AddChildFrame(child, size);
    // Adding a frame must also activate it, without a separate call.
    EXPECT_EQ(main_->MdiArea()->activeSubWindow(), child);
    placed.push_back(child->geometry());
    EXPECT_TRUE(workspace.contains(child->geometry())) << k;
  }
  // Containment alone would also hold if all the frames were stacked at the corner; this shows
  // that the second one really moved.
  EXPECT_NE(placed[1].topLeft(), placed[0].topLeft());
}

// Tabs are laid out from the right end leftwards. The last body ends two tab heights and 2 pixels
// before the area's right edge: 300 - 26 - 2 = 272. With width 34 and height 13 on the bottom 22
// it becomes {238, 9, 272, 22}.
TEST(FrameCaption, TabsStandRightAlignedEachSlantOverlappingTheNextByHalfATab) {
  std::vector<CaptionItem> items(2);
  items[0].measured = {0, 0, 20 + 4, 13};
  items[1].measured = {0, 0, 30 + 4, 13};
  const WinRect area{10, 4, 300, 22};
  const std::vector<WinRect> bodies = LayoutCaptionItems(items, area);
  EXPECT_EQ(bodies[1], (WinRect{300 - 2 * 13 - 2 - 34, 22 - 13, 300 - 28, 22}));
  // Integer division gives 13 / 2 = 6, so the first body ends at 232. Its slant is as wide as the
  // tab is high and reaches 245, 7 pixels into the next tab.
  EXPECT_EQ(bodies[0].right, bodies[1].left - 13 / 2);
  EXPECT_EQ(bodies[0].Width(), 24);
}

TEST(FrameCaption, CaptionAreaLiesBetweenTheIconCornerAndTheThreeButtons) {
  // The right edge works out as 300 - 54 - 8 - 2 + 1 = 237.
  EXPECT_EQ(FrameCaptionArea(300), (WinRect{4, 4, 300 - 3 * 18 - 8 - 2 + 1, 22}));
}

TEST(FrameCaption, CutsTitlesAndKeepsQtTitleMarksLiteral) {
  CVyxFrameCaption caption;
  caption.SetTitle(QString(2000, 'x'), false);
  EXPECT_EQ(caption.Title().size(), kMaxCaptionTitle);
  // A character outside the basic plane that would straddle the cut is left out whole.
  const QString straddling = QString(kMaxCaptionTitle - 1, 'x') + QString::fromUcs4(U"\U0001F600");
  // The last character takes two UTF-16 units, so the text is one unit over the limit. Cutting
  // exactly at the limit would keep half a surrogate pair; dropping both halves leaves one unit
  // less than allowed.
  EXPECT_EQ(CutText(straddling, kMaxCaptionTitle).size(), kMaxCaptionTitle - 1);
  // Qt treats [*] in a window title as the place of its modified marker, and a doubled [*][*] as
  // the literal text.
  EXPECT_EQ(PlainWindowTitle("a [*] b"), "a [*][*] b");
}

TEST_F(FrameFixture, MainTitleIsTheAppTitleFollowedByTheActiveDocumentInBrackets) {
  EXPECT_EQ(main_->windowTitle(), "Orvex Ky");
  CVyxDocument document;
  CTestView view(child_);
  // The view links the document to child_ through GetParentFrame(). A single UpdateTitle must then
  // reach the child's caption, its window title and the main frame's title.
  document.AddView(&view);
  child_->SetActiveDocument(&document);
  document.UpdateTitle("Sunset.bmp");
  EXPECT_EQ(child_->Caption().Title(), "Sunset.bmp");
  EXPECT_EQ(child_->windowTitle(), "Sunset.bmp");
  EXPECT_EQ(main_->Caption().Title(), "Orvex Ky - [Sunset.bmp]");
  EXPECT_EQ(main_->windowTitle(), "Orvex Ky - [Sunset.bmp]");

  // A long document title: the child shows 515 characters, the main frame cuts its whole title at 1023.
  document.UpdateTitle(std::string(2000, 'p'));
  EXPECT_EQ(child_->Caption().Title(), QString(kMaxChildFrameTitle, 'p'));
  main_->SetAppTitle(QString(700, 'a'));
  // The application title and " - [" take 700 + 4 = 704 units, leaving 1023 - 704 = 319 for the
  // document. The closing bracket falls beyond the cut.
  EXPECT_EQ(main_->Caption().Title(), QString(700, 'a') + " - [" + QString(kMaxCaptionTitle - 704, 'p'));

  // Without a document the child shows the given text and the main frame its own title.
  child_->SetActiveDocument(nullptr);
  child_->SetWindowText("Catalog");
  EXPECT_EQ(child_->Caption().Title(), "Catalog");
  main_->SetAppTitle("Orvex Ky");
  EXPECT_EQ(main_->windowTitle(), "Orvex Ky");
  // The view was declared last and is destroyed first, so it is detached while both objects still
  // exist.
  document.RemoveView(&view);
}

TEST_F(FrameFixture, TabHitRectanglesFollowTheSmallCaptionFontAndIncludeTheSlant) {
  child_->Caption().AddItem("Red", kRedTab);
  child_->Caption().AddItem("Green", kGreenTab);
  const QFontMetrics metrics(SmallCaptionFont());
  const CaptionItem& green = child_->Caption().Items()[1];
  // The measured width is the text's width in the small caption font plus 4; the 1 by 1 rectangle
  // only anchors the measurement and does not limit it.
  EXPECT_EQ(green.measured.Width(), metrics.boundingRect(QRect(0, 0, 1, 1), Qt::TextSingleLine, "Green").width() + 4);
  EXPECT_EQ(green.measured.Height(), metrics.height());
  child_->grab();  // paints, which places the tabs

  const WinRect area = FrameCaptionArea(child_->width());
  const std::vector<WinRect> bodies =
      LayoutCaptionItems(child_->Caption().Items(), {area.left + kCaptionButton, area.top, area.right + kCaptionButton, area.bottom});
  for (size_t k = 0; k < 2; ++k) {
    const WinRect& hit = child_->Caption().Items()[k].hit;
    // The hit area is the body widened on the right by its own height, which is the width of the
    // slant.
    EXPECT_EQ(hit, (WinRect{bodies[k].left, bodies[k].top, bodies[k].right + bodies[k].Height(), bodies[k].bottom}));
  }
  const WinRect& greenHit = child_->Caption().Items()[1].hit;
  // On the slant, right of the body: still the tab.
  const QPoint slant = child_->mapToGlobal(QPoint(greenHit.right - 2, greenHit.top + 1));
  // Hit testing takes screen coordinates. With false it only reports the tab's id; with true,
  // further down, it also selects the tab.
  EXPECT_EQ(child_->Caption().HitTestItem(slant, false), kGreenTab);
  EXPECT_EQ(child_->Caption().HitTestItem(child_->mapToGlobal(QPoint(area.left + 2, area.top + 2)), false), -1);
  EXPECT_EQ(child_->Caption().GetItemState(1), 0);
  EXPECT_EQ(child_->Caption().HitTestItem(slant, true), kGreenTab);
  EXPECT_EQ(child_->Caption().GetItemState(1), 1);
  // An index without an item reads as state 0.
  EXPECT_EQ(child_->Caption().GetItemState(7), 0);

  // Hidden tabs no longer answer hits, and showing them makes the same point work again without
  // another grab().
  child_->Caption().HideItems();
  EXPECT_EQ(child_->Caption().HitTestItem(slant, false), -1);
  child_->Caption().ShowItems();
  EXPECT_EQ(child_->Caption().HitTestItem(slant, false), kGreenTab);
}

TEST_F(FrameFixture, ATabClickSwitchesTheTabAndRoutesItsIdToTheChildFrame) {
  child_->Caption().AddItem("Red", kRedTab);
  child_->grab();
  const WinRect hit = child_->Caption().Items()[0].hit;
  // A pointing hand over the tab.
  const QPoint at(hit.left + 3, hit.top + 3);
  QMouseEvent move(QEvent::MouseMove, at, child_->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(child_, &move);
  // Pixmaps compare by cache key, which matches here only if both cursors share the same picture
  // data.
  EXPECT_EQ(child_->cursor().pixmap().cacheKey(), VyxCursor(kPointingHandCursor).pixmap().cacheKey());
  QTest::mouseClick(child_, Qt::LeftButton, Qt::NoModifier, at);
  // Comparing the whole list also proves that one click sends the id just once.
  EXPECT_EQ(child_->commands, std::vector<int>{kRedTab});
  EXPECT_EQ(child_->Caption().GetItemState(0), 1);
}

TEST_F(FrameFixture, CommandsGoToTheActiveChildFrameFirstThenToTheMainFrame) {
  ASSERT_EQ(main_->ActiveChildFrame(), child_);
  EXPECT_TRUE(main_->RouteCommand(kChildCommand));
  // The child is asked first and refuses, so the main frame handles it; the two lists below
  // confirm that neither frame saw the other's command.
  EXPECT_TRUE(main_->RouteCommand(kMainCommand));
  EXPECT_EQ(child_->commands, std::vector<int>{kChildCommand});
  EXPECT_EQ(main_->commands, std::vector<int>{kMainCommand});
  // From a widget inside the child frame the nearest target is the child frame.
  EXPECT_TRUE(SendCommand(child_->widget(), kChildCommand));
  // SendCommand stops at the nearest target: the child's refusal is the final answer and the main
  // frame is not tried.
  EXPECT_FALSE(SendCommand(child_->widget(), kMainCommand));
  CVyxFrameWnd module;
  EXPECT_FALSE(module.RouteCommand(kMainCommand));
}

TEST_F(FrameFixture, CaptionButtonsSitInTheClassicPlacesAndTheClientBelowTheCaption) {
  EXPECT_EQ(child_->widget()->geometry().top(), kSizeFrame + kCaptionButton + 1);
  EXPECT_EQ(child_->widget()->geometry().left(), kSizeFrame);
  // Active child frames paint their band from black at the left end of the title.
  const QImage look = child_->grab().toImage();
  const WinRect area = FrameCaptionArea(child_->width());
  // Sampled one button width in, past the icon. The limit of 24 out of 255 allows for the band
  // already growing lighter there.
  EXPECT_LT(QColor(look.pixel(area.left + kCaptionButton, area.top + 2)).value(), 24);
}

TEST_F(FrameFixture, IconsAreTheProgramsBitmapsAtCaptionButtonSizeOneOfASeriesShownAtATime) {
  CVyxFrameCaption& caption = child_->Caption();
  EXPECT_EQ(caption.IconPicture(), nullptr);
  ASSERT_EQ(caption.SetIconPicture(9001), 1);
  ASSERT_NE(caption.IconPicture(), nullptr);
  EXPECT_EQ(caption.IconPicture()->GetWidth(), kCaptionButton);
  EXPECT_EQ(caption.IconPicture()->GetHeight(), kCaptionButton);
  const CPicture* single = caption.IconPicture();
  EXPECT_EQ(caption.SetIconPicture(4242), 0);  // no such bitmap: the icon stays
  EXPECT_EQ(caption.IconPicture(), single);

  // The child frame paints the icon 1:1 at the caption's top-left corner.
  const QImage look = child_->grab().toImage();
  const WinRect area = FrameCaptionArea(child_->width());
  // Rows hold three bytes per pixel in blue, green, red order, so pixel 9 starts at byte 27 and is
  // read back in reverse for QColor.
  const uint8_t* p = single->GetRow(9) + 3 * 9;
  EXPECT_EQ(QColor(look.pixel(area.left + 9, area.top + 9)), QColor(p[2], p[1], p[0]));

  ASSERT_EQ(caption.AddIconPicture(9001), 1);
  ASSERT_EQ(caption.AddIconPicture(9002), 1);
  EXPECT_EQ(caption.IconCount(), 2);
  caption.SelectIcon(1);
  caption.SelectIcon(2);  // out of range: ignored
  EXPECT_EQ(caption.CurrentIcon(), 1);
  EXPECT_NE(caption.IconPicture(), single);
  // The series takes precedence over the single icon without replacing it, so freeing the series
  // brings the same picture object back.
  caption.FreeIconPictures();
  EXPECT_EQ(caption.IconCount(), 0);
  EXPECT_EQ(caption.IconPicture(), single);

  // Frames with the desktop's title bar hand it the icon.
  CVyxFrameWnd module;
  EXPECT_TRUE(module.windowIcon().isNull());
  ASSERT_EQ(module.Caption().SetIconPicture(9002), 1);
  EXPECT_FALSE(module.windowIcon().isNull());
}

}  // namespace
