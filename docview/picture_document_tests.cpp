/*
 * Checks the channel switch rules by themselves, then drives an 8 x 6 picture document without any
 * window. An edit takes one path through it: SaveUndo marks the rectangle about to change, a pixel
 * is set in the display picture, and CommitDisplay carries it back into the stored picture through
 * the channel switches and records the undo step. The ports object answers the document's
 * questions and collects its messages, so the closing and saving tests read their results from it.
 */
#include <gtest/gtest.h>

#include "docview/docview_test_support.h"
#include "picture/options.h"
#include "picture/selection_io.h"

namespace {

// The five flags stand in the order red, green, blue, alpha, composition. The before flags already
// hold the new state of the switch named in changed, which tells the rules what side of a conflict
// gives way.
struct ChannelCase {
  ChannelFlags before;
  int changed;
  ChannelFlags after;
};

TEST(ChannelFlagsTest, RulesKeepTheSwitchesConsistent) {
  const ChannelCase cases[] = {
      // Alpha on while red, green and blue are on: the alpha view alone.
      {{1, 1, 1, 1, 0}, kChannelAlpha, {0, 0, 0, 1, 0}},
      // Red on in the alpha view: the alpha view goes, only red stays.
      {{1, 0, 0, 1, 0}, kChannelRed, {1, 0, 0, 0, 0}},
      // All four on, normalised for the composition switch (off): rule 4 drops alpha.
      {{1, 1, 1, 1, 0}, kChannelComposition, {1, 1, 1, 0, 0}},
      // Composition on: the other four go off.
      {{1, 1, 1, 0, 1}, kChannelComposition, {0, 0, 0, 0, 1}},
      // Everything off: red, green and blue come back.
      {{0, 0, 0, 0, 0}, kChannelGreen, {1, 1, 1, 0, 0}},
  };
  for (const ChannelCase& test : cases) {
    ChannelFlags flags = test.before;
    NormalizeChannelFlags(test.changed, &flags);
    EXPECT_EQ(flags, test.after) << "switch " << test.changed;
  }
}

TEST(ChannelFlagsTest, DisplayedColoursFollowTheSwitches) {
  EXPECT_EQ(DisplayedColor({30, 60, 90}, {1, 1, 1, 0, 0}), (ColorBgr{30, 60, 90}));
  EXPECT_EQ(DisplayedColor({30, 60, 90}, {0, 1, 0, 0, 0}), (ColorBgr{0, 60, 0}));
  // The alpha view is grey, the average of the three channels: (30 + 60 + 90) / 3 = 60.
  EXPECT_EQ(DisplayedColor({30, 60, 90}, {0, 0, 0, 1, 0}), (ColorBgr{60, 60, 60}));
}

class PictureDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fill is in the order blue, green, red. The source goes away at the end of SetUp, so the
    // document works on what it copied from it.
    auto source = FilledPicture(8, 6, 10, 20, 30);
    source->SetFilePath("/pictures/a.bmp");
    ASSERT_EQ(document.SetPicture(source.get()), 1);
  }
  // The undo stack takes its capacity from the applied options when the document is made.
  struct UndoLevels {
    // Members are built in the order they are declared, so this has to stay above document for the
    // capacity of 8 to be in place in time.
    UndoLevels() { AppliedOptions().UndoLevel = 8; }
  } levels;
  RecordingPorts ports;
  COrvexKyPictureDoc document;
};

TEST_F(PictureDocumentTest, SetPictureCopiesWithOpaqueAlphaAndTitlesByFileName) {
  EXPECT_EQ(document.GetTitle(), "a.bmp");
  ASSERT_TRUE(document.GetPicture()->HasAlpha());
  EXPECT_EQ(document.GetPicture()->GetAlpha(3, 3), 255);
  EXPECT_EQ(document.GetDisplay()->GetWidth(), 8);
  // The source's file does not exist: the document starts modified.
  EXPECT_TRUE(document.IsModified());
}

TEST_F(PictureDocumentTest, AlphaViewShowsGreyAndCommitStoresTheAverage) {
  document.GetPicture()->SetAlpha(2, 2, 128);
  document.SetChannelFlags({0, 0, 0, 1, 0});
  uint8_t shown[3];
  document.GetDisplay()->GetPixel(2, 2, shown);
  EXPECT_EQ(shown[0], 128);
  EXPECT_EQ(shown[2], 128);
  const uint8_t painted[3] = {0, 100, 200};
  // Right and bottom are exclusive, so this marks the single pixel (2, 2) before it is painted.
  document.SaveUndo(2, 2, 3, 3, 0);
  document.GetDisplay()->SetPixel(2, 2, painted);
  document.CommitDisplay();
  // The painted colour is not grey, so its average becomes the alpha: (0 + 100 + 200) / 3 = 100.
  EXPECT_EQ(document.GetPicture()->GetAlpha(2, 2), 100);
}

TEST_F(PictureDocumentTest, CommitKeepsSwitchedOffChannelsAndClearsThemInTheDisplay) {
  document.SetChannelFlags({0, 1, 0, 0, 0});
  const uint8_t painted[3] = {5, 77, 250};  // a tool painted red into the green view
  document.SaveUndo(1, 1, 2, 2, 0);
  document.GetDisplay()->SetPixel(1, 1, painted);
  document.CommitDisplay();
  uint8_t stored[3], shown[3];
  document.GetPicture()->GetPixel(1, 1, stored);
  document.GetDisplay()->GetPixel(1, 1, shown);
  // Only green was switched on, so the painted 250 in red and 5 in blue are lost: the picture
  // keeps its 30 and 10, and the display goes back to 0 in both.
  EXPECT_EQ(stored[2], 30);
  EXPECT_EQ(stored[1], 77);
  EXPECT_EQ(stored[0], 10);
  EXPECT_EQ(shown[2], 0);
  EXPECT_EQ(shown[0], 0);
}

TEST_F(PictureDocumentTest, SaveUndoIgnoresRectanglesOutsideAndClampsTheRest) {
  const uint8_t painted[3] = {1, 2, 3};
  // The first rectangle ends left of its start, the second starts at the picture's right edge, x =
  // 8. Neither holds a pixel of the picture, so the commit below has no step to record.
  document.SaveUndo(0, 0, -1, 4, 0);
  document.SaveUndo(8, 0, 10, 4, 0);
  EXPECT_TRUE(document.GetChangedRect().IsEmpty());
  document.GetDisplay()->SetPixel(0, 0, painted);
  document.CommitDisplay();
  EXPECT_FALSE(document.CanUndo());
  // Clamping to 8 x 6 turns -3 into 0 and 20 into 8; the rows 2 to 4 fit as they are. The recorded
  // entry is therefore 8 wide and 4 - 2 = 2 high.
  document.SaveUndo(-3, 2, 20, 4, 0);
  EXPECT_EQ(document.GetChangedRect(), (PictureRect{0, 2, 8, 4}));
  EXPECT_FALSE(document.CanUndo()) << "the step is recorded once it is done";
  document.GetDisplay()->SetPixel(7, 3, painted);
  document.CommitDisplay();
  EXPECT_TRUE(document.CanUndo());
  const UndoEntry* entry = document.GetUndoStack().GetEntry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->width, 8);
  EXPECT_EQ(entry->height, 2);
}

TEST_F(PictureDocumentTest, ZoomTitle) {
  // Zoom counts 256 as 1:1, so 384 * 100 / 256 = 150 percent. A negative zoom empties the title.
  document.SetZoomTitle(384);
  EXPECT_EQ(document.GetTitle(), "a.bmp @ 150%");
  document.SetZoomTitle(-1);
  EXPECT_EQ(document.GetTitle(), "");
}

TEST_F(PictureDocumentTest, ClosingWithoutAskingWhenTheOptionIsOff) {
  DocPorts().askSaveDocument = [] { return false; };
  EXPECT_TRUE(document.SaveModified());
  EXPECT_TRUE(ports.messages.empty());
}

TEST_F(PictureDocumentTest, ClosingQueryAnswers) {
  ports.answer = -1;  // the X button: stays open
  EXPECT_FALSE(document.SaveModified());
  ports.answer = 0;  // No: closes unsaved
  EXPECT_TRUE(document.SaveModified());
  ASSERT_EQ(ports.messages.size(), 2u);
  EXPECT_EQ(ports.messages[0].text, "Do you want to save changes to the document \"a.bmp\" before closing ?");
}

TEST_F(PictureDocumentTest, FailedSaveTellsTheUserAndKeepsTheDocumentOpenAndModified) {
  DocPorts().askPictureSavePath = [](CPicture*) -> std::optional<PictureSaveTarget> {
    return PictureSaveTarget{"/no/such/folder/b.tst", [](CPicture*, const std::string&) { return 0; }};
  };
  ports.answer = 1;  // Yes, save
  EXPECT_FALSE(document.SaveModified());
  EXPECT_TRUE(document.IsModified());
  ASSERT_EQ(ports.messages.size(), 2u);
  EXPECT_EQ(ports.messages[1].text, "Cannot save file \"/no/such/folder/b.tst\".");
  EXPECT_EQ(document.GetPicture()->GetFilePath(), "/pictures/a.bmp");
}

TEST_F(PictureDocumentTest, CancelledSaveChangesNothingAndSaysNothing) {
  DocPorts().askPictureSavePath = [](CPicture*) -> std::optional<PictureSaveTarget> { return std::nullopt; };
  // An empty target means the user backed out. That gives -1 and no message, unlike a failed
  // write.
  EXPECT_EQ(document.Save(), -1);
  EXPECT_TRUE(document.IsModified());
  EXPECT_TRUE(ports.messages.empty());
}

TEST_F(PictureDocumentTest, SelectionFileOfAnotherSizeIsRefused) {
  testsupport::TempFolder folder;
  auto other = FilledPicture(5, 5, 0, 0, 0);
  CSelection wrong;
  wrong.Create(other.get());
  wrong.AddRectangle(1, 1, 3, 3);
  ASSERT_EQ(WriteSelectionFile(folder.File("wrong.sel"), &wrong), 1);
  // The file holds a 5 x 5 selection and the picture is 8 x 6, so it is refused and the document
  // is left without a selection.
  EXPECT_EQ(document.LoadSelectionFile(folder.File("wrong.sel")), 0);
  EXPECT_EQ(document.GetSelection(), nullptr);
  ASSERT_EQ(ports.messages.size(), 1u);
  EXPECT_EQ(ports.messages[0].text, "The selection in file \"wrong.sel\" does not have the size of the picture.");

  CSelection right;
  right.Create(document.GetPicture());
  right.AddRectangle(1, 1, 3, 3);
  ASSERT_EQ(WriteSelectionFile(folder.File("right.sel"), &right), 1);
  EXPECT_EQ(document.LoadSelectionFile(folder.File("right.sel")), 1);
  ASSERT_NE(document.GetSelection(), nullptr);
}

TEST_F(PictureDocumentTest, SelectionIsDroppedWhenThePictureChangesSize) {
  document.EnsureSelection()->SelectAll();
  auto bigger = FilledPicture(9, 6, 0, 0, 0);
  // The picture is replaced in place, without SetPicture, and grows from 8 to 9 columns.
  // UpdateDisplay has to notice that the selection no longer fits.
  document.GetPicture()->Copy(bigger.get());
  document.GetPicture()->CreateAlpha();
  document.UpdateDisplay();
  EXPECT_EQ(document.GetSelection(), nullptr);
}

TEST_F(PictureDocumentTest, CompositionModeShowsTheCompositeAndKeepsThePicture) {
  document.SetChannelFlags({0, 0, 0, 0, 1});
  EXPECT_TRUE(document.IsCompositionMode());
  EXPECT_EQ(document.ShownPicture(), document.GetComposition());
  EXPECT_EQ(document.GetComposition()->GetWidth(), 8);
  document.SetChannelFlags({1, 1, 1, 0, 0});
  EXPECT_EQ(document.ShownPicture(), document.GetDisplay());
}

}  // namespace
