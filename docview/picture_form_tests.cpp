/*
 * Runs a document inside a real child frame and checks what reaches the canvas: zoom, scrolling,
 * the tracker, the ants, channel toggles and sprite picking. The tests change the document, pass
 * the change on with calls such as UpdateViews or OnChangedViewList, and process events where they
 * need the paints to have arrived. Canvas positions come from PictureToClient, since the zoom
 * depends on how the picture fits the frame. The tracker and outline pixel tests need no window
 * and work on plain numbers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <random>

#include "docview/child_frame.h"
#include "docview/docview_test_support.h"
#include "docview/outline_pixels.h"
#include "docview/picture_form.h"
#include "picture/sprite_test_support.h"
#include "picture/selection.h"
#include "vyx/testdata/qt_application.h"

namespace {

class PictureFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    auto source = FilledPicture(400, 300, 40, 80, 120);
    source->SetFilePath("/pictures/photo.png");
    document.SetPicture(source.get());
    frame = std::make_unique<CChildFrame>(&document);
    frame->resize(240, 200);
    frame->show();
    QApplication::processEvents();
  }
  void TearDown() override { frame.reset(); }

  CPictureCanvas* Canvas() { return frame->Form()->Canvas(); }

  RecordingPorts ports;
  COrvexKyPictureDoc document;
  std::unique_ptr<CChildFrame> frame;
};

TEST_F(PictureFormTest, ShowsThePictureFittedByHalvingAndZoomsWithTheKeys) {
  EXPECT_EQ(Canvas()->Picture(), document.GetDisplay());
  // 400 x 300 in a smaller form: fitted at 1:2.
  EXPECT_EQ(Canvas()->View().zoom, 128);
  EXPECT_EQ(document.GetTitle(), "photo.png @ 50%");
  EXPECT_EQ(frame->windowTitle(), "photo.png @ 50%");
  // Each step doubles or halves the zoom: 128 becomes 256, then 128 and 64, and 64 * 100 / 256 =
  // 25 percent.
  EXPECT_TRUE(frame->RouteCommand(kCmdZoomInCenter));
  EXPECT_EQ(Canvas()->View().zoom, 256);
  EXPECT_EQ(document.GetTitle(), "photo.png @ 100%");
  EXPECT_TRUE(frame->RouteCommand(kCmdZoomOutCenter));
  EXPECT_TRUE(frame->RouteCommand(kCmdZoomOutCenter));
  EXPECT_EQ(document.GetTitle(), "photo.png @ 25%");
}

TEST_F(PictureFormTest, ScrollIsKeptForTheSamePictureAndResetForANewSize) {
  // At 1:2 the picture is 200 pixels wide; at 1:1 it is 400, wider than the frame, which leaves
  // something to scroll.
  frame->RouteCommand(kCmdZoomInCenter);
  Canvas()->OnHScroll(3, 0);  // page right
  const int scrolled = Canvas()->View().scrollX;
  EXPECT_GT(scrolled, 0);
  // The form sees the same picture at the same size and leaves the view alone. The 500 wide
  // picture below changes the size, so scrolling starts again from 0.
  document.UpdateDisplay();
  EXPECT_EQ(Canvas()->View().scrollX, scrolled);
  auto bigger = FilledPicture(500, 300, 0, 0, 0);
  bigger->SetFilePath("/pictures/photo.png");
  document.SetPicture(bigger.get());
  EXPECT_EQ(Canvas()->View().scrollX, 0);
}

TEST_F(PictureFormTest, InfoReadoutInsideAndOutsideThePicture) {
  const ZoomView& view = Canvas()->View();
  // At 1:2 a client offset of 4, 6 is the picture pixel 8, 12. The fill 40, 80, 120 is blue,
  // green, red: hue 60 * (80 - 40) / (120 - 40) = 30, saturation (120 - 40) / 120 = 66 percent and
  // value 120 / 255 = 47 percent, both cut to whole numbers.
  const InfoReadout inside = ReadInfoAt(view, view.visible.left + 4, view.visible.top + 6);
  EXPECT_EQ(inside.x, "8");
  EXPECT_EQ(inside.y, "12");
  EXPECT_EQ(inside.red, "120");
  EXPECT_EQ(inside.blue, "40");
  EXPECT_EQ(inside.hue, "30");
  EXPECT_EQ(inside.saturation, "66");
  EXPECT_EQ(inside.value, "47");
  // Outside, the fields of the pixel show dashes, while the picture's size and the zoom, 128 / 256
  // = 0.5, stay.
  const InfoReadout outside = ReadInfoAt(view, view.visible.right + 5, view.visible.bottom + 5);
  EXPECT_EQ(outside.x, "---");
  EXPECT_EQ(outside.red, "---");
  EXPECT_EQ(outside.width, "400");
  EXPECT_EQ(outside.zoom, "0.5");

  auto grey = FilledPicture(2, 2, 90, 90, 90);
  ZoomView greyView = view;
  greyView.picture = grey.get();
  greyView.visible = {0, 0, 2, 2};
  greyView.scrollX = greyView.scrollY = 0;
  greyView.zoom = 256;
  // In a grey the largest and smallest channels are equal, so the hue formula would divide by
  // zero; hue and saturation have to read 0 instead.
  const InfoReadout g = ReadInfoAt(greyView, 1, 1);
  EXPECT_EQ(g.hue, "0");
  EXPECT_EQ(g.saturation, "0");
}

TEST_F(PictureFormTest, BandRectangleShowsTheTrackerAndArrowKeysMoveIt) {
  std::vector<PictureRect> finished;
  Canvas()->rectangleDragFinished = [&](const PictureRect& rect, bool) { finished.push_back(rect); };
  QTest::keyClick(Canvas(), Qt::Key_Right);  // no tracker: nothing
  EXPECT_TRUE(finished.empty());
  document.SetBandRect({10, 20, 50, 60});
  document.UpdateViews(nullptr, nullptr);
  ASSERT_NE(Canvas()->Tracker(), nullptr);
  QTest::keyClick(Canvas(), Qt::Key_Right);
  QTest::keyClick(Canvas(), Qt::Key_Up);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[1], (PictureRect{11, 19, 51, 59}));
  document.SetBandRect({});
  document.UpdateViews(nullptr, nullptr);
  EXPECT_EQ(Canvas()->Tracker(), nullptr);
}

// The information pane shows the tracker's rectangle as it changes, and once more after the events in
// hand, so that the picture's size a command writes there gives way to it; nothing polls meanwhile.
TEST_F(PictureFormTest, TrackerReadoutFollowsTheRectangleWithoutPolling) {
  std::string status;
  DocPorts().setInfoText = [&](const std::string& text) { status = text; };
  document.SetBandRect({10, 20, 50, 60});
  document.UpdateViews(nullptr, nullptr);
  EXPECT_EQ(status, "(10,20) -> (50,60) = (40,40)");
  QTest::keyClick(Canvas(), Qt::Key_Right);
  EXPECT_EQ(status, "(11,20) -> (51,60) = (40,40)");
  // Stands for a command that writes to the pane after the key. The readout that comes with the
  // next events replaces it.
  status = "Image : 200 x 150";
  QCoreApplication::processEvents();
  EXPECT_EQ(status, "(11,20) -> (51,60) = (40,40)");
  status.clear();
  QTest::qWait(50);
  EXPECT_EQ(status, "");
  document.SetBandRect({});
  document.UpdateViews(nullptr, nullptr);
  EXPECT_EQ(status, "");
  // The callback holds a reference to the local string, so it has to go before the test returns.
  DocPorts().setInfoText = {};
}

TEST_F(PictureFormTest, MarchingAntsTurnWhileASelectionExists) {
  EXPECT_FALSE(frame->Form()->OutlineTimerActive());
  document.EnsureSelection()->AddRectangle(10, 10, 100, 100);
  document.OnChangedViewList();
  EXPECT_TRUE(frame->Form()->OutlineTimerActive());
  // No events run between the two reads, so the form's timer cannot add a step of its own. One
  // step moves the colour of place 0 to place 5, as the six colours go round in a ring.
  const unsigned first = Canvas()->OutlineColour(0);
  Canvas()->AnimateSelectionOutline(document.GetSelection());
  EXPECT_EQ(Canvas()->OutlineColour(5), first);
  EXPECT_EQ(Canvas()->OutlineColour(0), 0xd5d5d5u);
  // The outline is drawn over the picture: the selection's corner pixel is no longer the picture's colour.
  const QImage shot = Canvas()->grab().toImage();
  const QPoint corner = Canvas()->PictureToClient(10, 10);
  // 0x785028 is the fill written as red, green, blue: 120, 80, 40.
  EXPECT_NE(shot.pixel(corner) & 0xffffff, 0x785028u);
  document.DropSelection();
  EXPECT_FALSE(frame->Form()->OutlineTimerActive());
}

// Keeps the regions of the paint events a widget gets.
class CPaintRecorder : public QObject {
 public:
  explicit CPaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

// A step of the ants repaints the outline's own pixels and nothing else of the view; they show the
// colours turned by one place, and the picture inside keeps its own.
TEST_F(PictureFormTest, AStepOfTheAntsRepaintsOnlyTheOutline) {
  document.EnsureSelection()->AddRectangle(10, 10, 100, 100);
  document.OnChangedViewList();
  QApplication::processEvents();
  CPaintRecorder recorder(Canvas());
  Canvas()->AnimateSelectionOutline(document.GetSelection());
  QApplication::processEvents();
  // The rectangle's right and bottom edges are not part of it.
  const QRect box(Canvas()->PictureToClient(10, 10), Canvas()->PictureToClient(99, 99));
  EXPECT_EQ(recorder.painted.boundingRect(), box);
  EXPECT_LE(recorder.painted.rectCount(), 4);
  int area = 0;
  for (const QRect& rect : recorder.painted) area += rect.width() * rect.height();
  // Each side is one pixel thick and the four corners would count twice: a box of 45 x 45 gives 2
  // * 90 - 4 = 176.
  EXPECT_EQ(area, 2 * (box.width() + box.height()) - 4);
  const QImage shot = Canvas()->grab().toImage();
  for (const QPoint& at : {box.topLeft(), box.bottomRight(), QPoint(box.center().x(), box.top())}) {
    bool antColour = false;
    for (int place = 0; place < 6; ++place) antColour |= (shot.pixel(at) & 0xffffff) == Canvas()->OutlineColour(place);
    EXPECT_TRUE(antColour) << at.x() << ", " << at.y();
  }
  EXPECT_EQ(shot.pixel(box.center()) & 0xffffff, 0x785028u);
}

TEST_F(PictureFormTest, AlphaToggleInTheCaptionTurnsTheColoursOff) {
  ChannelFlags told;
  frame->onChannelsChanged = [&](const ChannelFlags& flags) { told = flags; };
  frame->Caption().SetItemState(kChannelAlpha, 1, false);  // the click flips the toggle
  EXPECT_TRUE(frame->RouteCommand(kChannelAlpha));
  EXPECT_EQ(document.GetChannelFlags(), (ChannelFlags{0, 0, 0, 1, 0}));
  EXPECT_EQ(told, document.GetChannelFlags());
  EXPECT_EQ(frame->CaptionFlags(), document.GetChannelFlags());
  frame->Caption().SetItemState(kChannelComposition, 1, false);
  frame->RouteCommand(kChannelComposition);
  EXPECT_EQ(document.GetChannelFlags(), (ChannelFlags{0, 0, 0, 0, 1}));
  EXPECT_EQ(Canvas()->Picture(), document.GetComposition());
}

TEST(PictureTrackerTest, HandlesSitOnePixelOutsideTheRectangle) {
  // A handle is 11 pixels square. Handle 0 covers -2 to 8, which leaves pixel 9 free before the
  // rectangle's 10; handle 2 starts at 12, past the free pixel 11. Handle 4 is centred on the top
  // side: (10 + 30) / 2 - 5 = 15.
  EXPECT_EQ(ComputeHandleRect(0, 10, 10, 11, 11), QRect(-2, -2, 11, 11));
  EXPECT_EQ(ComputeHandleRect(2, 10, 10, 11, 11), QRect(12, 12, 11, 11));
  EXPECT_EQ(ComputeHandleRect(4, 10, 10, 30, 11), QRect(15, -2, 11, 11));
  // Even a 1 x 1 rectangle keeps its pixel free of handles.
  for (int handle = 0; handle < 8; ++handle) EXPECT_FALSE(ComputeHandleRect(handle, 10, 10, 11, 11).contains(10, 10));
}

TEST(PictureTrackerTest, DragMovesResizesAndOrders) {
  CPictureTracker tracker;
  tracker.SetRect(10, 10, 30, 30);
  // The press is inside the rectangle, so the drag moves it by 5, 2: from 10, 10, 30, 30 to 15,
  // 12, 35, 32.
  ASSERT_TRUE(tracker.Track(20, 20));
  tracker.TrackTo(25, 22);
  EXPECT_TRUE(tracker.EndTrack());
  EXPECT_EQ(tracker.Left(), 15);
  EXPECT_EQ(tracker.Bottom(), 32);
  // The bottom-right handle dragged past the top-left corner: the rectangle comes out ordered.
  const QRect handle = ComputeHandleRect(2, 15, 12, 35, 32);
  ASSERT_TRUE(tracker.Track(handle.center().x(), handle.center().y()));
  // The corner at 35, 32 would go to 5, 2, left of and above 15, 12, so the sides have to change
  // places.
  tracker.TrackTo(handle.center().x() - 30, handle.center().y() - 30);
  tracker.EndTrack();
  EXPECT_LE(tracker.Left(), tracker.Right());
  EXPECT_LE(tracker.Top(), tracker.Bottom());
  EXPECT_FALSE(tracker.Track(200, 200));
}

TEST_F(PictureFormTest, APressInACompositionPicksTheSpriteUnderIt) {
  auto composition = std::make_unique<CComposition>();
  composition->AdoptBackground(FilledPicture(100, 80, 0, 0, 0));
  composition->AddSprite(testsupport::MakeSprite(10, 10, 20, 20, {1, 2, 3}), false);
  composition->AddSprite(testsupport::MakeSprite(60, 40, 20, 20, {4, 5, 6}), false);
  composition->DeselectAll();
  document.SetComposition(std::move(composition));
  QApplication::processEvents();
  CComposition* sprites = document.GetComposition();
  // Picture point 15, 15 lies in the first sprite, which covers 10 to 29 both ways; 65, 45 lies in
  // the second and 50, 5 in neither.
  const QPoint first = Canvas()->PictureToClient(15, 15);
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, first);
  EXPECT_EQ(document.GetCurrentSprite(), sprites->GetSprite(0));
  const QPoint second = Canvas()->PictureToClient(65, 45);
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::ShiftModifier, second);
  EXPECT_EQ(sprites->GetSelectedCount(), 2);
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, Canvas()->PictureToClient(50, 5));
  EXPECT_EQ(sprites->GetSelectedCount(), 0);
  EXPECT_EQ(document.GetCurrentSprite(), nullptr);
  // Tab walks the sprites, wrapping to the first.
  QTest::keyClick(Canvas(), Qt::Key_Tab);
  EXPECT_EQ(document.GetCurrentSprite(), sprites->GetSprite(0));
  QTest::keyClick(Canvas(), Qt::Key_Tab);
  EXPECT_EQ(document.GetCurrentSprite(), sprites->GetSprite(1));
  QTest::keyClick(Canvas(), Qt::Key_Tab);
  EXPECT_EQ(document.GetCurrentSprite(), sprites->GetSprite(0));
  EXPECT_EQ(sprites->GetSelectedCount(), 1);
}

// Counts the entries place by place, so a pixel listed twice counts twice. Held against Area,
// which counts a pixel once, it shows up doubled or missing pixels.
int PixelCount(const OutlinePixels& pixels) {
  int count = 0;
  for (const std::vector<QPoint>& place : pixels.byPlace) count += static_cast<int>(place.size());
  return count;
}

// The rectangles of a QRegion do not overlap, so their areas add up to the number of pixels.
int Area(const QRegion& region) {
  int area = 0;
  for (const QRect& rect : region) area += rect.width() * rect.height();
  return area;
}

// Keeps the picture alive beside the selection made on it; the picture is declared first and so is
// destroyed last.
struct SelectionOf {
  explicit SelectionOf(int width, int height) {
    picture.Create(width, height);
    selection.Create(&picture);
  }
  CPicture picture;
  CSelection selection;
};

// A rectangle's outline at 1:2 and 2:1: its pixels exactly, in four rectangles, each pixel in the colour
// place the outline gives it.
TEST(OutlinePixels, ARectangleIsRepaintedAsItsFourSides) {
  SelectionOf shown(40, 30);
  shown.selection.AddRectangle(4, 6, 33, 25);
  shown.selection.BuildOutline();
  const QRect clip(0, 0, 200, 200);
  struct Case {
    int zoom;
    QRect box;  // the outline's client bounds
  };
  // The last picture pixel is 32, 24. At 1:2 it lands on 32 / 2 = 16, 24 / 2 = 12; at 2:1 it fills
  // two client pixels each way, up to 65, 49. The areas are then 2 * (15 + 10) - 4 = 46 and 2 *
  // (58 + 38) - 4 = 188.
  for (const Case& c :
       {Case{128, QRect(QPoint(2, 3), QPoint(16, 12))}, Case{512, QRect(QPoint(8, 12), QPoint(65, 49))}}) {
    const auto toClient = [&c](int x, int y) { return QPoint(x * c.zoom / 256, y * c.zoom / 256); };
    const OutlinePixels pixels = LayOutOutline(shown.selection, c.zoom, toClient, clip);
    EXPECT_TRUE(pixels.exact) << c.zoom;
    EXPECT_EQ(pixels.region.rectCount(), 4) << c.zoom;
    EXPECT_EQ(pixels.region.boundingRect(), c.box) << c.zoom;
    EXPECT_EQ(Area(pixels.region), 2 * (c.box.width() + c.box.height()) - 4) << c.zoom;
    EXPECT_EQ(PixelCount(pixels), Area(pixels.region)) << c.zoom;
    for (int place = 0; place < 6; ++place)
      for (const QPoint& p : pixels.byPlace[place]) {
        ASSERT_TRUE(pixels.region.contains(p));
        // Above 1:1 the place runs with the client point.
        if (c.zoom > 256) {
          // The corner 8, 12, for example, has place 20 % 6 = 2.
          ASSERT_EQ((p.x() + p.y()) % 6, place);
        }
      }
  }
}

// Pixels outside the client area are left out.
TEST(OutlinePixels, OnlyThePixelsInTheClipAreLaidOut) {
  SelectionOf shown(40, 30);
  shown.selection.AddRectangle(4, 6, 33, 25);
  shown.selection.BuildOutline();
  const OutlinePixels pixels =
      LayOutOutline(shown.selection, 256, [](int x, int y) { return QPoint(x, y); }, QRect(0, 0, 20, 20));
  EXPECT_EQ(pixels.region.boundingRect(), QRect(QPoint(4, 6), QPoint(19, 19)));
  // x runs from 4 to 19, 16 pixels, and y from 7 to 19, 13 pixels. The right side at 32 and the
  // bottom at 24 lie outside the clip.
  EXPECT_EQ(PixelCount(pixels), 16 + 13);  // the top row from x = 4, the left side below it
}

// Scattered pixels are covered by a bounded number of rectangles, coarser than the pixels.
TEST(OutlinePixels, ScatteredPixelsAreCoveredInFewRectangles) {
  std::mt19937 random(7);
  std::vector<QPoint> pixels;
  for (int i = 0; i < 3000; ++i)
    pixels.emplace_back(std::uniform_int_distribution<int>(0, 1599)(random),
                        std::uniform_int_distribution<int>(0, 999)(random));
  bool exact = true;
  const QRegion region = CoverPixels(pixels, 24, &exact);
  // At most 24 rectangles over some 3000 scattered pixels have to take in pixels that are not in
  // the list, so the cover cannot be exact.
  EXPECT_FALSE(exact);
  EXPECT_LE(region.rectCount(), 24);
  for (const QPoint& p : pixels) ASSERT_TRUE(region.contains(p)) << p.x() << ", " << p.y();
  EXPECT_TRUE(CoverPixels({}, 24).isEmpty());
}

}  // namespace
