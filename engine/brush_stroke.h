// The host's brush stroke engine: ten stamp rules that put the current paint brush onto the active
// document's working picture, the two walkers that turn a dragged segment into stamps, and the outline
// strokes of rectangles and ellipses with the current library brush.
#pragma once

// Stamp rules (x, y, sx, sy): (x, y) is the stamp's centre, (sx, sy) the source centre of the copy rules.
// The masked forms touch only pixels selected in the document's selection.
void StampPaint(int x, int y, int sx, int sy);
void StampPaintMasked(int x, int y, int sx, int sy);
void StampScale(int x, int y, int sx, int sy);
void StampScaleMasked(int x, int y, int sx, int sy);
void StampNudge(int x, int y, int sx, int sy);
void StampNudgeMasked(int x, int y, int sx, int sy);
void StampReplace(int x, int y, int sx, int sy);
void StampReplaceMasked(int x, int y, int sx, int sy);
void StampCopy(int x, int y, int sx, int sy);
void StampCopyMasked(int x, int y, int sx, int sy);

// Stamps with the current rule from (x1, y1) to (x2, y2), both included; each stamp copies from the one
// before (the first from itself).
void StampLine(int x1, int y1, int x2, int y2);
// Stamps from (x1, y1) toward (x2, y2), the end excluded; each stamp's source is its centre plus (ox, oy).
void SweepSegment(int x1, int y1, int x2, int y2, int ox, int oy);

// Outline strokes with the current library brush: begin, the segments, end.
void StrokeRectangle(int left, int top, int right, int bottom);
void StrokeEllipse(int cx, int cy, int rx, int ry);
