// Choosing a filter's target and writing its result back through the host services, the preview checker
// and the alpha plane as a selection, against a host of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "include/host_service.h"
#include "modframe/module_frame.h"
#include "modules/filtercommon/filter_write_back.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "picture/sprite.h"
#include "testsupport/picture_fixtures.h"

namespace {

// The services a test host offers and what it was asked.
struct TestHost {
  CPicture* picture = nullptr;
  CSprite* sprite = nullptr;
  // When false, the host answers 0 for both resize services, as one that lacks them would.
  bool resize = true;
  bool undo = true;
  int undoAnswer = 1;  // -1: the host's memory refused the record
  // Each resize or undo call appends its name and a space, so a test can compare which calls came
  // and in what order.
  std::string log;
};
// The service callbacks are plain functions with no context argument, so they reach the fixture's
// host through this pointer, set in SetUp and cleared in TearDown.
TestHost* g_host = nullptr;

int ResizePicture(CPicture* picture, int width, int height, int mode, int) {
  g_host->log += "resize-picture " + std::to_string(mode) + " ";
  // The bool becomes 1 or 0, and WriteResultToPicture goes on only for 1. Because the picture gets
  // an alpha plane here, CopyResult has to fill it.
  return picture->Create(width, height) && picture->CreateAlpha();
}
int ResizeSprite(CSprite* sprite, int width, int height, int mode) {
  g_host->log += "resize-sprite " + std::to_string(mode) + " ";
  if (sprite->Create(width, height)) sprite->CreateAlpha();
  // Answers 1 even if Create failed, which leaves the size check in CopyResult as the one place to
  // notice.
  return 1;
}
int PushUndo(CSprite*) {
  g_host->log += "undo ";
  return g_host->undoAnswer;
}

// Object pointers and function addresses travel as the same integer type, and 0 means that the
// host has no such object or service.
intptr_t Services(uint32_t id, uintptr_t) {
  switch (id) {
    case kServiceActiveSprite: return reinterpret_cast<intptr_t>(g_host->sprite);
    case kServiceActivePicture: return reinterpret_cast<intptr_t>(g_host->picture);
    case kServiceResizePicture: return g_host->resize ? reinterpret_cast<intptr_t>(&ResizePicture) : 0;
    case kServiceResizeSprite: return g_host->resize ? reinterpret_cast<intptr_t>(&ResizeSprite) : 0;
    case kServicePushSpriteUndo: return g_host->undo ? reinterpret_cast<intptr_t>(&PushUndo) : 0;
    default: return 0;
  }
}

class FilterWriteBack : public ::testing::Test {
 protected:
  void SetUp() override {
    g_host = &host_;
    call_.services = Services;
    // The starting picture is 6 x 4 with alpha. The results written to it have other sizes, so no
    // write can succeed without a resize.
    testsupport::FillPattern(picture_, 6, 4, true);
    host_.picture = &picture_;
  }
  void TearDown() override { g_host = nullptr; }

  TestHost host_;
  HostCall call_{};
  CPicture picture_;
};

TEST_F(FilterWriteBack, TheTargetIsALeafSpriteElseThePicture) {
  // Starts at neither 0 nor 1, so the check below proves that the call wrote it.
  int isSprite = -1;
  EXPECT_EQ(GetFilterTarget(&call_, &isSprite, 0), &picture_);
  EXPECT_EQ(isSprite, 0);
  CSprite leaf(0, 0);
  host_.sprite = &leaf;
  EXPECT_EQ(GetFilterTarget(&call_, &isSprite, 0), &leaf);
  EXPECT_EQ(isSprite, 1);
  CSprite group(0, 0);
  // One child is enough to make the sprite a group.
  group.AddChild(new CSprite(1, 1), false);
  host_.sprite = &group;
  EXPECT_EQ(GetFilterTarget(&call_, &isSprite, 0), &picture_) << "a group is never a target";
  EXPECT_EQ(GetFilterTarget(&call_, &isSprite, 1), &group);
  host_.picture = nullptr;
  host_.sprite = nullptr;
  EXPECT_EQ(GetFilterTarget(&call_, &isSprite, 0), nullptr);
}

TEST_F(FilterWriteBack, AResultOfAnotherSizeReplacesThePicture) {
  CPicture result;
  testsupport::FillPattern(result, 9, 3, true);
  ASSERT_EQ(WriteResultToPicture(&picture_, &result, &call_), 1);
  EXPECT_TRUE(testsupport::SamePixels(picture_, result));
  EXPECT_EQ(host_.log, "resize-picture 2 ");

  // The picture is now 9 x 3; the host re-creates it at 2 x 2 with an alpha plane, and since this
  // result has none, CopyResult fills that plane with 255.
  CPicture plain;
  testsupport::FillPattern(plain, 2, 2, false);
  ASSERT_EQ(WriteResultToPicture(&picture_, &plain, &call_), 1);
  EXPECT_EQ(picture_.GetAlpha(1, 1), 255) << "a result without alpha leaves the target opaque";
}

TEST_F(FilterWriteBack, ASpriteRecordsItsUndoFirst) {
  CSprite sprite(3, 4);
  CPicture result;
  testsupport::FillPattern(result, 5, 7, true);
  ASSERT_EQ(WriteResultToSprite(&sprite, &result, &call_), 1);
  EXPECT_EQ(host_.log, "undo resize-sprite 2 ");
  EXPECT_TRUE(testsupport::SamePixels(sprite, result));
  // The sprite was built with x 3, and new pixels of another size must not move it.
  EXPECT_EQ(sprite.GetX(), 3);
  host_.undo = false;
  host_.log.clear();
  ASSERT_EQ(WriteResultToSprite(&sprite, &result, &call_), 1);
  EXPECT_EQ(host_.log, "resize-sprite 2 ") << "without the undo service only the record is skipped";
  host_.undo = true;
  host_.undoAnswer = 0;  // not a sprite of a composition: nothing to record, the write goes on
  host_.log.clear();
  ASSERT_EQ(WriteResultToSprite(&sprite, &result, &call_), 1);
  EXPECT_EQ(host_.log, "undo resize-sprite 2 ");
}

TEST_F(FilterWriteBack, ASpriteWhoseRecordIsRefusedStaysAsItWas) {
  host_.undoAnswer = -1;
  CSprite sprite(3, 4);
  testsupport::FillPattern(sprite, 2, 3, true);
  CPicture before;
  before.Copy(&sprite);
  CPicture result;
  testsupport::FillPattern(result, 5, 7, true);
  EXPECT_EQ(WriteResultToSprite(&sprite, &result, &call_), 0);
  // The log ends at the undo call: the refusal returned before the resize, so the sprite still
  // matches the copy taken above.
  EXPECT_EQ(host_.log, "undo ");
  EXPECT_TRUE(testsupport::SamePixels(sprite, before));
}

TEST_F(FilterWriteBack, WithoutTheResizeServicesNothingChanges) {
  host_.resize = false;
  CPicture before;
  before.Copy(&picture_);
  CPicture result;
  testsupport::FillPattern(result, 2, 2, true);
  EXPECT_EQ(WriteResultToPicture(&picture_, &result, &call_), 0);
  EXPECT_TRUE(testsupport::SamePixels(picture_, before));
  CSprite sprite(0, 0);
  EXPECT_EQ(WriteResultToSprite(&sprite, &result, &call_), 0);
  // The sprite write notices the absent resize service before it asks for an undo record, so no
  // record is left for a write that never happens.
  EXPECT_EQ(host_.log, "");
}

TEST(PreviewChecker, ACellSizeOf0Means16) {
  ModuleOptions().PatternWidth = 0;
  ModuleOptions().PatternHeight = 0;
  ModuleOptions().PatternColor0 = {1, 1, 1};
  ModuleOptions().PatternColor1 = {2, 2, 2};
  CPicture picture;
  // The picture is larger than one 16-pixel cell both ways: column 15 is the last of the first
  // cell, column 16 starts the second colour, and so does row 16.
  picture.Create(40, 20);
  FillPreviewChecker(&picture, nullptr, nullptr);
  EXPECT_EQ(picture.GetRow(0)[0], 1);
  EXPECT_EQ(picture.GetRow(0)[3 * 15], 1);
  EXPECT_EQ(picture.GetRow(0)[3 * 16], 2);
  EXPECT_EQ(picture.GetRow(16)[0], 2);
  FillPreviewChecker(nullptr, nullptr, nullptr);
}

TEST(AlphaSelection, AnyAlphaAboveTheThresholdIsSelected) {
  CPicture picture;
  picture.Create(4, 3);
  picture.CreateAlpha();
  // 4 x 3 pixels make a plane of 12 bytes.
  std::fill(picture.GetAlphaPlane(), picture.GetAlphaPlane() + 12, 0);
  // The two pixels get the lowest alpha above threshold 0. They lie at (1, 1) and (2, 2), so the
  // bounds checked below include both ends: columns 1 to 2, and row 2 at the bottom.
  picture.SetAlpha(1, 1, 1);
  picture.SetAlpha(2, 2, 1);
  CSelection selection;
  ASSERT_EQ(SelectionFromAlpha(&selection, &picture, 0), 1);
  // The query is a negative one: 0 means selected.
  EXPECT_EQ(selection.IsUnselected(1, 1), 0);
  EXPECT_EQ(selection.IsUnselected(0, 0), 1);
  EXPECT_EQ(selection.XMin(), 1);
  EXPECT_EQ(selection.XMax(), 2);
  EXPECT_EQ(selection.YMax(), 2);
  CPicture opaque;
  opaque.Create(2, 2);
  EXPECT_EQ(SelectionFromAlpha(&selection, &opaque, 0), 0) << "no alpha plane";
}

}  // namespace
