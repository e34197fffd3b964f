// Basic whole-picture operations: grey conversion, quarter and half turns, alpha-weighted composing and
// pasting, conversions between grey pictures and alpha planes, alpha scaling and a clipped copy.
#pragma once

#include <cstdint>
#include <functional>

#include "include/progress_ops.h"

class CPicture;
class CSprite;

// Each pixel becomes the integer mean of its channels; the palette becomes 256 grey entries. Alpha is kept.
void MakeGrayPicture(CPicture* picture);
// The turns in place, alpha plane included; 0, the picture untouched, when out of memory. `beforeChange`, when
// given, runs once a turn has the memory it needs, just before the picture changes: an undo snapshot taken
// there is taken only for a turn that happens.
// Half turn.
int RotatePicture180(CPicture* picture, const ProgressOps* progress, const std::function<void()>& beforeChange = {});
// Quarter turn clockwise: the old bottom-left pixel becomes the top-left one.
int RotatePictureRight(CPicture* picture, const ProgressOps* progress, const std::function<void()>& beforeChange = {});
// Quarter turn counter-clockwise: the old top-right pixel becomes the top-left one.
int RotatePictureLeft(CPicture* picture, const ProgressOps* progress, const std::function<void()>& beforeChange = {});
// Lays the source over the destination by the source's alpha (a copy of the source when it has none),
// over the part both pictures cover.
void BlendPictureOver(CPicture* destination, const CPicture* source);
// The destination's alpha becomes the grey level of the source's pixels; 0 when the sizes differ.
int SetAlphaFromGray(CPicture* destination, const CPicture* source);
// The destination becomes a grey picture of the source's alpha plane; 0 when the source has none.
int AlphaToGrayPicture(CPicture* destination, const CPicture* source);
// Every alpha byte times percent / 100, kept in 0..255; 0 when the picture has no alpha plane.
int ScaleAlpha(CPicture* picture, int percent, const ProgressOps* progress);
// The source's colours with its top-left at (x, y), clipped to the destination; alpha is not touched.
void CopyPictureAt(CPicture* destination, int x, int y, const CPicture* source);
// The whole source pasted with its top-left at (x, y), clipped, blended by the source's alpha when it has a
// plane. The width, height and source position arguments are not used: callers always paste whole pictures.
void PastePictureAt(CPicture* destination, int x, int y, int width, int height, const CPicture* source, int sourceX,
                    int sourceY);
// Re-creates the picture at the sprite's box size, fills it with the fill colour and blends the sprite's shape
// on it in the shape colour (colours blue, green, red). 1, or 0 when out of memory.
int RenderSpriteToPicture(CPicture* picture, CSprite* sprite, const uint8_t* shapeColor, const uint8_t* fillColor);
