/*
 * Paints dabs and strokes into the active document's working picture. A stamp rule handles one
 * dab: each goes through ForEachBrushPixel, which clips the brush, applies the selection for
 * masked rules and hands over each pixel with its weight. StampLine and SweepSegment walk a line
 * and call CurrentStampRule at each step, differing in the source position they pass. The
 * rectangle and ellipse strokes work one level up: they send segments through the brush library
 * list, so the selected brush's procedure decides how each is drawn.
 */
#include "engine/brush_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/line_walker.h"
#include "engine/paint_host.h"
#include "picture/selection.h"

namespace {

// ((N - P) x m + 256 x P) / 256, floored and capped; m = 255 gives N exactly.
inline uint8_t Blend(int n, int p, int m) {
  // The general formula would fall just short at full weight: colour 200 over 0 gives 51000 >> 8 =
  // 199. At weight 128, 200 over 100 gives 38400 >> 8 = 150.
  if (m == 255) return static_cast<uint8_t>(n);
  return static_cast<uint8_t>(std::min(((n - p) * m + 256 * p) >> 8, 255));
}

inline void BlendToward(uint8_t* pixel, const uint8_t* colour, int m) {
  for (int c = 0; c < 3; ++c) pixel[c] = Blend(colour[c], pixel[c], m);
}

// Applies op(pixel, weight, x, y) to every pixel under the brush centred on (x, y) whose weight is not 0,
// row by row from the top. The copy rules cover floor(w / 2) columns on each side of the centre; the others
// cover w columns starting floor(w / 2) left of it (the same for rows).
template <typename Op>
void ForEachBrushPixel(int x, int y, bool masked, bool copyFootprint, Op op) {
  CPaintDocument* document = ActivePictureDocument;
  if (document == nullptr) return;
  CPicture* picture = document->GetWorkingPicture();
  const CSelection* selection = masked ? document->GetSelection() : nullptr;
  // A masked rule without a selection paints nothing; it does not fall back to painting
  // everywhere.
  if (picture == nullptr || !picture->HasPixels() || (masked && selection == nullptr)) return;
  const CPaintBrush& brush = GetCurrentPaintBrush();
  if (!brush.HasAlpha()) return;
  const int w = brush.GetWidth(), h = brush.GetHeight();
  const int left = x - w / 2, top = y - h / 2;
  // A width of 5 covers x - 2 to x + 2 normally, but x - 2 to x + 1 for a copy. A width of 1
  // leaves a copy no columns at all.
  const int columns = copyFootprint ? 2 * (w / 2) : w;
  const int rows = copyFootprint ? 2 * (h / 2) : h;
  // Only the loop range is clipped, not left and top, so px - left and py - top stay correct brush
  // coordinates at the picture's edges.
  const int firstX = std::max(left, 0), lastX = std::min(left + columns, static_cast<int>(picture->GetWidth()));
  const int firstY = std::max(top, 0), lastY = std::min(top + rows, static_cast<int>(picture->GetHeight()));
  for (int py = firstY; py < lastY; ++py) {
    const uint8_t* weights = brush.GetAlphaRow(py - top);
    uint8_t* row = picture->GetRow(py);
    const std::span<const uint8_t> maskRow = selection ? selection->MaskRow(py) : std::span<const uint8_t>();
    for (int px = firstX; px < lastX; ++px) {
      const int m = weights[px - left];
      if (m == 0) continue;
      // The mask row may be shorter than the picture is wide; columns beyond its end count as not
      // selected.
      if (masked && (static_cast<size_t>(px) >= maskRow.size() || maskRow[static_cast<size_t>(px)] == 0)) continue;
      op(row + 3 * static_cast<size_t>(px), m, px - left, py - top);
    }
  }
}

void Paint(int x, int y, bool masked) {
  uint8_t colour[3];
  std::memcpy(colour, PaintingColor, 3);
  ForEachBrushPixel(x, y, masked, false, [&](uint8_t* pixel, int m, int, int) { BlendToward(pixel, colour, m); });
}

// Overlapping dabs add up, since each one scales the value the previous one left.
void Scale(int x, int y, bool masked) {
  const bool lighten = LightenFlag != 0;
  ForEachBrushPixel(x, y, masked, false, [&](uint8_t* pixel, int m, int, int) {
    // The first constant is about 1 / 255, so full weight changes a channel by about a tenth and
    // half weight by about a twentieth.
    const float change = static_cast<float>(m) * 0.003921569f * 0.1f;
    const float factor = lighten ? 1.0f + change : 1.0f - change;
    for (int c = 0; c < 3; ++c) {
      const float value = static_cast<float>(pixel[c]) * factor;
      // Lightening 250 at full weight would give about 275 and is capped at 255. The fraction is
      // dropped, so a channel below 10 does not get lighter: 9 becomes about 9.9 and is stored as
      // 9.
      pixel[c] = value < 0.0f ? 0 : value > 255.0f ? 255 : static_cast<uint8_t>(value);
    }
  });
}

void Nudge(int x, int y, bool masked) {
  const int step = LightenFlag != 0 ? 1 : -1;
  // The weight only decides whether a pixel is touched; a faint edge pixel moves by the same
  // single step as the centre.
  ForEachBrushPixel(x, y, masked, false, [&](uint8_t* pixel, int, int, int) {
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(std::clamp(pixel[c] + step, 0, 255));
  });
}

void Replace(int x, int y, bool masked) {
  uint8_t colour[3], background[3];
  std::memcpy(colour, PaintingColor, 3);
  std::memcpy(background, DisplayedColors.background, 3);
  const int tolerance = Tolerance;
  ForEachBrushPixel(x, y, masked, false, [&](uint8_t* pixel, int m, int, int) {
    // The test reads the pixel as it is now, so a pixel that an earlier dab moved out of tolerance
    // is left alone by later ones.
    if (ColorsMatch(pixel, background, tolerance)) BlendToward(pixel, colour, m);
  });
}

void Copy(int x, int y, int sx, int sy, bool masked) {
  CPaintDocument* document = ActivePictureDocument;
  if (document == nullptr || document->GetWorkingPicture() == nullptr) return;
  const CPicture& picture = *document->GetWorkingPicture();
  const CPaintBrush& brush = GetCurrentPaintBrush();
  // The source window is offset by the same half size as the target window, so brush pixel (j, i)
  // means the same place in both.
  const int sourceLeft = sx - brush.GetWidth() / 2, sourceTop = sy - brush.GetHeight() / 2;
  // Source and target are the same live picture and rows are written from the top. With the source
  // one row above, each row reads the row this dab has just written.
  ForEachBrushPixel(x, y, masked, true, [&](uint8_t* pixel, int m, int j, int i) {
    const int fromX = sourceLeft + j, fromY = sourceTop + i;
    uint8_t source[3] = {0, 0, 0};  // black outside the picture
    if (fromX >= 0 && fromY >= 0 && fromX < picture.GetWidth() && fromY < picture.GetHeight())
      std::memcpy(source, picture.GetRow(fromY) + 3 * static_cast<size_t>(fromX), 3);
    BlendToward(pixel, source, m);
  });
}

}  // namespace

// All rules share one signature so that any of them can be CurrentStampRule; those that need no
// source leave the last two parameters unnamed.
void StampPaint(int x, int y, int, int) { Paint(x, y, false); }
void StampPaintMasked(int x, int y, int, int) { Paint(x, y, true); }
void StampScale(int x, int y, int, int) { Scale(x, y, false); }
void StampScaleMasked(int x, int y, int, int) { Scale(x, y, true); }
void StampNudge(int x, int y, int, int) { Nudge(x, y, false); }
void StampNudgeMasked(int x, int y, int, int) { Nudge(x, y, true); }
void StampReplace(int x, int y, int, int) { Replace(x, y, false); }
void StampReplaceMasked(int x, int y, int, int) { Replace(x, y, true); }
void StampCopy(int x, int y, int sx, int sy) { Copy(x, y, sx, sy, false); }
void StampCopyMasked(int x, int y, int sx, int sy) { Copy(x, y, sx, sy, true); }

void StampLine(int x1, int y1, int x2, int y2) {
  // The rule is read once, so the whole line uses the same one.
  const StampRule rule = CurrentStampRule;
  if (rule == nullptr) return;
  bool first = true;
  int previousX = 0, previousY = 0;
  WalkLine(x1, y1, x2, y2, true, [&](float fx, float fy) {
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    // The first dab has no predecessor and gets its own position as source. After that each dab
    // gets the one before: positions (1, 4), (2, 4), (3, 4) pass sources (1, 4), (1, 4), (2, 4),
    // so a copy rule drags colour along the line.
    if (first) previousX = x, previousY = y, first = false;
    rule(x, y, previousX, previousY);
    previousX = x;
    previousY = y;
  });
}

void SweepSegment(int x1, int y1, int x2, int y2, int ox, int oy) {
  const StampRule rule = CurrentStampRule;
  if (rule == nullptr) return;
  WalkLine(x1, y1, x2, y2, false, [&](float fx, float fy) {
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    // The source keeps a fixed distance from the dab: with an offset of (-20, 5), a dab at (30,
    // 10) takes its source from (10, 15).
    rule(x, y, x + ox, y + oy);
  });
}

// The four sides run round the outline, each starting where the last ended, so every corner
// belongs to two segments. Begin and end codes enclose them as a single stroke.
void StrokeRectangle(int left, int top, int right, int bottom) {
  BrushLibraryList& list = GetBrushLibraryList();
  list.SendStrokeCode(kBrushBeginStroke);
  list.SendSegment(left, top, right, top, 1);
  list.SendSegment(right, top, right, bottom, 1);
  list.SendSegment(right, bottom, left, bottom, 1);
  list.SendSegment(left, bottom, left, top, 1);
  list.SendStrokeCode(kBrushEndStroke);
}

void StrokeEllipse(int cx, int cy, int rx, int ry) {
  // Radii may come in negative, as from a shape dragged leftwards or upwards; the loop needs rx to
  // be at least 0 to run.
  rx = std::abs(rx);
  ry = std::abs(ry);
  BrushLibraryList& list = GetBrushLibraryList();
  list.SendStrokeCode(kBrushBeginStroke);
  int px = 0, py = 0, m = 0;
  for (int i = 0; i <= rx; ++i) {
    // A zero horizontal radius leaves the one column at the top and bottom of the ellipse.
    const double cosine = rx > 0 ? static_cast<double>(rx - i) / rx : 0.0;
    // The height of the arc i columns in from the side. With rx 10, ry 5 and i 5 the cosine is 0.5
    // and 5 x 0.866 = 4.33 becomes 4.
    m = static_cast<int>(ry * std::sin(std::acos(cosine)));
    // The same step is sent for all four quarters by mirroring around the centre, each from the
    // previous point to the new one. At i = 0 with a nonzero rx, both points coincide at the left
    // and right ends.
    list.SendSegment(cx - rx + px, cy + py, cx - rx + i, cy + m, 1);
    list.SendSegment(cx + rx - px, cy + py, cx + rx - i, cy + m, 1);
    list.SendSegment(cx - rx + px, cy - py, cx - rx + i, cy - m, 1);
    list.SendSegment(cx + rx - px, cy - py, cx + rx - i, cy - m, 1);
    px = i;
    py = m;
  }
  // After the last step m equals ry, so these two segments reach one pixel to either side of the
  // bottom point.
  list.SendSegment(cx, cy + m, cx + 1, cy + m, 1);
  list.SendSegment(cx, cy + m, cx - 1, cy + m, 1);
  list.SendStrokeCode(kBrushEndStroke);
}
