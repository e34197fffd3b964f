// Whole-picture size changes: nearest-neighbour scaling, and the interpolating resize that averages when it
// shrinks and blends linearly between neighbours when it enlarges. Each has a colour-only form, which leaves
// the result without alpha plane, and a form that resamples the alpha plane too. Sizes are 1..32000.
//
// Results: 1 done; 0 when memory ran out, a size was refused or the step callback asked to stop.
#pragma once

#include "include/progress_ops.h"

class CPicture;

int ScalePictureInto(CPicture* destination, const CPicture* source, int width, int height,
                     const ProgressOps* progress);
// In place through a work picture that replaces it at the end; the picture is untouched unless the result is 1.
int ScalePicture(CPicture* picture, int width, int height, const ProgressOps* progress);
// A source without alpha plane is scaled as by ScalePictureInto.
int ScalePictureWithAlphaInto(CPicture* destination, const CPicture* source, int width, int height,
                              const ProgressOps* progress);
int ScalePictureWithAlpha(CPicture* picture, int width, int height, const ProgressOps* progress);

// Vertical pass, then horizontal pass, into a new picture that replaces the picture at the end; on failure
// the picture is untouched.
int ResizePicture(CPicture* picture, int width, int height, const ProgressOps* progress);
// A picture without alpha plane is resized as by ResizePicture.
int ResizePictureWithAlpha(CPicture* picture, int width, int height, const ProgressOps* progress);
// The same resize into another picture, which is re-created at the new size; the source is not touched.
int ResizePictureWithAlphaInto(CPicture* destination, const CPicture* source, int width, int height,
                               const ProgressOps* progress);

// Single passes in place. On failure the picture is left re-created and partly filled.
int ResizeHeight(CPicture* picture, int height, const ProgressOps* progress);
int ResizeHeightWithAlpha(CPicture* picture, int height, const ProgressOps* progress);
int ResizeWidth(CPicture* picture, int width, const ProgressOps* progress);
int ResizeWidthWithAlpha(CPicture* picture, int width, const ProgressOps* progress);
