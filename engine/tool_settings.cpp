/*
 * Converts shape tool numbers between the filled range 16 to 18 and the outlined 26 to 28, and
 * bounds tolerances.
 */
#include "engine/tool_settings.h"

#include <algorithm>

int ShapeKind = kShapeOutlined;

int ShapeToolVariant(int tool, int kind) {
  int shape = -1;
  if (tool >= 16 && tool <= 18) shape = tool - 16;
  if (tool >= 26 && tool <= 28) shape = tool - 26;
  if (shape < 0) return -1;
  return (kind == kShapeFilled ? 16 : 26) + shape;
}

int ClampTolerance(int typed) { return std::clamp(typed, 0, 255); }
