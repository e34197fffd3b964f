// The brush preview the canvas shows under the cursor: the picture under the brush's box with the
// brush's outline drawn over it. It is drawn over the canvas only and never written into the picture.
#pragma once

#include <QImage>

#include <vector>

#include "docview/channel_flags.h"

class CPicture;

// One preview image: pixel (i, j) shows picture pixel (columns[i], rows[j]), transparent where that lies
// outside the picture. The brush's outline of the image's size (the ellipse's rim, or a rectangle when the
// sides differ) is drawn over it, with a cross of four 3-pixel ticks round the centre when both sides
// exceed 10 pixels. Each outline pixel is the picture pixel inverted in the foreground colour; where that
// would barely change it (a foreground near black, or a colour close to its own inverse), its high bits
// are flipped instead, so the outline stays visible over any picture.
QImage RenderBrushPreview(const CPicture& picture, const std::vector<int>& columns, const std::vector<int>& rows,
                          const ColorBgr& foreground);

// The outline colour over a pixel (both 0xRRGGBB) for a foreground colour.
unsigned BrushOutlineColour(unsigned pixel, const ColorBgr& foreground);
