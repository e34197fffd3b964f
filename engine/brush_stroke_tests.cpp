/*
 * Checks the stamp rules by stamping onto a 20 x 20 picture of grey 200 and reading pixels back,
 * the walkers by putting a recording function in place of the stamp rule, and the outline strokes
 * by putting a recording brush in the library list. The code under test takes its input from
 * globals: the active document, the current brush, the colours, the flags and the stamp rule. The
 * fixtures therefore set a known state before a test and take back the pointers to their own
 * members afterwards; a test that needs other values sets them before it stamps.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/brush_stroke.h"
#include "engine/paint_host.h"
#include "engine/paint_test_support.h"
#include "picture/selection.h"

using namespace painttest;

namespace {

// Hands out plain pointers it does not own. A test that sets no document picture or selection
// leaves them null.
class TestDocument : public CPaintDocument {
 public:
  CPicture* GetWorkingPicture() override { return working; }
  CPicture* GetDocumentPicture() override { return document; }
  CSelection* GetSelection() override { return selection; }
  CPicture* working = nullptr;
  CPicture* document = nullptr;
  CSelection* selection = nullptr;
};

// One pixel of weight `alpha` as the current brush.
void UseDotBrush(int alpha) {
  CPaintBrush& brush = GetCurrentPaintBrush();
  brush.SetShape(1, 1, 0, 0);
  brush.GetAlphaRow(0)[0] = static_cast<uint8_t>(alpha);
}

class BrushStrokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picture_ = MakePicture(20, 20, Grey(200));
    document_.working = picture_.get();
    ActivePictureDocument = &document_;
    // Black paint, lightening on and an exact colour match are the state a test starts from unless
    // it sets its own.
    std::memset(PaintingColor, 0, 3);
    LightenFlag = 1;
    Tolerance = 0;
  }
  void TearDown() override {
    // The document is a member of the fixture, so the global pointer must not outlive it.
    ActivePictureDocument = nullptr;
    CurrentStampRule = nullptr;
    GetCurrentPaintBrush().SetShape(16, 16, 50, 0);
  }

  std::unique_ptr<CPicture> picture_;
  TestDocument document_;
};

TEST_F(BrushStrokeTest, StampAtTheCornerUsesTheLowerRightOfTheBrush) {
  GetCurrentPaintBrush().SetShape(16, 16, 0, 0);
  StampPaint(0, 0, 0, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool painted = PixelAt(*picture_, x, y) != Grey(200);
      // The brush centre, cell (8, 8), falls on pixel (0, 0), so pixel (x, y) takes its weight
      // from cell (x + 8, y + 8), and cells 0 to 7 fall outside the picture. With black paint a
      // non-zero weight must show.
      const bool weighted = x < 8 && y < 8 && GetCurrentPaintBrush().GetAlphaRow(y + 8)[x + 8] != 0;
      EXPECT_EQ(painted, weighted) << x << "," << y;
    }
  EXPECT_EQ(PixelAt(*picture_, 0, 0), Grey(0));
}

TEST_F(BrushStrokeTest, PaintScaleAndNudgeArithmetic) {
  struct Case {
    void (*rule)(int, int, int, int);
    int alpha, lighten, before, after;
  };
  // The paint is white here. Weight 128 gives 127 and weight 255 exactly 255. Scaling lifts 200 by
  // a tenth to 220 and stops 250 at 255, while 0 stays 0. Nudging moves by one level, 7 to 6, and
  // stops at 0 and 255.
  const Case cases[] = {
      {StampPaint, 128, 1, 0, 127},   {StampPaint, 255, 1, 0, 255},   {StampPaint, 0, 1, 0, 0},
      {StampScale, 255, 1, 200, 220}, {StampScale, 255, 1, 250, 255}, {StampScale, 255, 0, 0, 0},
      {StampNudge, 9, 1, 255, 255},   {StampNudge, 9, 0, 0, 0},       {StampNudge, 9, 0, 7, 6},
  };
  std::memset(PaintingColor, 255, 3);
  for (const Case& c : cases) {
    UseDotBrush(c.alpha);
    LightenFlag = c.lighten;
    PutPixel(*picture_, 4, 4, Grey(static_cast<uint8_t>(c.before)));
    c.rule(4, 4, 0, 0);
    EXPECT_EQ(PixelAt(*picture_, 4, 4), Grey(static_cast<uint8_t>(c.after)))
        << "alpha " << c.alpha << " from " << c.before;
  }
}

TEST_F(BrushStrokeTest, ReplaceTouchesOnlyTheBackgroundColour) {
  GetCurrentPaintBrush().SetShape(3, 3, 0, 0);
  std::memcpy(DisplayedColors.background, Grey(200).data(), 3);
  PutPixel(*picture_, 5, 4, Grey(201));
  StampReplace(5, 5, 0, 0);
  EXPECT_EQ(PixelAt(*picture_, 5, 5), Grey(0));
  EXPECT_EQ(PixelAt(*picture_, 5, 4), Grey(201));
  // With tolerance 1 red may be 2 off, green 1 and blue 4.
  Tolerance = 1;
  // The bytes are blue, green, red: this pixel is 4, 1 and 2 off, just within the limits, and the
  // next is 2 off in green alone, which is enough to keep it.
  PutPixel(*picture_, 5, 4, {204, 201, 202});
  PutPixel(*picture_, 4, 4, {200, 202, 200});
  StampReplace(5, 5, 0, 0);
  EXPECT_EQ(PixelAt(*picture_, 5, 4), Grey(0));
  EXPECT_EQ(PixelAt(*picture_, 4, 4), (Bgr{200, 202, 200}));
}

TEST_F(BrushStrokeTest, CopyReadsAroundTheSourceWithAnEvenFootprint) {
  // Blue holds the pixel's own x and green its y, so a copied pixel tells where it was read.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) PutPixel(*picture_, x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9});
  GetCurrentPaintBrush().SetShape(3, 3, 0, 0);  // odd size: a 2 x 2 footprint
  StampCopy(10, 10, 2, 3);
  // Half of 3 is cut to 1, so the footprint runs from centre - 1 to the centre: (9, 9) reads (2 -
  // 1, 3 - 1) = (1, 2), while column 11 and row 11 stay as they were.
  EXPECT_EQ(PixelAt(*picture_, 9, 9), (Bgr{1, 2, 9}));
  EXPECT_EQ(PixelAt(*picture_, 10, 10), (Bgr{2, 3, 9}));
  EXPECT_EQ(PixelAt(*picture_, 11, 10), (Bgr{11, 10, 9}));
  EXPECT_EQ(PixelAt(*picture_, 10, 11), (Bgr{10, 11, 9}));
  // Outside the picture the source reads black.
  StampCopy(15, 15, 0, 0);
  // This pixel maps to (-1, -1), so even the constant 9 in red becomes 0; (15, 15) maps to (0, 0)
  // and keeps it.
  EXPECT_EQ(PixelAt(*picture_, 14, 14), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(*picture_, 15, 15), (Bgr{0, 0, 9}));
}

TEST_F(BrushStrokeTest, MaskedRulesKeepToTheSelection) {
  CSelection selection;
  selection.Create(picture_.get());
  selection.AddRectangle(0, 0, 10, 20);
  document_.selection = &selection;
  // Eight pixels about (10, 10) cover columns 6 to 13, so the stamp straddles the selection's edge
  // at x = 10.
  GetCurrentPaintBrush().SetShape(8, 8, 0, 0);
  std::memcpy(DisplayedColors.background, Grey(200).data(), 3);
  for (auto rule : {StampPaintMasked, StampScaleMasked, StampNudgeMasked, StampReplaceMasked, StampCopyMasked}) {
    // A fresh picture keeps one rule's changes from passing for the next one's. The old picture is
    // freed here, so the document must be pointed at the new one before the rule runs.
    picture_ = MakePicture(20, 20, Grey(200));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) PutPixel(*picture_, x, y, Grey(0));  // something to copy
    document_.working = picture_.get();
    rule(10, 10, 3, 3);
    // Becomes true when a selected pixel below the black block has changed, which proves that the
    // rule did stamp. Rows 0 to 6 do not count, since the block there differs from grey 200
    // anyway.
    bool left = false;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        if (x >= 10)
          EXPECT_EQ(PixelAt(*picture_, x, y), Grey(200)) << x << "," << y;
        else if (y >= 7)
          left = left || PixelAt(*picture_, x, y) != Grey(200);
      }
    EXPECT_TRUE(left);
  }
}

// Records the stamps the walkers make: centre and source.
std::vector<std::array<int, 4>> stamps;
void RecordStamp(int x, int y, int sx, int sy) { stamps.push_back({x, y, sx, sy}); }

TEST_F(BrushStrokeTest, Walkers) {
  CurrentStampRule = RecordStamp;
  stamps.clear();
  StampLine(0, 0, 3, 1);
  // x takes three steps while y runs 0, 0.33, 0.67, 1 and is cut, not rounded, so it stays 0 until
  // the last stamp.
  EXPECT_EQ(stamps, (std::vector<std::array<int, 4>>{{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 1, 0}, {3, 1, 2, 0}}));
  stamps.clear();
  SweepSegment(0, 0, 3, 1, 5, -2);
  // The end (3, 1) is missing, so a next segment starting there stamps the shared point only once.
  EXPECT_EQ(stamps, (std::vector<std::array<int, 4>>{{0, 0, 5, -2}, {1, 0, 6, -2}, {2, 0, 7, -2}}));
  stamps.clear();
  StampLine(4, 4, 4, 4);
  SweepSegment(4, 4, 4, 4, 1, 1);
  // A segment without length gets one stamp from StampLine and none from SweepSegment.
  EXPECT_EQ(stamps, (std::vector<std::array<int, 4>>{{4, 4, 4, 4}}));
  stamps.clear();
  StampLine(1, 5, 3, 2);  // y is the major axis, stepping up; x runs 1, 1.67, 2.33, 3
  EXPECT_EQ(stamps, (std::vector<std::array<int, 4>>{{1, 5, 1, 5}, {1, 4, 1, 5}, {2, 3, 1, 4}, {3, 2, 2, 3}}));
}

// Records the messages a library brush receives.
struct Received {
  int code;
  std::array<int, 4> segment;
  std::array<int, 4> rect;
  CPicture* target;
  CPicture* document;
  CSelection* selection;
  int painting;
};
std::vector<Received> received;
// Copies the fields during the call, so a record does not depend on the message living on.
int RecordingBrush(BrushMessage* m) {
  received.push_back({m->code,
                      {m->x0, m->y0, m->x1, m->y1},
                      {m->left, m->top, m->right, m->bottom},
                      m->target,
                      m->documentPicture,
                      m->selection,
                      m->painting});
  return 1;
}

class LibraryStrokeTest : public BrushStrokeTest {
 protected:
  void SetUp() override {
    BrushStrokeTest::SetUp();
    entry_ = BrushEntry{"Recorder", 0, RecordingBrush, 7};
    // The list holds pointers, and entry_ dies with the fixture, so the old list is kept here and
    // put back in TearDown.
    saved_ = GetBrushLibraryList().brushes;
    GetBrushLibraryList().brushes = {&entry_};
    GetBrushLibraryList().current = 0;
    received.clear();
  }
  void TearDown() override {
    GetBrushLibraryList().brushes = saved_;
    BrushStrokeTest::TearDown();
  }
  // Leaves out the begin and end messages, so segment i of an outline is message i + 1.
  std::vector<std::array<int, 4>> Segments() const {
    std::vector<std::array<int, 4>> segments;
    for (const Received& r : received)
      if (r.code == kBrushSegment) segments.push_back(r.segment);
    return segments;
  }
  BrushEntry entry_{};
  std::vector<const BrushEntry*> saved_;
};

TEST_F(LibraryStrokeTest, RectangleOutline) {
  auto documentPicture = MakePicture(4, 4);
  CSelection selection;
  document_.document = documentPicture.get();
  document_.selection = &selection;
  GetCurrentPaintBrush().SetShape(5, 4, 0, 0);
  StrokeRectangle(2, 3, 10, 8);
  ASSERT_EQ(received.size(), 6u);
  EXPECT_EQ(received.front().code, kBrushBeginStroke);
  EXPECT_EQ(received.back().code, kBrushEndStroke);
  EXPECT_EQ(received.front().target, picture_.get());
  EXPECT_EQ(received.back().document, documentPicture.get());
  // Each side starts where the one before ended, and the last returns to the first corner.
  EXPECT_EQ(Segments(), (std::vector<std::array<int, 4>>{{2, 3, 10, 3}, {10, 3, 10, 8}, {10, 8, 2, 8}, {2, 8, 2, 3}}));
  const Received& right = received[2];
  // The margin is half the brush size rounded up, 3 for width 5 and 2 for height 4, which makes
  // {7, 1, 13, 10}.
  EXPECT_EQ(right.rect, (std::array<int, 4>{10 - 3, 3 - 2, 10 + 3, 8 + 2}));
  EXPECT_EQ(right.painting, 1);
  EXPECT_EQ(right.selection, &selection);
  EXPECT_EQ(right.target, picture_.get());
}

TEST_F(LibraryStrokeTest, EllipseOutline) {
  // The negative radius counts as 2, so the columns run from x = 8 to the centre.
  StrokeEllipse(10, 10, -2, 1);
  // Begin, three columns of four segments, two short closing segments, end.
  ASSERT_EQ(received.size(), 1u + 12u + 2u + 1u);
  // With four segments to a column, index 4 starts column 1 and index 8 column 2; 12 and 13 are
  // the closing ones.
  const auto segments = Segments();
  // Column offsets 0, 1, 2 have heights 0, trunc(sin(acos(0.5))) = 0 and 1.
  EXPECT_EQ(segments[0], (std::array<int, 4>{8, 10, 8, 10}));
  EXPECT_EQ(segments[4], (std::array<int, 4>{8, 10, 9, 10}));
  EXPECT_EQ(segments[9], (std::array<int, 4>{11, 10, 10, 11}));  // lower right, last column
  EXPECT_EQ(segments[10], (std::array<int, 4>{9, 10, 10, 9}));   // upper left, last column
  EXPECT_EQ(segments[12], (std::array<int, 4>{10, 11, 11, 11}));
  EXPECT_EQ(segments[13], (std::array<int, 4>{10, 11, 9, 11}));

  // A zero horizontal radius draws the vertical line through the centre.
  received.clear();
  StrokeEllipse(5, 5, 0, 3);
  const auto line = Segments();
  // One column of four segments and the two closing ones.
  ASSERT_EQ(line.size(), 6u);
  EXPECT_EQ(line[0], (std::array<int, 4>{5, 5, 5, 8}));
  EXPECT_EQ(line[2], (std::array<int, 4>{5, 5, 5, 2}));
}

}  // namespace
