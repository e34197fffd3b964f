// The convolution module driven by the host's filter sequence: "_Custom" through its editor, presets at
// once, on a selection, and a write-back the host cannot take.
#include <gtest/gtest.h>

#include "modframe/module_frame.h"
#include "app/addon_host/testdata/filter_test_host.h"
#include "modules/tumbril/last_matrix.h"
#include "modules/tumbril/matrix_convolution.h"
#include "picture/selection.h"

namespace {

using namespace filter_test;

class TumbrilThroughHost : public CFilterHostTest {
 protected:
  TumbrilThroughHost() : CFilterHostTest("tumbril.ovp") {}
};

// "_Custom" takes index 0 and shifts the presets by one, so the last command, at index 35, carries
// parameter 34.
TEST_F(TumbrilThroughHost, CustomThenThe35PresetsInTableOrder) {
  const auto& commands = ModuleList()[0]->commands;
  ASSERT_EQ(commands.size(), 36u);
  EXPECT_EQ(commands[0]->Text(), "_Custom");
  EXPECT_EQ(commands[1]->Text(), "BasRelief");
  EXPECT_EQ(commands[35]->Text(), "Blur 5x5");
  EXPECT_EQ(commands[35]->Param(), 34u);
  for (const auto& command : commands) EXPECT_EQ(command->Kind(), static_cast<uint32_t>(kCommandFilter));
}

TEST_F(TumbrilThroughHost, CustomFirstAppliesABoxBlurAndCancelAppliesNothing) {
  CPicture expected;
  expected.Copy(&document_.picture);
  SetModuleName("Brelix Tumbril");
  // The expected picture is computed directly from the last matrix, before any editor run in this
  // test has stored another one.
  ApplyMatrixToPicture(ReadLastMatrix(), &expected, nullptr, nullptr);
  EXPECT_EQ(Call(Command("_Custom"), kCallApply), 1);
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, expected));

  CPicture before;
  before.Copy(&document_.picture);
  // Queued first, because ApplyModuleCommand opens the editor and blocks until it closes. The
  // direct kCallApply above needed no such click.
  ClickWhenModal(1017);  // Cancel in the editor
  ApplyModuleCommand(Command("_Custom"), &document_);
  EXPECT_EQ(document_.steps, "") << "cancelled: no undo snapshot, no change";
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, before));

  ClickWhenModal(1016);  // Apply stores the matrix shown, which the apply step then uses
  ApplyModuleCommand(Command("_Custom"), &document_);
  // The exact string also fixes the order: the undo snapshot comes before the display update, and
  // nothing is abandoned.
  EXPECT_EQ(document_.steps, "undo display ");
}

TEST_F(TumbrilThroughHost, APresetOnASelectionChangesOnlySelectedPixels) {
  CSelection selection;
  selection.Create(&document_.picture);
  selection.AddRectangle(5, 4, 12, 9);
  document_.selection = &selection;
  CPicture original;
  original.Copy(&document_.picture);
  ApplyModuleCommand(Command("Laplacian"), &document_);  // a preset has no options dialog
  EXPECT_EQ(document_.steps, "undo display ");
  int changed = 0;
  // Covers the fixture's 24 x 16 picture. Pixels outside the selection must keep all three bytes;
  // the count of changed pixels keeps the test from passing when the filter did nothing.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      const uint8_t* was = original.GetRow(y) + 3 * x;
      const bool same = std::equal(was, was + 3, document_.picture.GetRow(y) + 3 * x);
      if (selection.IsUnselected(x, y)) {
        EXPECT_TRUE(same) << x << "," << y;
      }
      changed += same ? 0 : 1;
    }
  EXPECT_GT(changed, 0);
}

TEST_F(TumbrilThroughHost, ASelectedSpriteTakesTheResultWithItsUndo) {
  CSprite sprite(1, 2);
  testsupport::FillPattern(sprite, 9, 7, true);
  // A current sprite also puts the test document in composition mode, so the result must land in
  // the sprite.
  document_.sprite = &sprite;
  CPicture expected;
  expected.Copy(&sprite);
  // Preset 21 is the matrix behind "Sharpen Small".
  ApplyMatrixToPicture(PresetMatrix(21), &expected, nullptr, nullptr);
  EXPECT_EQ(Call(Command("Sharpen Small"), kCallApply), 1);
  EXPECT_EQ(document_.spriteUndos, 1);
  // 27 bytes are the 9 pixels of a sprite row at three bytes each.
  for (int y = 0; y < 7; ++y)
    EXPECT_TRUE(std::equal(expected.GetRow(y), expected.GetRow(y) + 27, sprite.GetRow(y))) << y;
}

TEST_F(TumbrilThroughHost, AFailedWriteBackAnswersMinusOneAndLeavesThePicture) {
  CPicture before;
  before.Copy(&document_.picture);
  CHostCall call(&document_.picture);
  // Only the active picture is offered, so the module gets its input but every other request is
  // answered 0, which makes the write-back fail. It must run after the call is built and before
  // Run.
  OfferOnlyThePicture(call.Get(), &document_.picture);
  call.Get()->code = kCallApply;
  call.Get()->param = 11;
  EXPECT_EQ(Command("Blur 3x3").Run(call.Get()), -1);
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, before));
}

}  // namespace
