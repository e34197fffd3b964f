// The cursors of the drawing tools and the pointing hand, drawn with QPainter: 32 x 32 pictures with alpha in
// black and white (monochrome ids) or in colour (the colour ids), every dark edge rimmed in white so the
// shape shows on dark and light pictures alike, and the hot spot where the tool acts.
#pragma once

#include <QImage>

// Makes a 32 x 32 drawing a cursor picture: every pixel fully opaque or clear, black or white only when
// monochrome, and every dark pixel's clear neighbours rimmed in white so the shape shows on dark pictures.
QImage FinishCursor(const QImage& drawing, bool monochrome);

// The picture of a cursor id and its hot spot; a null picture for an id that has none.
QImage DrawToolCursor(int id, int* hotX, int* hotY);

// The tool cursors the main program carries itself; the magnifier (189), the dropper (203), the pointing
// hand (292), the Rotate preview's turning arrows (206) and the colour selector's pick (136) are drawn the
// same way but belong to the windows library's cursors.
inline constexpr int kProgramToolCursorIds[] = {192, 193, 195, 196, 199, 204, 208, 211,
                                                234, 235, 238, 239, 240, 243, 244, 346};
