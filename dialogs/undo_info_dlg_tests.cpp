// The Undo/Redo Buffers Info dialog driven by its control ids.
#include <gtest/gtest.h>

#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/undo_info_dlg.h"
#include "picture/undo_stack.h"
#include "vyx/picture_view.h"
#include "vyx/static_controls.h"

namespace {

class UndoInfoDialog : public dialogs_test::DialogFixture {
 protected:
  // The casts are not checked, so each id has to name a control of the expected kind.
  static QString Text(const CVyxWindow& window, int id) { return dynamic_cast<CVyxText*>(window.GetDlgItem(id))->text(); }
  static bool Enabled(const CVyxWindow& window, int id) { return window.GetDlgItem(id)->isEnabled(); }
  static CPicture* Shown(const CVyxWindow& window, int id) {
    return dynamic_cast<CVyxPicture*>(window.GetDlgItem(id))->Picture();
  }
  // Pixels are blue, green, red, so red is the third byte. Green and blue are set to 0.
  static void Fill(CPicture& picture, uint8_t red) {
    const uint8_t bgr[3] = {0, 0, red};
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x) picture.SetPixel(x, y, bgr);
  }
  static int RedAt(const CPicture* picture, int x, int y) {
    uint8_t bgr[3];
    picture->GetPixel(x, y, bgr);
    return bgr[2];
  }
};

// Without stacks the totals are still written, as "0" and "0 Byte", while both buttons that free
// memory are off.
TEST_F(UndoInfoDialog, NoStacksDisablesBothFreeButtons) {
  CUndoInfoDlg dialog(nullptr);
  dialog.Attach();
  EXPECT_EQ(Text(dialog, kUndoInfoBuffers), "0");
  EXPECT_EQ(Text(dialog, kUndoInfoMemoryUsed), "0 Byte");
  EXPECT_FALSE(Enabled(dialog, kUndoInfoFreeCurrent));
  EXPECT_FALSE(Enabled(dialog, kUndoInfoFreeAll));
}

// Each Push comes before the next Fill, so an entry keeps the red value from before that change:
// 10 in layer 0, 20 in layer 1, with 30 left in the picture itself.
TEST_F(UndoInfoDialog, BrowsesLayersAndFreesBuffers) {
  CPicture first;
  first.Create(10, 8);
  first.CreateAlpha();
  Fill(first, 10);
  CUndoStack firstStack(5);
  firstStack.SetPicture(&first);
  firstStack.Push(&first, 0, 0, 10, 8, kUndoWholePicture);  // layer 0: red 10 everywhere
  Fill(first, 20);
  // The last two numbers are the right and bottom edges, not a size: from 2 to 6 is 4 wide and
  // from 3 to 5 is 2 high.
  firstStack.Push(&first, 2, 3, 6, 5, kUndoRed);  // layer 1: a 4 x 2 red plane of 20
  Fill(first, 30);
  CPicture second;
  second.Create(3, 3);
  // Nothing is pushed here, which gives the dialog a stack with no entries to show.
  CUndoStack secondStack(5);
  secondStack.SetPicture(&second);

  CUndoInfoDlg dialog(nullptr);
  dialog.Attach();
  SavePicture(dialog, "undo_info_dialog");
  EXPECT_EQ(Text(dialog, kUndoInfoBuffers), "2");
  // Layer 0 holds 10 x 8 = 80 pixels in four planes, 320 bytes; layer 1 holds one plane of 4 x 2,
  // 8 bytes. The empty second stack adds nothing.
  EXPECT_EQ(Text(dialog, kUndoInfoMemoryUsed), "328.0 Bytes");  // 4 x 80 + 8
  EXPECT_EQ(Text(dialog, kUndoInfoBufferMemory), "328.0 Bytes");
  EXPECT_EQ(Text(dialog, kUndoInfoParentWidth), "10");
  EXPECT_EQ(Shown(dialog, kUndoInfoPictureView), &first);
  // Layer 0: every plane saved; the picture with both entries written back.
  EXPECT_EQ(Text(dialog, kUndoInfoLayerMemory), "320.0 Bytes");
  for (int id : {kUndoInfoRed, kUndoInfoGreen, kUndoInfoBlue, kUndoInfoAlpha}) EXPECT_EQ(Text(dialog, id), "Yes");
  // Writing back layer 1 and then layer 0 leaves red 10 everywhere.
  EXPECT_EQ(RedAt(Shown(dialog, kUndoInfoStateView), 0, 0), 10);
  EXPECT_FALSE(Enabled(dialog, kUndoInfoPreviousLayer));
  EXPECT_TRUE(Enabled(dialog, kUndoInfoNextLayer));
  // Layer 1: the red plane only; one entry fewer written back.
  Click(dialog, kUndoInfoNextLayer);
  EXPECT_EQ(Text(dialog, kUndoInfoLayer), "1");
  EXPECT_EQ(Text(dialog, kUndoInfoX), "2");
  EXPECT_EQ(Text(dialog, kUndoInfoY), "3");
  EXPECT_EQ(Text(dialog, kUndoInfoWidth), "4");
  EXPECT_EQ(Text(dialog, kUndoInfoHeight), "2");
  EXPECT_EQ(Text(dialog, kUndoInfoRed), "Yes");
  EXPECT_EQ(Text(dialog, kUndoInfoGreen), "No");
  EXPECT_EQ(Text(dialog, kUndoInfoAlpha), "No");
  // Only layer 1 is written back here: (2, 3) lies inside its rectangle and returns to 20, while
  // (0, 0) lies outside and keeps the present 30.
  EXPECT_EQ(RedAt(Shown(dialog, kUndoInfoStateView), 2, 3), 20);
  EXPECT_EQ(RedAt(Shown(dialog, kUndoInfoStateView), 0, 0), 30);
  EXPECT_FALSE(Enabled(dialog, kUndoInfoNextLayer));
  // The second buffer has no filled entry.
  Click(dialog, kUndoInfoNextBuffer);
  EXPECT_EQ(Text(dialog, kUndoInfoBuffer), "1");
  EXPECT_EQ(Text(dialog, kUndoInfoLayer), "0");
  EXPECT_EQ(Text(dialog, kUndoInfoLayerMemory), "0 Byte");
  EXPECT_EQ(Text(dialog, kUndoInfoRed), "No");
  // With no entry there is no earlier state, so the view holds no picture.
  EXPECT_EQ(Shown(dialog, kUndoInfoStateView), nullptr);
  EXPECT_FALSE(Enabled(dialog, kUndoInfoNextBuffer));
  EXPECT_FALSE(Enabled(dialog, kUndoInfoNextLayer));
  // Freeing the current (empty) buffer goes back to the first; freeing all empties every stack.
  Click(dialog, kUndoInfoFreeCurrent);
  EXPECT_EQ(dialog.CurrentBuffer(), 0);
  // Only the shown stack was emptied; the first keeps its 328 bytes.
  EXPECT_EQ(firstStack.GetTotalSize(), 328u);
  Click(dialog, kUndoInfoFreeAll);
  EXPECT_EQ(Text(dialog, kUndoInfoMemoryUsed), "0 Byte");
  // Both stacks stay listed after being emptied, which is why the button for freeing all remains
  // enabled below.
  EXPECT_EQ(Text(dialog, kUndoInfoBuffers), "2");
  EXPECT_EQ(firstStack.GetTotalSize(), 0u);
  EXPECT_EQ(firstStack.CanUndo(), 0);
  EXPECT_TRUE(Enabled(dialog, kUndoInfoFreeAll));
}

}  // namespace
