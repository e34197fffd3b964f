// Settings of the drawing tools that their option windows edit and the tool palette and tool engine
// read: the shape kind of the shape tools and the variant of each shape tool for a kind. The grid step
// lives with the options (GridWidth, GridHeight), the tolerance with the painting host (Tolerance).
#pragma once

inline constexpr int kShapeOutlined = 0;
inline constexpr int kShapeFilled = 1;
inline constexpr const char* kShapeSection = "Shape";
inline constexpr const char* kShapeTypeValue = "Type";

// The shape kind: 0 outlined, 1 filled; 0 until the Shape options window reads section Shape, value Type.
extern int ShapeKind;

// The tool of the same shape in the other kind: rectangle 16 filled / 26 outlined, circle 17 / 27,
// polygon 18 / 28. -1 when the tool is no shape tool.
int ShapeToolVariant(int tool, int kind);

// The tolerance as typed (any integer, or text that is no number) held to 0..255.
int ClampTolerance(int typed);
