#include "picture/composition_history.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "picture/composition.h"
#include "picture/sprite_test_support.h"

using testsupport::Bgr;
using testsupport::FillPicture;
using testsupport::MakeSprite;
using testsupport::PixelAt;

namespace {

class CompositionHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    background_.Create(40, 40);
    FillPicture(&background_, Bgr{50, 50, 50});
    composition_.SetBackground(&background_);
    for (uint8_t i = 0; i < 4; ++i) composition_.AddSprite(MakeSprite(8 * i, 8 * i, 6, 6, Bgr{i, i, i}), false);
    composition_.DeselectAll();
    composition_.RenderAll();
    history_.SetComposition(&composition_);
  }
  // The colour of each sprite from the bottom up: which sprites are where.
  std::vector<int> Colours() const {
    std::vector<int> colours;
    for (const CSprite* sprite : composition_.GetSprites()) colours.push_back(PixelAt(*sprite, 0, 0)[0]);
    return colours;
  }
  // Records a change of sprite i, then paints it and moves it.
  void ChangeSprite(int i, uint8_t colour, int x) {
    CSprite* sprite = composition_.GetSprite(i);
    history_.PushSpriteChange(sprite, i);
    FillPicture(sprite, Bgr{colour, colour, colour});
    sprite->MoveTo(x, sprite->GetY(), false);
    composition_.RenderAll();
    history_.CommitStep();
  }
  // The selected sprites and their indices, in index order, as the document records them.
  void CollectSelected(std::vector<CSprite*>& sprites, std::vector<int>& indices) const {
    for (int i = 0; i < composition_.GetSpriteCount(false); ++i)
      if (composition_.IsSelected(i)) {
        sprites.push_back(composition_.GetSprite(i));
        indices.push_back(i);
      }
  }
  void DeleteSelected() {
    std::vector<CSprite*> sprites;
    std::vector<int> indices;
    CollectSelected(sprites, indices);
    history_.PushDeletedSprites(sprites.data(), indices.data(), static_cast<int>(sprites.size()));
    composition_.RemoveSelected(true);
    history_.CommitStep();
  }
  void FlattenSelected() {
    std::vector<CSprite*> sprites;
    std::vector<int> indices;
    CollectSelected(sprites, indices);
    history_.BeginFlatten(sprites.data(), indices.data(), static_cast<int>(sprites.size()));
    composition_.FlattenSelected();
    history_.EndFlatten(composition_.GetCurrentSprite());
  }

  CPicture background_;
  CComposition composition_;
  CCompositionHistory history_{5};
};

TEST_F(CompositionHistoryTest, SpriteChangeUndoAndRedoExchangeTheStates) {
  ChangeSprite(1, 99, 30);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(composition_.GetSprite(1)->GetX(), 8);
  EXPECT_EQ(PixelAt(composition_, 30, 8), (Bgr{50, 50, 50}));  // the new place was rendered again
  ASSERT_EQ(history_.Redo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 99, 2, 3}));
  EXPECT_EQ(composition_.GetSprite(1)->GetX(), 30);
}

TEST_F(CompositionHistoryTest, UndoAfterAnUnrecordedReorderStillFindsItsSprite) {
  ChangeSprite(0, 99, 20);
  composition_.BringToFront(0, true);  // the changed sprite is no longer at index 0
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(composition_.GetSprite(0)->GetX(), 8);  // sprite 1 was not overwritten
}

TEST_F(CompositionHistoryTest, OrderChangesAreRecorded) {
  ChangeSprite(0, 99, 20);
  composition_.SetSelectedFlag(0);
  composition_.SetSelectedFlag(2);
  history_.BeginOrderChange();
  composition_.BringSelectedToFront();
  history_.EndOrderChange();
  EXPECT_EQ(Colours(), (std::vector<int>{1, 3, 99, 2}));
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{99, 1, 2, 3}));
  EXPECT_EQ(composition_.IsSelected(0), 1);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(history_.Redo(), 1);
  ASSERT_EQ(history_.Redo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{1, 3, 99, 2}));
  history_.BeginOrderChange();
  history_.EndOrderChange();  // nothing moved: nothing recorded
  EXPECT_EQ(history_.GetPosition(), 2);
}

TEST_F(CompositionHistoryTest, DeletionUndoPutsCopiesBackSelected) {
  composition_.SetSelectedFlag(1);
  composition_.SetSelectedFlag(3);
  DeleteSelected();
  EXPECT_EQ(Colours(), (std::vector<int>{0, 2}));
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(composition_.GetSelectedCount(), 2);
  EXPECT_EQ(composition_.IsSelected(1) + composition_.IsSelected(3), 2);
  ASSERT_EQ(history_.Redo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 2}));
}

TEST_F(CompositionHistoryTest, FlattenUndoRedoAndSecondUndo) {
  composition_.SetSelectedFlag(1);
  composition_.SetSelectedFlag(2);
  FlattenSelected();
  ASSERT_EQ(composition_.GetSpriteCount(false), 3);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(composition_.GetSelectedCount(), 2);
  ASSERT_EQ(history_.Redo(), 1);
  EXPECT_EQ(composition_.GetSpriteCount(false), 3);
  EXPECT_EQ(composition_.GetSprite(1)->GetBounds(), (SpriteRect{8, 8, 22, 22}));
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(CompositionHistoryTest, OrderUndoAfterAnUnrecordedAdditionLeavesTheNewSpriteWhereItIs) {
  ChangeSprite(3, 33, 24);
  composition_.SetSelectedFlag(0);
  history_.BeginOrderChange();
  composition_.BringSelectedToFront();
  history_.EndOrderChange();
  composition_.AddSprite(MakeSprite(0, 0, 2, 2, Bgr{7, 7, 7}), true);  // a paste: no record
  composition_.SendToBack(4, true);                                  // and it goes to the bottom unrecorded
  ASSERT_EQ(Colours(), (std::vector<int>{7, 1, 2, 33, 0}));
  ASSERT_EQ(history_.CanUndo(), 1);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{7, 0, 1, 2, 33}));
  ASSERT_EQ(history_.Redo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{7, 1, 2, 33, 0}));
  ASSERT_EQ(history_.Undo(), 1);
  ASSERT_EQ(history_.Undo(), 1);  // the step below is reached
  EXPECT_EQ(Colours(), (std::vector<int>{7, 0, 1, 2, 3}));
  EXPECT_EQ(history_.CanUndo(), 0);
}

TEST_F(CompositionHistoryTest, AStepThatCannotActIsDroppedAndNeverBlocksTheStepsBelow) {
  ChangeSprite(0, 99, 20);
  composition_.DeselectAll();
  composition_.SetSelectedFlag(1);
  composition_.SetSelectedFlag(2);
  FlattenSelected();
  composition_.RemoveAt(composition_.GetCurrent(), true, true);  // the flattened sprite goes unrecorded
  ASSERT_EQ(history_.CanUndo(), 1);
  ASSERT_EQ(history_.Undo(), 1);  // the flatten cannot be undone; the change below it is
  EXPECT_EQ(Colours(), (std::vector<int>{0, 3}));
  EXPECT_EQ(history_.GetPosition(), 0);
  EXPECT_EQ(history_.CanUndo(), 0);
  EXPECT_EQ(history_.Undo(), 0);
  ASSERT_EQ(history_.Redo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{99, 3}));
  EXPECT_EQ(history_.CanRedo(), 0);  // the dropped flatten is gone from the redo side too
}

TEST_F(CompositionHistoryTest, FlattenUndoAndRedoGiveBackWhatWasShownWithLaterMoves) {
  composition_.SetSelectedFlag(1);
  composition_.SetSelectedFlag(2);
  FlattenSelected();
  composition_.PlaceSprite(composition_.GetCurrent(), 2, 30, 0, 0, false, true);  // moved, unrecorded
  CPicture shown;
  shown.Copy(&composition_);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(history_.Redo(), 1);
  ASSERT_EQ(composition_.GetSpriteCount(false), 3);
  EXPECT_EQ(composition_.GetSprite(1)->GetBounds(), (SpriteRect{2, 30, 16, 44}));
  EXPECT_TRUE(testsupport::SamePixels(composition_, shown));

  // A sprite that undo put back and that moved before the redo comes back moved at the next undo.
  ASSERT_EQ(history_.Undo(), 1);
  composition_.PlaceSprite(1, 1, 1, 0, 0, false, true);
  ASSERT_EQ(history_.Redo(), 1);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(composition_.GetSprite(1)->GetBounds(), (SpriteRect{1, 1, 7, 7}));
}

TEST_F(CompositionHistoryTest, FullHistoryDropsTheOldestAndRecordingDropsRedo) {
  for (int n = 0; n < 6; ++n) ChangeSprite(0, static_cast<uint8_t>(10 + n), n);
  EXPECT_EQ(history_.GetPosition(), 5);
  for (int n = 0; n < 5; ++n) ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(history_.Undo(), 0);
  EXPECT_EQ(Colours()[0], 10);  // the first change could not be undone
  EXPECT_EQ(history_.CanRedo(), 1);
  ChangeSprite(2, 77, 3);
  EXPECT_EQ(history_.CanRedo(), 0);
  CCompositionHistory largest(std::numeric_limits<int>::max());  // slots are held only as steps fill them
  largest.SetComposition(&composition_);
  largest.PushSpriteChange(composition_.GetSprite(0), 0);
  composition_.GetSprite(0)->MoveTo(9, 9, false);
  largest.CommitStep();
  EXPECT_EQ(largest.Undo(), 1);
  EXPECT_EQ(largest.Redo(), 1);
  CCompositionHistory none(0);
  none.SetComposition(&composition_);
  none.PushSpriteChange(composition_.GetSprite(0), 0);
  composition_.GetSprite(0)->MoveTo(8, 8, false);
  none.CommitStep();
  EXPECT_EQ(none.CanUndo(), 0);
}

// A step is recorded only once it turns out to have changed the composition: one that changed nothing
// leaves Redo, and at a full history the oldest step, where they were. A step begun and never committed
// is committed by Undo.
TEST_F(CompositionHistoryTest, AStepThatChangesNothingLeavesRedoAndTheOldestStep) {
  for (int n = 0; n < 5; ++n) ChangeSprite(0, static_cast<uint8_t>(10 + n), n);
  ASSERT_EQ(history_.GetPosition(), 5);
  const auto changeNothing = [this] {
    history_.PushSpriteChange(composition_.GetSprite(1), 1);
    history_.CommitStep();
    composition_.SetSelectedFlag(3);
    history_.BeginOrderChange();
    composition_.BringSelectedToFront();
    history_.EndOrderChange();
    composition_.DeselectAll();
    std::vector<CSprite*> none;
    history_.PushDeletedSprites(none.data(), nullptr, 0);
    history_.CommitStep();
  };
  changeNothing();
  EXPECT_EQ(history_.GetPosition(), 5);
  EXPECT_EQ(history_.GetRecordedCount(), 5u);
  ASSERT_EQ(history_.Undo(), 1);
  changeNothing();
  EXPECT_EQ(history_.CanRedo(), 1);
  for (int n = 0; n < 4; ++n) ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(Colours()[0], 0);  // the oldest step was kept
  EXPECT_EQ(history_.Undo(), 0);

  history_.PushSpriteChange(composition_.GetSprite(2), 2);
  composition_.GetSprite(2)->MoveTo(0, 0, false);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(composition_.GetSprite(2)->GetBounds(), (SpriteRect{16, 16, 22, 22}));
}

// A command that a refusal leaves between the two halves of its step does not leave the step begun: a
// later change that makes no step (a move) is not recorded as the refused command's change, and a refused
// command that did change a sprite before the refusal keeps its step.
TEST_F(CompositionHistoryTest, AStepLeftByARefusalIsCommittedAsTheRefusalLeaves) {
  const auto refusedCommand = [this](bool changesFirst) {
    const CCompositionHistory::CommandScope step(history_);
    history_.PushSpriteChange(composition_.GetSprite(1), 1);
    if (changesFirst) composition_.GetSprite(1)->MoveTo(3, 3, false);
    throw std::bad_alloc();
  };
  EXPECT_THROW(refusedCommand(false), std::bad_alloc);
  composition_.GetSprite(1)->MoveTo(30, 30, false);
  ChangeSprite(2, 77, 1);
  EXPECT_EQ(history_.GetRecordedCount(), 1u);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(history_.Undo(), 0);
  EXPECT_EQ(composition_.GetSprite(1)->GetBounds(), (SpriteRect{30, 30, 36, 36}));

  EXPECT_THROW(refusedCommand(true), std::bad_alloc);
  EXPECT_EQ(history_.GetRecordedCount(), 2u);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(composition_.GetSprite(1)->GetBounds(), (SpriteRect{30, 30, 36, 36}));
}

// The sprites several sprites were before a change are one step: Undo puts them all back, Redo takes
// them all forward; only the sprites that changed are kept.
TEST_F(CompositionHistoryTest, SeveralSpritesChangeAsOneStep) {
  const std::vector<const CSprite*> sprites{composition_.GetSprite(0), composition_.GetSprite(2),
                                           composition_.GetSprite(3)};
  const std::vector<int> indices{0, 2, 3};
  history_.PushSpriteChange(sprites.data(), indices.data(), 3);
  composition_.GetSprite(0)->Resize(3, 9, false);
  composition_.GetSprite(2)->MoveTo(30, 1, false);
  composition_.RenderAll();
  history_.CommitStep();
  ASSERT_EQ(history_.GetPosition(), 1);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(composition_.GetSprite(0)->GetBounds(), (SpriteRect{0, 0, 6, 6}));
  EXPECT_EQ(composition_.GetSprite(2)->GetBounds(), (SpriteRect{16, 16, 22, 22}));
  EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(history_.Redo(), 1);
  EXPECT_EQ(composition_.GetSprite(0)->GetBounds(), (SpriteRect{0, 0, 3, 9}));
  EXPECT_EQ(composition_.GetSprite(2)->GetBounds(), (SpriteRect{30, 1, 36, 7}));
  // The unchanged sprite is no part of the step: a later change of it stays through Undo.
  composition_.GetSprite(3)->MoveTo(2, 2, false);
  ASSERT_EQ(history_.Undo(), 1);
  EXPECT_EQ(composition_.GetSprite(3)->GetBounds(), (SpriteRect{2, 2, 8, 8}));
}

}  // namespace
