/*
 * Exercises the undo history through its effect on small pictures painted in known colours. A test
 * pushes the current state, changes the picture, then checks pixels, the top and the stored sizes
 * after Undo and Redo. The push has to come before the change, because it stores the channels as
 * they stand at that moment. Some tests also touch process-wide state (UI hooks, applied options,
 * block allocation) and put it back before they end.
 */
#include "picture/undo_stack.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "picture/composition_history.h"
#include "picture/options.h"
#include "picture/picture_memory.h"
#include "picture/sprite_test_support.h"
#include "platform/large_blocks.h"
#include "platform/ui_hooks.h"

using testsupport::Bgr;
using testsupport::FillPicture;
using testsupport::PixelAt;
using testsupport::SamePixels;

namespace {

// The colour is in blue, green, red order, and the alpha plane is filled separately with one value
// for all width x height pixels.
std::unique_ptr<CPicture> MakePicture(int width, int height, Bgr colour, uint8_t alpha = 255) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  picture->CreateAlpha();
  FillPicture(picture.get(), colour);
  std::memset(picture->GetAlphaPlane(), alpha, static_cast<size_t>(width) * height);
  return picture;
}

// Pushes the whole picture, then paints it one colour: step n paints (n, n, n).
void Step(CUndoStack& stack, CPicture* picture, uint8_t n) {
  // A fatal assertion leaves only this helper, so after a failed push the picture stays unpainted
  // while the calling test runs on.
  ASSERT_EQ(stack.Push(picture, 0, 0, picture->GetWidth(), picture->GetHeight(), kUndoRed | kUndoGreen | kUndoBlue),
            1);
  FillPicture(picture, Bgr{n, n, n});
}

// One channel of one pixel is enough here, since Step paints the whole picture with equal blue,
// green and red.
uint8_t Grey(const CPicture& picture) { return PixelAt(picture, 0, 0)[0]; }

// The four pushes store the greys 0, 1, 2 and 3. With room for three, the fourth push lets go of
// 0, so three undos give 3, 2 and then 1, and a fourth finds nothing.
TEST(UndoStackTest, FullStackDropsTheOldestStep) {
  auto picture = MakePicture(2, 2, Bgr{0, 0, 0});
  CUndoStack stack(3);
  for (uint8_t n = 1; n <= 4; ++n) Step(stack, picture.get(), n);
  EXPECT_EQ(stack.GetTop(), 3);
  EXPECT_EQ(stack.GetUsedCount(), 3);
  EXPECT_EQ(stack.Undo(picture.get()), 1);
  EXPECT_EQ(stack.Undo(picture.get()), 1);
  EXPECT_EQ(stack.Undo(picture.get()), 1);
  EXPECT_EQ(Grey(*picture), 1);  // the state before step 1 is gone
  EXPECT_EQ(stack.Undo(picture.get()), 0);
}

TEST(UndoStackTest, TheLargestDepthCostsNothingUntilUsed) {
  // Levels are held only as steps fill them: a stack of the largest depth is made at once and works.
  auto picture = MakePicture(2, 2, Bgr{0, 0, 0});
  CUndoStack stack(std::numeric_limits<int>::max());
  EXPECT_EQ(stack.GetCapacity(), std::numeric_limits<int>::max());
  EXPECT_EQ(stack.GetUsedCount(), 0);
  // Level 1000 lies within the capacity but was never filled, so it reads as an empty entry and
  // not as null.
  EXPECT_EQ(stack.GetEntry(1000)->flags, 0);
  for (uint8_t n = 1; n <= 3; ++n) Step(stack, picture.get(), n);
  EXPECT_EQ(stack.GetUsedCount(), 3);
  EXPECT_EQ(stack.Undo(picture.get()), 1);
  EXPECT_EQ(stack.CanRedo(), 1);
  stack.Redo(picture.get());
  EXPECT_EQ(Grey(*picture), 3);
  // Three steps of three planes with 2 x 2 bytes make 36. The undo and redo before do not alter
  // the sum, because they swap equally large planes.
  EXPECT_EQ(stack.GetTotalSize(), 3u * 3 * 4);
}

// Two undos out of three steps leave the top at 1. The next push becomes step 2 and discards both
// undone steps, hence two used levels and nothing to redo.
TEST(UndoStackTest, PushAfterUndoDropsRedoSteps) {
  auto picture = MakePicture(2, 2, Bgr{0, 0, 0});
  CUndoStack stack(5);
  for (uint8_t n = 1; n <= 3; ++n) Step(stack, picture.get(), n);
  stack.Undo(picture.get());
  stack.Undo(picture.get());
  EXPECT_EQ(stack.CanRedo(), 1);
  Step(stack, picture.get(), 9);
  EXPECT_EQ(stack.CanRedo(), 0);
  EXPECT_EQ(stack.GetUsedCount(), 2);
  EXPECT_EQ(stack.Redo(picture.get()), 0);
}

TEST(UndoStackTest, UndoAndRedoExchangeOnlyTheStoredChannels) {
  auto picture = MakePicture(6, 5, Bgr{10, 20, 30}, 40);
  CUndoStack stack(5);
  ASSERT_EQ(stack.Push(picture.get(), 1, 1, 4, 3, kUndoRed | kUndoAlpha), 1);
  // Two planes of a rectangle 3 wide and 2 high: 12 bytes.
  EXPECT_EQ(stack.GetEntrySize(0), 2u * 3 * 2);
  auto after = MakePicture(6, 5, Bgr{11, 21, 31}, 41);
  // The whole picture changes in every channel, not just the stored part, so that an undo reaching
  // too far would show up in the checks below.
  picture->Copy(after.get());
  ASSERT_EQ(stack.Undo(picture.get()), 1);
  EXPECT_EQ(PixelAt(*picture, 1, 1), (Bgr{11, 21, 30}));  // red back, green and blue untouched
  // Row 2, column 3 is the last pixel inside the half-open rectangle [1, 4) x [1, 3); column 4 is
  // already outside.
  EXPECT_EQ(picture->GetAlphaRow(2)[3], 40);
  EXPECT_EQ(PixelAt(*picture, 4, 1), (Bgr{11, 21, 31}));  // outside the rectangle
  EXPECT_EQ(stack.Redo(picture.get()), 0);  // Redo answers 0 even when it redid the step
  EXPECT_TRUE(SamePixels(*picture, *after));
  // The top being back above zero shows that the step was redone, which the return value cannot
  // tell.
  EXPECT_EQ(stack.CanUndo(), 1);
}

TEST(UndoStackTest, WholePictureStepRestoresTheSize) {
  auto picture = MakePicture(4, 3, Bgr{1, 2, 3}, 200);
  auto before = MakePicture(4, 3, Bgr{1, 2, 3}, 200);
  CUndoStack stack(2);
  ASSERT_EQ(stack.Push(picture.get(), 0, 0, 4, 3, kUndoWholePicture), 1);
  // All four planes of 4 x 3 pixels are kept, 48 bytes.
  EXPECT_EQ(stack.GetEntrySize(0), 4u * 12);
  auto resized = MakePicture(7, 9, Bgr{5, 5, 5}, 9);
  picture->Copy(resized.get());
  // The path is set after the push and must survive the undo: it is not among the things a
  // whole-picture step exchanges.
  picture->SetFilePath("/pictures/a.png");
  ASSERT_EQ(stack.Undo(picture.get()), 1);
  EXPECT_TRUE(SamePixels(*picture, *before));
  EXPECT_EQ(picture->GetFilePath(), "/pictures/a.png");
  EXPECT_EQ(stack.Redo(picture.get()), 0);
  // Undo left the 7 x 9 picture in the slot, so Redo brings back its size along with its pixels.
  EXPECT_TRUE(SamePixels(*picture, *resized));
}

TEST(UndoStackTest, NothingToStore) {
  auto picture = MakePicture(4, 4, Bgr{0, 0, 0});
  CUndoStack stack(5);
  EXPECT_EQ(stack.Push(picture.get(), 0, 0, 4, 4, 0), 0);
  // Equal left and right edges make an empty rectangle, as do the equal top and bottom edges in
  // the next call.
  EXPECT_EQ(stack.Push(picture.get(), 2, 0, 2, 4, kUndoRed), 0);
  EXPECT_EQ(stack.Push(picture.get(), 0, 3, 4, 3, kUndoRed), 0);
  EXPECT_EQ(stack.Push(picture.get(), 9, 9, 12, 12, kUndoRed), 0);  // wholly outside
  EXPECT_EQ(stack.GetTop(), 0);
  CUndoStack none(0);
  EXPECT_EQ(none.Push(picture.get(), 0, 0, 4, 4, kUndoRed), 0);
  // A rectangle reaching past the picture stores only its inside part.
  ASSERT_EQ(stack.Push(picture.get(), -2, 2, 9, 9, kUndoBlue), 1);
  // Clipping leaves columns 0 to 3 and rows 2 to 3 of a single plane, 8 bytes.
  EXPECT_EQ(stack.GetEntrySize(0), 4u * 2);
}

TEST(UndoStackTest, StatePictureShowsTheStoredState) {
  auto picture = MakePicture(3, 3, Bgr{0, 0, 0});
  CUndoStack stack(4);
  // MakeStatePicture takes no picture argument and starts from the one set here.
  stack.SetPicture(picture.get());
  Step(stack, picture.get(), 7);
  EXPECT_EQ(stack.MakeStatePicture(1), nullptr);
  // The caller owns the returned picture. It is built apart from the document's, which keeps its
  // grey 7 while the history keeps its top.
  std::unique_ptr<CPicture> state(stack.MakeStatePicture(0));
  ASSERT_TRUE(state);
  EXPECT_EQ(Grey(*state), 0);
  EXPECT_EQ(Grey(*picture), 7);
  EXPECT_EQ(stack.GetTop(), 1);
  stack.Clear();
  EXPECT_EQ(stack.GetTotalSize(), 0u);
  EXPECT_EQ(stack.CanUndo(), 0);
}

// Only the first stack to appear and the last to go may call the hook, so the inner stack adds no
// call. The count of two also requires that no other stack is alive in the process.
TEST(UndoStackTest, InformationButtonFollowsTheFirstAndLastStack) {
  struct Recorder : platform::UiHooks {
    std::vector<bool> calls;
    void EnableUndoInfoButton(bool enable) override { calls.push_back(enable); }
  } recorder;
  platform::InstallUiHooks(&recorder);
  {
    CUndoStack first(1);
    {
      CUndoStack second(1);
      EXPECT_EQ(AllUndoStacks().size(), 2u);
    }
  }
  // The hooks are taken out while the recorder still exists, so that no later stack calls into a
  // destroyed object.
  platform::InstallUiHooks(nullptr);
  EXPECT_EQ(recorder.calls, (std::vector<bool>{true, false}));
}

}  // namespace

namespace {

// The depth is read when a stack is made, so putting the option back before the checks does not
// alter the capacities. A negative level counts as 0.
TEST(UndoStackTest, DepthComesFromTheAppliedOptions) {
  const int saved = AppliedOptions().UndoLevel;
  AppliedOptions().UndoLevel = 3;
  CUndoStack stack;
  CCompositionHistory history;
  AppliedOptions().UndoLevel = -4;
  CUndoStack none;
  AppliedOptions().UndoLevel = saved;
  EXPECT_EQ(stack.GetCapacity(), 3);
  EXPECT_EQ(history.GetSlotCount(), 3);
  EXPECT_EQ(none.GetCapacity(), 0);
}

}  // namespace

namespace {

// A copy of everything of a picture that undo and redo give back, to compare with.
std::unique_ptr<CPicture> Snapshot(const CPicture& picture) {
  auto copy = std::make_unique<CPicture>();
  copy->Copy(&picture);
  copy->SetFacts(picture.GetFacts());
  return copy;
}

// Facts are compared too, because a whole-picture exchange swaps them together with the planes.
bool SameState(const CPicture& a, const CPicture& b) { return SamePixels(a, b) && a.GetFacts() == b.GetFacts(); }

// Undo and Redo of a step that changed the picture's size, of one that kept it, and of a rectangle with
// the system refusing the k-th block for k = 0, 1, ...: a refused exchange leaves the picture and the top
// as they were and notes the refusal; the first k the exchange does not reach gives the step back.
TEST(UndoStackTest, AnExchangeWithoutItsMemoryChangesNothing) {
  struct Case {
    const char* name;
    int flags;
    int newWidth, newHeight;
  };
  const Case cases[] = {{"resized", kUndoWholePicture, 7, 3},
                        {"same size", kUndoWholePicture, 5, 4},
                        {"rectangle with alpha", kUndoRed | kUndoAlpha, 5, 4}};
  for (const Case& c : cases) {
    auto picture = MakePicture(5, 4, Bgr{10, 20, 30}, 200);
    CUndoStack stack(4);
    ASSERT_EQ(stack.Push(picture.get(), 0, 0, 5, 4, c.flags), 1) << c.name;
    if (c.newWidth != 5) {
      // Replacing the picture object is fine here: the stack was never given it through
      // SetPicture, and Undo and Redo work on the one passed in.
      picture = MakePicture(c.newWidth, c.newHeight, Bgr{1, 2, 3});
    } else {
      FillPicture(picture.get(), Bgr{40, 50, 60});
      std::memset(picture->GetAlphaPlane(), 9, 20);
    }
    // Undo runs first, since Redo needs an undone step to bring back.
    for (const bool redo : {false, true}) {
      for (int allowed = 0;; ++allowed) {
        // Bounds the loop should the exchange never succeed, however many blocks are granted.
        ASSERT_LT(allowed, 12) << c.name;
        const auto before = Snapshot(*picture);
        const int top = stack.GetTop();
        PictureRefusalWatch refusals;
        {
          // The refusals end with this scope, so the comparisons below and the next snapshot get
          // their memory.
          platform::ScopedFailingBlocks failing(1, allowed);
          redo ? stack.Redo(picture.get()) : stack.Undo(picture.get());
        }
        // The top tells success for both directions; Redo answers 0 either way.
        if (stack.GetTop() != top) break;
        EXPECT_TRUE(SameState(*picture, *before)) << c.name << " with " << allowed << " blocks";
        EXPECT_TRUE(refusals.Refused().has_value()) << c.name << " with " << allowed << " blocks";
      }
      EXPECT_EQ(picture->GetWidth(), redo ? c.newWidth : 5) << c.name;
      // Index 2 is red, a channel stored in all three cases. Undo gives 30; Redo gives 3 for the
      // resized picture and 60 for the others.
      EXPECT_EQ(PixelAt(*picture, 0, 0)[2], redo ? (c.newWidth != 5 ? 3 : 60) : 30) << c.name;
    }
  }
}

}  // namespace
