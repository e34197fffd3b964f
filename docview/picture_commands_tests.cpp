/*
 * Runs the picture commands on a small generated picture and compares each pixel with a formula.
 * Open fills a source picture from Original and hands it to the document; a test then sets channel
 * flags or a selection, runs a command by its id and gives the expected formula to ExpectUndoRedo.
 * That helper takes Original as the undone state, so it fits a step that began from the original
 * pixels. It leaves the change applied, so a test has to undo it before trying another command on
 * the same picture.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "docview/docview_test_support.h"
#include "docview/picture_command_ids.h"
#include "docview/tool_engine.h"
#include "picture/options.h"

namespace {

using Pixel = std::array<int, 3>;  // blue, green, red

// Every pixel differs: blue from x, green from y, red from both.
Pixel Original(int x, int y) { return {10 + x * 20, 30 + y * 40, (x * 7 + y * 13) % 256}; }

class PictureCommandsTest : public ::testing::Test {
 protected:
  // Original fits a byte up to column 12 (blue 250) and row 5 (green 230). A larger picture would
  // store wrapped bytes while the expectation keeps the full number, and the comparisons would
  // fail.
  void Open(int width, int height) {
    CPicture source;
    ASSERT_EQ(source.Create(width, height), 1);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Pixel p = Original(x, y);
        const uint8_t bgr[3] = {static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]), static_cast<uint8_t>(p[2])};
        source.SetPixel(x, y, bgr);
      }
    }
    ASSERT_EQ(source.CreateAlpha(), 1);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) source.SetAlpha(x, y, static_cast<uint8_t>(x * 16 + y));
    }
    ASSERT_EQ(document.SetPicture(&source), 1);
  }
  Pixel At(int x, int y) {
    const uint8_t* p = document.GetPicture()->GetRow(y) + x * 3;
    return {p[0], p[1], p[2]};
  }
  int Alpha(int x, int y) { return document.GetPicture()->GetAlpha(x, y); }
  // The right and bottom edges are exclusive: (1, 1, 4, 3) selects columns 1 to 3 and rows 1 and
  // 2.
  void SelectRectangle(int left, int top, int right, int bottom) {
    document.EnsureSelection()->AddRectangle(left, top, right, bottom);
  }
  // Takes red first although Pixel keeps red last, so OnlyChannels(1, 0, 0) goes with an
  // expectation that changes p[2].
  void OnlyChannels(int red, int green, int blue) { document.SetChannelFlags({red, green, blue, 0, 0}); }
  // Checks every pixel against the expectation, then that undo gives the original and redo the result.
  template <typename Expect>
  void ExpectEveryPixel(const Expect& expect) {
    // The size is read from the picture as it is now, so the loop follows a turned picture. A
    // wrong size is not noticed here; tests that change it assert it themselves.
    const int width = document.GetPicture()->GetWidth();
    const int height = document.GetPicture()->GetHeight();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) ASSERT_EQ(At(x, y), expect(x, y)) << x << "," << y;
    }
  }
  void ExpectUndoRedo(const std::function<Pixel(int, int)>& expect) {
    ExpectEveryPixel(expect);
    ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
    ExpectEveryPixel(Original);
    ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
    ExpectEveryPixel(expect);
  }

  // Members are built in the order of declaration, so this must stay above document: the undo
  // level has to be set before the document is made.
  struct UndoLevels {
    UndoLevels() { AppliedOptions().UndoLevel = 8; }
  } levels;
  RecordingPorts ports;
  COrvexKyPictureDoc document;
};

TEST_F(PictureCommandsTest, NegativeInvertsTheSwitchedOnChannelsInsideTheSelection) {
  Open(6, 5);
  ASSERT_TRUE(document.RunPictureCommand(kCmdNegative));
  ExpectUndoRedo([](int x, int y) {
    const Pixel p = Original(x, y);
    return Pixel{255 - p[0], 255 - p[1], 255 - p[2]};
  });
  // A second negative restores every value, 255 - (255 - v) = v, which gives the next part its
  // original pixels.
  ASSERT_TRUE(document.RunPictureCommand(kCmdNegative));
  ExpectEveryPixel(Original);

  OnlyChannels(0, 1, 0);
  SelectRectangle(1, 1, 4, 3);
  ASSERT_TRUE(document.RunPictureCommand(kCmdNegative));
  ExpectUndoRedo([](int x, int y) {
    Pixel p = Original(x, y);
    if (x >= 1 && x < 4 && y >= 1 && y < 3) p[1] = 255 - p[1];
    return p;
  });
}

TEST_F(PictureCommandsTest, NegativeInTheAlphaViewInvertsTheAlphaPlaneOnly) {
  Open(4, 3);
  document.SetChannelFlags({0, 0, 0, 1, 0});
  ASSERT_TRUE(document.RunPictureCommand(kCmdNegative));
  ExpectEveryPixel(Original);
  EXPECT_EQ(Alpha(3, 2), 255 - (3 * 16 + 2));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(Alpha(3, 2), 3 * 16 + 2);
}

TEST_F(PictureCommandsTest, GreyScaleWritesTheMeanOfTheStoredColoursIntoSwitchedOnChannels) {
  Open(5, 4);
  OnlyChannels(1, 0, 0);
  ASSERT_TRUE(document.RunPictureCommand(kCmdGrayScale));
  ExpectUndoRedo([](int x, int y) {
    Pixel p = Original(x, y);
    // The division drops the remainder: pixel (0, 0) holds 10, 30 and 0, so its red becomes 40 / 3
    // = 13.
    p[2] = (p[0] + p[1] + p[2]) / 3;
    return p;
  });

  OnlyChannels(1, 1, 1);
  // ExpectUndoRedo left the red channel grey. Without this undo the next mean would be taken from
  // changed colours.
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  SelectRectangle(0, 2, 2, 4);
  ASSERT_TRUE(document.RunPictureCommand(kCmdGrayScale));
  ExpectUndoRedo([](int x, int y) {
    Pixel p = Original(x, y);
    if (x < 2 && y >= 2) p[0] = p[1] = p[2] = (p[0] + p[1] + p[2]) / 3;
    return p;
  });
}

TEST_F(PictureCommandsTest, FlipsMirrorTheWholePicture) {
  Open(5, 4);
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipHorizontal));
  ExpectUndoRedo([](int x, int y) { return Original(4 - x, y); });
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipVertical));
  ExpectUndoRedo([](int x, int y) { return Original(x, 3 - y); });
}

TEST_F(PictureCommandsTest, FlipsMirrorExactlyTheSelectedRectangle) {
  Open(7, 6);
  SelectRectangle(2, 1, 5, 5);  // columns 2..4, rows 1..4
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipHorizontal));
  // The mirror runs inside the box: left 2 plus last column 4 gives 6 - x, so column 2 swaps with
  // 4 and 3 stays. For the rows below, 1 + 4 gives 5 - y.
  ExpectUndoRedo([](int x, int y) { return (x >= 2 && x < 5 && y >= 1 && y < 5) ? Original(6 - x, y) : Original(x, y); });
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipVertical));
  ExpectUndoRedo([](int x, int y) { return (x >= 2 && x < 5 && y >= 1 && y < 5) ? Original(x, 5 - y) : Original(x, y); });
}

TEST_F(PictureCommandsTest, FlipsWithSelectAllReachTheLastColumnAndRow) {
  Open(5, 4);
  document.EnsureSelection()->SelectAll();
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipHorizontal));
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipVertical));
  ExpectEveryPixel([](int x, int y) { return Original(4 - x, 3 - y); });
}

TEST_F(PictureCommandsTest, FlipsMoveOnlySelectedPixelsAndSwitchedOnChannels) {
  Open(6, 3);
  // An L shape: all of row 0, and column 0 of the rows below.
  SelectRectangle(0, 0, 6, 1);
  document.GetSelection()->AddRectangle(0, 0, 1, 3);
  // The box spans both rectangles, so the expected mirror covers rows 0 to 2 and pairs row y with
  // 2 - y.
  document.GetSelection()->WidenBox(0, 0, 6, 3);
  OnlyChannels(1, 0, 0);
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipVertical));
  ExpectUndoRedo([](int x, int y) {
    Pixel p = Original(x, y);
    // Column 0 swaps rows 0 and 2; elsewhere row 0 takes row 2's pixel, row 2 (unselected) stays.
    if (y == 0 || (x == 0 && y == 2)) p[2] = Original(x, 2 - y)[2];
    return p;
  });
}

TEST_F(PictureCommandsTest, FlipOfOneColumnChangesNothing) {
  Open(1, 4);
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipHorizontal));
  ExpectEveryPixel(Original);
  Open(5, 4);
  // Here the selection, not the picture, is one column wide: column 2 alone, which mirrors onto
  // itself.
  SelectRectangle(2, 0, 3, 4);
  ASSERT_TRUE(document.RunPictureCommand(kCmdFlipHorizontal));
  ExpectEveryPixel(Original);
}

TEST_F(PictureCommandsTest, QuarterTurnsTurnPixelsAndAlphaAndUndoRestoresTheSize) {
  Open(3, 2);
  ASSERT_TRUE(document.RunPictureCommand(kCmdRotate90));
  ASSERT_EQ(document.GetPicture()->GetWidth(), 2);
  ASSERT_EQ(document.GetPicture()->GetHeight(), 3);
  EXPECT_EQ(document.GetDisplay()->GetWidth(), 2);
  // Clockwise: the old bottom-left pixel is the new top-left one.
  ExpectEveryPixel([](int x, int y) { return Original(y, 1 - x); });
  // The new corner comes from old pixel (0, 1), so its alpha is 1: the alpha plane turned along
  // with the colours.
  EXPECT_EQ(Alpha(0, 0), 0 * 16 + 1);
  ASSERT_TRUE(document.RunPictureCommand(kCmdRotateMinus90));
  ExpectEveryPixel(Original);
  EXPECT_EQ(Alpha(2, 1), 2 * 16 + 1);

  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  // Width 3 also held before the two undos, as the turns cancel out. The redo below, which must
  // give width 2, tells that both steps were really taken back.
  ASSERT_EQ(document.GetPicture()->GetWidth(), 3);
  ExpectEveryPixel(Original);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  ASSERT_EQ(document.GetPicture()->GetWidth(), 2);
  ExpectEveryPixel([](int x, int y) { return Original(y, 1 - x); });

  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdRotate180));
  ExpectUndoRedo([](int x, int y) { return Original(2 - x, 1 - y); });
}

TEST_F(PictureCommandsTest, CommandsAreDisabledInCompositionModeAndUndoFollowsTheStack) {
  Open(3, 2);
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdEditUndo));
  EXPECT_FALSE(document.RunPictureCommand(kCmdEditRedo));
  EXPECT_FALSE(document.IsPictureCommandEnabled(12345));
  // The test touches no channel flag here; setting a composition is enough for the picture
  // commands to be refused.
  document.SetComposition(std::make_unique<CComposition>());
  EXPECT_FALSE(document.RunPictureCommand(kCmdNegative));
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdRotate90));
}

TEST_F(PictureCommandsTest, TheToolPaletteHearsOfEveryUndoStateChange) {
  Open(3, 2);
  // What the palette would show each time it is told: Undo and Redo enabled.
  std::vector<std::pair<bool, bool>> shown;
  ToolHost().documentChanged = [&] { shown.emplace_back(document.CanUndo(), document.CanRedo()); };
  ASSERT_TRUE(document.RunPictureCommand(kCmdNegative));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  // The callback refers to the local vector and the document, so it is removed before either goes
  // out of scope.
  ToolHost() = ToolHostPorts{};
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), std::make_pair(true, false)) << "the snapshot enables Undo";
  // One command may notify more than once, so the number is a lower bound and the undo and redo
  // states are read from the end.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[shown.size() - 2], std::make_pair(false, true)) << "after Undo";
  EXPECT_EQ(shown.back(), std::make_pair(true, false)) << "after Redo";
}

}  // namespace
