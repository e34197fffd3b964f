/*
 * Samples a picture bilinearly, first moving a NaN coordinate far outside, since NaN compares
 * false with every bound.
 */
#include "plugins/bxpic/color_sampling.h"

#include <cmath>

#include "picture/picture.h"
#include "picture/picture_sampling.h"

namespace {
float Finite(float value) { return std::isnan(value) ? sampling::kFarOutside : value; }
}  // namespace

void SampleBilinearOrColor(const CPicture* picture, float x, float y, const uint8_t* background, uint8_t* output) {
  SampleBilinear(picture, Finite(x), Finite(y), background, output);
}
