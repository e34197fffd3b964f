/*
 * Checks the tool lookups, the choice of stamp rule and the grid snap. The rule test works on the
 * real globals, switching tool and selection in turn and comparing CurrentStampRule with the
 * expected function.
 */
#include "engine/tool_state.h"

#include <gtest/gtest.h>

#include "engine/brush_stroke.h"
#include "engine/paint_host.h"
#include "picture/selection.h"

namespace {

// The least document that DeriveToolRules can query: it has no pictures, and a test changes the
// selection through the public field.
class SelectionDocument : public CPaintDocument {
 public:
  CPicture* GetWorkingPicture() override { return nullptr; }
  CPicture* GetDocumentPicture() override { return nullptr; }
  CSelection* GetSelection() override { return selection; }
  CSelection* selection = nullptr;
};

TEST(ToolState, ShapeVariantsFollowTheKind) {
  // A tool already of the wanted kind maps to itself, as the polygon row shows, and the flood fill
  // stands for tools without a shape.
  const struct { int tool, kind, variant; } cases[] = {
      {kToolFilledRectangle, 0, kToolRectangle}, {kToolRectangle, 1, kToolFilledRectangle},
      {kToolEllipse, 1, kToolFilledEllipse},     {kToolFilledPolygon, 0, kToolPolygon},
      {kToolPolygon, 0, kToolPolygon},           {kToolFill, 1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ShapeToolVariant(c.tool, c.kind), c.variant) << c.tool;
}

TEST(ToolState, OptionWindowsPerTool) {
  EXPECT_TRUE(OptionWindowsOf(kToolFill).fill && OptionWindowsOf(kToolFill).tolerance);
  EXPECT_FALSE(OptionWindowsOf(kToolRectangle).fill);
  EXPECT_TRUE(OptionWindowsOf(kToolRectangle).shape);
  EXPECT_TRUE(OptionWindowsOf(kToolFilledEllipse).fill);
  EXPECT_FALSE(HasToolOptionWindows(kToolFreehand));
  EXPECT_TRUE(IsRightButtonTool(kToolFill));
  EXPECT_FALSE(IsRightButtonTool(kToolMix));
}

TEST(ToolState, SetCurrentToolChoosesTheMaskedRuleWithASelection) {
  SelectionDocument document;
  CSelection selection;
  ActivePictureDocument = &document;
  SetCurrentTool(kToolSmudge, 0);
  EXPECT_EQ(CurrentStampRule, &StampCopy);
  document.selection = &selection;
  // Changing the selection does not touch the rule by itself; -1 derives it again while the smudge
  // tool stays current.
  SetCurrentTool(-1, 0);
  EXPECT_EQ(ToolId, kToolSmudge);
  EXPECT_EQ(CurrentStampRule, &StampCopyMasked);
  SetCurrentTool(kToolLight, 0);
  EXPECT_EQ(CurrentStampRule, &StampNudgeMasked);
  // The document is local to this test, so the global must let go of it before it is destroyed.
  // Without a document the plain rule applies.
  ActivePictureDocument = nullptr;
  SetCurrentTool(kToolNormal, 0);
  EXPECT_EQ(CurrentStampRule, &StampPaint);
}

TEST(ToolState, GridSnapStaysInsideThePicture) {
  EXPECT_EQ(SnapToGrid(14, 10, 100), 10);
  EXPECT_EQ(SnapToGrid(15, 10, 100), 20);
  EXPECT_EQ(SnapToGrid(97, 10, 100), 99);  // 100 would lie past the right edge
  EXPECT_EQ(SnapToGrid(3, 0, 100), 3);     // a step below 1 counts as 1
}

}  // namespace
