// The run routines of the blur, scaling and edge filters, and the helpers several of them share.
#pragma once

#include <cstdint>
#include <memory>

#include "include/filter_request.h"
#include "plugins/frame/run_helpers.h"

class CPicture;

int AdaptiveBlurRun(const FilterParams* params);
int SpeedBlurRun(const FilterParams* params);
int GaussianBlurRun(const FilterParams* params);
int RadialBlurRun(const FilterParams* params);
int AlphaBlurRun(const FilterParams* params);
int OverSamplingRun(const FilterParams* params);
int ScalePictureRun(const FilterParams* params);
int AntialiasingRun(const FilterParams* params);
int TraceEdgesRun(const FilterParams* params);
int EdgeEnhanceRun(const FilterParams* params);

// Edge map of the rectangle, one byte a pixel, rows of rect.Width() cells: 0 where a pixel is close to the
// mean of its neighbours along `direction` (0 the row, 1 the column, 2 the 3 x 3 block), else the
// difference of their brightness; the border rows and columns hold 1. Null when out of memory or stopped.
std::unique_ptr<uint8_t[]> EdgeSearch(const CPicture* picture, const WorkRect& rect, int threshold, int direction,
                                      const ProgressOps* progress);

// Blurs the destination's rectangle with a box per pixel whose size follows the brightness of the alpha
// picture (mode 0 stretched over the picture, 1 at its own size, 2 repeated), at most maxPasses pixels
// wide; 1 done, 0 stopped.
int AlphaBlurKernel(const CPicture* alpha, const WorkRect& rect, int mode, int offsetX, int offsetY, int maxPasses,
                    int negative);
