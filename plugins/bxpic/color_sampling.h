// Bilinear sampling with a background colour for the warps; the wrapped sampling and texture mappings are
// the brush frame's (brushes/frame/pixel_sampling.h), compiled into this plug-in.
#pragma once

#include <cstdint>

class CPicture;

// Bilinear colour at (x, y); neighbours outside the picture take the background, which may be the output.
// A coordinate that is not a number lies outside.
void SampleBilinearOrColor(const CPicture* picture, float x, float y, const uint8_t* background, uint8_t* output);
