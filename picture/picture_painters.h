// Small painters and block copies on pictures: solid and gradient fills, outlines, alpha rectangles,
// flips, crops and clipped block copies between pictures.
//
// Colours are three bytes in the picture's own order (blue, green, red). Rectangles are in picture
// pixels with (0, 0) the top-left pixel; every painter clips to the picture, so coordinates outside it
// simply paint less or nothing.
#pragma once

#include <cstdint>

class CPicture;

// Mirrors every row left to right; the alpha plane too.
void FlipPictureHorizontal(CPicture* picture);
// Mirrors the rows top to bottom; the alpha plane too.
void FlipPictureVertical(CPicture* picture);
// Replaces the picture by the inclusive rectangle between two corners; 0 when nothing of it lies inside.
int CropPicture(CPicture* picture, int x1, int y1, int x2, int y2);

// Copies a w x h block from the source at (sx, sy) to the destination at (dx, dy), clipped to both.
void CopyPictureBlock(CPicture* destination, int dx, int dy, int w, int h, const CPicture* source, int sx, int sy);
// The same copy between the alpha planes; nothing when either picture has none.
void CopyAlphaBlock(CPicture* destination, int dx, int dy, int w, int h, const CPicture* source, int sx, int sy);

// Fills left <= x < right, top <= y < bottom.
void FillPictureSolidRect(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* bgr);
// Sets the alpha of left <= x < right, top <= y < bottom; nothing without an alpha plane.
void FillAlphaRect(CPicture* picture, int left, int top, int right, int bottom, uint8_t value);
// Horizontal gradient over the columns left..right inclusive, each filled over top <= y < bottom, in
// 16.16 fixed point; the last column stays one step short of `to`.
void FillPictureGradient(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* from,
                         const uint8_t* to);
// Vertical gradient over the rows top..bottom inclusive, each filled over left <= x < right.
void FillPictureGradientV(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* from,
                          const uint8_t* to);
// One-pixel outline of the inclusive rectangle: top and left in colour 1, bottom and right in colour 2
// (drawn top, bottom, left, right, so the right-hand corners and the bottom-left corner follow that order).
void DrawPictureFrame(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* colour1,
                      const uint8_t* colour2);
// `thickness` nested one-pixel outlines of the inclusive rectangle in one colour.
void DrawPictureBorder(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* colour,
                       int thickness);
