// Transparency from a key colour.
#pragma once

#include <cstdint>

class CPicture;

// Every pixel equal to the colour (blue, green, red) gets alpha 0, every other 255; the plane is created when
// missing. 0 when out of memory or the picture has no pixels.
int SetAlphaFromColorKey(CPicture* picture, const uint8_t* bgr);
